#pragma once

// Names and codes shared by every part of the layout system.

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel {

// Base-object kinds (a base object's type number); 12 has no kind.
namespace ObjectKind {
constexpr std::int32_t kBGChip = 1;
constexpr std::int32_t kBGParts = 2;
constexpr std::int32_t kEnemyPath = 3;
constexpr std::int32_t kLight = 4;
constexpr std::int32_t kPositionMarker = 5;
constexpr std::int32_t kSE = 6;
constexpr std::int32_t kTimeLine = 7;
constexpr std::int32_t kTriggerBox = 8;
constexpr std::int32_t kCollisionBox = 9;
constexpr std::int32_t kOcclusion = 10;
constexpr std::int32_t kAttribute = 11;
constexpr std::int32_t kScreenEnv = 13;
constexpr std::int32_t kCharacter = 14;
constexpr std::int32_t kVfx = 15;
constexpr std::int32_t kNull = 16;
constexpr std::int32_t kCamera = 17;
constexpr std::int32_t kUnitTree = 18;
constexpr std::int32_t kWind = 19;
constexpr std::int32_t kCubeMap = 20;
}  // namespace ObjectKind

// Class paths the layout core recognises in an image.
namespace ClassPath {
constexpr const char* kRoot = "Root/RootObject";
constexpr const char* kBaseObject = "BaseObjects/BaseObject";
constexpr const char* kInstance = "RefObjects/InstanceObject";
constexpr const char* kSharedFolder = "RefObjects/SharedFolder/SharedFolderObject";
constexpr const char* kDivideMap = "RefObjects/SharedFolder/DivideMap/DivideMapFolderObject";
constexpr const char* kUnitTree = "RefObjects/UnitTree/UnitTreeObject";
constexpr const char* kSettings = "MiscObjects/LaySettings/LaySettingsObject";
constexpr const char* kDrawEnv = "DrawEnvObjects/DrawEnv/DrawEnvObject";
constexpr const char* kPrt = "PRTObject/BinaryArray";
}  // namespace ClassPath

// Invalid ids and free entries.
constexpr std::uint32_t kInvalidId = 0x7F810101u;

// Resource keys and layout-object items are 16 bytes.
constexpr std::size_t kResourceKeySize = 16;
constexpr std::size_t kItemSize = 16;

// A record of the layout image: its address inside the image a resource
// node holds (read through the image's InPlace view, never cast to a struct;
// the same type as Layout::Record).
using LayoutRecord = const std::uint8_t*;

// The signed sum of a text's bytes, each taken as a signed 8-bit value;
// names are compared by this code first and as text only on a match.
std::int32_t LayoutClassCode(const char* text);

// Code and text equal (a null name matches nothing).
bool SameLayoutName(std::int32_t code, const char* name, std::int32_t otherCode, const char* otherName);

}  // namespace YORB::Ulka::Engine::Lay::Parvel

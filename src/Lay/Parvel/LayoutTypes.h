#pragma once

// Names and codes shared by every part of the layout system.

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel {

// Base-object kinds (a base object's type number).
namespace ObjectKind {
constexpr std::int32_t kLight = 4;
constexpr std::int32_t kTimeLine = 7;
constexpr std::int32_t kUnitTree = 18;
constexpr std::int32_t kWind = 19;
constexpr std::int32_t kCubeMap = 20;
}  // namespace ObjectKind

// Invalid ids and free entries.
constexpr std::uint32_t kInvalidId = 0x7F810101u;

// Resource keys and layout-object items are 16 bytes.
constexpr std::size_t kResourceKeySize = 16;
constexpr std::size_t kItemSize = 16;

// The signed sum of a text's bytes, each taken as a signed 8-bit value;
// names are compared by this code first and as text only on a match.
std::int32_t LayoutClassCode(const char* text);

// Code and text equal (a null name matches nothing).
bool SameLayoutName(std::int32_t code, const char* name, std::int32_t otherCode, const char* otherName);

}  // namespace YORB::Ulka::Engine::Lay::Parvel

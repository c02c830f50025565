#pragma once

#include <cstddef>
#include <cstdint>

// The layout constants of physics data images (DRF) that readers and the
// writer share. Every reference inside an image is a signed 32-bit offset from
// the field that holds it; 0 means none.

namespace YORB::Ulka::Engine::Dramo::Data {

inline constexpr std::uint32_t kDrfOldestVersion = 280;
inline constexpr std::uint32_t kDrfNewestVersion = 288;

inline constexpr std::size_t kDrfVersionOffset = 8;
inline constexpr std::size_t kDrfByteOrderOffset = 12;
inline constexpr std::size_t kDrfEntryTableOffset = 60;
inline constexpr std::size_t kDrfHeaderSize = 68;
inline constexpr std::size_t kDrfEntryHeadSize = 24;
inline constexpr std::size_t kDrfShapeHeadSize = 40;

enum DrfEntryType : std::uint32_t {
  kDrfEntryRigidBody = 1,
  kDrfEntryType2 = 2,
  kDrfEntryType3 = 3,
  kDrfEntryChain = 4,
  kDrfEntryType5 = 5,
  kDrfEntryType6 = 6,
  kDrfEntryIK = 7,
  kDrfEntryClipping = 8,
  kDrfEntryType9 = 9,
};

enum DrfShapeType : std::uint32_t {
  kDrfShapeSphere = 1,
  kDrfShapeBox = 2,
  kDrfShapeCapsule = 3,
  kDrfShapeCylinder = 4,
  kDrfShapeEllipsoid = 5,
  kDrfShapeType6 = 6,
  kDrfShapePlane = 7,
  kDrfShapeLockPlane = 8,
  kDrfShapeType9 = 9,
  kDrfShapeTriangleMesh = 10,
  kDrfShapeBoneCapsule = 11,
  kDrfShapeThreePointPlane = 12,
};

// Record sizes (strides of arrays, extents of records).
inline constexpr std::size_t kDrfShapeRefSize = 12;
inline constexpr std::size_t kDrfChainSize = 68;
inline constexpr std::size_t kDrfChainJointSize = 36;
inline constexpr std::size_t kDrfJointSettingsSize = 32;
inline constexpr std::size_t kDrfLimitSize = 52;
inline constexpr std::size_t kDrfFrameSize = 28;
inline constexpr std::size_t kDrfCapsuleChainSize = 112;
inline constexpr std::size_t kDrfCapsuleJointSize = 64;
inline constexpr std::size_t kDrfSegmentSize = 36;
inline constexpr std::size_t kDrfType3ElementSize = 92;
inline constexpr std::size_t kDrfType3RecordSize = 72;
inline constexpr std::size_t kDrfType5ElementSize = 124;
inline constexpr std::size_t kDrfType9RecordSize = 44;
inline constexpr std::size_t kDrfType1ExtraSize = 32;
// An entry of a look-at's chain-joint table or a constraint direction's pose
// table: a name offset at 12, eight three-float vectors from 16 and a word at
// 112, whatever its byte 8 holds (the IK readers read all of it).
inline constexpr std::size_t kDrfIKChainJointSize = 116;
inline constexpr std::size_t kDrfIKChainJointNameOffset = 12;
inline constexpr std::size_t kDrfIKChainJointLastWord = 112;
// An item of the nested tables of element kinds 10 and 11: joint names at 12,
// 16 and 20.
inline constexpr std::size_t kDrfIKJointItemSize = 24;

// Field offsets of the records, under the format's record names. An array
// or table field is {i32 offset from the field, u32 count}.
struct DrfArray {
  static constexpr std::size_t offset = 0;
  static constexpr std::size_t count = 4;
};
using DrfOffsetTable = DrfArray;  // count offset slots, each from its own slot
using DrfShapeList = DrfOffsetTable;
struct DrfHeader {
  static constexpr std::size_t version = kDrfVersionOffset;
  static constexpr std::size_t byteOrderFlag = kDrfByteOrderOffset;
  static constexpr std::size_t entries = kDrfEntryTableOffset;
};
struct DrfEntry {
  static constexpr std::size_t type = 0;
  static constexpr std::size_t name = 4;
  static constexpr std::size_t activeAtStart = 12;
  static constexpr std::size_t optionalArrays = 13;
  static constexpr std::size_t body = 24;
};
struct DrfShape {
  static constexpr std::size_t type = 0;
  static constexpr std::size_t boneName = 8;
  static constexpr std::size_t position = 16;
  static constexpr std::size_t rotation = 28;
  static constexpr std::size_t tail = 40;
};
// The three collision words inside a shape's type tail (where they start
// depends on the type); a cloth collision keeps them as its friction, response
// and response mode.
struct DrfCollisionParameters {
  static constexpr std::size_t collisionParamA = 0;
  static constexpr std::size_t collisionParamB = 4;
  static constexpr std::size_t collisionWord = 8;
};
struct DrfChain {
  static constexpr std::size_t joints = 8;
  static constexpr std::size_t shapes = 16;
  static constexpr std::size_t switches = 48;
  static constexpr std::size_t mode = 50;
  static constexpr std::size_t flags = 51;
  static constexpr std::size_t jointSettings = 56;
  static constexpr std::size_t limits = 64;
  static constexpr std::size_t size = 68;
};
struct DrfChainJoint {
  static constexpr std::size_t boneName = 0;
  static constexpr std::size_t shapes = 4;
  static constexpr std::size_t forces = 12;
  static constexpr std::size_t size = 36;
};
struct DrfCapsuleChain {
  static constexpr std::size_t joints = 8;
  static constexpr std::size_t segments = 16;
  static constexpr std::size_t count = 24;
  static constexpr std::size_t shapes = 28;
  static constexpr std::size_t pairs = 68;
  static constexpr std::size_t limits = 76;
  static constexpr std::size_t size = 112;
};
struct DrfForce {
  static constexpr std::size_t boneName = 8;
  static constexpr std::size_t kind = 12;
  static constexpr std::size_t parameters = 16;
};
struct DrfConstraint {
  static constexpr std::size_t kind = 8;
};
struct DrfIKElement {
  static constexpr std::size_t name = 0;
  static constexpr std::size_t kind = 8;
  static constexpr std::size_t flags = 10;
};

// Mesh data (grid) and its AABB-tree collections.
inline constexpr std::uint16_t kDrfMeshArraysVersion = 529;
inline constexpr std::size_t kDrfMeshHeaderSize = 124;
inline constexpr std::size_t kDrfMeshItemSize = 16;
inline constexpr std::size_t kDrfCollectionHeaderSize = 64;
inline constexpr std::size_t kDrfTreeHeaderSize = 68;
inline constexpr std::size_t kDrfTreeNodeSize = 16;

}  // namespace YORB::Ulka::Engine::Dramo::Data

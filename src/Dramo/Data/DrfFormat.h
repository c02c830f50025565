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

// Mesh data (grid) and its AABB-tree collections.
inline constexpr std::uint16_t kDrfMeshArraysVersion = 529;
inline constexpr std::size_t kDrfMeshHeaderSize = 124;
inline constexpr std::size_t kDrfMeshItemSize = 16;
inline constexpr std::size_t kDrfCollectionHeaderSize = 64;
inline constexpr std::size_t kDrfTreeHeaderSize = 68;
inline constexpr std::size_t kDrfTreeNodeSize = 16;

}  // namespace YORB::Ulka::Engine::Dramo::Data

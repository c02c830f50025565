#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ClothBase.h"

// The records of a chain's data block: one zero-filled block holding the
// header, the joints, the link records and the bind records, so a whole
// chain is allocated once and every vector is 16-byte aligned.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

// The data block as its header: the block is reached through a pointer to
// it, the records at the offsets it holds.
struct ChainData {
  std::uint32_t jointOffset;
  std::uint32_t linkOffset;
  std::uint32_t bindOffset;
  std::int16_t jointCount;
  std::int16_t linkCount;
  float timeScale;
  float gravityScale;
  float springStiffness;
  float damping;
  float maxStretch;
  float horizontalFactor;
  float maxSpeed;
  std::uint8_t flags;
  std::uint8_t reserved0[3];
  std::uint32_t iterationWord;  // low 28 bits: signed iteration count
  std::uint32_t reserved1[3];
};
static_assert(sizeof(ChainData) == 64);

enum ChainFlag : std::uint8_t {
  kStretchLimit = 1u << 0,
  kParentSpring = 1u << 1,
  kOptionFlag = 1u << 2,
  kNoStretchVelocity = 1u << 3,
};

enum ChainJointFlag : std::uint32_t {
  kJointHasReference = 1u << 0,
  kJointHasLink = 1u << 1,
  kJointBranch = 1u << 2,
  kJointFixedRestLength = 1u << 3,
  kJointPinned = 1u << 4,
  kJointHidden = 1u << 5,
  kJointHighlighted = 1u << 6,
};

struct alignas(16) ChainJoint : ParticleState {
  float gravityWeight;
  std::uint32_t flags;
  float restLength;
  std::int16_t linkIndex;
  std::int16_t parent;
  std::uint32_t reserved1[4];
};
static_assert(sizeof(ChainJoint) == kJointRecordSize);

struct alignas(16) LinkRecord {
  std::int32_t joint;
  std::int32_t reserved[3];
  Vector axisX;
  Vector axisY;
  Vector axisZ;
  Vector limits;  // y and z: the two envelope limits
  Vector extra;
};
static_assert(sizeof(LinkRecord) == 96);

// Written by the envelope operator; the chain stores it and reads the bone.
struct alignas(16) BindRecord {
  Matrix bindRotation;
  Vector restDirection;
  Vector twistT;
  Vector twistA;
  std::int32_t bone;
  std::int32_t parentBone;
  std::int16_t children[4];
  float twistAngles[4];
  float reserved;
  std::int16_t childCount;
  std::uint8_t simpleLink;
  std::uint8_t reserved2;
  std::uint32_t flags;  // bit 0: supplied by SetBindRecord
  std::uint32_t reserved3;
};
static_assert(sizeof(BindRecord) == 160);

inline constexpr std::uint32_t kBindSupplied = 1u;

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics

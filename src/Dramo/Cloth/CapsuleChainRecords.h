#pragma once

#include <cstdint>

#include "src/Dramo/Cloth/ChainRecords.h"
#include "src/Dramo/Cloth/ClothBase.h"

// The records of a capsule chain's data block: the header, the joints, the
// capsules, one bind record per root capsule, the spring links and the link
// records, in one zero-filled block.

namespace YORB::Ulka::Engine::Dramo::ClothDynamics {

// The data block as its header: the block is reached through a pointer to
// it, the records at the offsets it holds.
struct CapsuleChainData {
  std::uint32_t blockSize;
  std::uint16_t jointCount;
  std::uint16_t capsuleCount;
  std::uint16_t rootCapsuleCount;
  std::uint16_t springCount;
  std::uint16_t reserved0;
  std::int16_t iterationCount;
  float timeScale;
  float horizontalFactor;
  float gravityScale;
  float capsuleStiffness;
  float damping;
  float maxStretch;
  float maxSpeed;
  float springStiffness;
  std::uint32_t jointOffset;
  std::uint32_t capsuleOffset;
  std::uint32_t bindOffset;
  std::uint32_t springOffset;
  std::uint32_t linkOffset;
  std::uint32_t flags;
  std::uint32_t reserved1[2];
};
static_assert(sizeof(CapsuleChainData) == 80);

enum CapsuleChainFlag : std::uint32_t {
  kCapsuleDebugDraw = 1u << 0,
  kCapsuleLengthLimit = 1u << 1,
  kCapsuleSprings = 1u << 2,
  kCapsuleOptionFlag = 1u << 3,
  kCapsuleNoLimitVelocity = 1u << 4,
};

enum CapsuleJointFlag : std::uint32_t {
  kCapsuleJointHasReference = 1u << 0,
  kCapsuleJointPinned = 1u << 1,
  kCapsuleJointRootEnd = 1u << 2,
};

struct alignas(16) CapsuleJoint : ParticleState {
  float gravityWeight;
  std::int32_t bone;        // the joint's skeleton bone, -1 until bound
  std::int32_t parentBone;  // that bone's parent
  std::uint32_t flags;
  std::uint32_t reserved1[4];
};
static_assert(sizeof(CapsuleJoint) == kJointRecordSize);

enum CapsuleFlag : std::uint32_t {
  kCapsuleHasLink = 1u << 0,
  kCapsuleNoLimit = 1u << 1,
  kCapsuleSide = 1u << 2,
  kCapsuleFixedRestLength = 1u << 3,
  kCapsuleHidden = 1u << 4,
  kCapsuleHighlighted = 1u << 5,
};

struct Capsule {
  std::int32_t jointA;
  std::int32_t jointB;
  float radius;
  float restLength;
  float extraLength;
  std::uint32_t collisionFlags;
  std::uint32_t flags;
  std::int16_t linkIndex;
  std::int16_t reserved;
};
static_assert(sizeof(Capsule) == 32);

struct SpringLink {
  std::uint16_t a;
  std::uint16_t b;
  float restLength;
};
static_assert(sizeof(SpringLink) == 8);

struct alignas(16) CapsuleBindRecord {
  Matrix bindRotation;
  Vector restDirection;
  Vector twistT;
  Vector twistA;
  std::int32_t next;  // next root capsule sharing joint A, -1 none
  std::uint8_t hasPredecessor;
  std::uint8_t reserved0;
  std::int16_t childCount;
  std::int16_t children[4];
  float twistAngles[4];
  std::uint32_t flags;  // bit 0: supplied
  std::uint32_t reserved1[3];
};
static_assert(sizeof(CapsuleBindRecord) == 160);

}  // namespace YORB::Ulka::Engine::Dramo::ClothDynamics

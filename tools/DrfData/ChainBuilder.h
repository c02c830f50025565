#pragma once

// Bone-chain entries (type 4) from a description of a skeleton: which bones
// form capes and hair strands, which bone pairs carry capsule colliders (legs,
// torso), which chain roots are pinned. Rest positions give the colliders'
// and pins' local points; the chains themselves take their lengths from the
// skeleton when they are built.

#include <string>
#include <vector>

#include "tools/DrfData/DrfWriter.h"

namespace DrfFiles {

struct SkeletonBoneDesc {
  std::string name;
  std::string parent;  // empty for a root
  Vec3 position{};     // rest position in model space
};

struct StrandDesc {
  std::vector<std::string> bones;  // root first
  float radius = 0.02f;
  float gravityScale = 0.35f;
  float spring = 0.5f;
  float damping = 0.4f;
  float maxStretch = 1.2f;
  std::uint8_t iterations = 1;
  // Pin the chain's first particle to its bone.
  bool pinRoot = true;
  // Colliders of the entry act on this chain.
  bool collide = true;
};

// A capsule from one bone's rest position to another's (type 11 shape).
struct ColliderDesc {
  std::string from, to;
  float radius = 0.05f;
};

struct ChainEntryLayout {
  std::string name;
  bool activeAtStart = true;
  std::uint8_t interval = 1;
  std::vector<StrandDesc> chains;
  std::vector<ColliderDesc> colliders;
};

// The entry, or an entry of type 0 (written as nothing a reader builds) when
// a bone the layout names is not in the skeleton (error names the bone).
EntryDesc BuildChainEntry(const std::vector<SkeletonBoneDesc>& skeleton, const ChainEntryLayout& layout,
                          std::string* error = nullptr);

// A character with a cape of two strands, a hair strand and capsule colliders
// on the legs and torso, as the sample data uses it.
std::vector<SkeletonBoneDesc> SampleCharacterSkeleton();
ChainEntryLayout SampleCape();
ChainEntryLayout SampleHair();

}  // namespace DrfFiles

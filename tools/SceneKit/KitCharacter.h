#pragma once

// The benchmark characters of the sample set: a humanoid skeleton (body
// joints, the cape and hair chains the physics data names, the locators the
// character code looks up) and its part models as smooth segments placed at
// the joints' rest positions. Each part is skinned to the joints it dresses:
// every vertex carries weights of up to eight bones (the part's bone list),
// so the limbs follow the skeleton's motions.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SceneKit/KitPackage.h"

namespace SceneKit {

struct CharaJoint {
  std::string name;
  std::string parent;  // empty for the root
  float position[3];   // rest position in model space, metres, y up, +z forward
  bool locator;        // a named point (written as a null node), not a bone
};

// Root first, every parent before its children.
const std::vector<CharaJoint>& CharacterJoints();

// Body proportions of one character (the model code picks them) and the
// variant of a part (its number: shapes and looks vary with it).
struct CharaBuild {
  float height = 1.0f;  // scale of the whole figure
  float girth = 1.0f;   // scale of the radii
};

// A joint's rest position for a build (positions scale with the height).
void JointRestPosition(const CharaJoint& joint, const CharaBuild& build, float (&out)[3]);

// The skeleton data ("SDL "): joints with their translations relative to the
// parent, the root's first record a base skeleton's; the joints stand where
// the build's parts are made.
Bytes CharacterSkeletonData(const CharaBuild& build = {});
// The skeleton resource file: one 'skl' entry named `name`.
Bytes WriteCharacterSkeleton(const std::string& name, const CharaBuild& build = {});

// The part slots a character file set fills, in the program's order: face,
// hair, then the six kinds of equipment.
enum class CharaPart : std::uint8_t { kFace, kHair, kHead, kTop, kBottom, kGloves, kShoes, kPouch };
inline constexpr int kCharaPartCount = 8;
// "fac", "hir", "met", "top", "dwn", "glv", "sho", "pch".
const char* CharaPartCode(CharaPart part);

CharaBuild BuildOfModel(std::int32_t modelNumber);

// The joints a part's skin names, in palette order (at most eight).
std::vector<std::string> PartBones(CharaPart part);

// Skin weights of the part's vertices over `bones`: a vertex belongs to the
// bone whose segment is nearest (from the joint to its first body child; an
// end joint reaches 0.15 of the height on along its parent's bone) and is
// shared with the bones joined to that one (its parent and children in the
// list), each pulling by the inverse fourth power of its distance; weights
// under 0.02 are dropped and the rest sum to 1. `kKitSkinBones` per vertex,
// unused bones 0.
std::vector<float> SkinWeights(const KitMesh& mesh, const std::vector<std::string>& bones,
                               const CharaBuild& build);

// The part's model under `name`: one skinned mesh in model space.
KitModel CharacterPartModel(const std::string& name, CharaPart part, std::uint32_t variant,
                            const CharaBuild& build);

}  // namespace SceneKit

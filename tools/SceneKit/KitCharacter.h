#pragma once

// The benchmark characters of the sample set: a humanoid skeleton (body
// joints, the cape and hair chains the physics data names, the locators the
// character code looks up) and its part models as smooth segments placed at
// the joints' rest positions. The parts are static meshes on the model's root
// joint (the writers make no skinning weights yet), so a part follows the
// character as a whole, not its joints.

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

// The skeleton data ("SDL "): joints with their translations relative to the
// parent, the root's first record a base skeleton's.
Bytes CharacterSkeletonData();
// The skeleton resource file: one 'skl' entry named `name`.
Bytes WriteCharacterSkeleton(const std::string& name);

// The part slots a character file set fills, in the program's order: face,
// hair, then the six kinds of equipment.
enum class CharaPart : std::uint8_t { kFace, kHair, kHead, kTop, kBottom, kGloves, kShoes, kPouch };
inline constexpr int kCharaPartCount = 8;
// "fac", "hir", "met", "top", "dwn", "glv", "sho", "pch".
const char* CharaPartCode(CharaPart part);

// Body proportions of one character (the model code picks them) and the
// variant of a part (its number: shapes and looks vary with it).
struct CharaBuild {
  float height = 1.0f;  // scale of the whole figure
  float girth = 1.0f;   // scale of the radii
};
CharaBuild BuildOfModel(std::int32_t modelNumber);

// The part's model under `name`: one or more segments in model space.
KitModel CharacterPartModel(const std::string& name, CharaPart part, std::uint32_t variant,
                            const CharaBuild& build);

}  // namespace SceneKit

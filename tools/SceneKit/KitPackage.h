#pragma once

// Block resource packages of the scene kit: one resource file ("KVDBRES ")
// holding a model ('wrb'), the materials its meshes name ('sdrb', programs
// assembled by the project's shader assembler) and their textures ('txb'
// around DXT DDS images with mip chains). Names inside the package are the
// resource ids the layout's model records and the meshes look up.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/SceneKit/KitMeshes.h"
#include "tools/SceneKit/KitTextures.h"

namespace SceneKit {

// One mesh of a model with the look of its material.
struct KitPart {
  std::string name;
  KitMesh mesh;
  TextureStyle colour = TextureStyle::kRock;
  bool normalMapped = false;  // the floor tiles' normal map as a second sampler
  // A skinned part: the joints its vertices follow (at most kKitSkinBones,
  // the mesh's bone list) and kKitSkinBones weights per vertex. Empty: a
  // static mesh on the model's joint.
  std::vector<std::string> bones;
  std::vector<float> weights;
};

struct KitModel {
  std::string name;  // the model's resource id (what layout model records name)
  std::vector<KitPart> parts;
  // false: the model's instance is written without the draw-mask bit that
  // puts it into the shadow maps' depth pass (a room's shell, which would
  // otherwise stand between a low light and everything inside it).
  bool castsShadows = true;
};

// A physics data image ('phb') a package carries beside its model, under
// its name.
struct PhysicsEntry {
  std::string name;
  Bytes bytes;
};

// The package's texture size; the full profile uses 256, smoke 64.
// `cache` (when given) keeps each style's texture file, so that packages
// sharing a look do not make it again.
// `skeleton` (when given) is the skeleton data ("SDL ") the package holds
// under the model's name instead of the one-joint root; `withSkeleton` false
// writes none (a character part whose skeleton another part holds: a model
// made of several parts takes exactly one base skeleton).
struct PackageOptions {
  std::uint32_t textureSize = 256;
  std::map<TextureStyle, Bytes>* cache = nullptr;
  const Bytes* skeleton = nullptr;
  bool withSkeleton = true;
  // Motions the package holds beside its model ('mtb' entries: name,
  // animation file), as a layout character's motion entries name them.
  std::vector<std::pair<std::string, Bytes>> motions;
  // Physics images beside the model: a model object finds them among its
  // resources and builds its physics controller from them.
  std::vector<PhysicsEntry> physics;
};

// The material and texture ids a part gets inside its package.
std::string MaterialName(const std::string& model, const KitPart& part);
std::string TextureName(TextureStyle style);

// The resource file of one model with its materials and textures.
Bytes WritePackage(const KitModel& model, const PackageOptions& options);

// A package of textures only (a cube-map object's maps): each DDS image
// wrapped as a texture ('txb') under its name.
struct KitTexture {
  std::string name;
  Bytes dds;
};
Bytes WriteTexturePackage(const std::vector<KitTexture>& textures);

}  // namespace SceneKit

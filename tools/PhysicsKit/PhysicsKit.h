#pragma once

// The bundled scenes' physics data (DRF images): the sample character's cape
// and hair as bone chains with gravity and wind forces, pinned roots and
// capsule colliders on legs, torso and neck; and the great hall's collision
// boxes (floor and four walls), one rigid-body entry with one box shape per
// file, as a map object's rigid body takes its shape.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/DrfData/DrfWriter.h"

namespace Corvane::Tools::PhysicsKit {

// File ids 0x001C00NN: 01-0F characters' chains, 10-1F the hall's boxes.
inline constexpr std::uint32_t kCapeFile = 0x001C0001u;
inline constexpr std::uint32_t kHairFile = 0x001C0002u;
inline constexpr std::uint32_t kHallFloorFile = 0x001C0010u;

// The entry names the chains' files carry (what the wind and physics clips
// fade by name).
inline constexpr char kCapeEntry[] = "cape";
inline constexpr char kHairEntry[] = "hair";

// One of the hall's boxes: its entry's name, centre and half extents in the
// hall's layout space (metres; y up, the floor's top at 0).
struct CollisionBox {
  std::uint32_t fileId;
  const char* name;
  DrfFiles::Vec3 centre;
  DrfFiles::Vec3 halfExtents;
};
// Floor, north, south, west and east wall, in file-id order.
const std::vector<CollisionBox>& HallCollisionBoxes();

// The wind the chains carry: a breeze along +x (with a little +z) whose three
// sines make gusts; the force's own strength is 1.
struct WindSettings {
  DrfFiles::Vec3 base{0.3f, 0.0f, 0.1f};
  DrfFiles::Vec3 amplitude{0.45f, 0.05f, 0.15f};
  DrfFiles::Vec3 periodFrames{120.0f, 90.0f, 150.0f};  // frames of 1/30 s
  DrfFiles::Vec3 phaseDegrees{0.0f, 30.0f, 60.0f};
  float parameter = 1.0f;
  float scale = 1.0f;
};

// The images' descriptions (the cape: two strands of four joints, torso and
// leg capsules; the hair: one strand of three joints, a neck capsule), with
// an extra downward pull (gravity force, scale `weight`) and the wind.
DrfFiles::DrfDesc CapeDescription();
DrfFiles::DrfDesc HairDescription();
DrfFiles::DrfDesc CollisionBoxDescription(const CollisionBox& box);

// The ground of one terrain block [x0, x0 + size] x [z0, z0 + size] as
// physics data: one rigid-body entry (named `name`) with one triangle-mesh
// shape, in the block's own coordinates (placed at (x0, 0, z0) like the
// terrain's model). Its `cells` x `cells` square cells are those of the
// terrain model with as many cells: corners at `height` (world x, z, summed
// in float as the model sums them), each cell two triangles facing up split
// along the diagonal from (x, z) to (x + step, z + step), so the ground is
// the model's surface. 1 to 128 cells a side.
DrfFiles::DrfDesc TerrainGroundDescription(const std::string& name, float x0, float z0, float size, int cells,
                                           const std::function<float(float, float)>& height);

struct PhysicsFile {
  std::uint32_t fileId = 0;
  std::vector<std::uint8_t> bytes;
};
// Every file, in file-id order (no randomness: the same bytes every time).
std::vector<PhysicsFile> WritePhysicsKit();
const PhysicsFile* FindFile(const std::vector<PhysicsFile>& files, std::uint32_t fileId);

}  // namespace Corvane::Tools::PhysicsKit

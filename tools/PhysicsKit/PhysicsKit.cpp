#include "tools/PhysicsKit/PhysicsKit.h"

#include <algorithm>

#include "tools/CollisionMesh/CollisionMeshFiles.h"
#include "tools/DrfData/ChainBuilder.h"

namespace Corvane::Tools::PhysicsKit {

namespace {

// Force kinds of the chain force record.
constexpr std::uint8_t kGravityKind = 1;
constexpr std::uint8_t kWindKind = 2;
constexpr std::uint32_t kRigidBodyEntry = 1;
constexpr std::uint32_t kBoxShape = 2;
constexpr std::uint32_t kTriangleMeshShape = 10;
// A ground mesh's vertices and triangles are numbered in 16 bits.
constexpr int kMaxGroundCells = 128;
constexpr std::uint32_t kGroundGridResolution = 4;
// The cape's cloth is heavier than the default gravity makes it; hair lighter.
constexpr float kCapeWeight = 0.5f;
constexpr float kHairWeight = 0.2f;
// Hair catches less of the wind than the cape.
constexpr float kHairWindScale = 0.5f;

// The hall's inside: 30 m wide (x), 120 m long (z), walls 1 m thick and
// 18 m high, as the hall's wall model is built.
constexpr float kHalfWidth = 15.0f, kHalfLength = 60.0f, kHeight = 18.0f, kThickness = 1.0f;

const std::vector<CollisionBox> kHallBoxes = {
    {kHallFloorFile,
     "hall_floor",
     {0.0f, -0.5f, 0.0f},
     {kHalfWidth + kThickness, 0.5f, kHalfLength + kThickness}},
    {kHallFloorFile + 1,
     "hall_wall_n",
     {0.0f, kHeight / 2, -kHalfLength - kThickness / 2},
     {kHalfWidth + kThickness, kHeight / 2, kThickness / 2}},
    {kHallFloorFile + 2,
     "hall_wall_s",
     {0.0f, kHeight / 2, kHalfLength + kThickness / 2},
     {kHalfWidth + kThickness, kHeight / 2, kThickness / 2}},
    {kHallFloorFile + 3,
     "hall_wall_w",
     {-kHalfWidth - kThickness / 2, kHeight / 2, 0.0f},
     {kThickness / 2, kHeight / 2, kHalfLength}},
    {kHallFloorFile + 4,
     "hall_wall_e",
     {kHalfWidth + kThickness / 2, kHeight / 2, 0.0f},
     {kThickness / 2, kHeight / 2, kHalfLength}},
};

DrfFiles::ForceDesc Gravity(float weight) {
  DrfFiles::ForceDesc force;
  force.kind = kGravityKind;
  force.params = {0.0f, -1.0f, 0.0f, weight};
  return force;
}

DrfFiles::ForceDesc Wind(const WindSettings& w) {
  DrfFiles::ForceDesc force;
  force.kind = kWindKind;
  force.params = {w.base[0],         w.base[1],
                  w.base[2],         w.amplitude[0],
                  w.amplitude[1],    w.amplitude[2],
                  w.periodFrames[0], w.periodFrames[1],
                  w.periodFrames[2], w.phaseDegrees[0],
                  w.phaseDegrees[1], w.phaseDegrees[2],
                  w.parameter,       w.scale};
  return force;
}

DrfFiles::DrfDesc ChainFile(const DrfFiles::ChainEntryLayout& layout, float weight,
                            const WindSettings& wind) {
  DrfFiles::DrfDesc desc;
  DrfFiles::EntryDesc entry = DrfFiles::BuildChainEntry(DrfFiles::SampleCharacterSkeleton(), layout);
  entry.forces = {Gravity(weight), Wind(wind)};
  desc.entries.push_back(std::move(entry));
  return desc;
}

}  // namespace

const std::vector<CollisionBox>& HallCollisionBoxes() {
  return kHallBoxes;
}

DrfFiles::DrfDesc CapeDescription() {
  DrfFiles::ChainEntryLayout layout = DrfFiles::SampleCape();
  layout.name = kCapeEntry;
  return ChainFile(layout, kCapeWeight, WindSettings{});
}

DrfFiles::DrfDesc HairDescription() {
  DrfFiles::ChainEntryLayout layout = DrfFiles::SampleHair();
  layout.name = kHairEntry;
  WindSettings wind;
  wind.scale = kHairWindScale;
  return ChainFile(layout, kHairWeight, wind);
}

DrfFiles::DrfDesc CollisionBoxDescription(const CollisionBox& box) {
  DrfFiles::ShapeDesc shape;
  shape.type = kBoxShape;
  shape.position = box.centre;
  shape.size = box.halfExtents;
  DrfFiles::EntryDesc entry;
  entry.type = kRigidBodyEntry;
  entry.name = box.name;
  entry.activeAtStart = 1;
  entry.shapes = {shape};
  DrfFiles::DrfDesc desc;
  desc.entries = {entry};
  return desc;
}

DrfFiles::DrfDesc TerrainGroundDescription(const std::string& name, float x0, float z0, float size, int cells,
                                           const std::function<float(float, float)>& height) {
  cells = std::clamp(cells, 1, kMaxGroundCells);
  const float step = size / static_cast<float>(cells);
  const int side = cells + 1;
  CollisionMeshFiles::MeshDescription mesh;
  mesh.resolution = kGroundGridResolution;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const float x = step * static_cast<float>(c), z = step * static_cast<float>(r);
      mesh.vertices.push_back({x, height(x0 + x, z0 + z), z});
    }
  for (int r = 0; r < cells; ++r)
    for (int c = 0; c < cells; ++c) {
      const auto v = static_cast<std::uint16_t>(r * side + c);
      const auto right = static_cast<std::uint16_t>(v + 1), up = static_cast<std::uint16_t>(v + side),
                 across = static_cast<std::uint16_t>(v + side + 1);
      mesh.triangles.push_back({v, up, across});
      mesh.triangles.push_back({v, across, right});
    }
  DrfFiles::ShapeDesc shape;
  shape.type = kTriangleMeshShape;
  if (!CollisionMeshFiles::WriteMesh(mesh, shape.meshBlock)) shape.meshBlock.clear();
  DrfFiles::EntryDesc entry;
  entry.type = kRigidBodyEntry;
  entry.name = name;
  entry.activeAtStart = 1;
  entry.shapes = {shape};
  DrfFiles::DrfDesc desc;
  desc.entries = {entry};
  return desc;
}

std::vector<PhysicsFile> WritePhysicsKit() {
  std::vector<PhysicsFile> files;
  files.push_back({kCapeFile, DrfFiles::WriteDrf(CapeDescription())});
  files.push_back({kHairFile, DrfFiles::WriteDrf(HairDescription())});
  for (const CollisionBox& box : kHallBoxes)
    files.push_back({box.fileId, DrfFiles::WriteDrf(CollisionBoxDescription(box))});
  return files;
}

const PhysicsFile* FindFile(const std::vector<PhysicsFile>& files, std::uint32_t fileId) {
  const auto it =
      std::find_if(files.begin(), files.end(), [fileId](const PhysicsFile& f) { return f.fileId == fileId; });
  return it == files.end() ? nullptr : &*it;
}

}  // namespace Corvane::Tools::PhysicsKit

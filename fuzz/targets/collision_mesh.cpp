// A collision mesh data block from the physics data: the validation pass,
// then, for a block that passes, box queries over it, the attribute
// table's accessors and the characters' face words.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Scene/Actor/Chara/Lighting/CharaFaceAttribute.h"
#include "src/Dramo/CollisionMesh/CollisionMeshAttributes.h"
#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"

namespace C = YORB::Ulka::Engine::Dramo::CollisionMesh;
namespace Math = YORB::Ulka::Engine::Math;

namespace {
struct Sum : C::IMeshTriangleCallback {
  std::uint64_t sum = 0;
  bool OnTriangle(const Math::Vector points[3], std::uint32_t triangle) override {
    float x = points[0].x + points[1].y + points[2].z;
    std::uint32_t bits;
    std::memcpy(&bits, &x, 4);
    sum += bits + triangle;
    return (sum & 0xFF) != 0;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  // The block is read in place from 16-aligned storage, as the physics data keeps it.
  std::vector<std::uint8_t> block(data, data + size);
  const C::MeshView view = C::ValidateMeshCollisionData(block.data(), block.size());
  if (!view.IsValid()) return 0;
  Math::Matrix world;
  world.SetIdentity();
  const Math::Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
  Sum sum;
  const C::MeshBox boxes[] = {
      {{view.gridMin[0], view.gridMin[1], view.gridMin[2]},
       {view.gridMax[0], view.gridMax[1], view.gridMax[2]}},
      {{-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f}},
      {{0, 0, 0}, {1, 1, 1}},
  };
  for (const C::MeshBox& box : boxes) C::VisitMeshTriangles(view, world, scale, box, sum);
  const C::AttributeTableView table = C::GetAttributeTable(view);
  const std::uint32_t count = C::GetAttributeCount(table);
  for (std::uint32_t i = 0; i <= count; ++i) {
    const char* name = C::GetAttributeName(table, i);
    sum.sum += name != nullptr ? std::strlen(name) : 0;
    std::uint8_t value = 0;
    if (C::GetAttributeByte(table, i, 0, value)) sum.sum += value;
    sum.sum += C::GetAttributeFlag(table, i) ? 1 : 0;
  }
  for (const std::uint32_t face : {0u, 1u, view.triangleCount - 1, view.triangleCount, 0xFFFFFFFFu}) {
    std::uint16_t word = 0;
    if (Application::Scene::Actor::Chara::Lighting::ReadTalmereAttribute(&view, face, word)) sum.sum += word;
  }
  std::uint16_t cursor = 0;
  while (C::FindSection(view, 30, &cursor) != nullptr && cursor < 0xFFFF) ++cursor;
  return sum.sum == 0xDEADBEEF ? 1 : 0;
}

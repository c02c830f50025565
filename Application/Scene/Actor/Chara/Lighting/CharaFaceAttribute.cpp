#include "Application/Scene/Actor/Chara/Lighting/CharaFaceAttribute.h"

#include "src/Dramo/CollisionMesh/CollisionMeshAttributes.h"

namespace Application::Scene::Actor::Chara::Lighting {

namespace {
namespace CM = YORB::Ulka::Engine::Dramo::CollisionMesh;
constexpr std::uint32_t kWordSize = 2;
}  // namespace

bool ReadTalmereAttribute(const CM::MeshView* mesh, std::uint32_t face, std::uint16_t& out) {
  if (mesh == nullptr || !mesh->IsValid()) return false;
  const CM::AttributeTableView table = CM::GetAttributeTable(*mesh);
  const std::int32_t index = CM::FindAttribute(table, kTalmereAttribute);
  if (index < 0) return false;
  const auto entry = static_cast<std::uint32_t>(index);
  if (CM::GetAttributeStride(table, entry) != kWordSize) return false;
  // Non-null only when the values lie inside the table.
  const std::uint8_t* data = CM::GetAttributeData(table, entry);
  const std::uint32_t size = CM::GetAttributeSize(table, entry);
  if (data == nullptr || face >= size / kWordSize) return false;
  const std::uint8_t* word = data + static_cast<std::size_t>(face) * kWordSize;
  out = static_cast<std::uint16_t>(word[0] | (word[1] << 8));
  return true;
}

}  // namespace Application::Scene::Actor::Chara::Lighting

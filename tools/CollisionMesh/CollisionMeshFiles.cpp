#include "tools/CollisionMesh/CollisionMeshFiles.h"

#include <cmath>
#include <cstring>

#include "src/Dramo/CollisionMesh/CollisionMeshAttributes.h"
#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"

namespace CollisionMeshFiles {

namespace C = YORB::Ulka::Engine::Dramo::CollisionMesh;

namespace {
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  std::memcpy(b.data() + at, &v, 4);
}
}  // namespace

Bytes AttributeTable(const std::vector<Attribute>& attributes) {
  namespace A = C::AttributeTable;
  Bytes b(A::kHeaderSize, 0);
  PutU32(b, A::kCount, static_cast<std::uint32_t>(attributes.size()));
  PutU32(b, A::kEntries, A::kHeaderSize);
  b.resize(A::kHeaderSize + attributes.size() * A::kEntrySize, 0);
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    const std::size_t entry = A::kHeaderSize + i * A::kEntrySize;
    PutU32(b, entry + A::kName, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), attributes[i].name.begin(), attributes[i].name.end());
    b.push_back(0);
    b.resize((b.size() + 3) / 4 * 4, 0);
    PutU32(b, entry + A::kValues, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), attributes[i].values.begin(), attributes[i].values.end());
    b.resize((b.size() + 3) / 4 * 4, 0);
    PutU32(b, entry + A::kSize, static_cast<std::uint32_t>(attributes[i].values.size()));
    PutU32(b, entry + A::kStride, attributes[i].stride);
    b[entry + A::kFlags] = attributes[i].flags;
  }
  return b;
}

bool WriteMesh(const MeshDescription& d, Bytes& out) {
  std::vector<YORB::Ulka::Engine::Math::Vector> vertices;
  for (const auto& v : d.vertices) vertices.push_back({v[0], v[1], v[2], 1.0f});
  std::vector<std::uint16_t> indices;
  for (const auto& t : d.triangles) indices.insert(indices.end(), t.begin(), t.end());
  const Bytes table = AttributeTable(d.attributes);
  const C::MeshSection section{C::Mesh::kAttributeSectionTag, static_cast<std::uint32_t>(table.size()),
                               table.data()};
  const bool withIds = d.attributeIds.size() == d.triangles.size() && !d.attributeIds.empty();
  return C::BuildMeshCollisionData(
      out, vertices.data(), static_cast<std::uint32_t>(vertices.size()), indices.data(),
      static_cast<std::uint32_t>(indices.size()), withIds ? d.attributeIds.data() : nullptr,
      d.attributes.empty() ? nullptr : &section, d.attributes.empty() ? 0 : 1, d.resolution);
}

MeshDescription Terrain(std::uint32_t n, std::uint32_t resolution) {
  MeshDescription d;
  d.resolution = resolution;
  for (std::uint32_t z = 0; z <= n; ++z)
    for (std::uint32_t x = 0; x <= n; ++x)
      d.vertices.push_back(
          {2.0f * static_cast<float>(x),
           std::sin(0.3f * static_cast<float>(x)) * 3.0f + std::cos(0.2f * static_cast<float>(z)) * 2.0f,
           2.0f * static_cast<float>(z)});
  const auto at = [n](std::uint32_t x, std::uint32_t z) {
    return static_cast<std::uint16_t>(z * (n + 1) + x);
  };
  for (std::uint32_t z = 0; z < n; ++z)
    for (std::uint32_t x = 0; x < n; ++x) {
      d.triangles.push_back({at(x, z), at(x + 1, z + 1), at(x + 1, z)});
      d.triangles.push_back({at(x, z), at(x, z + 1), at(x + 1, z + 1)});
    }
  Attribute drawEnv{"DrawEnv", 1, {}, 0};
  Attribute shadow{"ShadowID", 1, {}, 1};
  for (std::size_t t = 0; t < d.triangles.size(); ++t) {
    drawEnv.values.push_back(static_cast<std::uint8_t>(t % 7));
    shadow.values.push_back(static_cast<std::uint8_t>(t % 3));
    d.attributeIds.push_back(static_cast<std::uint16_t>(1u << (t % 4)));
  }
  d.attributes = {drawEnv, shadow};
  return d;
}

}  // namespace CollisionMeshFiles

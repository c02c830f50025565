#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Dramo/World/CollisionMesh.h"

// A small stand-in for the layout's collision-mesh block: the box at 64 and
// 80 and the summary words at 104 and 106 where the real block has them, a
// mark that the double's validation checks, and a plain triangle list after
// the header. The walk visits every triangle whose box meets the query box.

namespace YORB::Ulka::Engine::Dramo::Testing {

using Math::Vector;
using RigidDynamics::ICollisionMeshReader;
using RigidDynamics::MeshTriangle;

inline constexpr std::uint32_t kMeshDoubleMark = 0x4853454Du;
inline constexpr std::size_t kMeshDoubleHeader = 112;

struct MeshDoubleTriangle {
  float v[3][3];
  std::uint16_t attribute;
  std::uint16_t reserved;
};

// Builds a block from triangles (their box is written too).
inline std::vector<std::uint8_t> BuildMeshBlock(const std::vector<MeshDoubleTriangle>& triangles,
                                                std::uint16_t wordA = 0xFFFF, std::uint16_t wordB = 0xFFFF) {
  std::vector<std::uint8_t> block(kMeshDoubleHeader + 4 + triangles.size() * sizeof(MeshDoubleTriangle), 0);
  std::memcpy(block.data(), &kMeshDoubleMark, 4);
  float min[4] = {3e38f, 3e38f, 3e38f, 1}, max[4] = {-3e38f, -3e38f, -3e38f, 1};
  for (const auto& t : triangles)
    for (const auto& v : t.v)
      for (int i = 0; i < 3; ++i) {
        min[i] = v[i] < min[i] ? v[i] : min[i];
        max[i] = v[i] > max[i] ? v[i] : max[i];
      }
  std::memcpy(block.data() + 64, min, 16);
  std::memcpy(block.data() + 80, max, 16);
  std::memcpy(block.data() + 104, &wordA, 2);
  std::memcpy(block.data() + 106, &wordB, 2);
  const auto count = static_cast<std::uint32_t>(triangles.size());
  std::memcpy(block.data() + kMeshDoubleHeader, &count, 4);
  if (!triangles.empty())
    std::memcpy(block.data() + kMeshDoubleHeader + 4, triangles.data(),
                triangles.size() * sizeof(MeshDoubleTriangle));
  return block;
}

class MeshDouble final : public ICollisionMeshReader {
 public:
  bool Validate(const RigidDynamics::MeshHolder& mesh) const override {
    ++validations;
    const std::uint8_t* data = mesh.Data();
    if (data == nullptr) return false;
    std::uint32_t mark = 0;
    std::memcpy(&mark, data, 4);
    return mark == kMeshDoubleMark;
  }
  void SummaryWords(const std::uint8_t* data, std::uint16_t& a, std::uint16_t& b) const override {
    std::memcpy(&a, data + 104, 2);
    std::memcpy(&b, data + 106, 2);
  }
  void WalkTriangles(const std::uint8_t* data, const Vector& min, const Vector& max, TriangleVisitor visit,
                     void* context) const override {
    ++walks;
    std::uint32_t count = 0;
    std::memcpy(&count, data + kMeshDoubleHeader, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
      MeshDoubleTriangle t;
      std::memcpy(&t, data + kMeshDoubleHeader + 4 + i * sizeof(t), sizeof(t));
      MeshTriangle out{};
      float lo[3] = {3e38f, 3e38f, 3e38f}, hi[3] = {-3e38f, -3e38f, -3e38f};
      for (int k = 0; k < 3; ++k) {
        out.triangle.v[k] = Vector{t.v[k][0], t.v[k][1], t.v[k][2], 1.0f};
        for (int a = 0; a < 3; ++a) {
          lo[a] = t.v[k][a] < lo[a] ? t.v[k][a] : lo[a];
          hi[a] = t.v[k][a] > hi[a] ? t.v[k][a] : hi[a];
        }
      }
      if (hi[0] < min.x || lo[0] > max.x || hi[1] < min.y || lo[1] > max.y || hi[2] < min.z || lo[2] > max.z)
        continue;
      out.id = static_cast<std::uint16_t>(i);
      out.attribute = t.attribute;
      if (!visit(context, out)) return;
    }
  }
  mutable int validations = 0;
  mutable int walks = 0;
};

}  // namespace YORB::Ulka::Engine::Dramo::Testing

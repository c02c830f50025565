#include "Application/Scene/Actor/Map/Model/MapModelMath.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "src/Dw/SceneGraph/ResourceNode.h"

namespace Application::Scene::Actor::Map::Model {

CompactTransform CompactTransform::FromMatrix(const Matrix& matrix) {
  CompactTransform out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) out.rows[r][c] = matrix.m[r][c];
  return out;
}

Matrix CompactTransform::ToMatrix() const {
  Matrix out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out.m[r][c] = rows[r][c];
    out.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
  return out;
}

AABB AABB::Empty() {
  constexpr float kBig = std::numeric_limits<float>::max();
  return AABB{Vector{kBig, kBig, kBig, 1.0f}, Vector{-kBig, -kBig, -kBig, 1.0f}};
}

void AABB::Merge(const Vector& point) {
  minimum.x = std::min(minimum.x, point.x);
  minimum.y = std::min(minimum.y, point.y);
  minimum.z = std::min(minimum.z, point.z);
  maximum.x = std::max(maximum.x, point.x);
  maximum.y = std::max(maximum.y, point.y);
  maximum.z = std::max(maximum.z, point.z);
}

namespace {

Vector TransformPoint(float x, float y, float z, const Matrix& m) {
  Vector out{};
  out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
  out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
  out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
  out.w = 1.0f;
  return out;
}

}  // namespace

AABB AABB::Transform(const AABB& box, const Matrix& matrix) {
  AABB out = Empty();
  for (int corner = 0; corner < 8; ++corner) {
    const float x = (corner & 1) != 0 ? box.maximum.x : box.minimum.x;
    const float y = (corner & 2) != 0 ? box.maximum.y : box.minimum.y;
    const float z = (corner & 4) != 0 ? box.maximum.z : box.minimum.z;
    out.Merge(TransformPoint(x, y, z, matrix));
  }
  return out;
}

void TransformAABB(const AABB& box, AABB& out, const Matrix& matrix) {
  // Each output axis takes, per input axis, the smaller and larger of the two
  // corner contributions: the same extremes as the eight corners.
  float low[3], high[3];
  for (int c = 0; c < 3; ++c) {
    low[c] = high[c] = matrix.m[3][c];
    const float minimum[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    const float maximum[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    for (int r = 0; r < 3; ++r) {
      const float a = minimum[r] * matrix.m[r][c];
      const float b = maximum[r] * matrix.m[r][c];
      low[c] += std::min(a, b);
      high[c] += std::max(a, b);
    }
  }
  out.minimum = Vector{low[0], low[1], low[2], 1.0f};
  out.maximum = Vector{high[0], high[1], high[2], 1.0f};
}

Matrix ScaleRows(const Matrix& matrix, const Vector& scale) {
  Matrix out = matrix;
  const float factors[3] = {scale.x, scale.y, scale.z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] *= factors[r];
  return out;
}

Matrix Scaling(float x, float y, float z) {
  Matrix out;
  out.SetScaling(Vector{x, y, z, 1.0f});
  return out;
}

Matrix PlacementLocal(const float translation[3], const float angles[3], const float scale[3]) {
  // Scale x rotation scales the rotation's rows; the translation replaces row 3.
  Matrix local;
  local.SetRotation(Vector{angles[0], angles[1], angles[2], 0.0f});
  local = ScaleRows(local, Vector{scale[0], scale[1], scale[2], 1.0f});
  local.m[3][0] = translation[0];
  local.m[3][1] = translation[1];
  local.m[3][2] = translation[2];
  local.m[3][3] = 1.0f;
  return local;
}

Matrix PlacementMatrix(const float translation[3], const float angles[3], const float scale[3],
                       const Matrix& world) {
  return PlacedInWorld(PlacementLocal(translation, angles, scale), world);
}

bool IsSameResourceKey(const ResourceKey& a, const ResourceKey& b) {
  return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
         a.words[3] == b.words[3];
}

ResourceKey KeyOfName(const char* name) {
  ResourceKey key{};
  if (name == nullptr) return key;
  char bytes[sizeof key.words] = {};
  for (std::size_t i = 0; i < sizeof bytes && name[i] != '\0'; ++i) bytes[i] = name[i];
  std::memcpy(key.words, bytes, sizeof bytes);
  return key;
}

bool MatchesResource(std::uint32_t typeCode, const ResourceKey& key,
                     const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) {
  return node != nullptr && node->GetType() == typeCode && IsSameResourceKey(KeyOfName(node->GetName()), key);
}

}  // namespace Application::Scene::Actor::Map::Model

#include "Application/Scene/Actor/Chara/Movement/CharaVirtualLocators.h"

namespace Application::Scene::Actor::Chara::Movement {

namespace {

constexpr const char* kVirtualNames[CharaVirtualLocators::kVirtualCount] = {
    "EID_V01", "EID_V02", "EID_V03", "EID_V04", "EID_V05", "EID_V06", "EID_V07", "EID_V08",
    "EID_V09", "EID_V10", "EID_V11", "EID_V12", "EID_V13", "EID_V14", "EID_V15", "EID_V16",
    "EID_V17", "EID_V18", "EID_V19", "EID_V20", "EID_V21", "EID_V22", "EID_V23", "EID_V24",
    "EID_V25", "EID_V26", "EID_V27", "EID_V28", "EID_V29", "EID_V30", "EID_V31", "EID_V32"};
constexpr const char* kDamagePointNames[CharaVirtualLocators::kDamagePointCount] = {
    "EID_DAM_N",  "EID_DAM_NNE", "EID_DAM_NE", "EID_DAM_NEE", "EID_DAM_E",  "EID_DAM_SEE",
    "EID_DAM_SE", "EID_DAM_SSE", "EID_DAM_S",  "EID_DAM_SSW", "EID_DAM_SW", "EID_DAM_SWW",
    "EID_DAM_W",  "EID_DAM_NWW", "EID_DAM_NW", "EID_DAM_NNW"};

using Matrix = CharaVirtualLocators::Matrix;
using Vector = CharaVirtualLocators::Vector;

Matrix Translation(const Vector& v) {
  Matrix m;
  m.SetTranslation(Vector{v.x, v.y, v.z, 1.0f});
  return m;
}

float Distance2(const Vector& a, float x, float y, float z) {
  const float dx = a.x - x, dy = a.y - y, dz = a.z - z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

const char* CharaVirtualLocators::VirtualName(std::int32_t index) {
  return index >= 0 && index < kVirtualCount ? kVirtualNames[index] : nullptr;
}

const char* CharaVirtualLocators::DamagePointName(std::int32_t index) {
  return index >= 0 && index < kDamagePointCount ? kDamagePointNames[index] : nullptr;
}

std::int32_t CharaVirtualLocators::GetVirtualIndex(const std::array<std::int32_t, kVirtualCount>& ids,
                                                   std::int32_t id) {
  for (std::int32_t i = 0; i < kVirtualCount; ++i)
    if (ids[i] == id) return -1 - i;
  return id;
}

Matrix CharaVirtualLocators::NearestDamagePoint(const Party* from, const Party* to) {
  if (from == nullptr && to == nullptr) return Translation(Vector{0.0f, 0.0f, 0.0f, 1.0f});
  if (to == nullptr) return Translation(from->position);
  if (from == nullptr) return Translation(to->position);
  const auto pointOf = [to](std::int32_t i) {
    const Matrix& m = to->damagePoints[i];
    return Vector{m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  };
  const Vector& a = from->position;
  if (Distance2(a, to->position.x, to->position.y, to->position.z) < kSamePlace * kSamePlace)
    return Translation(pointOf(0));
  std::int32_t best = 0;
  float bestDistance = 0.0f;
  for (std::int32_t i = 0; i < kDamagePointCount; ++i) {
    const Vector p = pointOf(i);
    const float d = Distance2(a, p.x, p.y, p.z);
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return Translation(pointOf(best));
}

Matrix CharaVirtualLocators::Between(std::int32_t index, const Party* a, const Party* b,
                                     const Matrix& ownMatrix) {
  switch (index) {
    case 0:
    case 2:
    case 4:
      return NearestDamagePoint(a, b);
    case 1:
    case 3:
      return NearestDamagePoint(b, a);
    default:
      return ownMatrix;
  }
}

}  // namespace Application::Scene::Actor::Chara::Movement

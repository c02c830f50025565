// The element factory's target searches over its character map.

#include <cmath>
#include <limits>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TargetableCharacter.h"

namespace Application::Main::Element {

namespace {

using YORB::Ulka::Engine::Math::Vector;

// The score's direction term: a candidate straight ahead is worth this.
constexpr float kAheadScore = 90.0f;

// Within `range` of the origin, compared squared: no square root for the
// characters the range turns away.
bool WithinRange(const Vector& a, const Vector& b, float range) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz <= range * range;
}

// On screen for a target search: in front of the camera, within the
// screen's depth range and inside the screen widened by the margins (a
// little past either side, down to below the bottom). The strict screen is
// inside it. Tested on the clip coordinates against w, without the divide:
// the searches run it for every visible character.
[[gnu::always_inline]] inline bool PassesScreenTest(const YORB::Ulka::Engine::Math::Matrix& viewProjection,
                                                    const Vector& position, Vector& clip) {
  const auto& m = viewProjection.m;
  clip.x = position.x * m[0][0] + position.y * m[1][0] + position.z * m[2][0] + m[3][0];
  clip.y = position.x * m[0][1] + position.y * m[1][1] + position.z * m[2][1] + m[3][1];
  clip.z = position.x * m[0][2] + position.y * m[1][2] + position.z * m[2][2] + m[3][2];
  clip.w = position.x * m[0][3] + position.y * m[1][3] + position.z * m[2][3] + m[3][3];
  const float w = clip.w;
  if (!(w > 0.0f)) return false;
  return clip.z >= 0.0f && clip.z <= w && clip.x > -ElementFactory::kMarginX * w &&
         clip.x < ElementFactory::kMarginX * w && clip.y > ElementFactory::kMarginBottom * w && clip.y <= w;
}

// Visible characters that offer a place, in ascending id order.
template <class Entries, class Visit>
void ForEachTargetable(const Entries& targetables, Visit visit) {
  for (const auto& entry : targetables) {
    if (entry.element->IsVisible()) visit(entry.id, entry.element, *entry.character);
  }
}

}  // namespace

TalmereElement* ElementFactory::PickAtScreenPoint(const Vector& origin, const Vector& screenPoint,
                                                  SearchInfoInterface& info) const {
  const auto* camera = dynamic_cast<const CameraElement*>(camera_);
  if (camera == nullptr) return nullptr;
  const float range = info.GetRange();
  TalmereElement* best = nullptr;
  float bestHit = kScreenHitLimit;
  ForEachTargetable(
      targetables_, [&](std::uint32_t, TalmereElement* element, const TargetableCharacter& character) {
        if (!WithinRange(origin, character.GetSearchPosition(), range) || !info.IsCandidate(element)) return;
        const float hit = character.HitTestScreen(screenPoint, *camera);
        if (hit >= 0.0f && hit < bestHit) {
          bestHit = hit;
          best = element;
        }
      });
  return best;
}

TalmereElement* ElementFactory::PickBest(const Vector& origin, std::uint32_t searcherId,
                                         SearchInfoInterface& info, float minCosine) const {
  const auto* camera = dynamic_cast<const CameraElement*>(camera_);
  if (camera == nullptr) return nullptr;
  const auto found = characters_.find(searcherId);
  if (found == characters_.end()) return nullptr;
  const TargetableCharacter* searcher = found->second != nullptr ? found->second->AsTargetable() : nullptr;
  if (searcher == nullptr) return nullptr;
  const Vector from = searcher->GetSearchPosition();
  // The facing as a horizontal unit vector: the angle turns +z about the
  // vertical axis, as the yaw rotation does.
  const float angle = searcher->GetFacingAngle();
  const float faceX = std::sin(angle);
  const float faceZ = std::cos(angle);
  const float range = info.GetRange();
  const float weight = info.GetDistanceWeight();
  const YORB::Ulka::Engine::Math::Matrix& viewProjection = camera->GetViewProjection();
  TalmereElement* best = nullptr;
  float bestScore = 0.0f;
  ForEachTargetable(targetables_,
                    [&](std::uint32_t id, TalmereElement* element, const TargetableCharacter& character) {
                      if (id == searcherId) return;
                      // The cheap tests first; the scripts are asked last, only
                      // about characters that pass every other test.
                      const Vector position = character.GetSearchPosition();
                      if (!WithinRange(origin, position, range)) return;
                      const float dx = position.x - from.x;
                      const float dz = position.z - from.z;
                      const float length = std::sqrt(dx * dx + dz * dz);
                      // A candidate on the searcher's spot faces no way: straight ahead.
                      const float cosine = length > 0.0f ? (dx * faceX + dz * faceZ) / length : 1.0f;
                      if (cosine < minCosine) return;
                      Vector clip{};
                      if (!PassesScreenTest(viewProjection, position, clip) || !info.IsCandidate(element))
                        return;
                      const float score = weight * (range - length) + (1.0f - weight) * kAheadScore * cosine;
                      if (score > bestScore) {
                        bestScore = score;
                        best = element;
                      }
                    });
  return best;
}

TalmereElement* ElementFactory::PickNext(const Vector& origin, std::uint32_t currentId,
                                         PickDirection direction, SearchInfoInterface& info) const {
  const auto* camera = dynamic_cast<const CameraElement*>(camera_);
  if (camera == nullptr) return nullptr;
  const auto found = characters_.find(currentId);
  if (found == characters_.end()) return nullptr;
  const TargetableCharacter* current = found->second != nullptr ? found->second->AsTargetable() : nullptr;
  if (current == nullptr) return nullptr;
  Vector reference{};
  camera->ProjectToScreen(current->GetSearchPosition(), &reference);
  const float sign = (direction == kLeftNearest || direction == kLeftFarthest) ? -1.0f : 1.0f;
  const bool nearest = direction == kLeftNearest || direction == kRightNearest;
  // Nearest keeps the smallest offset below 2 (the screen's width), the
  // farthest the largest above 0.
  constexpr float kScreenWidth = 2.0f;
  const float range = info.GetRange();
  const YORB::Ulka::Engine::Math::Matrix& viewProjection = camera->GetViewProjection();
  TalmereElement* best = nullptr;
  float bestOffset = nearest ? kScreenWidth : 0.0f;
  ForEachTargetable(targetables_,
                    [&](std::uint32_t id, TalmereElement* element, const TargetableCharacter& character) {
                      if (id == currentId) return;
                      const Vector position = character.GetSearchPosition();
                      if (!WithinRange(origin, position, range)) return;
                      Vector clip{};
                      if (!PassesScreenTest(viewProjection, position, clip) || !info.IsCandidate(element))
                        return;
                      const float offset = (clip.x / clip.w - reference.x) * sign;
                      if (offset < 0.0f) return;
                      if (nearest ? offset < bestOffset : offset > bestOffset) {
                        bestOffset = offset;
                        best = element;
                      }
                    });
  return best;
}

}  // namespace Application::Main::Element

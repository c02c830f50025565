// The element factory's target searches over its packed copy of the characters.

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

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

// PickBest scores the search copy's groups of eight a round at a time:
// range, facing, screen test and score for every lane with the matrix held
// in registers, then the decisions over the lanes that pass. Each lane does
// the operations of the scalar formulas in the same order, so the scores
// are the same to the bit.
using Lanes = TargetSearchMirror::Lanes;
constexpr std::size_t kGroupLanes = TargetSearchMirror::kLanes;
constexpr std::size_t kRoundGroups = 8;
constexpr std::size_t kRoundLanes = kRoundGroups * kGroupLanes;
constexpr std::size_t kNarrowLanes = 4;

struct RoundScores {
  alignas(TargetSearchMirror::kAlignment) float score[kRoundLanes];
  // Bit i: lane i is visible and passes range, facing and screen.
  std::uint64_t passing = 0;
};

struct BestPickSetup {
  Vector origin;
  Vector from;
  float faceX;
  float faceZ;
  float range;
  float weight;
  float minCosine;
  const YORB::Ulka::Engine::Math::Matrix* viewProjection;
};

// Scores the lanes of `count` groups (at most a round's), four at a time.
void ScoreCandidates(const BestPickSetup& setup, const Lanes* groups, std::size_t count, RoundScores& round) {
  const auto& m = setup.viewProjection->m;
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 originX = _mm_set1_ps(setup.origin.x);
  const __m128 originY = _mm_set1_ps(setup.origin.y);
  const __m128 originZ = _mm_set1_ps(setup.origin.z);
  const __m128 fromX = _mm_set1_ps(setup.from.x);
  const __m128 fromZ = _mm_set1_ps(setup.from.z);
  const __m128 faceX = _mm_set1_ps(setup.faceX);
  const __m128 faceZ = _mm_set1_ps(setup.faceZ);
  const __m128 rangeSquared = _mm_set1_ps(setup.range * setup.range);
  const __m128 range = _mm_set1_ps(setup.range);
  const __m128 weight = _mm_set1_ps(setup.weight);
  const __m128 aheadWeight = _mm_set1_ps((1.0f - setup.weight) * kAheadScore);
  const __m128 minCosine = _mm_set1_ps(setup.minCosine);
  const __m128 marginLeft = _mm_set1_ps(-ElementFactory::kMarginX);
  const __m128 marginRight = _mm_set1_ps(ElementFactory::kMarginX);
  const __m128 marginBottom = _mm_set1_ps(ElementFactory::kMarginBottom);
  __m128 column[4][4];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) column[row][col] = _mm_set1_ps(m[row][col]);
  }
  for (std::size_t at = 0; at < count * kGroupLanes; at += kNarrowLanes) {
    const Lanes& group = groups[at / kGroupLanes];
    const std::size_t lane = at % kGroupLanes;
    const __m128 px = _mm_load_ps(group.x + lane);
    const __m128 py = _mm_load_ps(group.y + lane);
    const __m128 pz = _mm_load_ps(group.z + lane);
    // Within range of the origin, compared squared.
    const __m128 rx = _mm_sub_ps(originX, px);
    const __m128 ry = _mm_sub_ps(originY, py);
    const __m128 rz = _mm_sub_ps(originZ, pz);
    const __m128 distanceSquared =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(rx, rx), _mm_mul_ps(ry, ry)), _mm_mul_ps(rz, rz));
    __m128 pass = _mm_cmple_ps(distanceSquared, rangeSquared);
    // The facing: a candidate on the searcher's spot is straight ahead.
    const __m128 dx = _mm_sub_ps(px, fromX);
    const __m128 dz = _mm_sub_ps(pz, fromZ);
    const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
    const __m128 away = _mm_cmpgt_ps(length, zero);
    const __m128 quotient = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, faceX), _mm_mul_ps(dz, faceZ)), length);
    const __m128 cosine = _mm_or_ps(_mm_and_ps(away, quotient), _mm_andnot_ps(away, one));
    pass = _mm_and_ps(pass, _mm_cmpnlt_ps(cosine, minCosine));
    // The screen test on the clip coordinates (as PassesScreenTest).
    const auto clip = [&](int col) {
      return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(px, column[0][col]), _mm_mul_ps(py, column[1][col])),
                                   _mm_mul_ps(pz, column[2][col])),
                        column[3][col]);
    };
    const __m128 cx = clip(0);
    const __m128 cy = clip(1);
    const __m128 cz = clip(2);
    const __m128 cw = clip(3);
    pass = _mm_and_ps(pass, _mm_cmpgt_ps(cw, zero));
    pass = _mm_and_ps(pass, _mm_cmpge_ps(cz, zero));
    pass = _mm_and_ps(pass, _mm_cmple_ps(cz, cw));
    pass = _mm_and_ps(pass, _mm_cmpgt_ps(cx, _mm_mul_ps(marginLeft, cw)));
    pass = _mm_and_ps(pass, _mm_cmplt_ps(cx, _mm_mul_ps(marginRight, cw)));
    pass = _mm_and_ps(pass, _mm_cmpgt_ps(cy, _mm_mul_ps(marginBottom, cw)));
    pass = _mm_and_ps(pass, _mm_cmple_ps(cy, cw));
    const __m128 score =
        _mm_add_ps(_mm_mul_ps(weight, _mm_sub_ps(range, length)), _mm_mul_ps(aheadWeight, cosine));
    _mm_store_ps(round.score + at, score);
    const std::uint32_t visible = (group.visible >> lane) & 0xFu;
    round.passing |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_ps(pass)) & visible)
                     << at;
  }
}

// ScoreCandidates eight at a time, for processors with the 256-bit float
// operations (chosen once at run time; the build targets the plain 64-bit
// instruction set). The same operations in the same order as the four-lane
// scorer, so both give the same scores and passing bits.
[[gnu::target("avx")]] void ScoreCandidatesWide(const BestPickSetup& setup, const Lanes* groups,
                                                std::size_t count, RoundScores& round) {
  const auto& m = setup.viewProjection->m;
  const __m256 zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 originX = _mm256_set1_ps(setup.origin.x);
  const __m256 originY = _mm256_set1_ps(setup.origin.y);
  const __m256 originZ = _mm256_set1_ps(setup.origin.z);
  const __m256 fromX = _mm256_set1_ps(setup.from.x);
  const __m256 fromZ = _mm256_set1_ps(setup.from.z);
  const __m256 faceX = _mm256_set1_ps(setup.faceX);
  const __m256 faceZ = _mm256_set1_ps(setup.faceZ);
  const __m256 rangeSquared = _mm256_set1_ps(setup.range * setup.range);
  const __m256 range = _mm256_set1_ps(setup.range);
  const __m256 weight = _mm256_set1_ps(setup.weight);
  const __m256 aheadWeight = _mm256_set1_ps((1.0f - setup.weight) * kAheadScore);
  const __m256 minCosine = _mm256_set1_ps(setup.minCosine);
  const __m256 marginLeft = _mm256_set1_ps(-ElementFactory::kMarginX);
  const __m256 marginRight = _mm256_set1_ps(ElementFactory::kMarginX);
  const __m256 marginBottom = _mm256_set1_ps(ElementFactory::kMarginBottom);
  __m256 column[4][4];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) column[row][col] = _mm256_set1_ps(m[row][col]);
  }
  for (std::size_t g = 0; g < count; ++g) {
    const Lanes& group = groups[g];
    const std::size_t at = g * kGroupLanes;
    const __m256 px = _mm256_load_ps(group.x);
    const __m256 py = _mm256_load_ps(group.y);
    const __m256 pz = _mm256_load_ps(group.z);
    const __m256 rx = _mm256_sub_ps(originX, px);
    const __m256 ry = _mm256_sub_ps(originY, py);
    const __m256 rz = _mm256_sub_ps(originZ, pz);
    const __m256 distanceSquared =
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(rx, rx), _mm256_mul_ps(ry, ry)), _mm256_mul_ps(rz, rz));
    __m256 pass = _mm256_cmp_ps(distanceSquared, rangeSquared, _CMP_LE_OQ);
    const __m256 dx = _mm256_sub_ps(px, fromX);
    const __m256 dz = _mm256_sub_ps(pz, fromZ);
    const __m256 length = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dz, dz)));
    const __m256 away = _mm256_cmp_ps(length, zero, _CMP_GT_OQ);
    const __m256 quotient =
        _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(dx, faceX), _mm256_mul_ps(dz, faceZ)), length);
    const __m256 cosine = _mm256_or_ps(_mm256_and_ps(away, quotient), _mm256_andnot_ps(away, one));
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cosine, minCosine, _CMP_NLT_UQ));
    __m256 clip[4];
    for (int col = 0; col < 4; ++col) {
      clip[col] = _mm256_add_ps(
          _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(px, column[0][col]), _mm256_mul_ps(py, column[1][col])),
                        _mm256_mul_ps(pz, column[2][col])),
          column[3][col]);
    }
    const __m256 cx = clip[0];
    const __m256 cy = clip[1];
    const __m256 cz = clip[2];
    const __m256 cw = clip[3];
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cw, zero, _CMP_GT_OQ));
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cz, zero, _CMP_GE_OQ));
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cz, cw, _CMP_LE_OQ));
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cx, _mm256_mul_ps(marginLeft, cw), _CMP_GT_OQ));
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cx, _mm256_mul_ps(marginRight, cw), _CMP_LT_OQ));
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cy, _mm256_mul_ps(marginBottom, cw), _CMP_GT_OQ));
    pass = _mm256_and_ps(pass, _mm256_cmp_ps(cy, cw, _CMP_LE_OQ));
    const __m256 score = _mm256_add_ps(_mm256_mul_ps(weight, _mm256_sub_ps(range, length)),
                                       _mm256_mul_ps(aheadWeight, cosine));
    _mm256_store_ps(round.score + at, score);
    round.passing |=
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_ps(pass)) & group.visible)
        << at;
  }
}

// Visible characters that offer a place, in ascending id order, with their
// places (all read from the search copy).
template <class Visit>
void ForEachTargetable(const TargetSearchMirror& targetables, Visit visit) {
  for (std::size_t i = 0; i < targetables.Size(); ++i) {
    if (targetables.IsVisibleAt(i)) visit(targetables.EntryAt(i), targetables.PositionAt(i));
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
  ForEachTargetable(targetables_, [&](const TargetSearchMirror::Entry& entry, const Vector& position) {
    if (!WithinRange(origin, position, range) || !info.IsCandidate(entry.element)) return;
    const float hit = entry.character->HitTestScreen(screenPoint, *camera);
    if (hit >= 0.0f && hit < bestHit) {
      bestHit = hit;
      best = entry.element;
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
  BestPickSetup setup{};
  setup.origin = origin;
  setup.from = searcher->GetSearchPosition();
  // The facing as a horizontal unit vector: the angle turns +z about the
  // vertical axis, as the yaw rotation does.
  const float angle = searcher->GetFacingAngle();
  setup.faceX = std::sin(angle);
  setup.faceZ = std::cos(angle);
  setup.range = info.GetRange();
  setup.weight = info.GetDistanceWeight();
  setup.minCosine = minCosine;
  setup.viewProjection = &camera->GetViewProjection();
  static const bool wide = __builtin_cpu_supports("avx");
  TalmereElement* best = nullptr;
  float bestScore = 0.0f;
  const std::vector<Lanes>& groups = targetables_.GetLanes();
  RoundScores round;
  for (std::size_t first = 0; first < groups.size(); first += kRoundGroups) {
    const std::size_t count = std::min(kRoundGroups, groups.size() - first);
    round.passing = 0;
    if (wide) {
      ScoreCandidatesWide(setup, groups.data() + first, count, round);
    } else {
      ScoreCandidates(setup, groups.data() + first, count, round);
    }
    // The searcher and the scripts are looked at last, in id order, only
    // for characters that pass every other test and would beat the best so
    // far: one that would not cannot win whatever the scripts answer. Ties
    // keep the lower id.
    for (std::uint64_t passing = round.passing; passing != 0; passing &= passing - 1) {
      const auto lane = static_cast<std::size_t>(__builtin_ctzll(passing));
      if (!(round.score[lane] > bestScore)) continue;
      const TargetSearchMirror::Entry& entry = targetables_.EntryAt(first * kGroupLanes + lane);
      if (entry.id == searcherId || !info.IsCandidate(entry.element)) continue;
      bestScore = round.score[lane];
      best = entry.element;
    }
  }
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
  ForEachTargetable(targetables_, [&](const TargetSearchMirror::Entry& entry, const Vector& position) {
    if (entry.id == currentId || !WithinRange(origin, position, range)) return;
    Vector clip{};
    if (!PassesScreenTest(viewProjection, position, clip) || !info.IsCandidate(entry.element)) return;
    const float offset = (clip.x / clip.w - reference.x) * sign;
    if (offset < 0.0f) return;
    if (nearest ? offset < bestOffset : offset > bestOffset) {
      bestOffset = offset;
      best = entry.element;
    }
  });
  return best;
}

}  // namespace Application::Main::Element

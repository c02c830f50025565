#include "Application/Scene/Actor/Chara/Movement/CharaPathCurve.h"

#include <algorithm>

namespace Application::Scene::Actor::Chara::Movement {

void CharaPathCurve::Create(std::int32_t count) {
  keys_.assign(count > 0 ? static_cast<std::size_t>(count) : 0U, Key{});
  firstTime_ = 0.0f;
  lastTime_ = 0.0f;
}

void CharaPathCurve::Free() {
  keys_.clear();
  firstTime_ = 0.0f;
  lastTime_ = 0.0f;
}

void CharaPathCurve::SetKey(std::int32_t index, float time, float value) {
  if (index < 0 || static_cast<std::size_t>(index) >= keys_.size()) return;
  keys_[static_cast<std::size_t>(index)] = {time, value};
  firstTime_ = keys_.front().time;
  lastTime_ = keys_.back().time;
}

std::size_t CharaPathCurve::FindSegment(float time) const {
  if (time <= keys_.front().time) return 0;
  if (time >= keys_.back().time) return keys_.size() - 1;
  // The last key whose time is at or before `time`.
  std::size_t low = 0;
  std::size_t high = keys_.size() - 1;
  while (high - low > 1) {
    const std::size_t mid = (low + high) / 2;
    if (keys_[mid].time <= time) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return low;
}

float CharaPathCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  const float t = std::clamp(time, 0.0f, std::max(lastTime_, 0.0f));
  const std::size_t k = FindSegment(t);
  if (k + 1 >= keys_.size()) return keys_[k].value;
  const Key& a = keys_[k];
  const Key& b = keys_[k + 1];
  const float span = b.time - a.time;
  const float u = span != 0.0f ? (t - a.time) / span : 0.0f;
  const float diff = b.value - a.value;
  float tangentA = diff;
  if (k > 0) {
    const Key& p = keys_[k - 1];
    // Repeated points give equal times; their tangent stays the difference
    // (then 0) instead of 0/0.
    const float whole = b.time - p.time;
    if (whole != 0.0f) tangentA = (span / whole) * (diff + (a.value - p.value));
  }
  float tangentB = diff;
  if (k + 2 < keys_.size()) {
    const Key& q = keys_[k + 2];
    const float whole = q.time - a.time;
    if (whole != 0.0f) tangentB = (span / whole) * (diff + (q.value - b.value));
  }
  const float u2 = u * u;
  const float u3 = u2 * u;
  const float h01 = 3.0f * u2 - 2.0f * u3;
  const float h00 = 1.0f - h01;
  const float h10 = u3 - 2.0f * u2 + u;
  const float h11 = u3 - u2;
  return h00 * a.value + h01 * b.value + h10 * tangentA + h11 * tangentB;
}

}  // namespace Application::Scene::Actor::Chara::Movement

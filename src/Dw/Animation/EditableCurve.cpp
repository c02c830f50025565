#include "src/Dw/Animation/EditableCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "src/Dw/Animation/CurveSearch.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr int kEditableHalvingThreshold = 7;
constexpr int kTurn = 360;

}  // namespace

std::int16_t ToFrame16(float time) {
  if (!(time == time)) return 0;  // NaN
  return static_cast<std::int16_t>(std::trunc(std::clamp(time, -32768.0f, 32767.0f)));
}

namespace {

float SmoothSlope(const std::vector<HermiteKey>& keys, std::size_t a, std::size_t b) {
  const double dt = static_cast<double>(keys[b].time) - keys[a].time;
  return dt != 0.0 ? static_cast<float>((static_cast<double>(keys[b].value) - keys[a].value) / dt) : 0.0f;
}
}  // namespace

EditableCurve::EditableCurve(std::size_t reserve) {
  Construct(reserve);
}

void EditableCurve::Construct(std::size_t reserve) {
  name_.clear();
  keys_.clear();
  keys_.reserve(reserve);
}

const HermiteKey* EditableCurve::GetKey(std::size_t index) const {
  return index < keys_.size() ? &keys_[index] : nullptr;
}

std::size_t EditableCurve::InsertKey(const HermiteKey& key) {
  const auto place = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                      [](float t, const HermiteKey& k) { return t < k.time; });
  const auto index = static_cast<std::size_t>(place - keys_.begin());
  keys_.insert(place, key);
  return index;
}

bool EditableCurve::RemoveKey(const HermiteKey& key) {
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    if (std::fabs(it->time - key.time) <= kSameTime) {
      keys_.erase(it);
      return true;
    }
  }
  return false;
}

void SetSmoothSlopes(std::vector<HermiteKey>& keys) {
  const std::size_t n = keys.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    const float slope = i == 0       ? SmoothSlope(keys, 0, 1)
                        : i == n - 1 ? SmoothSlope(keys, n - 2, n - 1)
                                     : SmoothSlope(keys, i - 1, i + 1);
    keys[i].inSlope = slope;
    keys[i].outSlope = slope;
  }
}

void EditableCurve::SetSmoothSlopes() {
  Animation::SetSmoothSlopes(keys_);
}

void EditableCurve::SetLinearSlopes() {
  const std::size_t n = keys_.size();
  if (n < 2) return;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float slope = SmoothSlope(keys_, i, i + 1);
    keys_[i].outSlope = slope;
    keys_[i + 1].inSlope = slope;
  }
  keys_[n - 1].outSlope = 0.0f;
}

float EditableCurve::Evaluate(float frame) const {
  const int n = static_cast<int>(keys_.size());
  if (n == 0) return 0.0f;
  if (frame <= keys_[0].time) return keys_[0].value;
  if (frame >= keys_[n - 1].time) return keys_[n - 1].value;
  const auto t = [&](int i) { return static_cast<double>(keys_[i].time); };
  // Halving without looking for the pair on the way; the scan finishes.
  int i = n / 2;
  if (n > kEditableHalvingThreshold) {
    for (int step = n / 4;; step /= 2) {
      i += frame < t(i) ? -step : step;
      i = std::clamp(i, 0, n - 1);
      if (step < kHalvingLimit) break;
    }
  }
  const int a = ScanPair(n, i, frame, t);
  if (a < 0) return keys_[0].value;
  const HermiteKey& ka = keys_[a];
  const HermiteKey& kb = keys_[a + 1];
  const double d = static_cast<double>(frame) - ka.time;
  const double s = d / (static_cast<double>(kb.time) - ka.time);
  return static_cast<float>(Hermite(ka.value, kb.value, ka.outSlope, kb.inSlope, d, s));
}

float EditableCurve::EvaluateLinear(float frame) const {
  const int n = static_cast<int>(keys_.size());
  if (n == 0) return 0.0f;
  const auto t = [&](int i) { return static_cast<double>(ToFrame16(keys_[i].time)); };
  if (frame <= t(0)) return keys_[0].value;
  if (frame >= t(n - 1)) return keys_[n - 1].value;
  const int a = FindPair(n, frame, t);
  if (a < 0) return keys_[0].value;
  const double s = (static_cast<double>(frame) - t(a)) / (t(a + 1) - t(a));
  return static_cast<float>(keys_[a].value + (static_cast<double>(keys_[a + 1].value) - keys_[a].value) * s);
}

bool IsConstantValues(const std::vector<float>& values, float epsilon) {
  return values.empty() || IsConstantValues(values, epsilon, values.front());
}

bool IsConstantValues(const std::vector<float>& values, float epsilon, float reference) {
  return std::all_of(values.begin(), values.end(),
                     [&](float v) { return std::fabs(v - reference) <= epsilon; });
}

void RecentreAngles(std::vector<float>& values) {
  if (values.empty()) return;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  double middle = (*low + *high) * 0.5f;
  // Two values near the float limit overflow the float sum, not the double.
  if (std::isinf(middle)) middle = (static_cast<double>(*low) + *high) * 0.5;
  // Whole turns toward zero, in double: the middle of far-out values does
  // not fit an int. Infinite or NaN values leave the curve as it is.
  if (!std::isfinite(middle)) return;
  const double whole = std::trunc(middle);
  const auto centre = static_cast<float>(whole - std::fmod(whole, kTurn));
  for (float& v : values) v -= centre;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation

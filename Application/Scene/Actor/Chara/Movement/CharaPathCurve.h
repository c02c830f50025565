#pragma once

// One coordinate of a character's walking path as a function of travel time
// (frames): keys joined by cubic Hermite segments whose tangents are the
// neighbouring differences weighted by the segment's share of the time span.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Application::Scene::Actor::Chara::Movement {

class CharaPathCurve {
 public:
  struct Key {
    float time = 0.0f;
    float value = 0.0f;
  };

  CharaPathCurve() = default;

  // `count` keys of zero time and value.
  void Create(std::int32_t count);
  void Free();
  // Stores key `index` (ignored beyond the count) and refreshes the first and
  // last times.
  void SetKey(std::int32_t index, float time, float value);
  // The value at `time`, clamped to 0 .. the last key's time; 0 without keys.
  float Evaluate(float time) const;

  std::int32_t GetKeyCount() const { return static_cast<std::int32_t>(keys_.size()); }
  const Key& GetKey(std::int32_t index) const { return keys_[static_cast<std::size_t>(index)]; }
  float GetFirstTime() const { return firstTime_; }
  float GetLastTime() const { return lastTime_; }

 private:
  std::size_t FindSegment(float time) const;

  std::vector<Key> keys_;
  float firstTime_ = 0.0f;
  float lastTime_ = 0.0f;
};

}  // namespace Application::Scene::Actor::Chara::Movement

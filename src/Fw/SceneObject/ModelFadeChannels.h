#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Fw::SceneObject {

// Three fade values of an actor's model that cut scenes set one by one (the
// post-effect listener's per-actor fades) and put back to fully shown at
// once. Indices outside the three change nothing and read as shown.
class ModelFadeChannels {
 public:
  static constexpr std::int32_t kCount = 3;
  static constexpr float kShown = 1.0f;

  void Set(std::int32_t channel, float value) {
    if (channel >= 0 && channel < kCount) values_[channel] = value;
  }
  float Get(std::int32_t channel) const {
    return channel >= 0 && channel < kCount ? values_[channel] : kShown;
  }
  void Reset() {
    for (float& value : values_) value = kShown;
  }

 private:
  float values_[kCount] = {kShown, kShown, kShown};
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject

#pragma once

// The colour fades of a character, its option bits and its pulse. The fades
// are not built yet: the alpha stays 1.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaColorController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  // Fade 1 is the clip and command colour fade.
  static constexpr std::int32_t kClipFade = 1;
  static constexpr std::uint32_t kMaskAlpha = 8;
  static constexpr std::uint32_t kMaskAll = 15;
  // Alpha with the start value taken.
  static constexpr std::uint32_t kMaskAlphaFromStart = 0x80000008u;
  // Option bits.
  static constexpr std::uint32_t kOptionDistanceRule = 0;
  static constexpr std::uint32_t kOptionFadeIn = 1;
  static constexpr std::uint32_t kOptionHideFade = 2;
  static constexpr std::uint32_t kOptionPulse = 5;
  static constexpr std::int32_t kPulsePhase = 40;
  static constexpr std::int32_t kPulseCount = 3;

  explicit CharaColorController(CharaActor* owner) : owner_(owner) {}
  CharaColorController(const CharaColorController&) = delete;
  CharaColorController& operator=(const CharaColorController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Color.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Color.Reset"); }
  void Update(float, bool) { TraceCharaCall(owner_, "Color.Update"); }
  void Refresh() { TraceCharaCall(owner_, "Color.Refresh"); }
  float GetAlpha() const { return 1.0f; }
  void SetChannelFade(std::int32_t, const Vector&, const Vector&, std::uint32_t, std::int32_t) {
    TraceCharaCall(owner_, "Color.SetChannelFade");
  }
  void SetOption(std::uint32_t bit, bool on) {
    TraceCharaCall(owner_, "Color.SetOption");
    options_ = on ? (options_ | (1u << bit)) : (options_ & ~(1u << bit));
  }
  std::uint32_t GetOptions() const { return options_; }
  void StartPulse(bool on) {
    TraceCharaCall(owner_, "Color.StartPulse");
    pulsing_ = on;
    if (on) {
      pulsePhase_ = kPulsePhase;
      pulseCount_ = kPulseCount;
    }
  }
  bool IsPulsing() const { return pulsing_; }
  std::int32_t GetPulsePhase() const { return pulsePhase_; }
  std::int32_t GetPulseCount() const { return pulseCount_; }

 private:
  CharaActor* owner_;
  std::uint32_t options_ = 0;
  std::int32_t pulsePhase_ = 0;
  std::int32_t pulseCount_ = 0;
  bool pulsing_ = false;
};

}  // namespace Application::Scene::Actor::Chara

#pragma once

// A character's model colour, alpha and shade tint, decided each frame from
// three channel fades (the hide fade of the camera-distance rule, the clip
// colour fade and the shade fade), a fade-in after loading, a brightness
// pulse and a shade test that one character of the world runs per frame.

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaColorController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::int32_t kHideFade = 0;
  // Fade 1 is the clip and command colour fade.
  static constexpr std::int32_t kClipFade = 1;
  static constexpr std::int32_t kShadeFade = 2;
  static constexpr std::int32_t kFadeCount = 3;
  static constexpr std::uint32_t kMaskAlpha = 8;
  static constexpr std::uint32_t kMaskAll = 15;
  static constexpr std::uint32_t kMaskFromStart = 0x80000000u;
  // Alpha with the start value taken.
  static constexpr std::uint32_t kMaskAlphaFromStart = 0x80000008u;
  // Option bits.
  static constexpr std::uint32_t kOptionDistanceRule = 0;
  static constexpr std::uint32_t kOptionFadeIn = 1;
  static constexpr std::uint32_t kOptionHideFade = 2;
  static constexpr std::uint32_t kOptionShadeTest = 3;
  static constexpr std::uint32_t kOptionLightFromAbove = 4;
  static constexpr std::uint32_t kOptionPulse = 5;
  static constexpr std::int32_t kPulsePhase = 40;
  static constexpr std::int32_t kPulseCount = 3;
  // The distance rule hides a character nearer than its colour factor less
  // this margin, or farther than kFarthest, from the camera.
  static constexpr float kNearMargin = 0.1f;
  static constexpr float kFarthest = 72.0f;
  static constexpr float kDefaultColorFactor = 0.8f;

  explicit CharaColorController(CharaActor* owner);
  ~CharaColorController();
  CharaColorController(const CharaColorController&) = delete;
  CharaColorController& operator=(const CharaColorController&) = delete;

  void Setup();
  void Reset();
  void Update(float delta, bool cutPlaying);
  void Refresh() { TraceCharaCall(owner_, "Color.Refresh"); }
  float GetAlpha() const { return alpha_; }
  void SetChannelFade(std::int32_t fade, const Vector& start, const Vector& target, std::uint32_t mask,
                      std::int32_t frames);
  void SetFadeAlpha(std::int32_t fade, float alpha, std::int32_t frames);
  void SetOption(std::uint32_t bit, bool on) {
    TraceCharaCall(owner_, "Color.SetOption");
    options_ = on ? (options_ | (1u << bit)) : (options_ & ~(1u << bit));
  }
  std::uint32_t GetOptions() const { return options_; }
  void SetAlphaScale(float scale) { alphaScale_ = scale; }
  void StartPulse(bool on);
  bool IsPulsing() const { return pulsing_; }
  std::int32_t GetPulsePhase() const { return static_cast<std::int32_t>(pulsePhase_); }
  std::int32_t GetPulseCount() const { return pulseCount_; }
  bool IsHidden() const { return hidden_; }
  float GetAppear() const { return appear_; }
  // Channel c (0-3) of a fade's current value.
  float GetFadeValue(std::int32_t fade, std::uint32_t channel) const { return fades_[fade].current[channel]; }
  const Vector& GetModelColor() const { return modelColor_; }
  // The two model tints of the shade test.
  const Vector& GetTint(std::uint32_t index) const { return tints_[index & 1U]; }
  // The shade-test token's holder (null: free), shared by every character.
  static const CharaColorController* GetShadeTokenHolder();
  std::uint32_t GetShadeTestCount() const { return shadeTests_; }

 private:
  struct Fade {
    std::array<float, 4> current{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> target{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> step{};
  };

  void ResetState();
  void ApplyChannelFade(std::int32_t fade, const Vector& start, const Vector& target, std::uint32_t mask,
                        std::int32_t frames);
  void StepFades(float delta);
  float Brightness(float delta);
  float ComputeAlpha(float delta, bool cutPlaying);
  void ApplyDistanceRule();
  void ShadeTest(bool cutPlaying);

  CharaActor* owner_;
  float alpha_ = 0.0f;
  float appear_ = 0.0f;
  float alphaScale_ = 1.0f;
  float pulsePhase_ = 0.0f;
  std::int32_t pulseCount_ = kPulseCount;
  bool pulsing_ = false;
  std::int32_t heightLocator_ = -1;
  std::uint32_t options_ = 0x3F;
  bool hidden_ = true;
  std::array<Fade, kFadeCount> fades_{};
  Vector modelColor_{1.0f, 1.0f, 1.0f, 1.0f};
  std::array<Vector, 2> tints_{Vector{1.0f, 1.0f, 1.0f, 1.0f}, Vector{1.0f, 1.0f, 1.0f, 1.0f}};
  std::uint32_t shadeTests_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Core

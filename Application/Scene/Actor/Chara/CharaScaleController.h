#pragma once

// The scale fades and the timed shape-key weight fades of a character. Not
// built yet.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaScaleController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;

  explicit CharaScaleController(CharaActor* owner) : owner_(owner) {}
  CharaScaleController(const CharaScaleController&) = delete;
  CharaScaleController& operator=(const CharaScaleController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Scale.Setup"); }
  void Reset() { TraceCharaCall(owner_, "Scale.Reset"); }
  void Update() { TraceCharaCall(owner_, "Scale.Update"); }
  void Refresh() { TraceCharaCall(owner_, "Scale.Refresh"); }
  void FadeTo(const Vector&, std::int32_t) { TraceCharaCall(owner_, "Scale.FadeTo"); }
  void FadeToCibbScale(std::int32_t) { TraceCharaCall(owner_, "Scale.FadeToCibbScale"); }
  void SetTargetScale(const Vector&, std::int32_t) { TraceCharaCall(owner_, "Scale.SetTargetScale"); }
  void SetTargetScaleRelative(const Vector&, std::int32_t) {
    TraceCharaCall(owner_, "Scale.SetTargetScaleRelative");
  }
  void SetScaleValue(std::uint32_t value) {
    TraceCharaCall(owner_, "Scale.SetScaleValue");
    scaleEntry_ = value;
  }
  std::uint32_t GetScaleValue() const { return scaleEntry_; }

 private:
  CharaActor* owner_;
  std::uint32_t scaleEntry_ = 0;
};

class ShapeWeightFader {
 public:
  explicit ShapeWeightFader(CharaActor* owner) : owner_(owner) {}
  ShapeWeightFader(const ShapeWeightFader&) = delete;
  ShapeWeightFader& operator=(const ShapeWeightFader&) = delete;

  void Reset() { TraceCharaCall(owner_, "ShapeWeight.Reset"); }
  void Update() { TraceCharaCall(owner_, "ShapeWeight.Update"); }
  void AddShapeWeightFade(const char*, float, std::int32_t) { TraceCharaCall(owner_, "ShapeWeight.AddFade"); }

 private:
  CharaActor* owner_;
};

}  // namespace Application::Scene::Actor::Chara

#pragma once

#include <cstdint>

#include "src/Cut/Plugins/TransformClip.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The parameter record of a layout light's node: a colour and six scalar
// light parameters, the first directly after the colour.
struct LightParameterRecord {
  Math::Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
  float parameters[6] = {};
};

// The light objects of the current layout, found by name. The layout system
// sets the current one while a layout is active.
class ILayoutLights {
 public:
  virtual ~ILayoutLights() = default;
  // The parameter record of the light object of that name; null when none.
  virtual LightParameterRecord* FindLight(const char* name) = 0;

  static ILayoutLights* GetCurrent();
  static void SetCurrent(ILayoutLights* lights);
};

// A transform clip that also drives the colour and parameters of the layout
// light named like the clip's actor.
class LightClip : public TransformClip {
 public:
  static constexpr const char* kName = "LightClip";
  static constexpr float kSmallestSz = 0.001f;

  LightClip(const std::uint8_t* data, const Scheduler::ClipType* type)
      : TransformClip(data, type), layout_(ILayoutLights::GetCurrent()) {}

  void OnEnter(const Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Scheduler::ClipParameter& parameter) override;
  // A stopped timer counts as rate 1.
  float GetStepRate() const override;
  virtual void BindLight(const Scheduler::ClipParameter& parameter);
  LightParameterRecord* GetLight() const { return light_; }

 private:
  ILayoutLights* layout_;
  LightParameterRecord* light_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins

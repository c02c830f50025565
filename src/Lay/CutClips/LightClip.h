#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Actor/TransformClip.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Lay/Library/Kinds/LightParameterRecord.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::CutClips {

// The parameter record of a layout light's node.
using LightParameterRecord = Lay::Parvel::LightParameterRecord;

// A transform clip that also drives the colour and parameters of the light
// object (kind 4) named like the clip's actor in the layout that was under
// set-up when the clip was built (none for most cuts: then only the
// transform moves).
class LightClip : public Cut::Plugins::TransformClip {
 public:
  static constexpr const char* kName = "LightClip";
  static constexpr float kSmallestSz = 0.001f;

  LightClip(const std::uint8_t* data, const Cut::Scheduler::ClipType* type)
      : TransformClip(data, type), layout_(Lay::Parvel::LayoutSystem::GetSetupLayoutManager()) {}

  void OnEnter(const Cut::Scheduler::ClipParameter& parameter) override;
  void OnIdle(const Cut::Scheduler::ClipParameter& parameter) override;
  // A stopped timer counts as rate 1.
  float GetStepRate() const override;
  virtual void BindLight(const Cut::Scheduler::ClipParameter& parameter);
  LightParameterRecord* GetLight() const { return light_; }
  Dw::Renderer::LightNode* GetLightNode() const { return lightNode_; }
  Lay::Parvel::LayoutManager* GetLayout() const { return layout_; }

 protected:
  // A subclass's own look-up binds the light the clip then animates (the
  // subclass hands the record to its node itself).
  void SetBinding(Dw::Renderer::LightNode* node, LightParameterRecord* light) {
    lightNode_ = node;
    light_ = light;
    property_ = nullptr;
  }

 private:
  Lay::Parvel::LayoutManager* layout_;
  // The layout light whose record the clip writes; it hands each frame's
  // values to its node.
  Lay::Parvel::LightInstanceObjectProperty* property_ = nullptr;
  Dw::Renderer::LightNode* lightNode_ = nullptr;
  LightParameterRecord* light_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Lay::CutClips

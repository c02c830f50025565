#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Curves/KeyedCurves.h"
#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::BaseClipImpl;
using Scheduler::ClipParameter;

struct LIGHTADD_CLIP_DATA {
  std::uint8_t bytes[28];
};

// Adds a light from the cut's light table for the clip's duration.
class LightAddClip : public BaseClipImpl<LIGHTADD_CLIP_DATA> {
 public:
  static constexpr const char* kName = "LightAddClip";
  static constexpr std::uint8_t kNotCounted = 1u << 0;
  static constexpr std::uint8_t kMotionFlag = 1u << 1;
  static constexpr std::uint8_t kNoAttachActor = 255;
  static constexpr std::int32_t kLightGroup = 1;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnIdle(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  void OnFinish(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

  SceneObject* GetLightHandle() const { return light_; }
  std::int32_t GetLightIndex() const { return lightIndex_; }
  ResourceNode* GetLightNode() const { return lightNode_.Get(); }
  ResourceNode* GetAnimationNode() const { return animation_.GetNode(); }

 private:
  std::int32_t Kind() const;
  bool Counted() const;
  // The light environment kinds 0 to 2 attach to; null without listeners.
  LightEnv* CurrentLightEnv(const ClipParameter& parameter);
  void Release();

  SceneObject* light_ = nullptr;
  std::int32_t lightIndex_ = -1;
  bool counted_ = false;
  Dw::SceneGraph::Held<ResourceNode> lightNode_;
  KeyedCurves animation_;  // the light motion ('mtb') over its table entry
  CutDataPart lightPart_;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins

#pragma once

#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/ListenerServices.h"
#include "src/Cut/Plugins/Listeners/ICutLightListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::IClip;
using Plugins::IScheduleActor;
using Plugins::ResourceReference;

// The engine's light listener. A light object is a scene object of the light
// kind in the world of the clip's scheduler, built from its light resource;
// its motions run on its model's motion controller. The light resource, the
// renderer light list and the enable switch come from ILightServices.
class CutLightListener : public Plugins::ICutLightListener, public Common::CutSceneMemoryObject {
 public:
  static constexpr std::int32_t kLightKind = 6;
  static constexpr std::int32_t kNoMotion = -1;

  explicit CutLightListener(ILightServices* services = nullptr) : services_(services) {}
  void SetServices(ILightServices* services) { services_ = services; }

  ResourceNode* CreateLightResource(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                                    const char* name, Memory::Alternative::IHandle* lightData,
                                    std::int32_t value, ResourceNode* cutNode) override;
  void NotifyLight(IClip*, std::intptr_t, std::intptr_t) override {}
  SceneObject* CreateLight(IClip* clip, IScheduleActor* actor, const char* name,
                           ResourceNode* resource) override;
  bool DeleteLight(IClip* clip, IScheduleActor* actor, SceneObject* light) override;
  bool EnableLight(IClip* clip, IScheduleActor* actor, SceneObject* light, bool enable) override;
  Plugins::RenderLightList* GetRenderLight(IClip* clip, IScheduleActor* actor, SceneObject* light) override;
  std::int32_t AddLightMotion(IClip* clip, IScheduleActor* actor, SceneObject* light, ResourceNode* motion,
                              std::int32_t value) override;
  void RemoveLightMotion(IClip* clip, IScheduleActor* actor, SceneObject* light,
                         std::int32_t motion) override;
  void SetLightMotionFrame(IClip* clip, SceneObject* light, std::int32_t motion, float frame) override;
  void SetLightMotionValue(IClip* clip, SceneObject* light, std::int32_t motion, float value) override;
  void PlayLightMotion(IClip* clip, SceneObject* light, std::int32_t motion, std::int32_t value) override;
  void StopLightMotion(IClip* clip, SceneObject* light, std::int32_t motion) override;
  void SetLightTransform(IClip* clip, SceneObject* light, const Math::Vector& translation,
                         const Math::Vector& rotation, const Math::Vector& scale) override;
  void* GetLightAnimation(IClip* clip, IScheduleActor* actor, SceneObject* light) override;
  void* GetLightMotion(IClip* clip, IScheduleActor* actor, SceneObject* light, std::int32_t motion) override;

 private:
  ILightServices* services_;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners

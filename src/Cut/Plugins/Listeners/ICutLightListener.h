#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Light objects that a clip adds to the scene. The light object is the
// scene object the listener created.
class ICutLightListener {
 public:
  // A light resource over the light data of the cut: a part-handle of the
  // cut data's block (null when the data lives in no block) and its size.
  virtual ResourceNode* CreateLightResource(IClip* clip, IScheduleActor* actor, ResourceReference* reference,
                                            const char* name, Memory::Alternative::IHandle* lightData,
                                            std::int32_t value, ResourceNode* cutNode) = 0;
  virtual void NotifyLight(IClip* clip, std::intptr_t first, std::intptr_t second) = 0;
  virtual SceneObject* CreateLight(IClip* clip, IScheduleActor* actor, const char* name,
                                   ResourceNode* resource) = 0;
  virtual bool DeleteLight(IClip* clip, IScheduleActor* actor, SceneObject* light) = 0;
  virtual bool EnableLight(IClip* clip, IScheduleActor* actor, SceneObject* light, bool enable) = 0;
  virtual RenderLightList* GetRenderLight(IClip* clip, IScheduleActor* actor, SceneObject* light) = 0;
  virtual std::int32_t AddLightMotion(IClip* clip, IScheduleActor* actor, SceneObject* light,
                                      ResourceNode* motion, std::int32_t value) = 0;
  virtual void RemoveLightMotion(IClip* clip, IScheduleActor* actor, SceneObject* light,
                                 std::int32_t motion) = 0;
  virtual void SetLightMotionFrame(IClip* clip, SceneObject* light, std::int32_t motion, float frame) = 0;
  virtual void SetLightMotionValue(IClip* clip, SceneObject* light, std::int32_t motion, float value) = 0;
  virtual void PlayLightMotion(IClip* clip, SceneObject* light, std::int32_t motion, std::int32_t value) = 0;
  virtual void StopLightMotion(IClip* clip, SceneObject* light, std::int32_t motion) = 0;
  virtual void SetLightTransform(IClip* clip, SceneObject* light, const Math::Vector& translation,
                                 const Math::Vector& rotation, const Math::Vector& scale) = 0;
  virtual void* GetLightAnimation(IClip* clip, IScheduleActor* actor, SceneObject* light) = 0;
  virtual void* GetLightMotion(IClip* clip, IScheduleActor* actor, SceneObject* light,
                               std::int32_t motion) = 0;
  virtual ~ICutLightListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins

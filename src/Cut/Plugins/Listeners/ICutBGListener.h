#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Map objects that play a background action.
class ICutBGListener {
 public:
  virtual BGObjectHandle* GetBGObject(IClip* clip, IScheduleActor* actor, const char* blockName,
                                      std::uint32_t objectId) = 0;
  virtual void PlayBGAction(IClip* clip, IScheduleActor* actor, BGObjectHandle* object) = 0;
  virtual void StopBGAction(IClip* clip, IScheduleActor* actor, BGObjectHandle* object) = 0;
  virtual bool QueryBGAction(IClip* clip, std::intptr_t value) = 0;
  virtual void NotifyBGAction(IClip* clip, std::intptr_t first, std::intptr_t second) = 0;
  // Not found: translation and rotation (0, 0, 0, 1), scale (1, 1, 1, 1).
  virtual void GetBGTransform(IClip* clip, IScheduleActor* actor, const char* blockName,
                              const char* objectName, Math::Vector& translation, Math::Vector& rotation,
                              Math::Vector& scale) = 0;
  virtual ~ICutBGListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins

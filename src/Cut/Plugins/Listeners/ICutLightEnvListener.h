#pragma once

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The light environment's light groups. Modes 0 to 2 act; others do nothing.
class ICutLightEnvListener {
 public:
  virtual void SetLightEnvGroup(IClip* clip, LightEnv* environment, std::int32_t group,
                                std::int32_t value) = 0;
  virtual void AddLightsToGroup(IClip* clip, LightEnv* environment, std::int32_t group,
                                RenderLightList* lights, std::int32_t mode) = 0;
  virtual void RemoveLightsFromGroup(IClip* clip, LightEnv* environment, std::int32_t group,
                                     RenderLightList* lights, std::int32_t mode) = 0;
  virtual ~ICutLightEnvListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins

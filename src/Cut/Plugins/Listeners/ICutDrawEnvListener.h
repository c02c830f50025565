#pragma once

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The draw environment.
class ICutDrawEnvListener {
 public:
  virtual LightSet* GetDrawEnvLightSet(IClip* clip, DrawEnv* environment) = 0;
  virtual void SetDrawEnvLightSet(IClip* clip, DrawEnv* environment, LightSet* lights) = 0;
  virtual LightEnv* GetLightEnv(IClip* clip, DrawEnv* environment) = 0;
  virtual DrawEnv* GetCurrentDrawEnv(IClip* clip, ResourceReference* reference) = 0;
  virtual ~ICutDrawEnvListener() = default;
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins

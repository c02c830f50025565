#pragma once

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Plugins/Listeners/ICutDrawEnvListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

// The engine's draw-environment listener over the renderer's draw
// environments; the current one is the framework draw manager's.
class CutDrawEnvListener : public Plugins::ICutDrawEnvListener, public Common::CutSceneMemoryObject {
 public:
  Plugins::LightSet* GetDrawEnvLightSet(Plugins::IClip* clip, Plugins::DrawEnv* environment) override;
  void SetDrawEnvLightSet(Plugins::IClip* clip, Plugins::DrawEnv* environment,
                          Plugins::LightSet* lights) override;
  Plugins::LightEnv* GetLightEnv(Plugins::IClip* clip, Plugins::DrawEnv* environment) override;
  Plugins::DrawEnv* GetCurrentDrawEnv(Plugins::IClip* clip, Plugins::ResourceReference* reference) override;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners

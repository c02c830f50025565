#include "src/Cut/Listeners/CutDrawEnvListener.h"

#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

Plugins::LightSet* CutDrawEnvListener::GetDrawEnvLightSet(Plugins::IClip*, Plugins::DrawEnv* environment) {
  return environment != nullptr ? environment->GetLightSet() : nullptr;
}

void CutDrawEnvListener::SetDrawEnvLightSet(Plugins::IClip*, Plugins::DrawEnv* environment,
                                            Plugins::LightSet* lights) {
  if (environment != nullptr) environment->SetLightSet(lights);
}

Plugins::LightEnv* CutDrawEnvListener::GetLightEnv(Plugins::IClip*, Plugins::DrawEnv* environment) {
  return environment != nullptr ? environment->GetLightEnv() : nullptr;
}

Plugins::DrawEnv* CutDrawEnvListener::GetCurrentDrawEnv(Plugins::IClip*,
                                                        Plugins::ResourceReference* reference) {
  Scheduler::SchedulerParameter* parameter =
      reference != nullptr ? reference->GetSchedulerParameter() : nullptr;
  Fw::SceneObject::IWorld* world = parameter != nullptr ? parameter->GetWorld() : nullptr;
  Fw::SceneObject::IDrawManager* draw = world != nullptr ? world->GetDrawManager() : nullptr;
  // The draw manager hands out its environment as an address.
  return draw != nullptr ? reinterpret_cast<Plugins::DrawEnv*>(draw->GetDrawEnvironment()) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners

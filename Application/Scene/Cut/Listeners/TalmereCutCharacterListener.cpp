#include "Application/Scene/Cut/Listeners/TalmereCutCharacterListener.h"

#include "Application/Scene/Interfaces/ICharaActor.h"
#include "src/Fw/SceneObject/Actor.h"

namespace Application::Scene::Cut::Listeners {

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;

namespace {
Interfaces::ICharaActor* CharacterOf(Plugins::IScheduleActor* actor) {
  Plugins::SceneObject* object =
      actor != nullptr && actor->HasSceneObject() ? actor->GetSceneObject() : nullptr;
  return dynamic_cast<Interfaces::ICharaActor*>(object);
}
}  // namespace

void TalmereCutCharacterListener::AddModelLights(Plugins::IClip*, Plugins::IScheduleActor* actor,
                                                 void* lights) {
  if (Interfaces::ICharaActor* character = CharacterOf(actor))
    character->AddCutLightSet(kCutLightGroup, static_cast<Plugins::LightSet*>(lights));
}

void TalmereCutCharacterListener::RemoveModelLights(Plugins::IClip*, Plugins::IScheduleActor* actor,
                                                    void* lights) {
  if (Interfaces::ICharaActor* character = CharacterOf(actor))
    character->RemoveCutLights(kCutLightGroup, static_cast<Plugins::LightSet*>(lights));
}

}  // namespace Application::Scene::Cut::Listeners

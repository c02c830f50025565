#include "Application/Scene/Actor/TalmereActorListeners.h"

#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {

YORB::Ulka::Engine::Fw::SceneObject::VfxActor* TalmereActorClipListener::GetEffectActor(TalmereActor* actor) {
  return actor != nullptr ? actor->CreateEffectActor() : nullptr;
}

void TalmereActorClipListener::SetVisible(TalmereActor* actor, bool visible) {
  if (actor != nullptr) actor->Show(visible);
}

void TalmereActorClipListener::PlayCut(TalmereActor* actor, const ResourceUid& key) {
  if (actor == nullptr) return;
  if (IActorCutSceneManager* manager = actor->GetCutSceneManager())
    manager->SetCutParameterValue(key, kPlayedByClip);
}

void TalmereActorClipListener::SetWeaponAutoConst(TalmereActor*, std::int32_t, std::int32_t) {}
void TalmereActorClipListener::ConstrainEquip(TalmereActor*, std::int32_t, const char*, const Vector&,
                                              const Vector&, const Vector&, bool) {}
void TalmereActorClipListener::UnconstrainEquip(TalmereActor*, std::int32_t) {}
void TalmereActorClipListener::PlayWeaponAnimation(TalmereActor*, std::int32_t, const char*, std::int32_t,
                                                   std::int32_t) {}
void TalmereActorClipListener::OnSpareHook(TalmereActor*, std::int32_t, std::int32_t, std::int32_t) {}
void TalmereActorClipListener::SetWeaponAutoScale(TalmereActor*, std::int32_t, std::int32_t, std::int32_t) {}
void TalmereActorClipListener::ShowHideEquip(TalmereActor*, std::int32_t, bool) {}

}  // namespace Application::Scene::Actor

#include "Application/Scene/Actor/ActorClipHooks.h"

#include <cstring>

#include "Application/Scene/Actor/TalmereActor.h"

namespace Application::Scene::Actor {

void ActorClipHooks::ConstrainEquip(std::int32_t slot, const char* attachPoint,
                                    const YORB::Ulka::Engine::Math::Vector& a,
                                    const YORB::Ulka::Engine::Math::Vector& b,
                                    const YORB::Ulka::Engine::Math::Vector& c, bool attach) {
  owner_.GetClipListener()->ConstrainEquip(&owner_, slot, attachPoint, a, b, c, attach);
}

void ActorClipHooks::UnconstrainEquip(std::int32_t slot) {
  owner_.GetClipListener()->UnconstrainEquip(&owner_, slot);
}

void ActorClipHooks::ShowHideEquip(std::int32_t slot, bool show) {
  owner_.GetClipListener()->ShowHideEquip(&owner_, slot, show);
}

void ActorClipHooks::SetVisible(bool visible) {
  owner_.GetClipListener()->SetVisible(&owner_, visible);
}

void ActorClipHooks::PlayCut(const char* name) {
  TalmereActorClipListener::ResourceUid key;
  if (name != nullptr) std::memcpy(key.bytes, name, strnlen(name, sizeof key.bytes));
  owner_.GetClipListener()->PlayCut(&owner_, key);
}

void ActorClipHooks::SetWeaponAutoConst(std::int32_t first, std::int32_t second) {
  owner_.GetClipListener()->SetWeaponAutoConst(&owner_, first, second);
}

void ActorClipHooks::SetWeaponAutoScale(std::int32_t first, std::int32_t second, std::int32_t third) {
  owner_.GetClipListener()->SetWeaponAutoScale(&owner_, first, second, third);
}

void ActorClipHooks::PlayWeaponAnimation(std::int32_t weapon, const char* name, std::int32_t third,
                                         std::int32_t fourth) {
  owner_.GetClipListener()->PlayWeaponAnimation(&owner_, weapon, name, third, fourth);
}

}  // namespace Application::Scene::Actor

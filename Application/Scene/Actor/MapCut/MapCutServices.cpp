#include "Application/Scene/Actor/MapCut/MapCutServices.h"

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/MapCut/MapCutCamera.h"

namespace Application::Scene::Actor::MapCut {

void MapCutServices::SetCutCamera(const YORB::Ulka::Engine::Math::Vector& eye,
                                  const YORB::Ulka::Engine::Math::Vector& at,
                                  const YORB::Ulka::Engine::Math::Vector& up) {
  ++cameraCalls_;
  camera_.LookAt(eye, at, up);
}

void MapCutServices::SetMapCommand(std::int32_t map, std::int32_t parameter, std::int32_t /*option*/) {
  lastCommand_ = map;
  lastParameter_ = parameter;
  ++commands_;
  // A cut's set-up loads its region in cut mode; the map actor saves the mode
  // before the cut and returns to it when the command ends.
  if (Interfaces::IMapLayoutActor* actor = map_ ? map_() : nullptr)
    actor->RunMapCommand(map, parameter, Interfaces::IMapLayoutActor::kRunCut);
}

void MapCutServices::ShowHideMapObject(const char* name, std::int32_t kind, const char* secondName, bool show,
                                       std::int32_t value, std::int32_t option) {
  if (Interfaces::IMapLayoutActor* actor = map_ ? map_() : nullptr)
    (void)actor->ShowHideObjects(name, kind, secondName, false, value, show ? option : 0);
}

void MapCutServices::PlayMapObjectAction(const char* name, const char* actionName, std::int32_t /*option*/,
                                         std::int32_t value, std::int32_t actionKind) {
  if (Interfaces::IMapLayoutActor* actor = map_ ? map_() : nullptr)
    (void)actor->PlayObjectAction(name, actionName, false, value, actionKind);
}

void MapCutServices::Focus(const char* name, float distance, bool option) {
  Interfaces::IMapLayoutActor* actor = map_ ? map_() : nullptr;
  if (actor == nullptr) return;
  (void)actor->SetFocusOption(option);
  if (name != nullptr && *name != '\0') (void)actor->FocusOnObject(name, distance);
}

void MapCutServices::FocusOnValue(const char* name, float distance, std::int32_t /*value*/, bool /*flag*/,
                                  bool option) {
  Focus(name, distance, option);
}

void MapCutServices::FocusOnCharacter(const char* name, float distance,
                                      YORB::Ulka::Engine::Fw::SceneObject::Actor* /*character*/,
                                      bool /*flag*/, bool option) {
  Focus(name, distance, option);
}

void MapCutServices::FocusOnPosition(const char* name, float distance,
                                     const Cut::Clip::BgVector& /*position*/, bool option) {
  Focus(name, distance, option);
}

void MapCutServices::LoadSlot(const char* name, std::int32_t /*slot*/, float radius,
                              const Cut::Clip::BgVector& position) {
  if (Interfaces::IMapLayoutActor* actor = map_ ? map_() : nullptr)
    (void)actor->RequestLoad(name, position, radius);
}

void MapCutServices::SetCharacterFlag1(bool on) {
  if (CutManagerActor* manager = GetCutManager()) manager->SetCharacterFlag1(on);
}

void MapCutServices::SetCharacterFlag3A(std::int32_t value) {
  if (CutManagerActor* manager = GetCutManager()) manager->SetCharacterFlag3A(value != 0);
}

void MapCutServices::SetCutWeather(bool on) {
  if (CutManagerActor* manager = GetCutManager()) manager->SetCutWeather(on);
}

void MapCutServices::SetCharacterFlag3B(std::int32_t value) {
  if (CutManagerActor* manager = GetCutManager()) manager->SetCharacterFlag3B(value != 0);
}

}  // namespace Application::Scene::Actor::MapCut

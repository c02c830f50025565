#include "Application/Scene/Actor/Map/Cut/MapCutServices.h"

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/Map/Cut/MapCutCamera.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace Application::Scene::Actor::Map::Cut {

void MapCutServices::SetCutCamera(const YORB::Ulka::Engine::Math::Vector& eye,
                                  const YORB::Ulka::Engine::Math::Vector& at,
                                  const YORB::Ulka::Engine::Math::Vector& up) {
  ++cameraCalls_;
  // A focus on a value takes the camera's eye (1) or look-at (0).
  background_.PickFocus(eye, at);
  camera_.LookAt(eye, at, up);
}

void MapCutServices::BeginBackground() {
  if (background_.GetMap() == nullptr) background_.Begin(&mapSeam_);
}

void MapCutServices::SetMapCommand(std::int32_t map, std::int32_t parameter, std::int32_t option) {
  lastCommand_ = map;
  lastParameter_ = parameter;
  ++commands_;
  camerasBegun_ = 0;
  // A cut's set-up loads its region in cut mode; the map actor saves the mode
  // before the cut and returns to it when the command ends. The focus the
  // previous cut chose is dropped.
  BeginBackground();
  background_.SetMapCommand({map, parameter}, option);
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

void MapCutServices::FocusOnValue(const char* name, float distance, std::int32_t value, bool flag,
                                  bool option) {
  (void)background_.FocusOnValue(name, distance, value, flag, option);
}

void MapCutServices::FocusOnCharacter(const char* name, float distance,
                                      YORB::Ulka::Engine::Fw::SceneObject::Actor* character, bool flag,
                                      bool option) {
  character_.Track(character);
  (void)background_.FocusOnCharacter(name, distance, character != nullptr ? &character_ : nullptr, flag,
                                     option);
}

void MapCutServices::FocusOnPosition(const char* name, float distance,
                                     const Application::Scene::Cut::Clip::BgVector& position, bool option) {
  (void)background_.FocusOnPosition(name, distance, position, option);
}

void MapCutServices::LoadSlot(const char* name, std::int32_t slot, float radius,
                              const Application::Scene::Cut::Clip::BgVector& position) {
  BeginBackground();
  background_.LoadSlot(name, slot, radius, position);
}

bool MapCutServices::GetBackgroundFocus(Application::Scene::Cut::Clip::BgVector& out) {
  background_.Update();
  if (!background_.IsFocusValid()) return false;
  out = background_.GetFocusPosition();
  return true;
}

// MapSeam ----------------------------------------------------------------------

Application::Scene::Cut::Scheduler::MapCommand MapCutServices::MapSeam::GetMapCommand() const {
  Application::Scene::Cut::Scheduler::MapCommand command;
  if (Interfaces::IMapLayoutActor* actor = Map()) {
    std::int32_t parameter = 0;
    actor->GetMapCommand(command.command, parameter);
    command.parameter = parameter;
  }
  return command;
}

void MapCutServices::MapSeam::RunMapCommand(const Application::Scene::Cut::Scheduler::MapCommand& command,
                                            Interfaces::MapLoadMode mode) {
  if (Interfaces::IMapLayoutActor* actor = Map())
    actor->RunMapCommand(command.command, static_cast<std::int32_t>(command.parameter), mode);
}

void MapCutServices::MapSeam::EndMapCommand(std::int32_t command, bool release) {
  if (Interfaces::IMapLayoutActor* actor = Map()) actor->EndMapCommand(command, release);
}

void MapCutServices::MapSeam::SetMapValue(std::int32_t value) {
  if (Interfaces::IMapLayoutActor* actor = Map()) actor->SetMapValue(value);
}

bool MapCutServices::MapSeam::FocusOn(const char* name, float distance) {
  Interfaces::IMapLayoutActor* actor = Map();
  return actor != nullptr && name != nullptr && *name != '\0' && actor->FocusOnObject(name, distance);
}

bool MapCutServices::MapSeam::SetFocusOption(bool option) {
  Interfaces::IMapLayoutActor* actor = Map();
  return actor != nullptr && actor->SetFocusOption(option);
}

std::int32_t MapCutServices::MapSeam::RequestLoad(const char* name,
                                                  const YORB::Ulka::Engine::Math::Vector& offset,
                                                  float radius) {
  Interfaces::IMapLayoutActor* actor = Map();
  return actor != nullptr ? actor->RequestLoad(name, offset, radius) : kUnknownName;
}

void MapCutServices::MapSeam::CancelLoad(std::int32_t id) {
  if (Interfaces::IMapLayoutActor* actor = Map()) actor->CancelLoad(id);
}

std::int32_t MapCutServices::MapSeam::ShowHideObjects(
    const char* name, std::int32_t kind, const char* secondName, bool byValue, std::int32_t value,
    std::int32_t option, Application::Scene::Cut::Scheduler::MapObjectList& /*objects*/) {
  Interfaces::IMapLayoutActor* actor = Map();
  return actor != nullptr ? actor->ShowHideObjects(name, kind, secondName, byValue, value, option)
                          : kNameNotHeld;
}

std::int32_t MapCutServices::MapSeam::PlayObjectAction(
    const char* name, const char* actionName, bool byValue, std::int32_t value, std::int32_t actionKind,
    Application::Scene::Cut::Scheduler::MapObjectList& /*objects*/) {
  Interfaces::IMapLayoutActor* actor = Map();
  return actor != nullptr ? actor->PlayObjectAction(name, actionName, byValue, value, actionKind)
                          : kNameNotHeld;
}

// CharacterSeam ----------------------------------------------------------------

void MapCutServices::CharacterSeam::Track(YORB::Ulka::Engine::Fw::SceneObject::Actor* actor) {
  auto* talmere = dynamic_cast<TalmereActor*>(actor);
  container_ = talmere != nullptr ? talmere->GetContainer() : nullptr;
  id_ = talmere != nullptr ? talmere->GetId() : 0;
  if (talmere != nullptr) talmere->GetPosition(last_);
}

TalmereActor* MapCutServices::CharacterSeam::Find() const {
  return container_ != nullptr ? container_->FindActor(id_) : nullptr;
}

std::int32_t MapCutServices::CharacterSeam::FindBone(const char* name) const {
  const TalmereActor* actor = Find();
  return actor != nullptr ? actor->FindJointIndex(name) : -1;
}

bool MapCutServices::CharacterSeam::GetBoneWorldPosition(std::int32_t bone,
                                                         YORB::Ulka::Engine::Math::Vector& out) const {
  const TalmereActor* actor = Find();
  if (actor == nullptr || bone < 0 || actor->IsJointMissing(bone)) return false;
  actor->GetJointPosition(out, bone);
  last_ = out;
  return true;
}

YORB::Ulka::Engine::Math::Vector MapCutServices::CharacterSeam::GetPosition() const {
  if (const TalmereActor* actor = Find()) actor->GetPosition(last_);
  return last_;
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

}  // namespace Application::Scene::Actor::Map::Cut

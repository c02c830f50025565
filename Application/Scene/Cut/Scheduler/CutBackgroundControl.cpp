#include "Application/Scene/Cut/Scheduler/CutBackgroundControl.h"

namespace Application::Scene::Cut::Scheduler {

namespace {
constexpr std::int32_t kHoldWeather = 1;
constexpr std::int32_t kReleaseWeather = 0;
}  // namespace

void CutBackgroundControl::Begin(IMapLayoutActorSeam* map) {
  map_ = map;
  if (map_ == nullptr) return;
  savedCommand_ = map_->GetMapCommand();
  if (drawSetting_ != nullptr) savedDrawSetting_ = *drawSetting_;
  if (IWeatherManagerSeam* weather = map_->GetWeatherManager()) {
    savedClock_ = weather->GetClock();
    savedWeatherFlag_ = weather->GetFlag();
    weather->SetHold(kHoldWeather);
  }
}

void CutBackgroundControl::End() {
  if (map_ != nullptr) {
    IWeatherManagerSeam* weather = map_->GetWeatherManager();
    if (savedCommand_.IsSet()) {
      if (weather != nullptr) {
        weather->SetFlag(savedWeatherFlag_);
        weather->SetClock(savedClock_);
      }
      map_->RunMapCommand(savedCommand_, Interfaces::MapLoadMode::kRegion);
    } else if (cutCommand_.IsSet()) {
      // The weather stays as the cut made it.
      map_->EndMapCommand(cutCommand_.command, true);
    }
    // The weather runs on in both cases: a hold left set would stop its clock for good.
    if (weather != nullptr) weather->SetHold(kReleaseWeather);
  }
  cutCommand_ = {};
  savedCommand_ = {};
  loadSlots_.fill(kEmptySlot);
  focusValid_ = false;
  focusMode_ = FocusMode::kNone;
  ClearSubject();
  if (drawSetting_ != nullptr && map_ != nullptr) *drawSetting_ = savedDrawSetting_;
  map_ = nullptr;
}

void CutBackgroundControl::ClearSubject() {
  focusValue_ = 0;
  focusCharacter_ = nullptr;
  follow_ = false;
  boneIndex_ = -1;
}

void CutBackgroundControl::SetMapCommand(const MapCommand& command, std::int32_t value) {
  cutCommand_ = command;
  focusMode_ = FocusMode::kNone;
  focusValid_ = false;
  ClearSubject();
  if (map_ == nullptr) return;
  map_->SetMapValue(value);
  map_->RunMapCommand(command, Interfaces::MapLoadMode::kCut);
}

bool CutBackgroundControl::FocusMap(const char* name, float distance, bool option) {
  if (map_ == nullptr) return false;
  map_->FocusOn(name, distance);
  return map_->SetFocusOption(option);
}

bool CutBackgroundControl::FocusOnValue(const char* name, float distance, std::int32_t value, bool follow,
                                        bool option) {
  if (!cutCommand_.IsSet()) return false;
  ClearSubject();
  focusValid_ = false;
  focusMode_ = FocusMode::kValue;
  follow_ = follow;
  focusDistance_ = distance;
  focusValue_ = value;
  return FocusMap(name, distance, option);
}

CutBackgroundControl::Vector CutBackgroundControl::CharacterFocus() const {
  Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  if (focusCharacter_ == nullptr) return position;
  if (boneIndex_ >= 0 && focusCharacter_->GetBoneWorldPosition(boneIndex_, position)) return position;
  return focusCharacter_->GetPosition();
}

bool CutBackgroundControl::FocusOnCharacter(const char* name, float distance,
                                            const IFocusCharacterSeam* character, bool follow, bool option) {
  if (!cutCommand_.IsSet()) return false;
  ClearSubject();
  focusCharacter_ = character;
  boneIndex_ = character != nullptr ? character->FindBone(kFocusBone) : -1;
  focusPosition_ = CharacterFocus();
  focusValid_ = true;
  focusMode_ = FocusMode::kCharacter;
  focusDistance_ = distance;
  follow_ = follow;
  return FocusMap(name, distance, option);
}

bool CutBackgroundControl::FocusOnPosition(const char* name, float distance, const Vector& position,
                                           bool option) {
  if (!cutCommand_.IsSet()) return false;
  ClearSubject();
  focusPosition_ = position;
  focusValid_ = true;
  focusDistance_ = distance;
  focusMode_ = FocusMode::kPosition;
  return FocusMap(name, distance, option);
}

void CutBackgroundControl::PickFocus(const Vector& first, const Vector& second) {
  if (focusMode_ != FocusMode::kValue) return;
  if (focusValid_ && !follow_) return;
  focusPosition_ = focusValue_ == 0 ? second : first;
  focusValid_ = true;
}

void CutBackgroundControl::Update() {
  if (focusMode_ != FocusMode::kCharacter || !focusValid_ || !follow_) return;
  focusPosition_ = CharacterFocus();
}

void CutBackgroundControl::ForgetCharacter(const IFocusCharacterSeam* character) {
  if (character == nullptr || character != focusCharacter_) return;
  // The focus stays where the character was last seen.
  focusCharacter_ = nullptr;
  follow_ = false;
}

void CutBackgroundControl::LoadSlot(const char* name, std::int32_t slot, float radius, const Vector& offset) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= kLoadSlotCount || map_ == nullptr) return;
  std::int32_t& held = loadSlots_[static_cast<std::size_t>(slot)];
  // A failed request left its negative answer: nothing to cancel.
  if (held >= 0) map_->CancelLoad(held);
  held = map_->RequestLoad(name, offset, radius);
}

std::int32_t CutBackgroundControl::ShowHideMapObject(const char* name, std::int32_t kind,
                                                     const char* secondName, bool byValue, std::int32_t value,
                                                     std::int32_t option) {
  if (map_ == nullptr) return IMapLayoutActorSeam::kNameNotHeld;
  MapObjectList objects;
  return map_->ShowHideObjects(name, kind, secondName, byValue, value, option, objects);
}

std::int32_t CutBackgroundControl::PlayMapObjectAction(const char* name, const char* actionName, bool byValue,
                                                       std::int32_t value, std::int32_t actionKind) {
  if (map_ == nullptr) return IMapLayoutActorSeam::kNameNotHeld;
  MapObjectList objects;
  return map_->PlayObjectAction(name, actionName, byValue, value, actionKind, objects);
}

}  // namespace Application::Scene::Cut::Scheduler

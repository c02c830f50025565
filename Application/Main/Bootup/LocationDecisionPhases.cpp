#include "Application/Main/Bootup/LocationDecisionPhases.h"

#include <cstdio>
#include <cstring>

#include "Application/Main/Bootup/BootupForms.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Button.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

// ---- Location

LocationPhase::LocationPhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kName, BootupManager::kDecision) {
  owner.LoadMenu(*this, kMenuForm);
  SetBigButtonCount(kCityCount);
  SetSmallButtonCount(2);
}

void LocationPhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  CharacterCreationBasePhase::OnFormLoaded(form);
  for (std::int32_t r = 0; r < kCityCount; ++r)
    if (Tovi::Controls::Button* button = GetBigButton(r))
      Element::Window::SetContentTextRef(*button, GetOwner().FindStartCityByIndex(r).nameText);
}

void LocationPhase::OnFocus(std::int32_t tag) {
  if (IsBusy() || tag < 0) return;
  if (tag != focusedCity_) {
    if (focusedCity_ >= 0) GetOwner().RunBackgroundCommand(focusedCity_, kFadeOut);
    focusedCity_ = tag;
    GetOwner().RunBackgroundCommand(tag, kFadeIn);
  }
  const StartCityRow& row = GetOwner().FindStartCityByIndex(tag);
  GetOwner().ShowDescription(row.nameText, row.descriptionText, tag);
}

void LocationPhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag >= 0) {
    const StartCityRow& row = GetOwner().FindStartCityByIndex(tag);
    focusedCity_ = tag;
    GetOwner().RunBackgroundCommand(tag, kFadeOutDecision);
    GetOwner().PlayMusic(row.musicCue, kMusicVolume, kMusicFadeMs);
    GetOwner().GetRegisterData().startCity = static_cast<std::int8_t>(row.cityId);
    CloseWithBig(tag);
    return;
  }
  if (tag != -1 && tag != -2) return;
  if (focusedCity_ >= 0) GetOwner().RunBackgroundCommand(focusedCity_, kFadeOut);
  CloseMenu(kCityCount, -1, 2, tag == -1 ? 0 : 1);
}

// ---- Decision

DecisionPhase::DecisionPhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kLocation, BootupManager::kDecision) {
  owner.LoadMenu(*this, kFormPath);
}

std::string DecisionPhase::BirthdayText(std::int32_t language, std::int32_t month, std::int32_t day) {
  char text[32];
  if (language == kGerman)
    std::snprintf(text, sizeof text, "%d.%d.", day, month);
  else
    std::snprintf(text, sizeof text, "%d/%d", month, day);
  return text;
}

void DecisionPhase::FillSummary() {
  StatusLoader* status = GetOwner().GetStatusLoader();
  if (status == nullptr) return;
  BootupManager& owner = GetOwner();
  const RegisterData& record = owner.GetRegisterData();
  const auto plain = [](const std::array<char, RegisterData::kNameSize>& name) {
    return Utf8String(name.data(), static_cast<int>(strnlen(name.data(), name.size())));
  };
  const TribeRow& tribe = owner.FindTribeById(record.tribe);
  RaceRow race{};
  if (!owner.FindRace(tribe.race, race)) race = owner.FindRace(0);
  status->SetLabelText(0, plain(record.firstName));
  status->SetLabelText(1, plain(record.lastName));
  status->SetLabelTextId(2, race.nameText);
  status->SetLabelTextId(3, tribe.texts[0]);
  status->SetLabelTextId(4, tribe.sex == 0 ? kMaleText : kFemaleText);
  status->SetLabelTextId(5, owner.FindClassById(record.mainSkill).texts[2]);
  status->SetLabelText(
      6, Utf8String(BirthdayText(owner.Setting("LANGUAGE", 0), record.birthMonth, record.birthDay).c_str()));
  status->SetLabelTextId(7, owner.GetGuardianText(record.guardian - 1));
  status->SetLabelTextId(8, owner.FindStartCity(record.startCity).nameText);
}

void DecisionPhase::OnOpen() {
  CharacterCreationBasePhase::OnOpen();
  FillSummary();
  GetOwner().OpenStatus();
}

std::int32_t DecisionPhase::OnClose() {
  GetOwner().CloseStatus();
  return CharacterCreationBasePhase::OnClose();
}

void DecisionPhase::OnSelect(std::int32_t tag) {
  if (tag == -1)
    Decide();
  else if (tag == -2)
    CloseMenu(GetBigButtonCount(), -1, GetSmallButtonCount(), 1);
}

void DecisionPhase::Decide() {
  if (IsBusy()) return;
  SetBusy(true);
  BootupManager& owner = GetOwner();
  RegisterData& record = owner.GetRegisterData();
  record.WriteAttributes();
  record.registered = 1;
  Close();
  owner.PushCommandWithData(Command::kMakeCharacter, Completion{nullptr, this});
  owner.PushCommand(Command::kShowLoading);
  owner.PushCommandWithData(Command::kGameLogin, LobbySelection{record.slot, record.nameResult});
}

}  // namespace Application::Main::Bootup

#include "Application/Main/Bootup/ChoicePhases.h"

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"

namespace Application::Main::Bootup {

namespace {

constexpr std::int32_t kCameraPreset = 2;
constexpr std::int32_t kMaxRaceLabels = 8;
constexpr std::int32_t kNoCity = -1;

// Label_MenuBig_<number>, as the form bound it when it loaded.
void SetLabelShown(const PhaseBase& phase, std::int32_t number, bool shown) {
  if (Tovi::Controls::Label* label = phase.GetBigLabel(number - 1))
    label->SetVisibility(shown ? Tovi::Visibility::Visible : Tovi::Visibility::Collapsed);
}

// Through the screen's text cache: an opening that gives a button the text
// it shows already formats nothing.
void SetBigText(PhaseBase& phase, std::int32_t index, std::int32_t text) {
  if (Tovi::Controls::Button* button = phase.GetBigButton(index)) phase.Texts().SetContentRef(*button, text);
}

void SetBigTextInt(PhaseBase& phase, std::int32_t index, std::int32_t text, std::int32_t value) {
  if (Tovi::Controls::Button* button = phase.GetBigButton(index))
    phase.Texts().SetContentRefInt(*button, text, value);
}

}  // namespace

// ---- Race

RacePhase::RacePhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kCharacters, BootupManager::kTribe) {
  SetBigButtonCount(Tables::kRaceCount);
  SetSmallButtonCount(1);
  owner.LoadMenu(*this, kMenuForm);
}

void RacePhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  CharacterCreationBasePhase::OnFormLoaded(form);
  for (std::int32_t i = 1; i <= kMaxRaceLabels; ++i) {
    if (GetBigLabel(i - 1) == nullptr) break;
    if (i <= Tables::kRaceCount)
      SetBigText(*this, i - 1, kFirstRaceText + i);
    else
      SetLabelShown(*this, i, false);
  }
}

void RacePhase::OnFocus(std::int32_t tag) {
  if (IsBusy()) return;
  Post(Command::kSelectMember, tag, kLineup);
  if (tag < 0) return;
  const RaceRow& race = GetOwner().FindRace(tag);
  GetOwner().ShowDescription(race.nameText, race.descriptionText, kNoCity);
}

void RacePhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag == -1 || tag == -2) {
    CloseMenu(GetBigButtonCount(), -1, GetSmallButtonCount(), tag == -1 ? 0 : 1);
    return;
  }
  if (tag < 0) return;
  Post(Command::kCamera, kCameraToLineup, TribePhase::kLineup);
  FadeOthers(kLineup, tag);
  CloseWithBig(tag);
}

// ---- Tribe

TribePhase::TribePhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kRace, BootupManager::kTemplate) {
  SetBigButtonCount(4);
  SetSmallButtonCount(2);
  owner.LoadMenu(*this, kMenuForm);
}

void TribePhase::OnOpen() {
  SetBusy(false);
  const std::int32_t race = GetOwner().GetChosenRace();
  const std::int32_t count = GetOwner().FindRace(race).tribeCount;
  SetBigButtonCount(count);
  for (std::int32_t i = 1; i <= kBigButtonCount; ++i) {
    const bool within = i <= count;
    if (within) SetBigText(*this, i - 1, GetOwner().FindTribe(race, i - 1).texts[1]);
    SetLabelShown(*this, i, within);
  }
  CharacterCreationBasePhase::OnOpen();
}

void TribePhase::OnFocus(std::int32_t tag) {
  if (IsBusy()) return;
  Post(Command::kSelectMember, tag, kLineup);
  if (tag < 0) return;
  const TribeRow& tribe = GetOwner().FindTribe(GetOwner().GetChosenRace(), tag);
  GetOwner().ShowDescription(tribe.texts[1], tribe.texts[2], kNoCity);
}

void TribePhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag == -1) {
    // Back with the focus on the first option of this stage.
    Post(Command::kCamera, kCameraToLineup, RacePhase::kLineup);
    FadeOthers(kLineup, 0);
    Post(Command::kSelectMember, 0, kLineup);
    CloseMenu(GetBigButtonCount(), -1, 2, 0);
    return;
  }
  if (tag == -2) {
    FadeOthers(kLineup, -1);
    CloseMenu(GetBigButtonCount(), -1, 2, 1);
    return;
  }
  if (tag < 0) return;
  Post(Command::kCamera, kCameraToLineup, TemplatePhase::kLineup);
  FadeOthers(kLineup, tag);
  CloseWithBig(tag);
  GetOwner().GetRegisterData().tribe =
      static_cast<std::int8_t>(GetOwner().FindTribe(GetOwner().GetChosenRace(), tag).tribeId);
}

// ---- Template

TemplatePhase::TemplatePhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kRace, BootupManager::kAppearance) {
  SetBigButtonCount(kTemplateCount);
  SetSmallButtonCount(2);
  owner.LoadMenu(*this, kMenuForm);
}

void TemplatePhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  CharacterCreationBasePhase::OnFormLoaded(form);
  SetTitle(kLoadedTitle);
}

void TemplatePhase::OnOpen() {
  SetBusy(false);
  CharacterCreationBasePhase::OnOpen();
  for (std::int32_t i = 0; i < kTemplateCount; ++i) SetBigTextInt(*this, i, kTemplateText, i);
}

void TemplatePhase::OnFocus(std::int32_t tag) {
  if (IsBusy()) return;
  Post(Command::kSelectMember, tag, kLineup);
}

bool TemplatePhase::CopyTemplate(std::int32_t position) {
  const std::span<const std::int32_t> v = GetOwner().GetTemplateList(position);
  if (v.size() < kTemplateValues) {
    GetOwner().Note("template %d of tribe row %d has %zu values, %zu needed: not copied", position,
                    GetOwner().GetChosenTribeRow(), v.size(), kTemplateValues);
    return false;
  }
  using K = AppearanceKind;
  static constexpr K kOrder[] = {
      K::kSize,        K::kHair,     K::kHairOption1, K::kHairOption2, K::kFace,     K::kFaceOption1,
      K::kFaceOption2, K::kFaceBrow, K::kFaceIris,    K::kFaceEye,     K::kFaceNose, K::kFaceCheek,
      K::kFaceMouth,   K::kFaceJaw,  K::kHaircolor,   K::kSkintone,    K::kEyes,     K::kVoice};
  RegisterData& record = GetOwner().GetRegisterData();
  for (std::size_t i = 0; i < std::size(kOrder); ++i) {
    const K kind = kOrder[i];
    const bool wide = kind == K::kHair || kind == K::kHaircolor || kind == K::kSkintone || kind == K::kEyes;
    const std::int32_t value =
        wide ? static_cast<std::int16_t>(v[i + 1]) : static_cast<std::int8_t>(v[i + 1]);
    record.SetAppearance(kind, value);
  }
  return true;
}

void TemplatePhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag == -1) {
    Post(Command::kCamera, kCameraToLineup, TribePhase::kLineup);
    FadeOthers(kLineup, 0);
    Post(Command::kSelectMember, 0, kLineup);
    CloseMenu(kTemplateCount, -1, 2, 0);
    return;
  }
  if (tag == -2) {
    FadeOthers(kLineup, -1);
    CloseMenu(kTemplateCount, -1, 2, 1);
    return;
  }
  if (tag < 0) return;
  CopyTemplate(tag);
  FadeOthers(kLineup, tag);
  CloseWithBig(tag);
}

// ---- Class type

ClassTypePhase::ClassTypePhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kAppearance, BootupManager::kClassId) {
  SetSmallButtonCount(2);
  owner.LoadMenu(*this, kMenuForm);
}

void ClassTypePhase::OnOpen() {
  SetBigButtonCount(kTypeCount);
  for (std::int32_t t = 0; t < kTypeCount; ++t)
    SetBigText(*this, t, GetOwner().FindClassByGroup(t, 0).texts[0]);
  CharacterCreationBasePhase::OnOpen();
}

void ClassTypePhase::OnFocus(std::int32_t tag) {
  if (IsBusy()) return;
  Post(Command::kSelectMember, tag, kLineup);
  if (tag < 0) return;
  const ClassRow& row = GetOwner().FindClassByGroup(tag, 0);
  GetOwner().ShowDescription(row.texts[0], row.texts[1], kNoCity);
}

void ClassTypePhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag < 0) {
    // The small buttons lead back, as on the other creation screens.
    if (tag == -1 || tag == -2) CloseMenu(GetBigButtonCount(), -1, 2, -1 - tag);
    return;
  }
  Post(Command::kCamera, kCameraToLineup, ClassIdPhase::kLineup);
  FadeOthers(kLineup, tag);
  CloseWithBig(tag);
}

// ---- Class

ClassIdPhase::ClassIdPhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kClassType, BootupManager::kBirthday) {
  SetSmallButtonCount(2);
  owner.LoadMenu(*this, kMenuForm);
}

void ClassIdPhase::OnOpen() {
  const std::int32_t type = GetOwner().GetChosenClassGroup();
  const std::int32_t count = GetOwner().CountClassesInGroup(type);
  SetBigButtonCount(count);
  for (std::int32_t i = 0; i < count && i < kBigButtonCount; ++i)
    SetBigTextInt(*this, i, GetOwner().FindClassByGroup(type, i).texts[2], i);
  CharacterCreationBasePhase::OnOpen();
}

void ClassIdPhase::OnFocus(std::int32_t tag) {
  if (IsBusy()) return;
  Post(Command::kSelectMember, tag, kLineup);
  if (tag < 0) return;
  const ClassRow& row = GetOwner().FindClassByGroup(GetOwner().GetChosenClassGroup(), tag);
  GetOwner().ShowDescription(row.texts[2], row.texts[3], kNoCity);
}

void ClassIdPhase::OnSelect(std::int32_t tag) {
  if (IsBusy()) return;
  if (tag < 0) {
    if (tag == -1 || tag == -2) CloseMenu(GetBigButtonCount(), -1, 2, -1 - tag);
    return;
  }
  Post(Command::kCamera, kCameraPreset, 0);
  FadeOthers(kLineup, tag);
  CloseWithBig(tag);
  GetOwner().GetRegisterData().mainSkill =
      static_cast<std::int16_t>(GetOwner().FindClassByGroup(GetOwner().GetChosenClassGroup(), tag).classId);
}

}  // namespace Application::Main::Bootup

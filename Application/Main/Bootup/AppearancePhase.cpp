#include "Application/Main/Bootup/AppearancePhase.h"

#include "Application/Main/Bootup/AppearanceWindows.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Button.h"

namespace Application::Main::Bootup {

namespace {

constexpr std::int32_t kConfirmNext = BootupManager::kClassType;
constexpr std::int32_t kCameraMode4 = 1;
constexpr std::int32_t kAppearanceLineup = 4;
constexpr std::int32_t kAppearanceSmallTexts[] = {100209, 100208, 100201};

// Kind to option list; -1: none (kind 6 counts the hair's variations).
constexpr std::int32_t kOptionLists[kAppearanceKindCount] = {9,  10, 0,  1,  3,  8,  -1, 4,  5,
                                                             13, 12, 11, 14, 15, 17, 16, 21, 22};

struct VoiceSample {
  std::int32_t tag;
  std::int32_t first;
};
constexpr VoiceSample kVoiceTable[] = {{1, 30021}, {2, 40021}, {11, 130021}, {12, 140021}, {5, 70021},
                                       {6, 80021}, {7, 90021}, {8, 100021},  {17, 190021}, {18, 200021}};

}  // namespace

AppearancePhase::AppearancePhase(BootupManager& owner)
    : CharacterCreationBasePhase(owner, BootupManager::kTemplate, BootupManager::kClassType),
      voiceRandom_(owner.VoiceSeed()) {
  SetBigButtonCount(kBigCount);
  SetSmallButtonCount(kSmallCount);
  owner.LoadMenu(*this, kFormPath);
  windows_[0] = std::make_unique<AppearanceCommonListMenu>(
      *this, 0, "\\system\\bootup\\charactercreation\\AppearancePhaseSizeWin.form", nullptr);
  windows_[1] = std::make_unique<AppearanceCommonListMenu>(
      *this, 1, "\\system\\bootup\\charactercreation\\AppearancePhaseVoiceWin.form", nullptr);
  windows_[2] = std::make_unique<AppearanceCommonCollorPallet>(
      *this, 2, "\\system\\bootup\\charactercreation\\AppearancePhaseSkinColorWin.form", nullptr);
  windows_[3] = std::make_unique<AppearancePhaseHair>(*this);
  windows_[4] = std::make_unique<AppearancePhaseFace>(*this);
  windows_[5] = std::make_unique<AppearancePhaseFeature>(*this);
  for (auto& window : windows_) window->Load();
}

AppearancePhase::~AppearancePhase() {
  StopTimer();
}

AppearancePhaseBase* AppearancePhase::GetWindow(std::int32_t index) const {
  return index >= 0 && index < kWindowCount ? windows_[static_cast<std::size_t>(index)].get() : nullptr;
}

void AppearancePhase::SetSmallButtonTexts() {
  for (std::int32_t i = 0; i < kSmallCount; ++i)
    if (Tovi::Controls::Button* button = GetSmallButton(i))
      Element::Window::SetContentTextRef(*button, kAppearanceSmallTexts[i]);
}

void AppearancePhase::OnOpen() {
  nextOverride_ = 0;
  CharacterCreationBasePhase::OnOpen();
}

void AppearancePhase::OnSelect(std::int32_t tag) {
  // As the menu's selected tag: the raw tag until an entry is pending.
  pending_ = tag;
  if (tag == -1) {
    nextOverride_ = kConfirmNext;
    Post(Command::kCamera, kCameraMode4, 0);
    Post(Command::kCamera, kCameraToLineup, kAppearanceLineup);
    FadeOthers(kAppearanceLineup, -1);
    CloseMenu(kBigCount, -1, kSmallCount, 0);
    return;
  }
  if (tag >= 3 && tag <= 5) {
    CloseMenu(kBigCount, -1, kSmallCount, 0);
    pending_ = tag + 1;
    return;
  }
  StartTimer(0, 1);
  pending_ = tag + 1;
}

void AppearancePhase::OnTimer() {
  const std::int32_t index = pending_ - 1;
  if (index < 0 || index > 2) return;
  AppearancePhaseBase* window = windows_[static_cast<std::size_t>(index)].get();
  if (!window->IsLoaded()) return;
  window->Open(true);
  pending_ = 0;
  StopTimer();
}

void AppearancePhase::OnCompletion(const std::string& name) {
  const std::int32_t index = pending_ - 1;
  if (index >= 3 && index <= 5) {
    if (name == kSmallClosed) {
      windows_[static_cast<std::size_t>(index)]->Open(true);
      Close();
    }
    return;
  }
  if (nextOverride_ != 0) {
    if (name == kSmallClosed) GoTo(nextOverride_, ForwardArg());
    return;
  }
  CharacterCreationBasePhase::OnCompletion(name);
}

std::int32_t AppearancePhase::OptionListOf(std::int32_t kind) {
  return kind >= 0 && kind < kAppearanceKindCount ? kOptionLists[kind] : -1;
}

std::span<const std::int32_t> AppearancePhase::ListOf(std::int32_t kind) const {
  const std::int32_t list = OptionListOf(kind);
  if (list < 0) return {};
  return GetOwner().GetPartsList(list);
}

std::int32_t AppearancePhase::OptionCount(std::int32_t kind) const {
  if (kind == kHairVariationKind) {
    const std::span<const std::int32_t> variations = GetOwner().GetPartsList(kHairVariationList);
    const std::int32_t hair = GetOwner().GetRegisterData().GetAppearance(AppearanceKind::kHair);
    const auto position = static_cast<std::size_t>(OptionIndexOf(kHairStyleKind, hair));
    if (position >= variations.size()) {
      GetOwner().Note("the hair variation list has %zu entries, position %zu asked: no variations",
                      variations.size(), position);
      return 0;
    }
    return variations[position];
  }
  return static_cast<std::int32_t>(ListOf(kind).size());
}

std::int32_t AppearancePhase::OptionIndexOf(std::int32_t kind, std::int32_t value) const {
  const std::span<const std::int32_t> list = ListOf(kind);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == value) return static_cast<std::int32_t>(i);
  return 0;
}

std::int32_t AppearancePhase::OptionValue(std::int32_t kind, std::int32_t index) const {
  if (OptionListOf(kind) < 0) return index;
  const std::span<const std::int32_t> list = ListOf(kind);
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    GetOwner().Note("option list of kind %d has %zu entries, index %d asked", kind, list.size(), index);
    return index;
  }
  return list[static_cast<std::size_t>(index)];
}

void AppearancePhase::PostAppearanceChange(std::int32_t kind, std::int32_t value) {
  BootupManager& owner = GetOwner();
  if (owner.GetAppearanceChanges().size() >= kMaxPendingChanges) owner.DropOldestAppearanceChange();
  owner.AddAppearanceChanges({{kind, value}});
  owner.PushCommand(Command::kApplyAppearance);
}

std::int32_t AppearancePhase::FirstVoiceSample(std::int32_t voiceTag) {
  for (const VoiceSample& sample : kVoiceTable)
    if (sample.tag == voiceTag) return sample.first;
  return kVoiceTable[0].first;
}

void AppearancePhase::PlayVoiceSample(std::int32_t voiceTag) {
  const auto number = static_cast<std::uint32_t>(FirstVoiceSample(voiceTag)) +
                      static_cast<std::uint32_t>(voiceRandom_() % kVoiceSamples);
  GetOwner().PlaySound(number);
}

}  // namespace Application::Main::Bootup

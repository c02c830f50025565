#include "Application/Main/Bootup/AppearanceWindows.h"

#include "Application/Main/Bootup/AppearancePhase.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/CharacterCreationBasePhase.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/CheckBox.h"
#include "Component/source/Tovi/Controls/Label.h"

namespace Application::Main::Bootup {

namespace {

constexpr std::int32_t kVoiceKind = 1;
constexpr float kHalfRed = 0.5f;
constexpr std::int32_t kMenuCameraMode = 2;
constexpr std::int32_t kCloseUpCameraMode = 3;

// Mask of the ticked boxes (bit 0 box 1) to the feature value.
constexpr std::int32_t kFeatureValues[32] = {0, 1,  2,  4,  8,  16, 3,  6,  12, 24, 5,  10, 20, 9,  18, 17,
                                             7, 14, 28, 13, 26, 21, 25, 11, 22, 19, 15, 30, 29, 27, 23, 31};

}  // namespace

// ---- AppearancePhaseBase

AppearancePhaseBase::AppearancePhaseBase(AppearancePhase& owner, std::int32_t kind)
    : LoaderBase(&owner.GetOwner().GetElementContainer()),
      owner_(owner),
      kind_(kind),
      buttons_([this](std::int32_t tag) { OnFocus(tag); }, [this](std::int32_t tag) { OnSelect(tag); }) {}

bool AppearancePhaseBase::TagFor(std::int32_t index, std::int32_t& tag) const {
  if (index >= owner_.OptionCount(kind_)) return false;
  tag = owner_.OptionValue(kind_, index);
  return true;
}

void AppearancePhaseBase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  buttons_.Bind(form, "Button_CharaMake_%d",
                [this](std::int32_t index, std::int32_t& tag) { return TagFor(index, tag); });
}

void AppearancePhaseBase::RetagOptions() {
  buttons_.Retag([this](std::int32_t index, std::int32_t& tag) { return TagFor(index, tag); });
}

void AppearancePhaseBase::OnSelect(std::int32_t /*tag*/) {
  Close();
}

void AppearancePhaseBase::Apply(std::int32_t tag) {
  if (tag == OptionButtons::kCloseTag || tag == value_) return;
  owner_.PostAppearanceChange(kind_, tag);
  value_ = tag;
  if (kind_ == kVoiceKind) owner_.PlayVoiceSample(tag);
}

// ---- Lists

AppearanceCommonListMenu::AppearanceCommonListMenu(AppearancePhase& owner, std::int32_t kind,
                                                   const char* formPath, AppearancePhaseBase* parent)
    : AppearancePhaseBase(owner, kind), formPath_(formPath), parent_(parent) {}

void AppearanceCommonListMenu::Load() {
  GetOwnerPhase().GetOwner().LoadMenu(*this, formPath_);
}

void AppearanceCommonListMenu::OnOpen() {
  value_ = -1;
  // The chosen tribe decides the options: tags and visibility follow it.
  RetagOptions();
  const std::int32_t count = GetOwnerPhase().OptionCount(GetKind());
  for (std::int32_t i = 0; i < OptionButtons::kButtonCount; ++i)
    if (Tovi::Controls::Button* button = GetButtons().Option(i))
      button->SetVisibility(i < count ? Tovi::Visibility::Visible : Tovi::Visibility::Collapsed);
}

void AppearanceCommonListMenu::OnFocus(std::int32_t tag) {
  Apply(tag);
}

void AppearanceCommonListMenu::OnSelect(std::int32_t tag) {
  // A style without variations: the variation entry of the hair window goes.
  if (GetKind() == AppearancePhase::kHairStyleKind &&
      GetOwnerPhase().OptionCount(AppearancePhase::kHairVariationKind) <= 1 && parent_ != nullptr)
    RunStoryboard(parent_->GetButtons().Big(1), "MenuClose_Fast");
  AppearancePhaseBase::OnSelect(tag);
}

// ---- Colour pallets

AppearanceCommonCollorPallet::AppearanceCommonCollorPallet(AppearancePhase& owner, std::int32_t kind,
                                                           const char* formPath,
                                                           AppearancePhaseBase* /*parent*/)
    : AppearancePhaseBase(owner, kind), formPath_(formPath) {}

void AppearanceCommonCollorPallet::Load() {
  GetOwnerPhase().GetOwner().LoadMenu(*this, formPath_);
}

void AppearanceCommonCollorPallet::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  AppearancePhaseBase::OnFormLoaded(form);
  for (std::int32_t i = 0; i < kChipCount; ++i) {
    chips_[static_cast<std::size_t>(i)] =
        FindNamed<Tovi::Controls::Border>(form, NumberedName("Border_CaraMakeColorChip_%d", i + 1).c_str());
    // Every second chip is drawn with half its red.
    if (chips_[static_cast<std::size_t>(i)] != nullptr && (i + 1) % 2 == 0)
      chips_[static_cast<std::size_t>(i)]->SetVisualOpacityRed(kHalfRed);
  }
}

// ---- Group windows

AppearanceGroupWindow::AppearanceGroupWindow(AppearancePhase& owner, std::int32_t kind, const char* formPath,
                                             std::vector<SubWindow> subWindows,
                                             std::array<std::int32_t, 2> closingTags,
                                             std::int32_t animatedButtons, bool resetsCamera)
    : AppearancePhaseBase(owner, kind),
      formPath_(formPath),
      closingTags_(closingTags),
      animatedButtons_(animatedButtons),
      resetsCamera_(resetsCamera),
      completions_({CharacterCreationBasePhase::kFinished, CharacterCreationBasePhase::kSmallClosed},
                   [this](const std::string& name) { OnCompletion(name); }) {
  for (const SubWindow& sub : subWindows) {
    if (sub.pallet)
      subWindows_.push_back(
          std::make_unique<AppearanceCommonCollorPallet>(owner, sub.kind, sub.formPath, this));
    else
      subWindows_.push_back(std::make_unique<AppearanceCommonListMenu>(owner, sub.kind, sub.formPath, this));
    subWindows_.back()->Load();
  }
}

AppearanceGroupWindow::~AppearanceGroupWindow() = default;

void AppearanceGroupWindow::Load() {
  GetOwnerPhase().GetOwner().LoadMenu(*this, formPath_);
}

AppearancePhaseBase* AppearanceGroupWindow::GetSubWindow(std::int32_t index) const {
  return index >= 0 && index < GetSubWindowCount() ? subWindows_[static_cast<std::size_t>(index)].get()
                                                   : nullptr;
}

void AppearanceGroupWindow::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  AppearancePhaseBase::OnFormLoaded(form);
  completions_.AttachTo(form);
}

void AppearanceGroupWindow::OnOpen() {
  value_ = -1;
  GetOwnerPhase().GetOwner().SetCameraMode(kCloseUpCameraMode);
  RunStoryboard(GetButtons().MenuLabel(), "MenuOpen");
}

std::int32_t AppearanceGroupWindow::OnClose() {
  if (resetsCamera_) GetOwnerPhase().GetOwner().SetCameraMode(kMenuCameraMode);
  return 0;
}

void AppearanceGroupWindow::OnSelect(std::int32_t tag) {
  if (tag == closingTags_[0] || tag == closingTags_[1]) {
    for (std::int32_t i = 0; i < animatedButtons_; ++i)
      RunStoryboard(GetButtons().Big(i), i == tag ? "MenuClose_Slow" : "MenuClose_Fast");
    return;
  }
  // Other tags (the close button, small buttons, no sub-window) do nothing.
  if (AppearancePhaseBase* sub = GetSubWindow(tag)) sub->Open(true);
}

void AppearanceGroupWindow::OnCompletion(const std::string& name) {
  if (name == CharacterCreationBasePhase::kFinished) {
    Close();
    GetOwnerPhase().Open(true);
  } else if (name == CharacterCreationBasePhase::kSmallClosed) {
    Close();
  }
}

AppearancePhaseHair::AppearancePhaseHair(AppearancePhase& owner)
    : AppearanceGroupWindow(
          owner, 0, kFormPath,
          {{false, 3, "\\system\\bootup\\charactercreation\\AppearancePhaseHairStyleWin.form"},
           {false, 6, "\\system\\bootup\\charactercreation\\AppearancePhaseHairVaWin.form"},
           {true, 4, "\\system\\bootup\\charactercreation\\AppearancePhaseHairColorWin.form"},
           {true, 5, "\\system\\bootup\\charactercreation\\AppearancePhaseHairMColorWin.form"}},
          {4, 5}, 6, true) {}

AppearancePhaseFace::AppearancePhaseFace(AppearancePhase& owner)
    : AppearanceGroupWindow(
          owner, 0, kFormPath,
          {{false, 8, "\\system\\bootup\\charactercreation\\AppearancePhaseFaceTypeWin.form"},
           {false, 9, "\\system\\bootup\\charactercreation\\AppearancePhaseFaceEyebroWin.form"},
           {false, 10, "\\system\\bootup\\charactercreation\\AppearancePhaseFaceEyeWin.form"},
           {false, 11, "\\system\\bootup\\charactercreation\\AppearancePhaseFacePupilWin.form"},
           {true, 7, "\\system\\bootup\\charactercreation\\AppearancePhaseFacePColorWin.form"},
           {false, 12, "\\system\\bootup\\charactercreation\\AppearancePhaseFaceNoseWin.form"},
           {false, 13, "\\system\\bootup\\charactercreation\\AppearancePhaseFaceMouthWin.form"},
           {false, 15, "\\system\\bootup\\charactercreation\\AppearancePhaseFaceContWin.form"}},
          {8, 9}, 10, false) {}

AppearancePhaseFeature::AppearancePhaseFeature(AppearancePhase& owner)
    : AppearanceGroupWindow(
          owner, kKind, kFormPath,
          {{false, 14, "\\system\\bootup\\charactercreation\\AppearancePhaseFeatureWin.form"}}, {7, 8}, 6,
          true) {}

std::int32_t AppearancePhaseFeature::FeatureValue(std::uint32_t mask) {
  return kFeatureValues[mask & 31u];
}

void AppearancePhaseFeature::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  AppearanceGroupWindow::OnFormLoaded(form);
  boxHandlers_.Clear();
  for (std::int32_t i = 0; i < kBoxCount; ++i) {
    auto* box =
        FindNamed<Tovi::Controls::CheckBox>(form, NumberedName("CheckBox_APF_Feature%d", i + 1).c_str());
    boxes_[static_cast<std::size_t>(i)] = box;
    boxHandlers_.Add(box, Tovi::RoutedEventId::Checked, &AppearancePhaseFeature::OnBoxChanged);
    boxHandlers_.Add(box, Tovi::RoutedEventId::Unchecked, &AppearancePhaseFeature::OnBoxChanged);
  }
}

void AppearancePhaseFeature::UpdateFeatures() {
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i] != nullptr && boxes_[i]->GetIsChecked()) mask |= 1u << i;
  GetOwnerPhase().PostAppearanceChange(kKind, FeatureValue(mask));
}

void AppearancePhaseFeature::OnBoxChanged(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  UpdateFeatures();
}

}  // namespace Application::Main::Bootup

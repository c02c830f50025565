#include "Application/Main/Bootup/OptionWindow.h"

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/CharacterCreationBasePhase.h"
#include "Application/Main/Bootup/PhaseBase.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"

namespace Application::Main::Bootup {

using Tovi::RoutedEventId;

OptionButtons::OptionButtons(Report focus, Report select)
    : focus_(std::move(focus)), select_(std::move(select)) {}

void OptionButtons::Clear() {
  handlers_.Clear();
  tags_.clear();
  options_.fill(nullptr);
  bigs_.fill(nullptr);
  close_ = nullptr;
  menu_ = smallMenu_ = nullptr;
}

void OptionButtons::SetTag(const Tovi::Object* control, std::int32_t tag) {
  for (auto& [known, value] : tags_)
    if (known == control) {
      value = tag;
      return;
    }
  tags_.emplace_back(control, tag);
}

std::int32_t OptionButtons::TagOf(const Tovi::Object* sender) const {
  for (const auto& [known, value] : tags_)
    if (known == sender) return value;
  return kDefaultTag;
}

void OptionButtons::WireFocusAndClick(Tovi::FrameworkElement* control) {
  handlers_.Add(control, RoutedEventId::GotFocus, &OptionButtons::OnFocusEvent);
  handlers_.Add(control, RoutedEventId::MouseMove, &OptionButtons::OnFocusEvent);
  handlers_.Add(control, RoutedEventId::Click, &OptionButtons::OnClickEvent);
}

void OptionButtons::Bind(Tovi::Markup::XamlControlContainer& form, const char* optionFormat,
                         const Tagging& tagging) {
  Clear();
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    auto* button = FindNamed<Tovi::Controls::Button>(form, NumberedName(optionFormat, i + 1).c_str());
    options_[static_cast<std::size_t>(i)] = button;
    if (button != nullptr) WireFocusAndClick(button);
  }
  Retag(tagging);
  close_ = FindNamed<Tovi::Controls::Button>(form, "Button_CharaMake_WindowClose");
  if (close_ != nullptr) {
    SetTag(close_, kCloseTag);
    WireFocusAndClick(close_);
  }
  menu_ = FindNamed<Tovi::Controls::Label>(form, "Label_menu");
  smallMenu_ = FindNamed<Tovi::Controls::Label>(form, "Label_menu_Small");
  if (menu_ != nullptr)
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
      auto* big = FindNamed<Tovi::Controls::Button>(form, NumberedName("Button_MenuBig_%d", i + 1).c_str());
      bigs_[static_cast<std::size_t>(i)] = big;
      if (big == nullptr) continue;
      SetTag(big, i);
      WireFocusAndClick(big);
    }
  if (smallMenu_ != nullptr)
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
      auto* small =
          FindNamed<Tovi::Controls::Button>(form, NumberedName("Button_MenuSmall_%d", i + 1).c_str());
      if (small == nullptr) continue;
      SetTag(small, -(i + 1));
      handlers_.Add(small, RoutedEventId::Click, &OptionButtons::OnClickEvent);
    }
}

void OptionButtons::Retag(const Tagging& tagging) {
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    const Tovi::Controls::Button* button = options_[static_cast<std::size_t>(i)];
    std::int32_t tag = kDefaultTag;
    if (button != nullptr && tagging(i, tag)) SetTag(button, tag);
  }
}

Tovi::Controls::Button* OptionButtons::Option(std::int32_t index) const {
  return index >= 0 && index < kButtonCount ? options_[static_cast<std::size_t>(index)] : nullptr;
}

Tovi::Controls::Button* OptionButtons::Big(std::int32_t index) const {
  return index >= 0 && index < kButtonCount ? bigs_[static_cast<std::size_t>(index)] : nullptr;
}

void OptionButtons::OnFocusEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  if (focus_) focus_(TagOf(sender));
}

void OptionButtons::OnClickEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  if (select_) select_(TagOf(sender));
}

// ---- OptionWindowBase

OptionWindowBase::OptionWindowBase(PhaseBase& owner, std::int32_t optionCount)
    : LoaderBase(&owner.GetOwner().GetElementContainer()),
      owner_(owner),
      optionCount_(optionCount),
      buttons_([this](std::int32_t tag) { OnFocus(tag); }, [this](std::int32_t tag) { OnSelect(tag); }) {}

OptionWindowBase::~OptionWindowBase() {
  BootupManager& manager = owner_.GetOwner();
  if (manager.GetExclusiveWindow() == this) manager.SetExclusiveWindow(nullptr);
}

void OptionWindowBase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  buttons_.Bind(form, "Button_%d", [this](std::int32_t index, std::int32_t& tag) {
    if (index >= optionCount_) return false;
    tag = GetTag(index);
    return true;
  });
}

void OptionWindowBase::OnOpen() {
  chosen_ = false;
  selected_ = -1;
}

void OptionWindowBase::OnSelect(std::int32_t /*tag*/) {
  if (chosen_) return;
  chosen_ = true;
  CloseExclusive();
}

bool OptionWindowBase::OpenExclusive(bool openWhenLoaded) {
  BootupManager& manager = owner_.GetOwner();
  if (manager.GetExclusiveWindow() != nullptr) return false;
  manager.SetExclusiveWindow(this);
  return Open(openWhenLoaded);
}

void OptionWindowBase::CloseExclusive() {
  BootupManager& manager = owner_.GetOwner();
  if (manager.GetExclusiveWindow() == this) manager.SetExclusiveWindow(nullptr);
  Close();
}

// ---- Pallet

Pallet::Pallet(PhaseBase& owner, PalletListener& listener, const PalletDesc& desc)
    : OptionWindowBase(owner, desc.buttonCount), listener_(listener), formPath_(desc.formPath) {}

void Pallet::Load() {
  GetOwnerPhase().GetOwner().LoadMenu(*this, formPath_);
}

void Pallet::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  OptionWindowBase::OnFormLoaded(form);
  listener_.OnPalletLoaded(*this, form);
}

void Pallet::OnOpen() {
  selected_ = -1;
  OptionWindowBase::OnOpen();
  listener_.OnPalletOpened(*this);
}

void Pallet::OnFocus(std::int32_t tag) {
  if (!chosen_) listener_.OnPalletFocus(*this, tag);
}

void Pallet::OnSelect(std::int32_t tag) {
  if (chosen_) return;
  OptionWindowBase::OnSelect(tag);
  selected_ = tag;
  listener_.OnPalletSelect(*this, tag);
}

}  // namespace Application::Main::Bootup

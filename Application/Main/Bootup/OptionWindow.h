#pragma once

// The option windows of character creation. OptionButtons binds a window's
// numbered option buttons (up to 32), its close button and the big and small
// menu buttons, keeps the tag of each and reports focus and clicks by tag.
// OptionWindowBase is a window of numbered options of which only one is open
// at a time (a second open is ignored, not queued) and which takes one
// choice per opening; Pallet reports its loading, opening, focus and choice
// to a PalletListener (the owning screen).

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Application/Main/Bootup/BootupForms.h"
#include "Application/Main/Bootup/ScreenSupport.h"

namespace Tovi::Controls {
class Button;
class Label;
}  // namespace Tovi::Controls

namespace Application::Main::Bootup {

class PhaseBase;

class OptionButtons {
 public:
  static constexpr std::int32_t kButtonCount = 32;
  // The tag of a button that was never given one (the toolkit's default).
  static constexpr std::int32_t kDefaultTag = 0;
  static constexpr std::int32_t kCloseTag = -1;
  using Report = std::function<void(std::int32_t tag)>;
  // Whether option index i carries a tag, and which.
  using Tagging = std::function<bool(std::int32_t index, std::int32_t& tag)>;

  OptionButtons(Report focus, Report select);
  OptionButtons(const OptionButtons&) = delete;
  OptionButtons& operator=(const OptionButtons&) = delete;

  // Finds the controls ("<optionFormat>" numbered 1-32, the close button,
  // "Button_MenuBig_%d" inside "Label_menu", "Button_MenuSmall_%d" inside
  // "Label_menu_Small") and adds the handlers; missing controls are skipped.
  void Bind(Tovi::Markup::XamlControlContainer& form, const char* optionFormat, const Tagging& tagging);
  // Gives the option buttons their tags again (the options may have changed).
  void Retag(const Tagging& tagging);
  void Clear();

  std::int32_t TagOf(const Tovi::Object* sender) const;
  // Button i (0-based) of the option list, the big menu buttons, the small
  // ones; null when the form has none.
  Tovi::Controls::Button* Option(std::int32_t index) const;
  Tovi::Controls::Button* Big(std::int32_t index) const;
  Tovi::Controls::Button* CloseButton() const { return close_; }
  Tovi::Controls::Label* MenuLabel() const { return menu_; }

 private:
  void OnFocusEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnClickEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void SetTag(const Tovi::Object* control, std::int32_t tag);
  void WireFocusAndClick(Tovi::FrameworkElement* control);

  Report focus_;
  Report select_;
  std::array<Tovi::Controls::Button*, kButtonCount> options_{};
  std::array<Tovi::Controls::Button*, kButtonCount> bigs_{};
  Tovi::Controls::Button* close_ = nullptr;
  Tovi::Controls::Label* menu_ = nullptr;
  Tovi::Controls::Label* smallMenu_ = nullptr;
  std::vector<std::pair<const Tovi::Object*, std::int32_t>> tags_;
  ScreenHandlers<OptionButtons> handlers_{*this};
};

class OptionWindowBase : public LoaderBase {
 public:
  OptionWindowBase(PhaseBase& owner, std::int32_t optionCount);
  ~OptionWindowBase() override;

  virtual void OnFocus(std::int32_t /*tag*/) {}
  // The first choice after opening closes the window; later ones do nothing.
  virtual void OnSelect(std::int32_t tag);
  virtual std::int32_t GetTag(std::int32_t index) { return index; }

  // Opens the window unless another option window is open (then nothing).
  bool OpenExclusive(bool openWhenLoaded);
  // Releases the one-at-a-time slot when this window holds it, and closes.
  void CloseExclusive();

  bool IsChosen() const { return chosen_; }
  std::int32_t GetSelected() const { return selected_; }
  std::int32_t GetOptionCount() const { return optionCount_; }
  PhaseBase& GetOwnerPhase() const { return owner_; }
  const OptionButtons& GetButtons() const { return buttons_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  bool chosen_ = false;
  std::int32_t selected_ = -1;

 private:
  PhaseBase& owner_;
  std::int32_t optionCount_;
  OptionButtons buttons_;
};

class Pallet;

class PalletListener {
 public:
  virtual ~PalletListener() = default;
  virtual void OnPalletLoaded(Pallet& /*pallet*/, Tovi::Markup::XamlControlContainer& /*form*/) {}
  virtual void OnPalletOpened(Pallet& /*pallet*/) {}
  virtual std::int32_t GetPalletTag(Pallet& /*pallet*/, std::int32_t index) { return index; }
  virtual void OnPalletFocus(Pallet& /*pallet*/, std::int32_t /*tag*/) {}
  virtual void OnPalletSelect(Pallet& /*pallet*/, std::int32_t /*tag*/) {}
};

struct PalletDesc {
  std::int32_t buttonCount;
  const char* formPath;
};

class Pallet : public OptionWindowBase {
 public:
  Pallet(PhaseBase& owner, PalletListener& listener, const PalletDesc& desc);

  void Load() override;
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;
  std::int32_t GetTag(std::int32_t index) override { return listener_.GetPalletTag(*this, index); }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;

 private:
  PalletListener& listener_;
  const char* formPath_;
};

}  // namespace Application::Main::Bootup

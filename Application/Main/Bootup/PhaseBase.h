#pragma once

// The base of every boot screen: a form-backed menu with a menu timer that
// belongs to the boot manager. It binds the standard boot layout (a menu
// frame with a title, up to eight big and five small buttons), routes clicks
// and focus changes to per-screen hooks while it is not busy, passes pad,
// key and mouse-down events to input hooks, and plays the opening and
// closing storyboards. Screens talk back through RequestScreen and the
// manager's command queue.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"

#include <utility>
#include <vector>

#include "Component/source/Tovi/Delegate.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi
namespace Tovi::Controls {
class Border;
class Button;
class Label;
class TextBlock;
}  // namespace Tovi::Controls

namespace Application::Main::Bootup {

class BootupManager;

// Runs the storyboard of that name on the element (its routed command with
// the parameter "1"); false when the element is missing or nothing ran.
bool RunStoryboard(Tovi::FrameworkElement* element, const char* name);

class PhaseBase : public Element::Window::XamlMenuBase, public Element::TimerEx {
 public:
  static constexpr std::int32_t kBigButtonCount = 8;
  static constexpr std::int32_t kSmallButtonCount = 5;
  static constexpr std::int32_t kForwardText = 100208;
  static constexpr std::int32_t kBackText = 100201;

  explicit PhaseBase(BootupManager& owner);
  ~PhaseBase() override;

  // Stops the timer and asks the manager for the screen.
  virtual std::int32_t RequestScreen(std::int32_t kind, std::int32_t argument);
  // Keeps the argument and opens the screen once its form has loaded.
  virtual void Start(std::int32_t argument);
  virtual void SetSmallButtonTexts();
  virtual void OnInput() {}
  virtual void OnPad(Tovi::RoutedEventArgs& /*args*/) {}
  virtual void OnKey(Tovi::RoutedEventArgs& /*args*/) {}
  virtual void OnMouse(Tovi::RoutedEventArgs& /*args*/) {}
  virtual std::int32_t ForwardArg() { return 0; }
  virtual std::int32_t BackArg() { return 1; }
  virtual void OnSelect(std::int32_t /*tag*/) {}
  virtual void OnFocus(std::int32_t /*tag*/) {}
  // The title screen's: the login program has started (its buttons work).
  virtual void SetButtonsEnabled(bool /*enabled*/) {}
  // Whether the screen can be started: its form has loaded. Screens without
  // a form file of their own may answer otherwise.
  virtual bool IsReady() const { return IsLoaded(); }

  void CloseMenu(std::int32_t bigCount, std::int32_t chosenBig, std::int32_t smallCount,
                 std::int32_t chosenSmall);
  void CloseWithBig(std::int32_t chosenBig);
  void SetTitle(std::int32_t textId);

  bool IsBusy() const { return busy_; }
  std::int32_t GetStartArgument() const { return startArgument_; }
  std::int32_t GetSelectedTag() const { return selectedTag_; }
  BootupManager& GetOwner() const { return owner_; }
  void SetBigButtonCount(std::int32_t count) { bigCount_ = count; }
  void SetSmallButtonCount(std::int32_t count) { smallCount_ = count; }
  std::int32_t GetBigButtonCount() const { return bigCount_; }
  std::int32_t GetSmallButtonCount() const { return smallCount_; }

  // The bound controls of the standard layout (null outside or unbound),
  // looked up once per loaded form.
  Tovi::Controls::Label* GetBigLabel(std::int32_t index) const;
  Tovi::Controls::Button* GetBigButton(std::int32_t index) const;
  Tovi::Controls::Border* GetBigBorder(std::int32_t index) const;
  Tovi::Controls::Button* GetSmallButton(std::int32_t index) const;

  // The text references given to this form's controls (emptied when the
  // form loads again).
  TextRefCache& Texts() { return texts_; }

  // A click on the button with the tag (what a bound button's handler does).
  void Click(std::int32_t tag);
  void FocusTag(std::int32_t tag);

 protected:
  // For screens with their own layout, which guard their own handlers.
  void SetBusy(bool busy) { busy_ = busy; }
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  std::int32_t OnClose() override;
  // On opening, before the opening storyboards: the big labels and buttons
  // shown for the big button count (when one is set), the rest collapsed.
  // A screen that shows its buttons itself passes on the buttons.
  virtual void ShowBigButtons();

 private:
  void OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnButtonFocus(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnPadEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnKeyEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnMouseEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  std::int32_t TagOf(const Tovi::Object* sender) const;
  void RemoveHandlers();

  BootupManager& owner_;
  bool busy_ = false;
  std::int32_t startArgument_ = 0;
  std::int32_t bigCount_ = 0;
  std::int32_t smallCount_ = 2;
  std::int32_t selectedTag_ = 0;
  Tovi::Controls::Label* menuFrame_ = nullptr;
  Tovi::Controls::Label* smallFrame_ = nullptr;
  Tovi::Controls::Label* titleLabel_ = nullptr;
  Tovi::Controls::TextBlock* titleText_ = nullptr;
  std::array<Tovi::Controls::Label*, kBigButtonCount> bigLabels_{};
  std::array<Tovi::Controls::Button*, kBigButtonCount> bigButtons_{};
  std::array<Tovi::Controls::Border*, kBigButtonCount> bigBorders_{};
  std::array<Tovi::Controls::Button*, kSmallButtonCount> smallButtons_{};
  TextRefCache texts_;
  // The tags of the bound buttons (big 0-7, small -1 and down).
  std::array<std::int32_t, kSmallButtonCount> smallTags_{};
  Tovi::FrameworkElement* inputRoot_ = nullptr;
  std::unique_ptr<Tovi::RoutedEventHandler<PhaseBase>> padHandler_;
  std::unique_ptr<Tovi::RoutedEventHandler<PhaseBase>> keyHandler_;
  std::unique_ptr<Tovi::RoutedEventHandler<PhaseBase>> mouseHandler_;
  // One handler per button and event (a toolkit handler serves one event).
  std::vector<std::pair<Tovi::FrameworkElement*, std::unique_ptr<Tovi::RoutedEventHandler<PhaseBase>>>>
      buttonHandlers_;
};

}  // namespace Application::Main::Bootup

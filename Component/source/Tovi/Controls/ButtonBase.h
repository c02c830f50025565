#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Input/CommandSource.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// The base of every clickable control: it turns left-button presses and
// releases (by "ClickMode") and the "ApplicationCommands.Operate" command
// into the bubbling "Click" event, keeps the read-only "IsPressed" state
// that drives the pressed look, and is a command source: each "Click" that
// reaches it runs `OnClick` and then executes its "Command". The mouse is
// not captured; a press, a move out and a release raise no click.
//
// A click may destroy the button (a handler, `OnClick` or the command):
// the click guards, records on the stack of the running dispatches, are
// marked by the destructor, and nothing of the button is touched after it;
// a click nested in a click of the same button that destroys it ends the
// outer dispatch as well.
class ButtonBase : public ContentControl, public Input::ICommandSource {
 public:
  static constexpr std::int32_t kClickModeId = 0;
  static constexpr std::int32_t kIsPressedId = 1;

  ButtonBase() : ButtonBase(nullptr) {}
  ~ButtonBase() override;
  ButtonBase(const ButtonBase&) = delete;
  ButtonBase& operator=(const ButtonBase&) = delete;

  // The by-name text access of the element; the command-source part's
  // by-id forms are reached through `GetCommandSource`.
  using ContentControl::GetValueAsString;
  using ContentControl::SetValueFromString;
  Input::ICommandSource& GetCommandSource() { return *this; }
  const Input::ICommandSource& GetCommandSource() const { return *this; }

  ClickMode GetClickMode() const { return static_cast<ClickMode>(clickMode_.Get()); }
  bool SetClickMode(ClickMode mode, ValueSource source = Local, bool notify = true) {
    return clickMode_.Set(static_cast<std::uint8_t>(mode), source, notify);
  }
  bool GetIsPressed() const { return isPressed_.Get(); }

  // Raises "Click" from the button (both sources the button) and sets on
  // `input` each flag the click's arguments ended with (never clears one).
  // False when the click destroyed the button: `input` is then stopped and
  // the caller must not touch the button again.
  bool RaiseClick(RoutedEventArgs& input);

  // The button's own part of a click, before its command; nothing here.
  virtual void OnClick() {}
  // The pressed look follows the new "IsPressed".
  virtual void OnIsPressedChanged(const DependencyPropertyChangedEventArgs& args);

  // A "Click" not yet handled runs `OnClick` and the command first.
  void InvokeEvent(RoutedEventArgs& args) override;
  void OnPreviewMouseLeftButtonDown(RoutedEventArgs& args) override;
  void OnPreviewMouseLeftButtonUp(RoutedEventArgs& args) override;
  void OnMouseLeave(RoutedEventArgs& args) override;
  // "ApplicationCommands.Operate" clicks the button whatever its mode.
  void OnExecuted(RoutedEventArgs& args) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  void OnCommandSourcePropertyChanged(DependencyPropertyChangedEventArgs& args) override;

 protected:
  // A button starting with its own content alignments (see ContentControl).
  explicit ButtonBase(const ContentAlignments* start);

  // Raises "Click" on this button alone (no route, no command): `OnClick`
  // and the button's handlers run. False when that destroyed the button.
  bool InvokeClickHere(RoutedEventArgs& input);

 private:
  // One running step of a click, on the stack: the destructor marks every
  // guard of the chain destroyed and stops the route of those that name
  // their arguments (a dispatch whose callers still use the button).
  struct ClickGuard {
    ClickGuard* outer;
    RoutedEventArgs* stopArgs;
    std::uint8_t destroyed = 0;
  };

  // Where a click goes: along its route from the button, or to the button
  // alone.
  enum class ClickReach { kRoute, kHere };

  // Raises "Click" (both sources the button) as `reach` says and sets on
  // `input` the flags the click ended with; false when it destroyed the
  // button (`input` is then stopped).
  bool DeliverClick(RoutedEventArgs& input, ClickReach reach);
  // Runs `step` under a fresh guard; false when the button was destroyed
  // meanwhile, and the button must not be touched again.
  template <class Step>
  bool Guarded(RoutedEventArgs* stopArgs, Step&& step);
  // The command with its target, for a click with `clickArgs`.
  void ExecuteCommand(RoutedEventArgs& clickArgs);
  void WritePressed(bool pressed);
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyEnum<kClickModeText> clickMode_;
  PropertyBoolReadOnly isPressed_;
  // The innermost guard while a click of this button runs.
  ClickGuard* clickGuard_ = nullptr;
};

}  // namespace Tovi::Controls

#include "Component/source/Tovi/Controls/ButtonBase.h"

#include <string_view>

#include "Component/source/Tovi/CommandSourcePropertyInfo.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Controls {

namespace {

constexpr std::string_view kOperateCommand = "ApplicationCommands.Operate";

const DependencyProperty kClickMode{"ButtonBase.ClickMode", ButtonBase::kClickModeId, 0};
const DependencyProperty kIsPressed{"ButtonBase.IsPressed", ButtonBase::kIsPressedId, 0};
const DependencyProperty* const kButtonBaseRecords[] = {&kClickMode, &kIsPressed};

const DependencyPropertyInfo<ButtonBase>& ButtonBaseTable(DependencyPropertyInfo<ButtonBase>::Getter getter,
                                                          DependencyPropertyInfo<ButtonBase>::Setter setter) {
  static const DependencyPropertyInfo<ButtonBase> table(kButtonBaseRecords, getter, setter);
  return table;
}

const CommandSourcePropertyInfo<ButtonBase>& CommandSourceTable() {
  static const CommandSourcePropertyInfo<ButtonBase> table;
  return table;
}

bool IsClick(const RoutedEventArgs& args) {
  return args.routedEvent != nullptr &&
         args.routedEvent->GetId() == static_cast<std::uint8_t>(RoutedEventId::Click);
}

// Sets on `to` each flag `from` carries; a flag is never cleared.
void CopyFlags(const RoutedEventArgs& from, RoutedEventArgs& to) {
  if (from.handled != 0) {
    to.handled = from.handled;
  }
  if (from.stop) {
    to.stop = true;
  }
}

}  // namespace

ButtonBase::ButtonBase(const ContentAlignments* start)
    : ContentControl(start),
      ICommandSource(static_cast<DependencyObject&>(*this)),
      clickMode_(*this, kClickMode, static_cast<std::uint8_t>(ClickMode::Release)),
      isPressed_(*this, kIsPressed, false) {
  BuildTypePath<ButtonBase>("ButtonBase");
  AddPropertyData(this, CommandSourceTable());
  AddPropertyData(this, ButtonBaseTable(&ButtonBase::GetOwnValue, &ButtonBase::SetOwnValue));
}

ButtonBase::~ButtonBase() {
  for (ClickGuard* guard = clickGuard_; guard != nullptr; guard = guard->outer) {
    guard->destroyed = 1;
    if (guard->stopArgs != nullptr) {
      guard->stopArgs->stop = true;
    }
  }
}

template <class Step>
bool ButtonBase::Guarded(RoutedEventArgs* stopArgs, Step&& step) {
  ClickGuard guard{clickGuard_, stopArgs};
  clickGuard_ = &guard;
  step();
  if (guard.destroyed != 0) {
    // `this` is gone (the destructor marked the enclosing guards too): only
    // the stack is touched from here on.
    return false;
  }
  clickGuard_ = guard.outer;
  return true;
}

bool ButtonBase::RaiseClick(RoutedEventArgs& input) {
  return DeliverClick(input, ClickReach::kRoute);
}

bool ButtonBase::InvokeClickHere(RoutedEventArgs& input) {
  return DeliverClick(input, ClickReach::kHere);
}

bool ButtonBase::DeliverClick(RoutedEventArgs& input, ClickReach reach) {
  const RoutedEvent* click = RoutedEvents::Get(RoutedEventId::Click);
  if (click == nullptr) {
    return true;
  }
  RoutedEventArgs args(click);
  args.source = static_cast<Object*>(this);
  args.originalSource = static_cast<Object*>(this);
  const bool alive = Guarded(nullptr, [&] {
    if (reach == ClickReach::kRoute) {
      InputElement::RaiseEvent(args, this);
    } else {
      InvokeEvent(args);
    }
  });
  CopyFlags(args, input);
  if (!alive) {
    input.stop = true;
  }
  return alive;
}

void ButtonBase::InvokeEvent(RoutedEventArgs& args) {
  if (!IsClick(args) || args.IsHandled() || args.stop) {
    ContentControl::InvokeEvent(args);
    return;
  }
  // Each step may destroy the button: the next one runs only while it
  // lives, so the command is never read from a destroyed button.
  if (!Guarded(nullptr, [this] { OnClick(); }) || !Guarded(nullptr, [&] { ExecuteCommand(args); })) {
    args.handled = 1;
    return;
  }
  // The handlers on the button may destroy it too, also from inside a click
  // they raise on it again: the route then stops here, since the element's
  // dispatch below goes on using the button unless its route is stopped.
  Guarded(&args, [&] { ContentControl::InvokeEvent(args); });
}

void ButtonBase::ExecuteCommand(RoutedEventArgs& clickArgs) {
  Input::RoutedCommand* command = GetCommand();
  if (command == nullptr) {
    return;
  }
  InputElement* target = GetCommandTarget(*this);
  if (target == nullptr) {
    // Without a target the command goes to the keyboard focus; when the
    // focus is outside the button's window, the button itself takes it.
    const FrameworkElement* window = GetContainingWindow();
    target = window != nullptr && !window->IsKeyboardFocusWithin() ? this : GetFocusedElement();
  }
  if (target == nullptr) {
    command->Execute(GetCommandParameter(), nullptr, &clickArgs);
    return;
  }
  Input::ElementCommandTarget commandTarget(*target);
  command->Execute(GetCommandParameter(), &commandTarget, &clickArgs);
}

void ButtonBase::OnPreviewMouseLeftButtonDown(RoutedEventArgs& args) {
  ContentControl::OnPreviewMouseLeftButtonDown(args);
  if (args.stop || args.IsHandled()) {
    return;
  }
  WritePressed(true);
  if (GetClickMode() == ClickMode::Press) {
    RaiseClick(args);
  }
}

void ButtonBase::OnPreviewMouseLeftButtonUp(RoutedEventArgs& args) {
  ContentControl::OnPreviewMouseLeftButtonUp(args);
  if (args.stop || args.IsHandled()) {
    return;
  }
  const bool wasPressed = GetIsPressed();
  WritePressed(false);
  if (GetClickMode() == ClickMode::Release && wasPressed) {
    RaiseClick(args);
  }
}

void ButtonBase::OnMouseLeave(RoutedEventArgs& args) {
  // The pressed look goes before the hover state is worked out.
  WritePressed(false);
  ContentControl::OnMouseLeave(args);
}

void ButtonBase::OnExecuted(RoutedEventArgs& args) {
  ContentControl::OnExecuted(args);
  if (args.stop || args.IsHandled()) {
    return;
  }
  const auto* executed = dynamic_cast<const ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr ||
      executed->command->GetCommandName() != kOperateCommand) {
    return;
  }
  UpdateSkinStatus(kSkinReserved);
  args.handled = 1;
  RaiseClick(args);
}

void ButtonBase::OnIsPressedChanged(const DependencyPropertyChangedEventArgs& args) {
  static_cast<void>(args);
  SetPressed(GetIsPressed());
}

void ButtonBase::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  ContentControl::OnPropertyChanged(args);
  if (args.property == &kIsPressed) {
    OnIsPressedChanged(args);
  }
}

void ButtonBase::OnCommandSourcePropertyChanged(DependencyPropertyChangedEventArgs& args) {
  OnPropertyChanged(args);
}

void ButtonBase::WritePressed(bool pressed) {
  // The read-only value takes the toolkit's own writes at the inherited
  // level; an equal value is neither stored nor told.
  isPressed_.Set(pressed, Inherited);
}

bool ButtonBase::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kClickModeId:
      clickMode_.GetText(out);
      return true;
    case kIsPressedId:
      isPressed_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ButtonBase::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kClickModeId) {
    return false;
  }
  return clickMode_.SetFromText(text, source);
}

}  // namespace Tovi::Controls

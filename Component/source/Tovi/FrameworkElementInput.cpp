// The framework element's default input behaviour: button events handled
// where they start, the skin state following the mouse, focus and anchor,
// focusing on click, focus scopes, and the built-in element commands.

#include <string_view>
#include <vector>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/ElementStyle.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi {

namespace {

constexpr std::string_view kFocusCommand = "ApplicationCommands.Focus";
constexpr std::string_view kMoveFocusCommand = "ApplicationCommands.MoveFocus";
constexpr std::string_view kNotMovedFocusCommand = "ApplicationCommands.NotMovedFocus";
constexpr std::string_view kSetPropertyCommand = "ApplicationCommands.SetProperty";
constexpr std::string_view kGetPropertyCommand = "ApplicationCommands.GetProperty";

// The element's attached input-method settings.
constexpr std::string_view kInputMethodStatusName = "InputMethod.ToviInputMethodStatus";
constexpr std::string_view kInputMethodEnabledName = "InputMethod.IsInputMethodEnabled";

// The value kind of the counted object-reference slots.
constexpr std::string_view kReferenceTypeName = "Pointer";

// The non-empty pieces of `text` between any of `separators`.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    if (end > start) {
      parts.push_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

bool IsButtonEvent(RoutedEventId id) {
  return id == RoutedEventId::MouseLeftButtonDown || id == RoutedEventId::MouseLeftButtonUp ||
         id == RoutedEventId::MouseRightButtonDown || id == RoutedEventId::MouseRightButtonUp;
}

}  // namespace

void FrameworkElement::InvokeEvent(RoutedEventArgs& args) {
  UIElement::InvokeEvent(args);
  if (args.stop || args.routedEvent == nullptr) {
    return;
  }
  // A button event nobody took is still taken by the element it started
  // at, so its ancestors see it handled.
  const auto id = static_cast<RoutedEventId>(args.routedEvent->GetId());
  if (IsButtonEvent(id) && !args.IsHandled() && args.originalSource == static_cast<Object*>(this)) {
    args.handled = 1;
  }
  EvaluateEventTriggers(args);
}

bool FrameworkElement::EvaluateEventTriggers(RoutedEventArgs& args) {
  return elementStyle_ != nullptr && !args.IsHandled() && elementStyle_->EvaluateTriggers(*this, args);
}

bool FrameworkElement::HearsOwnPropertyChanges() const {
  return elementStyle_ != nullptr && elementStyle_->HasTriggers();
}

void FrameworkElement::TakeElementStyle() {
  DependencyObject* style = style_.Get();
  elementStyle_ = style != nullptr ? dynamic_cast<IElementStyle*>(style) : nullptr;
}

void FrameworkElement::OnMouseEnter(RoutedEventArgs& args) {
  if (args.originalSource == static_cast<Object*>(this) && !args.IsHandled()) {
    UpdateSkinStatus(kSkinHover);
  }
  // Which cursor shows is the mouse element's, which is not here yet.
  UIElement::OnMouseEnter(args);
}

void FrameworkElement::OnMouseLeave(RoutedEventArgs& args) {
  if (args.originalSource == static_cast<Object*>(this) && !args.IsHandled()) {
    UpdateSkinStatus(kSkinNormal);
  }
  UIElement::OnMouseLeave(args);
}

void FrameworkElement::OnGotAnchor(RoutedEventArgs& args) {
  UIElement::OnGotAnchor(args);
  UpdateSkinStatus(kSkinAnchored);
}

void FrameworkElement::OnLostAnchor(RoutedEventArgs& args) {
  UIElement::OnLostAnchor(args);
  UpdateSkinStatus(kSkinNormal);
}

void FrameworkElement::OnGotKeyboardFocus(RoutedEventArgs& args) {
  const auto* change = dynamic_cast<const KeyboardFocusChangedEventArgs*>(&args);
  const bool isNewFocus = change != nullptr && change->newFocus == static_cast<InputElement*>(this);
  if (isNewFocus) {
    TellInputMethodState();
  }
  UIElement::OnGotKeyboardFocus(args);
  UpdateSkinStatus(kSkinFocused);
  if (isNewFocus && FocusManager::IsFocusScope(this)) {
    // A scope passes the focus on to the element it remembers, else to its
    // first focusable descendant.
    auto* remembered = dynamic_cast<InputElement*>(FocusManager::GetFocusedElement(this));
    if (remembered != nullptr && remembered != static_cast<InputElement*>(this)) {
      remembered->Focus();
    } else {
      MoveFocus(kFocusFirstDescendant);
    }
  }
}

void FrameworkElement::TellInputMethodState() {
  ToviInterface* host = ToviInterface::GetInstance();
  ThreadContext* context = ThreadContext::Get();
  if (host == nullptr || context == nullptr) {
    return;
  }
  // Only values the element carries are read, so no holder is made here.
  std::uint8_t state = 0;
  Yorb::Misc::Utf8String text;
  if (context->HasAttachedValue(*this, kInputMethodStatusName)) {
    if (context->GetAttachedValueAsString(*this, kInputMethodStatusName, text, kReadOwn)) {
      state = static_cast<std::uint8_t>(ParseInteger(text.GetBuffer()));
    }
  } else if (context->HasAttachedValue(*this, kInputMethodEnabledName)) {
    if (context->GetAttachedValueAsString(*this, kInputMethodEnabledName, text, kReadOwn)) {
      state = ParseBoolean(text.GetBuffer()) ? 1 : 0;
    }
  }
  host->SetInputMethodState(&state);
}

void FrameworkElement::OnLostKeyboardFocus(RoutedEventArgs& args) {
  UIElement::OnLostKeyboardFocus(args);
  UpdateSkinStatus(kSkinNormal);
}

void FrameworkElement::OnGotFocus(RoutedEventArgs& args) {
  if (args.originalSource == static_cast<Object*>(this)) {
    DependencyObject* scope = FocusManager::FindFocusScope(this);
    if (scope != nullptr && scope != this) {
      FocusManager::SetFocusedElement(scope, this);
    }
  }
  UIElement::OnGotFocus(args);
}

void FrameworkElement::OnPreviewMouseLeftButtonDown(RoutedEventArgs& args) {
  UIElement::OnPreviewMouseLeftButtonDown(args);
  if (!args.IsHandled() && args.originalSource == static_cast<Object*>(this)) {
    FocusOnClick();
  }
}

void FrameworkElement::OnPreviewMouseRightButtonDown(RoutedEventArgs& args) {
  UIElement::OnPreviewMouseRightButtonDown(args);
  if (!args.IsHandled() && args.originalSource == static_cast<Object*>(this)) {
    FocusOnClick();
  }
}

void FrameworkElement::FocusOnClick() {
  FocusNavigation::FocusOnClick(*this);
}

InputElement* FrameworkElement::PredictFocus(int request, bool wrap) {
  return FocusNavigation::PredictFocus(*this, request, wrap);
}

bool FrameworkElement::MoveFocus(int request, bool wrap) {
  InputElement* next = PredictFocus(request, wrap);
  return next != nullptr && next->Focus();
}

void FrameworkElement::OnIsEnabledChanged() {
  OnFocusabilityChanged();
  UpdateSkinStatus(GetToviSkinStatus());
}

void FrameworkElement::OnIsKeyboardFocusWithinChanged(bool) {
  pendingFocus_ = nullptr;
}

void FrameworkElement::OnFocusabilityChanged() {
  if (!IsFocused()) {
    return;
  }
  if (IsFocusable() && IsInputEnabled() && IsTabStop() && IsVisible()) {
    return;
  }
  // A window directly under the desktop's root does not pass its focus to
  // its own elements or its neighbours; the windows' remembered focus
  // decides.
  const bool topLevel =
      parent_ != nullptr && static_cast<InputElement*>(parent_) == InputElement::GetDesktopRoot();
  if (!topLevel && (MoveFocus(kFocusFirstDescendant) || MoveFocus(kFocusNextTab))) {
    return;
  }
  // Handing the anchor to the desktop's root when even this fails belongs
  // to the anchor element, which is not here yet.
  InputElement::RestoreFocus();
}

// --- commands ---

void FrameworkElement::OnExecuted(RoutedEventArgs& args) {
  UIElement::OnExecuted(args);
  // A stopped route runs no more of the element (a handler may have
  // destroyed it).
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (args.stop || args.IsHandled() || executed == nullptr || executed->command == nullptr) {
    return;
  }
  ElementCommand& command = *executed->command;
  const std::string_view name = command.GetCommandName();
  if (name == kFocusCommand) {
    if (args.source == static_cast<Object*>(this)) {
      Focus();
      args.handled = 1;
    }
  } else if (name == kMoveFocusCommand) {
    args.handled = 1;
    const std::int32_t request = command.GetFocusRequest();
    if (!MoveFocus(request, !command.IsNoWrap())) {
      command.ExecuteFollowUp(kNotMovedFocusCommand, request, *this);
    }
  } else if (name == kSetPropertyCommand) {
    args.handled = 1;
    const Yorb::Misc::Utf8String text = command.GetParameterText();
    const std::vector<std::string_view> parts =
        Split(std::string_view(text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())), "},;");
    if (parts.size() >= 2) {
      SetPropertyFromCommand(parts[0],
                             Yorb::Misc::Utf8String(parts[1].data(), static_cast<int>(parts[1].size())));
    }
  } else if (name == kGetPropertyCommand) {
    args.handled = 1;
    const Yorb::Misc::Utf8String text = command.GetParameterText();
    const std::vector<std::string_view> parts =
        Split(std::string_view(text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())), "},");
    if (parts.size() < 2) {
      return;
    }
    DependencyObject* target = FindNameByPath(parts[0], true, nullptr);
    Yorb::Misc::Utf8String value;
    if (target != nullptr && target->GetValueAsString(parts[1], value)) {
      // The value goes back to the caller through the parameter.
      command.SetParameterText(value);
    }
  }
}

bool FrameworkElement::SetPropertyFromCommand(std::string_view name, const Yorb::Misc::Utf8String& text) {
  // Attached names reach the registers (one of them executes commands by
  // name), so a command may only write the element's own properties.
  if (name.empty() || name.find('.') != std::string_view::npos) {
    return false;
  }
  const DependencyProperty* property = nullptr;
  if (FindProperty(name, property) == nullptr || property == nullptr) {
    return false;
  }
  // An object reference must name an object the thread has registered;
  // any other text would clear the reference rather than set one.
  const char* typeName = property->valueTypeName.load(std::memory_order_acquire);
  if (typeName != nullptr && std::string_view(typeName) == kReferenceTypeName && text.GetByteLength() != 0 &&
      text.GetByteAt(0) != '@' && ObjectFromText(text.GetBuffer()) == nullptr) {
    return false;
  }
  // The local level: read-only values refuse it.
  return SetValueFromString(*property, text, Local);
}

}  // namespace Tovi

#include "Application/Main/ToviInterface/AxisBindings.h"

#include <cmath>
#include <limits>
#include <utility>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/GestureTexts.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/KeyNames.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/Input/PadDevice.h"
#include "Component/source/Tovi/InputElement.h"

namespace Application::Main::ToviInterface {

using Tovi::Input::CommandParameter;
using Yorb::Misc::Utf8String;

namespace {

constexpr std::int32_t kAxisStep = 100;
constexpr std::uint32_t kPadButtonMask = 0xFFFF;
constexpr std::uint32_t kPadAxisMask = Tovi::Input::kPadAxisL | Tovi::Input::kPadAxisR;

bool IsAxisName(const Utf8String& name, const char* expected) {
  return Tovi::EqualsNoCase(name.GetBuffer(), expected);
}

// Every flag whose name occurs anywhere in the text, ignoring case.
struct AxisFlagName {
  const char* name;
  std::uint32_t flag;
};

template <std::size_t N>
std::uint32_t FindAxisFlagNames(const char* text, const AxisFlagName (&table)[N]) {
  std::uint32_t flags = 0;
  for (const AxisFlagName& row : table) {
    if (Tovi::FindNoCase(text, row.name) != nullptr) {
      flags |= row.flag;
    }
  }
  return flags;
}

constexpr AxisFlagName kAxisMouseButtonNames[] = {{"Left", 1}, {"Middle", 2}, {"Right", 4}};

// The button an axis mouse action holds: left, middle and right click only.
std::uint32_t ButtonOfAction(std::uint8_t action) {
  switch (action) {
    case 0:
      return Tovi::Input::kMouseButtonLeft;
    case 2:
      return Tovi::Input::kMouseButtonMiddle;
    case 5:
      return Tovi::Input::kMouseButtonRight;
    default:
      return 0;
  }
}

void SetVector(CommandParameter& parameter, std::int32_t x, std::int32_t y) {
  parameter.kind = CommandParameter::kKindTwoIntegers;
  parameter.value1 = x;
  parameter.value2 = y;
}

// The drag component from the press point to the cursor: the difference in
// double precision, then as a float, truncated and held.
std::int32_t DragComponent(float press, float current) {
  const auto difference = static_cast<float>(static_cast<double>(press) - static_cast<double>(current));
  return -ClampAxis(difference);
}

// Sets the key field named by `name` to the key of `value`; false for
// another attribute or an empty value (the toolkit's handling then reads it).
template <std::size_t N>
bool ReadKeyAttribute(const Utf8String& name, const Utf8String& value, const char* const (&names)[N],
                      std::array<std::int32_t, N>& keys) {
  if (value.IsEmpty()) {
    return false;
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (IsAxisName(name, names[i])) {
      keys[i] = Tovi::Input::KeyCodeFromName(value.GetBuffer());
      return true;
    }
  }
  return false;
}

constexpr const char* kKeyAxisAttributeNames[] = {"UpKey", "DownKey", "LeftKey", "RightKey"};
constexpr const char* kAxisKeyAttributeNames[] = {"UpKey1", "DownKey1", "LeftKey1", "RightKey1",
                                                  "UpKey2", "DownKey2", "LeftKey2", "RightKey2"};

// The binding flags of the element with the polled (global) flag as asked.
std::uint32_t AxisBindingFlags(const Tovi::Markup::InputBindingMarkupObject& markup, bool polled,
                               bool showAnchor) {
  const bool handledToo = (markup.GetBindingFlags() & Tovi::Input::InputBinding::kFlagHandledEventsToo) != 0;
  const bool anchor =
      showAnchor && (markup.GetBindingFlags() & Tovi::Input::InputBinding::kFlagShowAnchor) != 0;
  return Tovi::Input::InputBinding::MakeFlags(handledToo, anchor, polled);
}

template <class Binding, class Gesture>
std::unique_ptr<Tovi::Input::InputBinding> MakeAxisBinding(
    Tovi::Input::RoutedCommand* command, std::unique_ptr<Gesture> gesture,
    const Tovi::Markup::InputBindingMarkupObject& markup, std::uint32_t flags) {
  auto binding = std::make_unique<Binding>(command, gesture.get(), markup.GetParameter(),
                                           markup.GetCommandTarget(), flags);
  static_cast<void>(gesture.release());
  return binding;
}

}  // namespace

std::int32_t ClampAxis(float value) {
  if (std::isnan(value)) {
    return 0;
  }
  const float truncated = std::trunc(value);
  if (truncated <= -static_cast<float>(kAxisStep)) {
    return -kAxisStep;
  }
  if (truncated >= static_cast<float>(kAxisStep)) {
    return kAxisStep;
  }
  return static_cast<std::int32_t>(truncated);
}

TalmereKeyAxisGesture::TalmereKeyAxisGesture(std::int32_t up, std::int32_t down, std::int32_t left,
                                             std::int32_t right, bool isUp)
    : keys_{up, down, left, right}, isUp_(isUp) {}

bool TalmereKeyAxisGesture::MatchesKey(Tovi::InputElement* /*sender*/, CommandParameter& parameter,
                                       Tovi::Input::KeyEventArgs& args) {
  if (args.isRepeat) {
    return false;
  }
  bool ours = false;
  for (const std::int32_t key : keys_) {
    ours = ours || (key != 0 && key == args.key);
  }
  if (!ours) {
    return false;
  }
  parameter = CommandParameter{};
  parameter.kind = CommandParameter::kKindTwoIntegers;
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (isUp_) {
    if (args.kind == Tovi::Input::KeyEventArgs::Kind::kPress) {
      return false;
    }
  } else {
    const Tovi::Input::KeyboardDevice& keyboard = Tovi::Input::KeyboardDevice::GetCurrent();
    const auto held = [&keyboard](std::int32_t key) { return key != 0 && keyboard.IsKeyDown(key); };
    y += held(keys_[0]) ? -kAxisStep : 0;
    y += held(keys_[1]) ? kAxisStep : 0;
    x += held(keys_[2]) ? -kAxisStep : 0;
    x += held(keys_[3]) ? kAxisStep : 0;
  }
  SetVector(parameter, x, y);
  return Tovi::Input::GetKeyboardModifiers() == 0 || (x == 0 && y == 0);
}

TalmereMouseAxisGesture::TalmereMouseAxisGesture(std::uint8_t action, std::uint32_t modifiers)
    : action_(action), modifiers_(modifiers) {}

bool TalmereMouseAxisGesture::MatchesMouse(Tovi::InputElement* /*sender*/, CommandParameter& parameter,
                                           Tovi::Input::MouseInputEventArgs& args) {
  const std::uint32_t button = ButtonOfAction(action_);
  const bool held =
      Tovi::Input::GetKeyboardModifiers() == modifiers_ && button != 0 && (args.buttons & button) != 0;
  if (!dragging_) {
    if (held) {
      dragging_ = true;
      pressX_ = args.cursorX;
      pressY_ = args.cursorY;
    }
    return false;
  }
  parameter = CommandParameter{};
  if (held) {
    SetVector(parameter, DragComponent(pressX_, args.cursorX), DragComponent(pressY_, args.cursorY));
  } else {
    dragging_ = false;
    SetVector(parameter, 0, 0);
  }
  return true;
}

TalmereAxisGesture::TalmereAxisGesture(std::uint32_t padAxis, std::uint32_t padShift,
                                       std::uint32_t mouseButton, const std::array<std::int32_t, 8>& keys,
                                       std::uint32_t modifiers)
    : padAxis_(padAxis), padShift_(padShift), mouseButton_(mouseButton), keys_(keys), modifiers_(modifiers) {}

bool TalmereAxisBinding::Poll(const Tovi::Input::MouseDevice* mouse,
                              const Tovi::Input::KeyboardDevice& keyboard,
                              const Tovi::Input::PadDevice* pad) {
  auto* gesture = dynamic_cast<TalmereAxisGesture*>(GetGesture());
  if (gesture == nullptr) {
    return false;
  }
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (pad != nullptr &&
      (gesture->GetPadShift() == 0 || (pad->GetButtonState() & gesture->GetPadShift()) != 0)) {
    if (gesture->GetPadAxis() == Tovi::Input::kPadAxisL) {
      x = pad->GetAxisLX();
      y = pad->GetAxisLY();
    } else if (gesture->GetPadAxis() == Tovi::Input::kPadAxisR) {
      x = pad->GetAxisRX();
      y = pad->GetAxisRY();
    }
  }
  if (x == 0 && y == 0 && mouse != nullptr && gesture->GetMouseButton() != 0) {
    const Tovi::Point position = mouse->GetDesktopPosition();
    if (mouse->GetButtonFlags(gesture->GetMouseButton()) != 0) {
      x = DragComponent(lastX_, position.x);
      y = DragComponent(lastY_, position.y);
    } else {
      lastX_ = position.x;
      lastY_ = position.y;
    }
  }
  if (x == 0 && y == 0 && !Tovi::Input::Keyboard::IsTextEntryActive() &&
      keyboard.GetModifiers() == gesture->GetModifiers()) {
    const std::array<std::int32_t, 8>& keys = gesture->GetKeys();
    const auto held = [&keyboard, &keys](std::size_t side) {
      return (keys[side] != 0 && keyboard.IsKeyDown(keys[side])) ||
             (keys[side + 4] != 0 && keyboard.IsKeyDown(keys[side + 4]));
    };
    y += held(0) ? -kAxisStep : 0;
    y += held(1) ? kAxisStep : 0;
    x += held(2) ? -kAxisStep : 0;
    x += held(3) ? kAxisStep : 0;
  }
  CommandParameter parameter = GetParameter();
  parameter.value1 = x;
  parameter.value2 = y;
  if (parameter.kind != CommandParameter::kKindThreeIntegers) {
    parameter.kind = CommandParameter::kKindTwoIntegers;
  }
  SetParameter(parameter);
  if (Tovi::Input::RoutedCommand* command = GetCommand(); command != nullptr) {
    if (Tovi::InputElement* target = GetCommandTarget(); target != nullptr) {
      Tovi::Input::ElementCommandTarget commandTarget(*target);
      command->Execute(parameter, &commandTarget, nullptr);
    } else {
      command->Execute(parameter, nullptr, nullptr);
    }
  }
  return false;
}

bool TalmereAxisBinding::TranslateGlobalInput(Tovi::InputElement* /*sender*/, Tovi::RoutedEventArgs& /*args*/,
                                              CommandParameter& /*parameter*/) {
  return Poll(Tovi::Input::Mouse::GetMouseDevice(), Tovi::Input::KeyboardDevice::GetCurrent(), nullptr);
}

bool KeyAxisBinding::SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                                  const Utf8String& value) {
  if (ReadKeyAttribute(name, value, kKeyAxisAttributeNames, keys_)) {
    return true;
  }
  return InputBindingMarkupObject::SetAttribute(node, name, value);
}

std::unique_ptr<Tovi::Input::InputBinding> KeyAxisBinding::CreateBinding() {
  Tovi::Input::RoutedCommand* command = ResolveCommand();
  if (command == nullptr || GetCommandName().IsEmpty() ||
      (keys_[0] == 0 && keys_[1] == 0 && keys_[2] == 0 && keys_[3] == 0)) {
    return nullptr;
  }
  auto gesture = std::make_unique<TalmereKeyAxisGesture>(keys_[0], keys_[1], keys_[2], keys_[3], IsUp());
  return MakeAxisBinding<TalmereKeyAxisBinding>(command, std::move(gesture), *this,
                                                AxisBindingFlags(*this, true, true));
}

bool MouseAxisBinding::SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                                    const Utf8String& value) {
  if (!value.IsEmpty() && IsAxisName(name, "MouseAction")) {
    if (const auto action = Tovi::Input::ParseMouseAction(value.GetBuffer())) {
      action_ = static_cast<std::uint8_t>(*action);
    }
    return true;
  }
  return InputBindingMarkupObject::SetAttribute(node, name, value);
}

std::unique_ptr<Tovi::Input::InputBinding> MouseAxisBinding::CreateBinding() {
  Tovi::Input::RoutedCommand* command = ResolveCommand();
  if (action_ == kMouseAxisNoAction || command == nullptr || GetCommandName().IsEmpty()) {
    return nullptr;
  }
  auto gesture = std::make_unique<TalmereMouseAxisGesture>(action_, GetModifiers());
  return MakeAxisBinding<TalmereMouseAxisBinding>(command, std::move(gesture), *this,
                                                  AxisBindingFlags(*this, false, false));
}

bool AxisBinding::SetAttribute(const Component::Xml::DOM_Node& node, const Utf8String& name,
                               const Utf8String& value) {
  if (ReadKeyAttribute(name, value, kAxisKeyAttributeNames, keys_)) {
    return true;
  }
  if (!value.IsEmpty()) {
    if (IsAxisName(name, "PadAxis")) {
      padAxis_ = Tovi::Input::FindPadActionNames(value.GetBuffer()) & kPadAxisMask;
      return true;
    }
    if (IsAxisName(name, "PadShift")) {
      padShift_ = Tovi::Input::FindPadActionNames(value.GetBuffer()) & kPadButtonMask;
      return true;
    }
    if (IsAxisName(name, "MouseButton")) {
      mouseButton_ = FindAxisFlagNames(value.GetBuffer(), kAxisMouseButtonNames);
      return true;
    }
  }
  return InputBindingMarkupObject::SetAttribute(node, name, value);
}

std::unique_ptr<Tovi::Input::InputBinding> AxisBinding::CreateBinding() {
  Tovi::Input::RoutedCommand* command = ResolveCommand();
  if (command == nullptr || GetCommandName().IsEmpty()) {
    return nullptr;
  }
  auto gesture =
      std::make_unique<TalmereAxisGesture>(padAxis_, padShift_, mouseButton_, keys_, GetModifiers());
  return MakeAxisBinding<TalmereAxisBinding>(command, std::move(gesture), *this,
                                             AxisBindingFlags(*this, true, true));
}

bool TalmereInputBindingsMarkupObject::CreateChild(const Component::Xml::DOM_Node& node,
                                                   const Utf8String& tag) {
  std::unique_ptr<Tovi::Markup::InputBindingMarkupObject> binding;
  if (IsAxisName(tag, "KeyAxisBinding")) {
    binding = std::make_unique<KeyAxisBinding>(*this);
  } else if (IsAxisName(tag, "MouseAxisBinding")) {
    binding = std::make_unique<MouseAxisBinding>(*this);
  } else if (IsAxisName(tag, "AxisBinding")) {
    binding = std::make_unique<AxisBinding>(*this);
  } else {
    return InputBindingsMarkupObject::CreateChild(node, tag);
  }
  binding->ProcessChildren(node);
  AddBinding(*binding);
  return true;
}

}  // namespace Application::Main::ToviInterface

#include "Application/Main/ToviInterface/TalmereKeyboardDevice.h"

#include "Application/Main/ToviInterface/DeviceEvents.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/ProcessInputBindings.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::ToviInterface {

namespace {

// Key codes past the virtual-key codes that keep their number: the two
// lock keys and the six left/right modifier keys.
constexpr std::int32_t kFirstMovedCode = 128;
constexpr std::int32_t kNumLockCode = 128;
constexpr std::int32_t kScrollLockCode = 129;
constexpr std::int32_t kFirstSideModifierCode = 138;
constexpr std::int32_t kLastSideModifierCode = 143;
constexpr std::int32_t kNumLockKey = 144;
constexpr std::int32_t kScrollLockKey = 145;
constexpr std::int32_t kFirstSideModifierKey = 160;

}  // namespace

TalmereKeyboardDevice::TalmereKeyboardDevice(Tovi::InputElement* target) : target_(target) {}

std::int32_t TalmereKeyboardDevice::VirtualKeyOf(std::int32_t keyCode) {
  if (keyCode >= 0 && keyCode < kFirstMovedCode) {
    return keyCode;
  }
  if (keyCode == kNumLockCode) {
    return kNumLockKey;
  }
  if (keyCode == kScrollLockCode) {
    return kScrollLockKey;
  }
  if (keyCode >= kFirstSideModifierCode && keyCode <= kLastSideModifierCode) {
    return keyCode - kFirstSideModifierCode + kFirstSideModifierKey;
  }
  return -1;
}

Yorb::Misc::Utf8String TalmereKeyboardDevice::TextOfCharacter(std::uint32_t character) {
  char bytes[sizeof character] = {};
  int length = 0;
  bool started = false;
  for (std::size_t i = 0; i < sizeof character; ++i) {
    const auto byte = static_cast<char>((character >> (8 * i)) & 0xFF);
    if (byte == 0) {
      if (started) {
        break;
      }
      continue;
    }
    started = true;
    bytes[length++] = byte;
  }
  return Yorb::Misc::Utf8String(bytes, length);
}

bool TalmereKeyboardDevice::IsKeyDown(std::int32_t key) const {
  const std::int32_t code = key >= 0 ? Yorb::Input::KeyCodeOf(static_cast<std::uint32_t>(key)) : -1;
  return code >= 0 && (keys_[static_cast<std::size_t>(code)] & Yorb::Input::kKeyHeld) != 0;
}

bool TalmereKeyboardDevice::Update(Yorb::Input::KeyboardState& state, std::uint32_t time) {
  Tovi::RoutedEventArgs args;
  Tovi::Input::CommandParameter parameter;
  return Update(state, time, target_, args, parameter);
}

bool TalmereKeyboardDevice::Update(Yorb::Input::KeyboardState& state, std::uint32_t /*time*/,
                                   Tovi::InputElement* sender, Tovi::RoutedEventArgs& args,
                                   Tovi::Input::CommandParameter& parameter) {
  held_ = released_ = repeat_ = 0;
  text_.Clear();
  // A copy of the words, not the caller's state: the device answers
  // IsKeyDown until the next update, whatever becomes of that state.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    keys_[i] = state.keys[i];
  }
  bool consumed = false;
  bool delivered = false;
  // What the consuming step left in its parameter; the caller's parameter
  // gets it at the end, so a step that took nothing never leaves a value
  // there.
  Tovi::Input::CommandParameter taken;
  for (;;) {
    const Yorb::Input::KeyEvent event = state.NextEvent(true);
    if (event.kind == Yorb::Input::KeyEvent::kNone) {
      break;
    }
    delivered = true;
    Tovi::Input::CommandParameter filled = parameter;
    const bool step = event.kind == Yorb::Input::KeyEvent::kCharacter
                          ? DeliverCharacter(event, sender, filled)
                          : DeliverKey(event, sender, filled);
    if (step) {
      consumed = true;
      taken = filled;
    }
  }
  if (!delivered) {
    // A poll without input still gives the bindings their step.
    Tovi::Input::CommandParameter filled = parameter;
    if (Tovi::Input::ProcessInputBindings(sender, args, filled)) {
      consumed = true;
      taken = filled;
    }
  }
  args.handled = consumed ? 1 : 0;
  parameter = consumed ? taken : Tovi::Input::CommandParameter{};
  return consumed;
}

bool TalmereKeyboardDevice::DeliverCharacter(const Yorb::Input::KeyEvent& event, Tovi::InputElement* sender,
                                             Tovi::Input::CommandParameter& parameter) {
  text_ = TextOfCharacter(event.character);
  Tovi::Input::TextInputEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::TextComposition), text_);
  const bool consumed = Tovi::Input::ProcessInputBindings(sender, args, parameter);
  RaiseDeviceEvent(target_, args, consumed);
  return consumed;
}

bool TalmereKeyboardDevice::DeliverKey(const Yorb::Input::KeyEvent& event, Tovi::InputElement* sender,
                                       Tovi::Input::CommandParameter& parameter) {
  const std::uint32_t word = keys_[event.key < keys_.size() ? event.key : 0];
  held_ = word & Yorb::Input::kKeyHeld;
  released_ = word & Yorb::Input::kKeyReleased;
  repeat_ = word & Yorb::Input::kKeyRepeat;
  const std::int32_t key = VirtualKeyOf(event.key);
  const bool down = event.kind == Yorb::Input::KeyEvent::kDown;
  const bool repeated = down && key == lastDownKey_;
  lastDownKey_ = down ? key : -1;
  Tovi::Input::KeyEventArgs args(
      Tovi::RoutedEvents::Get(Tovi::RoutedEventId::RawKeyInput), key,
      down ? Tovi::Input::KeyEventArgs::Kind::kPress : Tovi::Input::KeyEventArgs::Kind::kRelease, repeated);
  const bool consumed = Tovi::Input::ProcessInputBindings(sender, args, parameter);
  RaiseDeviceEvent(target_, args, consumed);
  return consumed;
}

}  // namespace Application::Main::ToviInterface

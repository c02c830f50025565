#include "yorb/Input/KeyboardDevice.h"

#include "platform/Shell/Message.h"

namespace Yorb::Input {

namespace {

constexpr Platform::UINT_PTR kKeyboardSubclassId = 0;

}  // namespace

KeyboardDevice::KeyboardDevice(const ApplicationWindowInfo* info) : RepeatCounter(kKeyCount), info_(info) {}

KeyboardDevice::~KeyboardDevice() {
  Finalize();
}

KeyboardState& KeyboardDevice::SharedState() {
  static KeyboardState state;
  return state;
}

bool KeyboardDevice::Initialize() {
  if (info_ != nullptr && !hooked_)
    hooked_ = Platform::SetWindowSubclass(info_->window, &Hook, kKeyboardSubclassId, 0) != Platform::FALSE;
  return true;
}

void KeyboardDevice::Update() {
  ApplyToStates(SharedState().keys, kKeyHeld, kKeyRepeat);
}

void KeyboardDevice::Finalize() {
  if (hooked_ && info_ != nullptr) Platform::RemoveWindowSubclass(info_->window, &Hook, kKeyboardSubclassId);
  hooked_ = false;
}

KeyboardState* KeyboardDevice::GetState() {
  return &SharedState();
}

void KeyboardDevice::Clear() {
  SharedState().Clear();
}

void KeyboardDevice::HandleMessage(Platform::UINT message, Platform::WPARAM wParam) {
  KeyboardState& state = SharedState();
  switch (message) {
    case Platform::WM_KEYDOWN:
    case Platform::WM_SYSKEYDOWN: {
      const std::int32_t key = KeyCodeOf(static_cast<std::uint32_t>(wParam));
      if (key == kNoKeyCode) return;
      state.keys[key] |= kKeyHeld | kKeyPressed;
      state.events.push_back({KeyEvent::kDown, static_cast<std::uint8_t>(key), 0});
      state.changed = true;
      return;
    }
    case Platform::WM_KEYUP:
    case Platform::WM_SYSKEYUP: {
      const std::int32_t key = KeyCodeOf(static_cast<std::uint32_t>(wParam));
      if (key == kNoKeyCode) return;
      state.keys[key] = (state.keys[key] & ~kKeyHeld) | kKeyReleased;
      state.events.push_back({KeyEvent::kUp, static_cast<std::uint8_t>(key), 0});
      return;
    }
    case Platform::WM_CHAR:
      state.events.push_back(
          {KeyEvent::kCharacter, 0, CharacterOfUnit(static_cast<char16_t>(wParam & 0xFFFF))});
      state.changed = true;
      return;
    default:
      return;
  }
}

Platform::LRESULT KeyboardDevice::Hook(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                       Platform::LPARAM lParam, Platform::UINT_PTR, std::uintptr_t) {
  HandleMessage(message, wParam);
  return Platform::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace Yorb::Input

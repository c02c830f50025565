// Window messages into the keyboard and mouse devices: any bytes, three at a
// time, as a message (one of the key, character, button and wheel messages
// the hooks read, or another) with a 16-bit wParam; every fourth message the
// devices are polled and cleared as the main tick does.
//
// Checked: no key word carries bits beyond the four known ones, a key whose
// held bit is set was pressed at some point, the events hold only the three
// kinds, the wheel remainder stays within one notch, and button sets stay
// within the three buttons.

#include <cstdint>
#include <cstdlib>

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "yorb/Input/KeyboardDevice.h"
#include "yorb/Input/MouseDevice.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

Platform::LRESULT Plain(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                        Platform::LPARAM lParam) {
  return Platform::DefWindowProcA(window, message, wParam, lParam);
}

constexpr Platform::UINT kMessages[] = {
    Platform::WM_KEYDOWN,     Platform::WM_KEYUP,     Platform::WM_SYSKEYDOWN,
    Platform::WM_SYSKEYUP,    Platform::WM_CHAR,      Platform::WM_DEADCHAR,
    Platform::WM_LBUTTONDOWN, Platform::WM_LBUTTONUP, Platform::WM_LBUTTONDBLCLK,
    Platform::WM_MBUTTONDOWN, Platform::WM_MBUTTONUP, Platform::WM_MBUTTONDBLCLK,
    Platform::WM_RBUTTONDOWN, Platform::WM_RBUTTONUP, Platform::WM_RBUTTONDBLCLK,
    Platform::WM_MOUSEWHEEL,  Platform::WM_MOUSEMOVE, Platform::WM_ACTIVATE,
};
constexpr std::uint32_t kKnownKeyBits =
    Yorb::Input::kKeyHeld | Yorb::Input::kKeyPressed | Yorb::Input::kKeyReleased | Yorb::Input::kKeyRepeat;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Platform::HWND window = [] {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Plain;
    windowClass.lpszClassName = "InputFuzzWindow";
    Platform::RegisterClassExA(&windowClass);
    Platform::HWND made =
        Platform::CreateWindowExA(0, "InputFuzzWindow", "input", Platform::WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                  240, nullptr, nullptr, nullptr, nullptr);
    Platform::ShowWindow(made, Platform::SW_SHOW);
    return made;
  }();
  Platform::SetActiveWindow(window);
  Yorb::Input::ApplicationWindowInfo info;
  info.window = window;
  Yorb::Input::KeyboardDevice keyboard(&info);
  Yorb::Input::MouseDevice mouse(&info);
  keyboard.Initialize();
  mouse.Initialize();
  Yorb::Input::KeyboardDevice::SharedState() = Yorb::Input::KeyboardState{};
  Yorb::Input::MouseDevice::SharedState() = Yorb::Input::MouseState{};
  bool everPressed[Yorb::Input::kKeyCount] = {};
  for (std::size_t i = 0; i + 3 <= size; i += 3) {
    const Platform::UINT message = kMessages[data[i] % (sizeof kMessages / sizeof kMessages[0])];
    const Platform::WPARAM low = static_cast<Platform::WPARAM>(data[i + 1] | (data[i + 2] << 8));
    const Platform::WPARAM wParam = message == Platform::WM_MOUSEWHEEL ? low << 16 : low;
    Platform::SendMessageA(window, message, wParam, 0);
    const Yorb::Input::KeyboardState& keys = *keyboard.GetState();
    for (std::int32_t k = 0; k < Yorb::Input::kKeyCount; ++k) {
      if ((keys.keys[k] & Yorb::Input::kKeyPressed) != 0) everPressed[k] = true;
      Check((keys.keys[k] & ~kKnownKeyBits) == 0);
      Check((keys.keys[k] & Yorb::Input::kKeyHeld) == 0 || everPressed[k]);
    }
    for (const Yorb::Input::KeyEvent& event : keys.events)
      Check(event.kind == Yorb::Input::KeyEvent::kDown || event.kind == Yorb::Input::KeyEvent::kUp ||
            event.kind == Yorb::Input::KeyEvent::kCharacter);
    Check(std::abs(Yorb::Input::MouseDevice::GetWheelRemainder()) < Yorb::Input::kWheelDelta);
    const Yorb::Input::MouseState& buttons = *mouse.GetState();
    Check(((buttons.held | buttons.pressed | buttons.released | buttons.doubleClicked) & ~7) == 0);
    if ((i / 3) % 4 == 3) {
      keyboard.Update();
      mouse.Update();
      keyboard.Clear();
      mouse.Clear();
    }
  }
  keyboard.Finalize();
  mouse.Finalize();
  return 0;
}

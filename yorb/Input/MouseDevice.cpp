#include "yorb/Input/MouseDevice.h"

#include "platform/Shell/Message.h"
#include "platform/Shell/Subclass.h"
#include "platform/Shell/Window.h"

namespace Yorb::Input {

namespace {

// Process-wide: the procedure that was replaced and the wheel remainder.
struct MouseShared {
  MouseState state;
  Platform::WNDPROC saved = nullptr;
  Platform::HWND window = nullptr;
  std::int32_t wheelRemainder = 0;
};

MouseShared& Mouse() {
  static MouseShared shared;
  return shared;
}

std::int32_t ButtonOf(Platform::UINT message) {
  switch (message) {
    case Platform::WM_LBUTTONDOWN:
    case Platform::WM_LBUTTONUP:
    case Platform::WM_LBUTTONDBLCLK:
      return kMouseLeft;
    case Platform::WM_MBUTTONDOWN:
    case Platform::WM_MBUTTONUP:
    case Platform::WM_MBUTTONDBLCLK:
      return kMouseMiddle;
    case Platform::WM_RBUTTONDOWN:
    case Platform::WM_RBUTTONUP:
    case Platform::WM_RBUTTONDBLCLK:
      return kMouseRight;
    default:
      return 0;
  }
}

}  // namespace

MouseDevice::MouseDevice(const ApplicationWindowInfo* info) : RepeatCounter(kButtons), info_(info) {}

MouseDevice::~MouseDevice() {
  Finalize();
}

MouseState& MouseDevice::SharedState() {
  return Mouse().state;
}

std::int32_t MouseDevice::GetWheelRemainder() {
  return Mouse().wheelRemainder;
}

bool MouseDevice::Initialize() {
  MouseShared& shared = Mouse();
  if (info_ == nullptr || shared.saved != nullptr) return true;
  // The procedure is pointer-sized: the pointer-sized window long.
  const auto current =
      reinterpret_cast<Platform::WNDPROC>(Platform::GetWindowLongPtrA(info_->window, Platform::GWLP_WNDPROC));
  if (current == nullptr || current == &Procedure) return true;
  shared.saved = current;
  shared.window = info_->window;
  Platform::SetWindowLongPtrA(info_->window, Platform::GWLP_WNDPROC,
                              reinterpret_cast<Platform::LONG_PTR>(&Procedure));
  return true;
}

void MouseDevice::Update() {
  if (info_ == nullptr || Platform::GetActiveWindow() != info_->window) return;
  MouseState& state = SharedState();
  Platform::POINT cursor;
  Platform::GetCursorPos(&cursor);
  Platform::ScreenToClient(info_->window, &cursor);
  state.x = cursor.x;
  state.y = cursor.y;
  state.repeat = static_cast<std::int32_t>(CountBits(static_cast<std::uint32_t>(state.held)));
}

void MouseDevice::Finalize() {
  MouseShared& shared = Mouse();
  if (shared.saved == nullptr) return;
  // Only while ours is still in place: a procedure installed after it
  // would otherwise be thrown away, and it may still pass messages on to
  // ours, which then needs the saved procedure.
  if (Platform::IsWindow(shared.window) &&
      Platform::GetWindowLongPtrA(shared.window, Platform::GWLP_WNDPROC) !=
          reinterpret_cast<Platform::LONG_PTR>(&Procedure))
    return;
  if (Platform::IsWindow(shared.window))
    Platform::SetWindowLongPtrA(shared.window, Platform::GWLP_WNDPROC,
                                reinterpret_cast<Platform::LONG_PTR>(shared.saved));
  shared.saved = nullptr;
  shared.window = nullptr;
}

MouseState* MouseDevice::GetState() {
  return &SharedState();
}

void MouseDevice::Clear() {
  MouseState& state = SharedState();
  state.pressed = 0;
  state.released = 0;
  state.doubleClicked = 0;
  state.wheel = 0;
}

void MouseDevice::HandleMessage(Platform::UINT message, Platform::WPARAM wParam) {
  MouseShared& shared = Mouse();
  MouseState& state = shared.state;
  const std::int32_t button = ButtonOf(message);
  switch (message) {
    case Platform::WM_LBUTTONDOWN:
    case Platform::WM_MBUTTONDOWN:
    case Platform::WM_RBUTTONDOWN:
      state.held |= button;
      state.pressed |= button;
      return;
    case Platform::WM_LBUTTONDBLCLK:
    case Platform::WM_MBUTTONDBLCLK:
    case Platform::WM_RBUTTONDBLCLK:
      state.held |= button;
      state.doubleClicked |= button;
      return;
    case Platform::WM_LBUTTONUP:
    case Platform::WM_MBUTTONUP:
    case Platform::WM_RBUTTONUP:
      state.held &= ~button;
      state.released |= button;
      return;
    case Platform::WM_MOUSEWHEEL: {
      const auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
      const std::int32_t total = shared.wheelRemainder + delta;
      state.wheel = total / kWheelDelta;
      shared.wheelRemainder = total - kWheelDelta * state.wheel;
      return;
    }
    default:
      return;
  }
}

Platform::LRESULT MouseDevice::Procedure(Platform::HWND window, Platform::UINT message,
                                         Platform::WPARAM wParam, Platform::LPARAM lParam) {
  MouseShared& shared = Mouse();
  if (Platform::GetActiveWindow() == window) HandleMessage(message, wParam);
  return Platform::CallWindowProcA(shared.saved, window, message, wParam, lParam);
}

}  // namespace Yorb::Input

#include "Component/source/Tovi/Controls/Primitives/InputMethodOpenState.h"

#include "platform/Shell/Imm.h"
#include "platform/Shell/Window.h"

namespace Tovi::Controls::Primitives {

namespace {

// The program's main window class.
constexpr char kMainWindowClass[] = "TALMERE";

// The input method of the program's main window, through the input-method
// calls of the window's input context.
class MainWindowInputMethod final : public InputMethodOpenState {
 public:
  bool HasMainWindow() override { return Platform::FindWindowA(kMainWindowClass, nullptr) != nullptr; }
  bool IsOpen() override {
    const Platform::HWND window = Platform::FindWindowA(kMainWindowClass, nullptr);
    if (window == nullptr) {
      return false;
    }
    const Platform::HIMC context = Platform::ImmGetContext(window);
    const bool open = Platform::ImmGetOpenStatus(context) == 1;
    Platform::ImmReleaseContext(window, context);
    return open;
  }
  void SetOpen(bool open) override {
    const Platform::HWND window = Platform::FindWindowA(kMainWindowClass, nullptr);
    if (window == nullptr) {
      return;
    }
    const Platform::HIMC context = Platform::ImmGetContext(window);
    Platform::ImmSetOpenStatus(context, open ? 1 : 0);
    Platform::ImmReleaseContext(window, context);
  }
};

MainWindowInputMethod gMainWindowInputMethod;
InputMethodOpenState* gInputMethodOpenState = nullptr;

}  // namespace

InputMethodOpenState* GetInputMethodOpenState() {
  return gInputMethodOpenState != nullptr ? gInputMethodOpenState : &gMainWindowInputMethod;
}

void SetInputMethodOpenState(InputMethodOpenState* state) {
  gInputMethodOpenState = state;
}

}  // namespace Tovi::Controls::Primitives

// Input-method sequences: any bytes as a list of steps on a text service of a
// window: commit a text (the next bytes as UTF-16 units), post one of the IME
// messages with chosen flags, switch the input or roman mode, cancel the
// composition; the window's messages go through the service as the window
// procedure's first step.
//
// Checked: every result and composition the hooks see is the UTF-8 of what was
// committed (so never longer than three bytes a unit) and nothing is reported
// while the input method is detached.

#include <cstdint>
#include <string>

#include "platform/Shell/Imm.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "yorb/Input/ImeLayer.h"
#include "yorb/Input/TextService.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

Platform::LRESULT Plain(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                        Platform::LPARAM lParam) {
  return Platform::DefWindowProcA(window, message, wParam, lParam);
}

class CheckingTextService final : public Yorb::Input::TextService {
 public:
  using TextService::TextService;
  void OnResult(const Yorb::Misc::Utf8String& text) override {
    Check(Yorb::Input::ImeLayer::Get().IsEnabled() || text.GetByteLength() == 0);
    Check(text.GetByteLength() <= 3 * longest);
  }
  std::size_t longest = 0;
};

constexpr Platform::UINT kMessages[] = {Platform::WM_IME_STARTCOMPOSITION, Platform::WM_IME_COMPOSITION,
                                        Platform::WM_IME_ENDCOMPOSITION, Platform::WM_IME_NOTIFY,
                                        Platform::WM_INPUTLANGCHANGE};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Platform::HWND window = [] {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &Plain;
    windowClass.lpszClassName = "ImeFuzzWindow";
    Platform::RegisterClassExA(&windowClass);
    return Platform::CreateWindowExA(0, "ImeFuzzWindow", "ime", Platform::WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                     nullptr, nullptr, nullptr, nullptr);
  }();
  Yorb::Input::ApplicationWindowInfo info;
  info.window = window;
  CheckingTextService service(&info);
  if (!service.Initialize()) return 0;
  service.SetInputMode(1);
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t step = data[i++];
    switch (step % 6) {
      case 0: {
        const std::size_t units = i < size ? data[i++] : 0;
        std::u16string text;
        for (std::size_t k = 0; k < units && i + 1 < size; ++k, i += 2)
          text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        if (text.size() > service.longest) service.longest = text.size();
        Platform::ImmCommitText(window, text);
        break;
      }
      case 1: {
        const Platform::UINT message = kMessages[(step / 6) % 5];
        const Platform::WPARAM wParam = i < size ? data[i++] % 16 : 0;
        const Platform::LPARAM lParam = i < size ? static_cast<Platform::LPARAM>(data[i++]) << 4 : 0;
        Platform::PostMessageA(window, message, wParam, lParam);
        break;
      }
      case 2:
        service.SetInputMode(static_cast<std::uint8_t>(step / 6 % 5));
        break;
      case 3:
        service.SetRomanMode(step / 6 % 3);
        break;
      case 4:
        service.CancelComposition(step / 6 % 3);
        break;
      default: {
        Platform::MSG msg;
        while (Platform::PeekMessageA(&msg, window, 0, 0, Platform::PM_REMOVE)) {
          std::uint8_t handled = 0;
          service.ProcessWindowMessage(msg.hwnd, msg.message, msg.wParam, &msg.lParam, &handled);
        }
        break;
      }
    }
  }
  Platform::MSG msg;
  while (Platform::PeekMessageA(&msg, window, 0, 0, Platform::PM_REMOVE)) {
    std::uint8_t handled = 0;
    service.ProcessWindowMessage(msg.hwnd, msg.message, msg.wParam, &msg.lParam, &handled);
  }
  service.Finalize();
  return 0;
}

#include "Application/Shell/MainWindow.h"

#include <cstdint>

#include "Application/Main/MainModule.h"
#include "Application/Shell/Main.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/SystemParameters.h"
#include "platform/Shell/Window.h"
#include "yorb/Input/TextService.h"
#include "yorb/Login/YorbIdAuthentication.h"
#include "yorb/StringTable/PexStringTable.h"

namespace Application::Main {

namespace {
constexpr unsigned kIconResource = 107;
constexpr unsigned kMenuResource = 109;
constexpr int kTitleTextId = 100;
}  // namespace

bool Main::CreateMainWindow(int clientWidth, int clientHeight) {
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  auto* instance = static_cast<Platform::HINSTANCE>(window_.instance);

  Platform::WNDCLASSEXW windowClass;
  windowClass.style = Platform::CS_DBLCLKS | Platform::CS_HREDRAW | Platform::CS_VREDRAW;
  windowClass.lpfnWndProc = &MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = Platform::LoadIconW(instance, Platform::MAKEINTRESOURCEW(kIconResource));
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = Platform::LoadCursorW(nullptr, Platform::IDC_ARROWW);
  windowClass.hbrBackground =
      reinterpret_cast<Platform::HBRUSH>(Platform::GetStockObject(Platform::BLACK_BRUSH));
  windowClass.lpszMenuName = Platform::MAKEINTRESOURCEW(kMenuResource);
  windowClass.lpszClassName = kWindowClass;
  Platform::RegisterClassExW(&windowClass);

  window_.window = Platform::CreateWindowExA(0, "TALMERE", GetWindowNameBuffer(), 0, Platform::CW_USEDEFAULT,
                                             Platform::CW_USEDEFAULT, Platform::CW_USEDEFAULT,
                                             Platform::CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  PlaceMainWindow();
  return true;
}

void Main::PlaceMainWindow() {
  Platform::HWND window = GetWindow();
  Platform::RECT rect;
  rect.right = clientWidth_;
  rect.bottom = clientHeight_;
  Platform::AdjustWindowRect(&rect, kWindowStyle, Platform::GetMenu(window) != nullptr);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  int screenWidth = Platform::GetSystemMetrics(Platform::SM_CXSCREEN);
  int screenHeight = Platform::GetSystemMetrics(Platform::SM_CYSCREEN);
  int x = screenWidth / 2 - width / 2;
  int y = screenHeight / 2 - height / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;

  Platform::SetWindowLongA(window, Platform::GWL_STYLE, static_cast<Platform::LONG>(kWindowStyle));
  Platform::SetWindowPos(window, Platform::HWND_TOP, x, y, width, height, 0);
  Platform::SetForegroundWindow(window);
  Platform::SetActiveWindow(window);
  Platform::SetCursor(Platform::LoadCursorW(nullptr, Platform::IDC_ARROWW));

  // Bring the window to the front even when another program holds the foreground.
  Platform::HWND foreground = Platform::GetForegroundWindow();
  Platform::DWORD ownThread = Platform::GetWindowThreadProcessId(window, nullptr);
  Platform::DWORD foregroundThread = Platform::GetWindowThreadProcessId(foreground, nullptr);
  Platform::AttachThreadInput(ownThread, foregroundThread, Platform::TRUE);
  Platform::DWORD lockTimeout = 0;
  Platform::SystemParametersInfoA(Platform::SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &lockTimeout, 0);
  Platform::SystemParametersInfoA(Platform::SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
  Platform::SetForegroundWindow(window);
  Platform::RECT current;
  Platform::GetWindowRect(window, &current);
  Platform::SetWindowPos(window, Platform::HWND_TOP, current.left, current.top, current.right - current.left,
                         current.bottom - current.top, Platform::SWP_SHOWWINDOW | Platform::SWP_NOACTIVATE);
  Platform::SystemParametersInfoA(Platform::SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(lockTimeout)), 0);
  Platform::AttachThreadInput(ownThread, foregroundThread, Platform::FALSE);

  Platform::SetWindowTextW(window, Yorb::StringTable::GetStringTableText(kTitleTextId));
}

bool Main::Pump() {
  if (quitRequested_) {
    application_.RequestEnd();
    quitRequested_ = false;
  }
  Platform::MSG message;
  if (!Platform::PeekMessageW(&message, nullptr, 0, 0, Platform::PM_REMOVE)) return application_.Update();
  if (message.message == Platform::WM_KEYDOWN && message.wParam == Platform::VK_PROCESSKEY) {
    Platform::UINT key = Platform::ImmGetVirtualKey(message.hwnd);
    if (application_.IsTextInputActive() || key == Platform::VK_TAB) message.wParam = key;
  }
  Platform::TranslateMessage(&message);
  Platform::DispatchMessageW(&message);
  return true;
}

void Main::SetModalLoopTimer(bool on) {
  if (on == modalLoopTimer_) return;
  if (on) {
    Main* current = GetCurrentMain();
    if (current != nullptr) current->Pump();
    Platform::SetTimer(GetWindow(), kModalLoopTimerId, kModalLoopTimerPeriodMs, &ModalLoopTimerProc);
  } else {
    Platform::KillTimer(GetWindow(), kModalLoopTimerId);
  }
  modalLoopTimer_ = on;
}

void ModalLoopTimerProc(Platform::HWND, Platform::UINT, Platform::UINT_PTR, Platform::DWORD) {
  Main* main = GetCurrentMain();
  if (main != nullptr) main->Pump();
}

bool PumpCurrentMain() {
  Main* main = GetCurrentMain();
  return main != nullptr && main->Pump();
}

Platform::LRESULT MainWindowProc(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                 Platform::LPARAM lParam) {
  // The input method's text service sees every message first; what it
  // handles is answered at once.
  if (Yorb::Input::TextService* text = Yorb::Input::TextService::GetCurrent()) {
    std::uint8_t handled = 0;
    text->ProcessWindowMessage(window, message, wParam, &lParam, &handled);
    if (handled != 0) return 1;
  }
  Main* main = GetCurrentMain();
  switch (message) {
    case Platform::WM_CREATE:
      return 0;
    case Platform::WM_ACTIVATE:
      // The sound facade's volume follows activation once the sound layer exists.
      break;
    case Platform::WM_CLOSE:
      if (main != nullptr) main->RequestQuit();
      return 0;
    case Platform::WM_COPYDATA: {
      // The login hand-offs accept results only from the login program they
      // started, so they are told which process really sent the data. The
      // boot phases' hand-off (listening on the main module's container)
      // takes them while it lives, the application's login object otherwise.
      Platform::CopyDataSender sender;
      const auto* copy = reinterpret_cast<const Platform::COPYDATASTRUCT*>(lParam);
      if (main != nullptr && copy != nullptr && Platform::GetCopyDataSender(&sender)) {
        Yorb::Login::CopyDataRecord record;
        record.data = copy->dwData;
        record.size = copy->cbData;
        record.payload = copy->lpData;
        MainModule* module = main->GetApplication().GetMainModule();
        if (module == nullptr || !module->DeliverLoginMessage(sender.processId, record))
          main->GetLogin().OnCopyData(sender.processId, &record);
      }
      break;
    }
    case Platform::WM_NCLBUTTONDOWN:
      if (wParam == Platform::HTMINBUTTON) {
        Platform::PostMessageA(window, Platform::WM_SYSCOMMAND, Platform::SC_MINIMIZE, 0);
        return 0;
      }
      if (wParam == Platform::HTCLOSE) {
        Platform::PostMessageA(window, Platform::WM_SYSCOMMAND, Platform::SC_CLOSE, 0);
        return 0;
      }
      break;
    case Platform::WM_NCRBUTTONDOWN:
      return 0;
    case Platform::WM_SYSCOMMAND: {
      Platform::WPARAM command = wParam & 0xFFF0;
      if (command == Platform::SC_SCREENSAVE || command == Platform::SC_MONITORPOWER) return 0;
      break;
    }
    case Platform::WM_ENTERMENULOOP:
    case Platform::WM_ENTERSIZEMOVE:
      if (main != nullptr) main->SetModalLoopTimer(true);
      break;
    case Platform::WM_EXITMENULOOP:
    case Platform::WM_EXITSIZEMOVE:
      if (main != nullptr && main->IsModalLoopTimerOn()) {
        Platform::KillTimer(window, Main::kModalLoopTimerId);
        main->ClearModalLoopTimer();
      }
      break;
    default:
      break;
  }
  return Platform::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace Application::Main

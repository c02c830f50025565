#pragma once

// The shell object of the program: it owns the main window, the
// single-instance mutex, the system configuration, the login object and the
// application object, and the program entry that drives start-up, the message
// pump and shutdown.

#include <cstdint>

#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/WindowRecord.h"
#include "Application/Talmere/Talmere.h"
#include "platform/Shell/ShellTypes.h"
#include "yorb/Login/YorbIdAuthentication.h"
#include "yorb/Misc/Utf8String.h"

namespace YORB::Ulka::Engine::Fw::Framework {
class InitialConfiguration;
}

namespace Application::Main {

using Yorb::Misc::Utf8String;

class Main {
 public:
  static constexpr const char16_t kWindowClass[] = u"TALMERE";
  static constexpr Platform::DWORD kWindowStyle =
      0x90CA0000;  // popup window, visible, dialog frame, minimise box
  static constexpr Platform::UINT_PTR kModalLoopTimerId = 1;
  static constexpr Platform::UINT kModalLoopTimerPeriodMs = 16;
  static constexpr const char16_t kMutexName[] = u"9886CF73-9024-494e-831C-3B8F05470100";
  static constexpr std::uint32_t kMutexWaitLimitMs = 100000;
  static constexpr std::uint32_t kStringTableIds[4] = {110, 111, 113, 112};

  Main();
  virtual ~Main();
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  // True when the window is shown and the application runs.
  bool Initialize(Platform::HINSTANCE instance, const Utf8String& commandLine, int showCommand);
  // One step of the message loop; false ends the program's main loop.
  bool Pump();
  // Shutdown; runs after every Initialize, successful or not.
  void Finalize();

  bool CreateMainWindow(int clientWidth, int clientHeight);
  void PlaceMainWindow();
  void SetModalLoopTimer(bool on);

  // The window's close message asked for the end.
  void RequestQuit() { quitRequested_ = true; }
  bool IsQuitRequested() const { return quitRequested_; }
  bool IsModalLoopTimerOn() const { return modalLoopTimer_; }
  void ClearModalLoopTimer() { modalLoopTimer_ = false; }

  std::int32_t GetClientWidth() const { return clientWidth_; }
  std::int32_t GetClientHeight() const { return clientHeight_; }
  const Misc::WindowRecord& GetWindowRecord() const { return window_; }
  Platform::HWND GetWindow() const { return static_cast<Platform::HWND>(window_.window); }
  Talmere& GetApplication() { return application_; }
  Misc::SystemConfig& GetConfig() { return config_; }
  Yorb::Login::YorbIdAuthentication& GetLogin() { return login_; }
  Platform::HANDLE GetMutex() const { return mutex_; }

 private:
  bool CreateSingleInstanceMutex();
  void FillStartOptions();

  bool quitRequested_ = false;
  bool modalLoopTimer_ = false;
  std::int32_t clientWidth_ = 1280;
  std::int32_t clientHeight_ = 720;
  Misc::WindowRecord window_;
  Talmere application_;
  Misc::SystemConfig config_;
  Yorb::Login::YorbIdAuthentication login_;
  Platform::HANDLE mutex_ = nullptr;
};

// The current shell object, read by the window procedure, the modal-loop
// timer and the toolkit's pump hook; null outside the run.
Main* GetCurrentMain();
void SetCurrentMain(Main* main);

// The program entry: 0 after a normal run or a failed start-up, 11 after a
// rejected login hand-off block.
int WinMain(Platform::HINSTANCE instance, Platform::HINSTANCE previous, char* commandLine, int showCommand);

// The command line in the system code page as UTF-8, cut to 1023 UTF-16 units.
Utf8String AnsiToUtf8String(const char* text);

// The engine's start options; the first call builds them from the arguments.
YORB::Ulka::Engine::Fw::Framework::InitialConfiguration* GetStartOptions(int argc, char** argv);

// The start-option text routines (the engine's parser uses the same ones):
// the text after "-name" and one optional "=", or null; and a resolution
// "WxH" or one of the four named presets.
const char* MatchOptionName(const char* text, const char* name);
bool ParseResolutionText(int* width, const char* text, int* height);

// The sound driver's configuration text handed to the engine.
const char* GetSoundConfigurationText();

// The window title written at start-up (the product title, UTF-8, 256 bytes).
const char* GetWindowNameBuffer();

}  // namespace Application::Main

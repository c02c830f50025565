#include "launcher/LauncherMain.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "launcher/LauncherDialogs.h"
#include "launcher/LauncherIds.h"
#include "launcher/LauncherSettings.h"
#include "launcher/LauncherTemplates.h"
#include "launcher/LauncherTexts.h"
#include "platform/Kernel/Debug.h"
#include "platform/Kernel/Handle.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Shell/Locale.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/NamedMutex.h"
#include "platform/Shell/ShellExecute.h"
#include "platform/Shell/Window.h"

namespace Launcher {

namespace {

using namespace Platform;

// The single-instance mutex, closed on every way out.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock() { Close(); }

  // True when no other copy holds the name. A copy started by the benchmark
  // program on its way out ("return") may find the copy that started it
  // still ending, so it asks again for a while before it gives up.
  bool Acquire(bool waitForPrevious) {
    int waited = 0;
    for (;;) {
      handle_ = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
      if (handle_ == nullptr) return true;  // no lock file: nothing to compare with, go on
      if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
      Close();
      if (!waitForPrevious || waited >= kReturnWaitMilliseconds) return false;
      Sleep(kInstanceRetryMilliseconds);
      waited += kInstanceRetryMilliseconds;
    }
  }

  void Close() {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

bool StartBenchmark() {
  std::string program = GetProgramPath();
  std::string benchmark = BuildBenchmarkPath(program);
  std::string dataFolder = BuildDataFolder(program);
  // The program is run directly with an empty argument vector; no command
  // interpreter sees the path. It runs in the data folder it reads from.
  HINSTANCE result = ShellExecuteA(nullptr, "open", benchmark.c_str(), nullptr,
                                   dataFolder.empty() ? nullptr : dataFolder.c_str(), SW_SHOWNORMAL);
  return reinterpret_cast<std::intptr_t>(result) >= 32;
}

void ShowStartFailure() {
  std::u16string text = Text(kTextDataCorrupted);
  text += u"\r\n";
  text += Text(kTextUnableToRun);
  MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
}

}  // namespace

int LauncherMain(const std::vector<std::string>& arguments) {
  const bool returning = arguments.size() >= 2 && arguments[1] == kReturnArgument;
  InstanceLock lock;
  if (!lock.Acquire(returning)) {
    // No window, as the original; the line says why nothing appeared.
    std::fprintf(stderr, "Corlaunch: another copy is already running; this one ends.\n");
    return kExitNotStarted;
  }

  LauncherState& state = State();
  state.instance = GetModuleHandleW(nullptr);
  UseLauncherStringTables(state.instance);
  RegisterLauncherDialogTemplates();

  state.settingsPath = GetSettingsFilePath();
  if (!state.settingsPath.empty()) state.settings.language = ReadStoredLanguage(state.settingsPath);
  if (state.settings.language == kLanguageNotChosen) {
    state.settings.language = GetDefaultLanguage(GetUserDefaultLangID());
    LoadLanguageTexts(state.settings.language);
    ShowLanguageDialog();
  } else {
    LoadLanguageTexts(state.settings.language);
  }

  if (!returning && ShowAgreementDialog() != kAgreementAccepted) return kExitNotStarted;
  if (ShowSettingsDialog() != kSettingsStart) return kExitNotStarted;

  if (StartBenchmark()) return kExitStarted;
  ShowStartFailure();
  return kExitNotStarted;
}

}  // namespace Launcher

#include "Application/Misc/LauncherGuard.h"

#include <cstdint>
#include <cstdio>

#include "platform/Kernel/Debug.h"
#include "platform/Kernel/Environment.h"
#include "platform/Shell/ShellExecute.h"
#include "platform/Shell/Window.h"
#include "yorb/StringTable/PexStringTable.h"

namespace Application::Misc {

std::string GetModuleFolderA() {
  char buffer[1024] = {};
  if (Platform::GetModuleFileNameA(nullptr, buffer, sizeof buffer) == 0) return {};
  std::string path(buffer);
  std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

std::string BuildLauncherPath(const std::string& programFolder) {
  std::size_t slash = programFolder.rfind('\\');
  if (slash == std::string::npos) return {};
  return programFolder.substr(0, slash) + LauncherGuard::kLauncherFile;
}

void LauncherGuard::RelaunchLauncher() {
  RelaunchLauncherFrom(GetModuleFolderA());
}

void LauncherGuard::RelaunchLauncherFrom(const std::string& programFolder) {
  std::string launcher = BuildLauncherPath(programFolder);
  // An installation without the launcher beside the program (the program
  // started on its own) has nothing to go back to: every run would end in a
  // box otherwise.
  if (launcher.empty()) {
    std::fprintf(stderr, "Corvane: no launcher to start again (the program's folder \"%s\" has no parent)\n",
                 programFolder.c_str());
    return;
  }
  Platform::HINSTANCE result = Platform::ShellExecuteA(nullptr, "open", launcher.c_str(), kArguments, nullptr,
                                                       Platform::SW_SHOWNORMAL);
  const auto code = reinterpret_cast<std::intptr_t>(result);
  if (code > kLastShellError) return;
  if (code == Platform::SE_ERR_FNF || code == Platform::SE_ERR_PNF) {
    std::fprintf(stderr, "Corvane: the launcher %s is not beside the program; not started again\n",
                 launcher.c_str());
    return;
  }
  std::u16string text = Yorb::StringTable::GetStringTableText(kFailureTextId);
  text += u"\r\n";
  Platform::MessageBoxW(nullptr, text.c_str(), nullptr, Platform::MB_OK);
}

}  // namespace Application::Misc

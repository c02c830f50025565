#pragma once

// Starts the launcher ("Corlaunch" in the parent folder of the program's
// folder, with the argument "return") when the program leaves its entry, so
// the user comes back to the launcher dialog without the agreement.

#include <cstdint>
#include <string>

namespace Application::Misc {

// The running program file's path cut before its last backslash; empty when
// the path cannot be read or holds no backslash.
std::string GetModuleFolderA();

// The launcher's path for a program folder: the part before the folder's last
// backslash followed by "\Corlaunch.exe"; empty when the folder holds no
// backslash.
std::string BuildLauncherPath(const std::string& programFolder);

class LauncherGuard {
 public:
  static constexpr const char kLauncherFile[] = "\\Corlaunch.exe";
  static constexpr const char kArguments[] = "return";
  static constexpr int kFailureTextId = 127;
  // Shell results up to this value are errors.
  static constexpr std::intptr_t kLastShellError = 32;

  // Starts the launcher. When it is not there (no parent folder, no such
  // file or folder) the run ends quietly with a line on stderr; when it is
  // there but cannot be started, a message box shows string-table text 127
  // followed by a line break.
  void RelaunchLauncher();
  // The same for a given program folder.
  static void RelaunchLauncherFrom(const std::string& programFolder);
};

}  // namespace Application::Misc

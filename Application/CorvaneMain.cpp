// The benchmark program's process entry: the command line after the program
// name, joined as Windows hands it over, goes to the shell's entry.

#include <string>

#include "Application/Main/Main.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/Window.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    std::string argument = argv[i];
    if (argument.find_first_of(" \t") != std::string::npos) {
      commandLine += '"' + argument + '"';
    } else {
      commandLine += argument;
    }
  }
  return Application::Main::WinMain(Platform::GetModuleHandleA(nullptr), nullptr, commandLine.data(),
                                    Platform::SW_SHOWNORMAL);
}

// Started by the shell tests.
//   shell_test_helper report <file> [arguments...]
//       writes its working folder and then each argument, one per line, to
//       <file> and ends with exit code 7.
//   shell_test_helper mutex <name>
//       creates the named mutex and ends with 10 when it already existed,
//       11 when this process made it, 12 on failure.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/Handle.h"
#include "platform/Shell/NamedMutex.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "report") == 0) {
    FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) return 1;
    char folder[4096];
    std::fprintf(out, "%s\n", ::getcwd(folder, sizeof folder) ? folder : "?");
    for (int i = 3; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return 7;
  }
  if (argc == 3 && std::strcmp(argv[1], "mutex") == 0) {
    Platform::HANDLE mutex = Platform::CreateMutexA(nullptr, Platform::FALSE, argv[2]);
    if (mutex == nullptr) return 12;
    int result = Platform::GetLastError() == Platform::ERROR_ALREADY_EXISTS ? 10 : 11;
    Platform::CloseHandle(mutex);
    return result;
  }
  return 2;
}

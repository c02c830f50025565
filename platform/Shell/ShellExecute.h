#pragma once

// Starting programs through the shell. Only programs are started (no document
// associations): the file is run directly with the parameters split into an
// argument vector by the Windows command-line rules (blanks separate,
// double quotes group, backslashes escape quotes). No command interpreter is
// involved, so parameters cannot change what runs. A file name ending in
// ".exe" that does not exist is also tried without that ending.

#include <string>
#include <vector>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

// Results of 32 or less are failures.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

// Verb null or "open" (others: SE_ERR_NOASSOC). The working directory, when
// given, is the child's; a missing one fails with SE_ERR_PNF. Answers a value
// above 32 on success. The child runs on its own; the caller does not wait.
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand);

// The argument vector ShellExecuteA makes from a parameter text.
std::vector<std::string> SplitCommandLine(const std::string& parameters);

// The process id of the calling thread's last successful ShellExecuteA, and a
// wait for such a child (answers its exit code, or -1 when it is not our child).
// For tests and for code that must know when the child is done.
int GetLastShellExecuteProcessId();
int WaitForShellExecuteProcess(int processId);

}  // namespace Platform

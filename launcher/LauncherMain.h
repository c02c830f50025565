#pragma once

// One pass of the launcher: single-instance check, language choice on the
// first run, the user agreement (skipped when the first argument is
// "return"), the settings dialog and the start of the benchmark program from
// the data folder beside the launcher.

#include <string>
#include <vector>

namespace Launcher {

// `arguments` as the program got them (the program name first). Answers the
// exit code: 0 when the benchmark program was started, 1 otherwise.
int LauncherMain(const std::vector<std::string>& arguments);

// How long a "return" start waits for the copy that started the benchmark
// program to end, before it reports that another copy runs.
constexpr int kReturnWaitMilliseconds = 5000;
constexpr int kInstanceRetryMilliseconds = 100;

}  // namespace Launcher

#pragma once

// The launcher's settings, the paths it derives from its own location, and
// their storage in the settings file (section "GORVA_BENCHMARK" of
// data/config.ini beside the launcher), which the benchmark program reads too.

#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Launcher {

struct LauncherSettings {
  int language = 0;    // 0 Japanese, 1 English, 2 German, 3 French; -1 while not chosen
  int character = 0;   // 0-7 presets, 8 random
  int resolution = 0;  // 0 = 1920 x 1080, 1 = 1280 x 720
  int loop = 0;        // 0 off, anything else on (written back as held)
};

// The process's settings and the state the dialogs share.
struct LauncherState {
  LauncherSettings settings;
  Platform::HINSTANCE instance = nullptr;  // the module whose resources are used
  std::string settingsPath;                // empty: nothing is read or written
};
LauncherState& State();

// "<folder of the program>\data\config.ini" for a program path in the Win32
// shape; empty when the path holds no backslash.
std::string BuildSettingsFilePath(const std::string& programPath);
// "<folder of the program>\data\Corvane.exe"; empty likewise.
std::string BuildBenchmarkPath(const std::string& programPath);
// "<folder of the program>\data", where the benchmark program runs; empty likewise.
std::string BuildDataFolder(const std::string& programPath);

// The running program's path (at most 1024 bytes), empty when it cannot be read.
std::string GetProgramPath();
std::string GetSettingsFilePath();
std::string GetBenchmarkPath();

// The stored language: 0-3, or -1 when missing or outside 0-3.
int ReadStoredLanguage(const std::string& settingsPath);
// Reads "CHARACTER" (default 0), "RESOLUTION" (default 1) and "LOOP"
// (default 0) into `settings`; a character outside 0-8 becomes 0, a
// resolution outside 0-1 becomes 1. An empty path only sets the resolution to 1.
void ReadDialogSettings(const std::string& settingsPath, LauncherSettings* settings);

// Writes "CHARACTER", "RESOLUTION", "LOOP" and "LANGUAGE" in this order, as
// decimal text. With an empty path nothing is written (false).
bool SaveSettings(const std::string& settingsPath, const LauncherSettings& settings);
bool SaveLanguage(const std::string& settingsPath, int language);

}  // namespace Launcher

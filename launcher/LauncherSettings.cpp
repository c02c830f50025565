#include "launcher/LauncherSettings.h"

#include <cstdio>

#include "launcher/LauncherIds.h"
#include "platform/Kernel/Environment.h"
#include "platform/Shell/Profile.h"

namespace Launcher {

namespace {

constexpr std::uint32_t kProgramPathBytes = 1024;

// The program's folder: the path cut before its last backslash.
std::string ProgramFolder(const std::string& programPath) {
  std::size_t backslash = programPath.rfind('\\');
  if (backslash == std::string::npos) return {};
  return programPath.substr(0, backslash);
}

std::string WithSuffix(const std::string& programPath, const char* suffix) {
  if (programPath.rfind('\\') == std::string::npos) return {};
  return ProgramFolder(programPath) + suffix;
}

bool WriteInt(const std::string& settingsPath, const char* key, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return Platform::WritePrivateProfileStringA(kSettingsSection, key, text, settingsPath.c_str()) != 0;
}

int ReadInt(const std::string& settingsPath, const char* key, int defaultValue) {
  return static_cast<int>(
      Platform::GetPrivateProfileIntA(kSettingsSection, key, defaultValue, settingsPath.c_str()));
}

}  // namespace

LauncherState& State() {
  static LauncherState state;
  return state;
}

std::string BuildSettingsFilePath(const std::string& programPath) {
  return WithSuffix(programPath, kSettingsFileSuffix);
}

std::string BuildBenchmarkPath(const std::string& programPath) {
  return WithSuffix(programPath, kBenchmarkFileSuffix);
}

std::string BuildDataFolder(const std::string& programPath) {
  return WithSuffix(programPath, kDataFolderSuffix);
}

std::string GetProgramPath() {
  char buffer[kProgramPathBytes] = {};
  std::uint32_t length = Platform::GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  // A cut path would name another file: treat it as unreadable.
  if (length == 0 || length >= sizeof buffer) return {};
  return std::string(buffer, length);
}

std::string GetSettingsFilePath() {
  return BuildSettingsFilePath(GetProgramPath());
}

std::string GetBenchmarkPath() {
  return BuildBenchmarkPath(GetProgramPath());
}

int ReadStoredLanguage(const std::string& settingsPath) {
  int language = ReadInt(settingsPath, kLanguageKey, kLanguageNotChosen);
  return language >= 0 && language < kLanguageCount ? language : kLanguageNotChosen;
}

void ReadDialogSettings(const std::string& settingsPath, LauncherSettings* settings) {
  if (settingsPath.empty()) {
    settings->resolution = kResolutionLow;
    return;
  }
  // Compared as unsigned numbers, so negative values are out of range too.
  auto character = static_cast<unsigned>(ReadInt(settingsPath, kCharacterKey, 0));
  auto resolution = static_cast<unsigned>(ReadInt(settingsPath, kResolutionKey, kResolutionLow));
  settings->character = character < static_cast<unsigned>(kPresetCount) ? static_cast<int>(character) : 0;
  settings->resolution =
      resolution <= static_cast<unsigned>(kResolutionLow) ? static_cast<int>(resolution) : kResolutionLow;
  settings->loop = ReadInt(settingsPath, kLoopKey, 0);
}

bool SaveSettings(const std::string& settingsPath, const LauncherSettings& settings) {
  if (settingsPath.empty()) return false;
  bool ok = WriteInt(settingsPath, kCharacterKey, settings.character);
  ok = WriteInt(settingsPath, kResolutionKey, settings.resolution) && ok;
  ok = WriteInt(settingsPath, kLoopKey, settings.loop) && ok;
  return WriteInt(settingsPath, kLanguageKey, settings.language) && ok;
}

bool SaveLanguage(const std::string& settingsPath, int language) {
  return !settingsPath.empty() && WriteInt(settingsPath, kLanguageKey, language);
}

}  // namespace Launcher

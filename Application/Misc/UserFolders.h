#pragma once

// Where the program and the user's data live, the product title, the latest
// build mark and the small one-value settings files of the user data folder
// ("config.lng", "config.rgn", "config.pad"), with the registry and locale
// fallbacks.

#include <cstddef>

#include "platform/Shell/ShellTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Misc {

using Yorb::Misc::Utf8String;

constexpr std::size_t kPadConfigSize = 196;

// The executable's folder (module path cut at its last backslash), recomputed
// on every call into one process-wide string; empty when it cannot be read.
const Utf8String& GetProgramDirectory();
// Stores `dir` with one trailing separator removed.
void SetApplicationDirectory(const Utf8String& dir);
const Utf8String& GetApplicationDirectory();

// True when "latest.txt" lies beside the program as a file; computed once.
bool IsLatestBuild();
// "Velmora Beta Version" (with " LATEST" for a latest build), or null while
// the application directory is empty.
const char16_t* GetProductTitle();
// Personal folder + "\My Games\" + product title; false when the application
// directory is empty or the personal folder is unknown.
bool GetUserDataDirectory(Utf8String& out);

int ReadLanguageSetting();
int ReadRegionSetting();
// The region-change callback of the system configuration: writes "config.rgn".
void WriteRegionSetting(int region);
// Reads "config.pad" into `out` (kPadConfigSize bytes); true only when the
// whole file size was read.
bool ReadPadConfig(void* out);
bool ReadRegistryDword(Platform::HKEY root, const char16_t* keyPath, const char16_t* valueName, int* out);

int LanguageFromUserLocale();
int RegionFromSystemLocale();

// For tests: forget the computed latest-build mark.
void ResetLatestBuildMark();

}  // namespace Application::Misc

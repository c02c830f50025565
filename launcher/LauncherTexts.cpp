#include "launcher/LauncherTexts.h"

#include <algorithm>
#include <array>

#include "launcher/LauncherIds.h"
#include "yorb/StringTable/PexStringTable.h"

namespace Launcher {

namespace {

constexpr Platform::LANGID kJapaneseId = 1041;
constexpr std::array<Platform::LANGID, 5> kGermanIds = {1031, 2055, 3079, 4103, 5127};
constexpr std::array<Platform::LANGID, 6> kFrenchIds = {1036, 2060, 3084, 4108, 5132, 6156};

}  // namespace

void UseLauncherStringTables(Platform::HINSTANCE instance) {
  Yorb::StringTable::SetStringTableSource(instance, kStringTableIds.data());
}

bool LoadLanguageTexts(int language) {
  return Yorb::StringTable::LoadStringTable(language);
}

const char16_t* Text(int id) {
  return Yorb::StringTable::GetStringTableText(id);
}

int GetDefaultLanguage(Platform::LANGID languageId) {
  if (languageId == kJapaneseId) return kLanguageJapanese;
  if (std::find(kGermanIds.begin(), kGermanIds.end(), languageId) != kGermanIds.end()) return kLanguageGerman;
  if (std::find(kFrenchIds.begin(), kFrenchIds.end(), languageId) != kFrenchIds.end()) return kLanguageFrench;
  return kLanguageEnglish;
}

}  // namespace Launcher

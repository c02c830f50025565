#include "platform/Shell/Locale.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Shell/ShellInternal.h"

namespace Platform {

namespace {

std::atomic<LANGID> gUserLangId{0};
std::atomic<LCID> gSystemLcid{0};

struct LocaleEntry {
  const char* name;  // "ll" or "ll_CC"
  LANGID id;
};

// Language-country pairs first, then the bare language's primary id.
constexpr LocaleEntry kLocales[] = {
    {"ja_jp", 1041},  {"en_us", 1033}, {"en_gb", 2057}, {"en_au", 3081},  {"en_ca", 4105},  {"en_nz", 5129},
    {"en_ie", 6153},  {"en_za", 7177}, {"en_jm", 8201}, {"en_bz", 10249}, {"en_tt", 11273}, {"en_zw", 12297},
    {"en_ph", 13321}, {"de_de", 1031}, {"de_ch", 2055}, {"de_at", 3079},  {"de_lu", 4103},  {"de_li", 5127},
    {"fr_fr", 1036},  {"fr_be", 2060}, {"fr_ca", 3084}, {"fr_ch", 4108},  {"fr_lu", 5132},  {"fr_mc", 6156},
    {"es_es", 3082},  {"es_mx", 2058}, {"it_it", 1040}, {"pt_br", 1046},  {"pt_pt", 2070},  {"zh_cn", 2052},
    {"zh_tw", 1028},  {"ko_kr", 1042}, {"ru_ru", 1049}, {"nl_nl", 1043},  {"ja", 1041},     {"en", 1033},
    {"de", 1031},     {"fr", 1036},    {"es", 3082},    {"it", 1040},     {"pt", 2070},     {"zh", 2052},
    {"ko", 1042},     {"ru", 1049},    {"nl", 1043},
};

LANGID FromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return LangIdFromLocaleName(value);
  }
  return 1033;
}

}  // namespace

LANGID LangIdFromLocaleName(const char* localeName) {
  if (localeName == nullptr) return 1033;
  std::string name = ShellDetail::ToLowerAscii(localeName);
  name = name.substr(0, name.find_first_of(".@"));
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  for (const LocaleEntry& entry : kLocales) {
    if (name == entry.name) return entry.id;
  }
  std::string language = name.substr(0, name.find('_'));
  for (const LocaleEntry& entry : kLocales) {
    if (language == entry.name) return entry.id;
  }
  return 1033;
}

LANGID GetUserDefaultLangID() {
  LANGID id = gUserLangId.load();
  return id != 0 ? id : FromEnvironment();
}

LANGID GetUserDefaultUILanguage() {
  return GetUserDefaultLangID();
}

LCID GetUserDefaultLCID() {
  return GetUserDefaultLangID();
}

LCID GetSystemDefaultLCID() {
  LCID id = gSystemLcid.load();
  return id != 0 ? id : FromEnvironment();
}

LANGID GetSystemDefaultLangID() {
  return static_cast<LANGID>(GetSystemDefaultLCID() & 0xFFFF);
}

void SetUserDefaultLangID(LANGID id) {
  gUserLangId.store(id);
}

void SetSystemDefaultLCID(LCID id) {
  gSystemLcid.store(id);
}

}  // namespace Platform

#include "Application/Misc/UserFolders.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Kernel/Interlocked.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/TextConversion.h"
#include "platform/Shell/Com.h"
#include "platform/Shell/Locale.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/Registry.h"
#include "yorb/File/LocalFile.h"

namespace Application::Misc {

namespace {

Utf8String& ProgramDirectory() {
  static Utf8String directory;
  return directory;
}

Utf8String& ApplicationDirectory() {
  static Utf8String directory;
  return directory;
}

// 0 not computed, 1 computing, 2 done.
std::int32_t g_latestState = 0;
std::int32_t g_latestResult = 0;

constexpr char16_t kTitle[] = u"Velmora Beta Version";
constexpr char16_t kTitleLatest[] = u"Velmora Beta Version LATEST";

// Byte 4 of a one-value settings file in the user data folder, or -1 when
// the file is missing, short or holds a value outside 0-3.
int ReadOneValueFile(const char* fileName) {
  Utf8String folder;
  if (!GetUserDataDirectory(folder)) return -1;
  Utf8String path = folder;
  path += "\\";
  path += fileName;
  Yorb::File::LocalFile file;
  if (!file.Open(path, "rb")) return -1;
  int value = -1;
  std::uint8_t bytes[5] = {};
  if (file.GetSize() >= 5 && file.Read(bytes, 5) == 5 && bytes[4] < 4) value = bytes[4];
  file.Close();
  return value;
}

std::u16string RegistryKeyPath() {
  std::u16string key = u"SOFTWARE\\Halvorn\\";
  const char16_t* title = GetProductTitle();
  if (title != nullptr) key += title;
  return key;
}

}  // namespace

const Utf8String& GetProgramDirectory() {
  char16_t buffer[Platform::MAX_PATH] = {};
  Utf8String& directory = ProgramDirectory();
  directory.Clear();
  if (Platform::GetModuleFileNameW(nullptr, buffer, Platform::MAX_PATH) == 0) return directory;
  std::u16string path(buffer, std::char_traits<char16_t>::length(buffer));
  std::size_t slash = path.rfind(u'\\');
  if (slash == std::u16string::npos) return directory;
  directory = Utf8String(path.substr(0, slash));
  return directory;
}

void SetApplicationDirectory(const Utf8String& dir) {
  Utf8String value = dir;
  std::uint32_t length = value.GetByteLength();
  if (length > 0) {
    char last = value.GetByteAt(length - 1);
    if (last == '\\' || last == '/') value = Utf8String(dir.GetBuffer(), static_cast<int>(length - 1));
  }
  ApplicationDirectory() = value;
}

const Utf8String& GetApplicationDirectory() {
  return ApplicationDirectory();
}

bool IsLatestBuild() {
  if (Platform::InterlockedCompareExchange(&g_latestState, 1, 0) == 0) {
    Utf8String path = GetApplicationDirectory();
    path += "\\latest.txt";
    Platform::InterlockedExchange(&g_latestResult, Yorb::File::LocalFile::Exists(path) ? 1 : 0);
    Platform::InterlockedExchange(&g_latestState, 2);
  } else {
    while (Platform::InterlockedRead(&g_latestState) != 2) Platform::Sleep(1);
  }
  return Platform::InterlockedRead(&g_latestResult) != 0;
}

void ResetLatestBuildMark() {
  Platform::InterlockedExchange(&g_latestState, 0);
  Platform::InterlockedExchange(&g_latestResult, 0);
}

const char16_t* GetProductTitle() {
  if (GetApplicationDirectory().IsEmpty()) return nullptr;
  return IsLatestBuild() ? kTitleLatest : kTitle;
}

bool GetUserDataDirectory(Utf8String& out) {
  if (GetApplicationDirectory().IsEmpty()) return false;
  Platform::ITEMIDLIST* idList = nullptr;
  if (Platform::SHGetSpecialFolderLocation(nullptr, Platform::CSIDL_PERSONAL, &idList) < 0 ||
      idList == nullptr)
    return false;
  char16_t personal[Platform::MAX_PATH] = {};
  bool found = Platform::SHGetPathFromIDListW(idList, personal) != 0;
  Platform::CoTaskMemFree(idList);
  if (!found) return false;
  std::u16string path(personal, std::char_traits<char16_t>::length(personal));
  path += u"\\My Games\\";
  path += GetProductTitle();
  out = Utf8String(path);
  return true;
}

int ReadLanguageSetting() {
  int value = ReadOneValueFile("config.lng");
  if (value >= 0) return value;
  // The registry value is taken as it is, without a range check; users of
  // the language index that index tables check it themselves.
  if (ReadRegistryDword(Platform::HKEY_LOCAL_MACHINE, RegistryKeyPath().c_str(), u"Language", &value))
    return value;
  return LanguageFromUserLocale();
}

int ReadRegionSetting() {
  int value = ReadOneValueFile("config.rgn");
  if (value >= 0) return value;
  if (ReadRegistryDword(Platform::HKEY_LOCAL_MACHINE, RegistryKeyPath().c_str(), u"Region", &value))
    return value;
  return RegionFromSystemLocale();
}

void WriteRegionSetting(int region) {
  if (GetApplicationDirectory().IsEmpty()) return;
  Utf8String folder;
  if (!GetUserDataDirectory(folder)) return;
  folder += "\\config.rgn";
  Yorb::File::LocalFile file;
  if (!file.Open(folder, "wb")) return;
  const std::uint8_t bytes[5] = {0, 0, 0, 0, static_cast<std::uint8_t>(region)};
  file.Write(bytes, sizeof bytes);
  file.Close();
}

bool ReadPadConfig(void* out) {
  Utf8String folder;
  if (!GetUserDataDirectory(folder)) return false;
  folder += "\\config.pad";
  Yorb::File::LocalFile file;
  if (!file.Open(folder, "rb")) return false;
  std::uint32_t count = file.Read(out, static_cast<std::uint32_t>(kPadConfigSize));
  file.Close();
  return count == kPadConfigSize;
}

bool ReadRegistryDword(Platform::HKEY root, const char16_t* keyPath, const char16_t* valueName, int* out) {
  Platform::HKEY key = nullptr;
  if (Platform::RegOpenKeyExW(root, keyPath, 0, Platform::KEY_READ, &key) != 0) return false;
  Platform::DWORD type = 0;
  Platform::DWORD size = 0;
  bool ok = Platform::RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) == 0 &&
            type == Platform::REG_DWORD;
  if (ok) {
    std::uint32_t value = 0;
    size = sizeof value;
    ok = Platform::RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<Platform::BYTE*>(&value),
                                    &size) == 0;
    if (ok) *out = static_cast<int>(value);
  }
  Platform::RegCloseKey(key);
  return ok;
}

int LanguageFromUserLocale() {
  switch (Platform::GetUserDefaultLangID()) {
    case 1033:
    case 2057:
    case 3081:
    case 4105:
    case 5129:
    case 6153:
    case 7177:
    case 8201:
    case 9225:
    case 10249:
    case 11273:
    case 12297:
    case 13321:
      return 1;
    case 1031:
    case 2055:
    case 3079:
    case 4103:
    case 5127:
      return 2;
    case 1036:
    case 2060:
    case 3084:
    case 4108:
    case 5132:
    case 6156:
      return 3;
    default:
      return 0;
  }
}

int RegionFromSystemLocale() {
  switch (Platform::GetSystemDefaultLCID()) {
    case 1041:
      return 1;
    case 1033:
    case 3084:
    case 4105:
      return 2;
    default:
      return 3;
  }
}

}  // namespace Application::Misc

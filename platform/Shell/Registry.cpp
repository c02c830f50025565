#include "platform/Shell/Registry.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Shell/ShellInternal.h"

namespace Platform {

namespace {

struct RegistryValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;  // REG_SZ: UTF-8 without NUL
};

struct OpenKey {
  std::string path;  // lower case, "<root>\\a\\b"
};

struct RegistryState {
  std::mutex mutex;
  // key path (lower case) -> value name (lower case) -> value
  std::map<std::string, std::map<std::string, RegistryValue>> keys;
  std::set<OpenKey*> open;
};

RegistryState& State() {
  static RegistryState* state = new RegistryState;
  return *state;
}

std::string RootName(HKEY root) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(root));
}

// Lower case, single backslashes, none at either end.
std::string CleanPath(const std::string& path) {
  std::string out;
  for (char c : ShellDetail::ToLowerAscii(path)) {
    if (c == '/') c = '\\';
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

bool IsPredefined(HKEY key) {
  auto value = reinterpret_cast<std::uintptr_t>(key);
  return value >= 0x80000000u && value <= 0x80000006u;
}

// The full path of `sub` below `root` (a predefined or an open key); false for
// an unknown key. Caller holds the lock.
bool FullPath(RegistryState& state, HKEY root, const std::string& sub, std::string* out) {
  std::string base;
  if (IsPredefined(root)) {
    base = RootName(root);
  } else {
    auto* key = reinterpret_cast<OpenKey*>(root);
    if (state.open.count(key) == 0) return false;
    base = key->path;
  }
  std::string clean = CleanPath(sub);
  *out = clean.empty() ? base : base + "\\" + clean;
  return true;
}

bool KeyExists(const RegistryState& state, const std::string& path) {
  auto it = state.keys.lower_bound(path);
  if (it == state.keys.end()) return false;
  return it->first == path || it->first.compare(0, path.size() + 1, path + "\\") == 0;
}

LONG OpenKeyInternal(HKEY root, const std::string& subKey, REGSAM access, HKEY* result) {
  if (result == nullptr) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  *result = nullptr;
  if (access & (KEY_SET_VALUE | 0x0004 /* create sub key */)) return static_cast<LONG>(ERROR_ACCESS_DENIED);
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::string path;
  if (!FullPath(state, root, subKey, &path)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  if (!KeyExists(state, path) && !(IsPredefined(root) && CleanPath(subKey).empty())) {
    return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  }
  auto* key = new OpenKey{path};
  state.open.insert(key);
  *result = reinterpret_cast<HKEY>(key);
  return static_cast<LONG>(ERROR_SUCCESS);
}

LONG QueryInternal(HKEY key, const std::string& valueName, DWORD* type, BYTE* data, DWORD* dataSize,
                   bool wide) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::string path;
  if (!FullPath(state, key, "", &path)) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  auto keyIt = state.keys.find(path);
  if (keyIt == state.keys.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  auto valueIt = keyIt->second.find(ShellDetail::ToLowerAscii(valueName));
  if (valueIt == keyIt->second.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  const RegistryValue& value = valueIt->second;
  std::vector<BYTE> bytes = value.bytes;
  if (value.type == REG_SZ) {
    if (wide) {
      std::u16string text = ShellDetail::Widen(std::string(bytes.begin(), bytes.end()));
      text.push_back(u'\0');
      bytes.clear();
      for (char16_t unit : text) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
      }
    } else {
      bytes.push_back(0);
    }
  }
  if (type != nullptr) *type = value.type;
  if (data == nullptr) {
    if (dataSize != nullptr) *dataSize = static_cast<DWORD>(bytes.size());
    return static_cast<LONG>(ERROR_SUCCESS);
  }
  if (dataSize == nullptr) return static_cast<LONG>(ERROR_INVALID_PARAMETER);
  if (*dataSize < bytes.size()) {
    *dataSize = static_cast<DWORD>(bytes.size());
    return static_cast<LONG>(ERROR_MORE_DATA);
  }
  std::memcpy(data, bytes.data(), bytes.size());
  *dataSize = static_cast<DWORD>(bytes.size());
  return static_cast<LONG>(ERROR_SUCCESS);
}

void SetValue(HKEY root, const std::string& keyPath, const std::string& valueName, RegistryValue value) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::string clean = CleanPath(keyPath);
  std::string path = clean.empty() ? RootName(root) : RootName(root) + "\\" + clean;
  state.keys[path][ShellDetail::ToLowerAscii(valueName)] = std::move(value);
}

}  // namespace

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD, REGSAM access, HKEY* result) {
  return OpenKeyInternal(root, subKey ? subKey : "", access, result);
}

LONG RegOpenKeyExW(HKEY root, const char16_t* subKey, DWORD, REGSAM access, HKEY* result) {
  return OpenKeyInternal(root, ShellDetail::Narrow(subKey), access, result);
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  return QueryInternal(key, valueName ? valueName : "", type, data, dataSize, false);
}

LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  return QueryInternal(key, ShellDetail::Narrow(valueName), type, data, dataSize, true);
}

LONG RegCloseKey(HKEY key) {
  if (IsPredefined(key)) return static_cast<LONG>(ERROR_SUCCESS);
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto* open = reinterpret_cast<OpenKey*>(key);
  if (state.open.erase(open) == 0) return static_cast<LONG>(ERROR_INVALID_HANDLE);
  delete open;
  return static_cast<LONG>(ERROR_SUCCESS);
}

void SetRegistryDword(HKEY root, const std::string& keyPath, const std::string& valueName, DWORD value) {
  RegistryValue entry;
  entry.type = REG_DWORD;
  for (int i = 0; i < 4; ++i) entry.bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
  SetValue(root, keyPath, valueName, std::move(entry));
}

void SetRegistryString(HKEY root, const std::string& keyPath, const std::string& valueName,
                       const std::string& value) {
  RegistryValue entry;
  entry.type = REG_SZ;
  entry.bytes.assign(value.begin(), value.end());
  SetValue(root, keyPath, valueName, std::move(entry));
}

void ClearRegistry() {
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.keys.clear();
}

}  // namespace Platform

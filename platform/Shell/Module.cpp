#include "platform/Shell/Module.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Kernel/Environment.h"
#include "platform/Shell/Com.h"
#include "platform/Shell/ShellInternal.h"

namespace Platform {

// An id list here is the folder's UTF-8 path, NUL-terminated, in task memory.
struct ITEMIDLIST {
  char path[1];
};

namespace {

// The classic image base stands for the program's module.
HMODULE const kProgramModule = reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000));

}  // namespace

HMODULE GetModuleHandleA(const char* moduleName) {
  return moduleName == nullptr ? kProgramModule : nullptr;
}

HMODULE GetModuleHandleW(const char16_t* moduleName) {
  return moduleName == nullptr ? kProgramModule : nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, char16_t* buffer, DWORD size) {
  if (module != nullptr && module != kProgramModule) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::string path = GetExecutablePath();
  if (path.empty() || buffer == nullptr || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::replace(path.begin(), path.end(), '/', '\\');
  std::u16string wide = ShellDetail::Widen(path);
  if (wide.size() >= size) {
    std::copy_n(wide.data(), size - 1, buffer);
    buffer[size - 1] = u'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::copy(wide.begin(), wide.end(), buffer);
  buffer[wide.size()] = u'\0';
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(wide.size());
}

HRESULT SHGetSpecialFolderLocation(HWND, int folder, ITEMIDLIST** idList) {
  if (idList == nullptr) return E_INVALIDARG;
  *idList = nullptr;
  if (folder != CSIDL_PERSONAL) return E_INVALIDARG;
  std::string path;
  if (!GetDocumentsFolder(path)) return E_FAIL;
  auto* list = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(path.size() + 1));
  if (list == nullptr) return E_OUTOFMEMORY;
  std::memcpy(list->path, path.c_str(), path.size() + 1);
  *idList = list;
  return S_OK;
}

BOOL SHGetPathFromIDListW(const ITEMIDLIST* idList, char16_t* path) {
  if (idList == nullptr || path == nullptr) return FALSE;
  std::string native = idList->path;
  std::replace(native.begin(), native.end(), '/', '\\');
  std::u16string wide = ShellDetail::Widen(native);
  if (wide.size() >= MAX_PATH) {
    path[0] = u'\0';
    return FALSE;
  }
  std::copy(wide.begin(), wide.end(), path);
  path[wide.size()] = u'\0';
  return TRUE;
}

}  // namespace Platform

#include "platform/Shell/EmbeddedResource.h"

#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/ShellInternal.h"

namespace Platform {

namespace {

struct ResourceEntry {
  EmbeddedResourceName name;
  EmbeddedResourceName type;
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

struct ResourceTable {
  std::mutex mutex;
  std::deque<ResourceEntry> entries;  // a deque keeps entry addresses (the HRSRC values) stable
};

ResourceTable& Table() {
  static ResourceTable* table = new ResourceTable;
  return *table;
}

bool SameName(const EmbeddedResourceName& a, const EmbeddedResourceName& b) {
  if (a.text.empty() != b.text.empty()) return false;
  return a.text.empty() ? a.id == b.id : ShellDetail::EqualsNoCase(a.text, b.text);
}

EmbeddedResourceName NameFrom(const char* name) {
  if (IS_INTRESOURCE(name))
    return EmbeddedResourceName{static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)), {}};
  return ParseEmbeddedResourceName(name);
}

EmbeddedResourceName NameFrom(const char16_t* name) {
  if (IS_INTRESOURCE(name))
    return EmbeddedResourceName{static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name)), {}};
  return ParseEmbeddedResourceName(ShellDetail::Narrow(name).c_str());
}

bool IsOwnModule(HMODULE module) {
  return module == nullptr || module == GetModuleHandleA(nullptr);
}

HRSRC Find(HMODULE module, const EmbeddedResourceName& name, const EmbeddedResourceName& type) {
  if (!IsOwnModule(module)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  bool typeSeen = false;
  for (ResourceEntry& entry : table.entries) {
    if (!SameName(entry.type, type)) continue;
    typeSeen = true;
    if (SameName(entry.name, name)) return reinterpret_cast<HRSRC>(&entry);
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

const ResourceEntry* Lookup(HRSRC resource) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const ResourceEntry& entry : table.entries) {
    if (reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entry)) == resource) return &entry;
  }
  return nullptr;
}

}  // namespace

EmbeddedResourceName ParseEmbeddedResourceName(const char* text) {
  EmbeddedResourceName name;
  if (text == nullptr) return name;
  std::string value = text;
  std::string digits = !value.empty() && value[0] == '#' ? value.substr(1) : value;
  if (!digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos) {
    unsigned long id = std::strtoul(digits.c_str(), nullptr, 10);
    if (id <= 0xFFFF) {
      name.id = static_cast<unsigned>(id);
      return name;
    }
  }
  name.text = value;
  return name;
}

void RegisterEmbeddedResource(const EmbeddedResourceName& name, const EmbeddedResourceName& type,
                              const unsigned char* data, std::size_t size) {
  ResourceTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (ResourceEntry& entry : table.entries) {
    if (SameName(entry.name, name) && SameName(entry.type, type)) {
      entry.data = data;
      entry.size = size;
      return;
    }
  }
  table.entries.push_back(ResourceEntry{name, type, data, size});
}

HRSRC FindResourceA(HMODULE module, const char* name, const char* type) {
  return Find(module, NameFrom(name), NameFrom(type));
}

HRSRC FindResourceW(HMODULE module, const char16_t* name, const char16_t* type) {
  return Find(module, NameFrom(name), NameFrom(type));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  if (!IsOwnModule(module)) return nullptr;
  const ResourceEntry* entry = Lookup(resource);
  if (entry == nullptr) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  // An empty resource still loads; its size tells the caller there is nothing.
  static const unsigned char kEmpty = 0;
  return const_cast<unsigned char*>(entry->data ? entry->data : &kEmpty);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  if (!IsOwnModule(module)) return 0;
  const ResourceEntry* entry = Lookup(resource);
  return entry ? static_cast<DWORD>(entry->size) : 0;
}

void* LockResource(HGLOBAL loaded) {
  return loaded;
}

}  // namespace Platform

#include "platform/Shell/Com.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/Shell/DxDiagProvider.h"
#include "platform/Shell/OleAuto.h"

namespace Platform {

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace {

struct ThreadCom {
  int count = 0;
  DWORD model = 0;
};
thread_local ThreadCom tCom;

struct ClassEntry {
  CLSID clsid;
  ComClassFactory factory;
};

struct ServerLock {
  CLSID clsid;
  int count = 0;
};

struct ClassRegistry {
  std::mutex mutex;
  std::vector<ClassEntry> classes;
  // Kept apart from the classes: a lock outlives an unregistering.
  std::vector<ServerLock> locks;
};

ClassRegistry& Registry() {
  static ClassRegistry* registry = [] {
    auto* created = new ClassRegistry;
    // The built-in classes.
    created->classes.push_back({CLSID_DxDiagProvider, ShellDetail::CreateDxDiagProvider});
    return created;
  }();
  return *registry;
}

}  // namespace

HRESULT CoInitializeEx(void*, DWORD model) {
  model &= COINIT_APARTMENTTHREADED;
  if (tCom.count > 0) {
    if (tCom.model != model) return RPC_E_CHANGED_MODE;
    ++tCom.count;
    return S_FALSE;
  }
  tCom.count = 1;
  tCom.model = model;
  return S_OK;
}

HRESULT CoInitialize(void* reserved) {
  return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
  if (tCom.count > 0) --tCom.count;
}

int GetComInitializeCount() {
  return tCom.count;
}

void RegisterComClass(REFCLSID clsid, ComClassFactory factory) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (ClassEntry& entry : registry.classes) {
    if (entry.clsid == clsid) {
      entry.factory = std::move(factory);
      return;
    }
  }
  registry.classes.push_back({clsid, std::move(factory)});
}

void UnregisterComClass(REFCLSID clsid) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (auto it = registry.classes.begin(); it != registry.classes.end(); ++it) {
    if (it->clsid == clsid) {
      registry.classes.erase(it);
      return;
    }
  }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (tCom.count == 0) return CO_E_NOTINITIALIZED;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  ComClassFactory factory;
  {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const ClassEntry& entry : registry.classes) {
      if (entry.clsid == clsid) factory = entry.factory;
    }
  }
  if (!factory) return REGDB_E_CLASSNOTREG;
  return factory(iid, object);
}

namespace {

bool IsRegistered(REFCLSID clsid) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const ClassEntry& entry : registry.classes) {
    if (entry.clsid == clsid) return true;
  }
  return false;
}

HRESULT ChangeServerLock(REFCLSID clsid, bool lockIt) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (ServerLock& entry : registry.locks) {
    if (!(entry.clsid == clsid)) continue;
    if (!lockIt && entry.count == 0) return E_FAIL;
    entry.count += lockIt ? 1 : -1;
    return S_OK;
  }
  if (!lockIt) return E_FAIL;
  registry.locks.push_back({clsid, 1});
  return S_OK;
}

// The class object of one class: instances through the class registry.
class ClassObject final : public ComObject<IClassFactory> {
 public:
  explicit ClassObject(REFCLSID clsid) : clsid_(clsid) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      AddRef();
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    return CoCreateInstance(clsid_, outer, CLSCTX_INPROC_SERVER, iid, object);
  }
  HRESULT LockServer(BOOL lock) override { return ChangeServerLock(clsid_, lock != FALSE); }

 private:
  CLSID clsid_;
};

}  // namespace

HRESULT CoGetClassObject(REFCLSID clsid, DWORD, void*, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (tCom.count == 0) return CO_E_NOTINITIALIZED;
  if (!IsRegistered(clsid)) return REGDB_E_CLASSNOTREG;
  auto* made = new (std::nothrow) ClassObject(clsid);
  if (made == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

int GetComServerLockCount(REFCLSID clsid) {
  ClassRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const ServerLock& entry : registry.locks) {
    if (entry.clsid == clsid) return entry.count;
  }
  return 0;
}

BSTR SysAllocStringLen(const char16_t* text, UINT length) {
  auto* block =
      static_cast<unsigned char*>(std::malloc(sizeof(std::uint32_t) + (length + 1) * sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  std::uint32_t bytes = length * sizeof(char16_t);
  std::memcpy(block, &bytes, sizeof bytes);
  auto* units = reinterpret_cast<char16_t*>(block + sizeof(std::uint32_t));
  if (text != nullptr) {
    std::memcpy(units, text, bytes);
  } else {
    std::memset(units, 0, bytes);
  }
  units[length] = u'\0';
  return units;
}

BSTR SysAllocString(const char16_t* text) {
  if (text == nullptr) return nullptr;
  UINT length = 0;
  while (text[length] != u'\0') ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t));
}

UINT SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof(std::uint32_t), sizeof bytes);
  return bytes / sizeof(char16_t);
}

void VariantInit(VARIANT* value) {
  if (value == nullptr) return;
  value->vt = VT_EMPTY;
  value->bstrVal = nullptr;
}

HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  if (value->vt == (VT_ARRAY | VT_VARIANT)) SafeArrayDestroy(value->parray);
  value->vt = VT_EMPTY;
  value->bstrVal = nullptr;
  return S_OK;
}

void* CoTaskMemAlloc(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

void CoTaskMemFree(void* memory) {
  std::free(memory);
}

}  // namespace Platform

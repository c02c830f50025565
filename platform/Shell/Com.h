#pragma once

// A small COM: per-thread initialisation counting and a registry of classes
// that CoCreateInstance creates (or their class objects). Objects derive from ComObject (reference
// counted, QueryInterface by interface id). Text values travel as BSTRs in
// VARIANTs, as in the calls that use them.

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

constexpr HRESULT MakeHresult(std::uint32_t value) {
  return static_cast<HRESULT>(value);
}
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHresult(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHresult(0x800401F0u);
constexpr HRESULT RPC_E_CHANGED_MODE = MakeHresult(0x80010106u);
inline bool Succeeded(HRESULT result) {
  return result >= 0;
}
inline bool Failed(HRESULT result) {
  return result < 0;
}

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};
};
bool operator==(const GUID& a, const GUID& b);
using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_ALL = 0x17;

// S_OK for the thread's first call, S_FALSE for a repeated call with the same
// model, RPC_E_CHANGED_MODE (not counted) for a call with the other model.
HRESULT CoInitializeEx(void* reserved, DWORD model);
HRESULT CoInitialize(void* reserved);
// Undoes one successful CoInitializeEx of the calling thread.
void CoUninitialize();
// The calling thread's count of successful initialisations (for tests).
int GetComInitializeCount();

// The base of every interface.
class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};
extern const IID IID_IUnknown;

// Reference counting for implementations: starts at 1, deletes itself at 0.
// Derived classes answer their interfaces in QueryInterface and hand IUnknown
// to the base.
template <typename Interface>
class ComObject : public Interface {
 public:
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  std::atomic<ULONG> references_{1};
};

// Classes. The factory answers an object for the interface id (S_OK) or an
// error. CoCreateInstance needs COM initialised on the calling thread; it
// refuses aggregation.
using ComClassFactory = std::function<HRESULT(REFIID iid, void** object)>;
void RegisterComClass(REFCLSID clsid, ComClassFactory factory);
void UnregisterComClass(REFCLSID clsid);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// A class object: makes instances of its class and keeps the class's server
// loaded while locked.
class IClassFactory : public IUnknown {
 public:
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};
extern const IID IID_IClassFactory;
// The class object of a registered class, as IClassFactory or IUnknown.
// Needs COM initialised on the calling thread (CO_E_NOTINITIALIZED);
// REGDB_E_CLASSNOTREG for a class not registered. Its CreateInstance makes
// what CoCreateInstance makes. Every class is in this process, so there is
// no server to keep loaded: the locks are counted per class (an unlock
// without a lock is refused with E_FAIL), which tests read.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
int GetComServerLockCount(REFCLSID clsid);

// Text: a BSTR points at UTF-16 units that follow a 32-bit byte length.
using BSTR = char16_t*;
BSTR SysAllocString(const char16_t* text);
BSTR SysAllocStringLen(const char16_t* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

using VARTYPE = std::uint16_t;
constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_ARRAY = 0x2000;

struct SAFEARRAY;

struct VARIANT {
  VARTYPE vt = VT_EMPTY;
  union {
    std::int32_t lVal;
    std::uint32_t ulVal;
    std::int16_t boolVal;
    std::int16_t iVal;
    std::uint16_t uiVal;
    BSTR bstrVal;
    SAFEARRAY* parray;
  };
  VARIANT() : bstrVal(nullptr) {}
};
void VariantInit(VARIANT* value);
// Frees a BSTR held and leaves VT_EMPTY.
HRESULT VariantClear(VARIANT* value);

// Task memory (what shell calls hand out).
void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* memory);

}  // namespace Platform

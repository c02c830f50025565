#pragma once

// The DirectX diagnostics provider, answering from Linux. It is a COM class
// (created with CoCreateInstance) whose root container has the children
// "DxDiag_SystemInfo" and "DxDiag_DisplayDevices":
// - DxDiag_SystemInfo: "szOSExLongLocalized" = PRETTY_NAME of /etc/os-release
//   followed by " (Linux <kernel release>)"; "szProcessorEnglish" = the first
//   "model name" of /proc/cpuinfo (empty when there is none);
// - DxDiag_DisplayDevices: one child per display adapter, named "0", "1", ...,
//   each with "szDescription" = the adapter's description.
// The files are read below a root folder ("/" by default), the kernel release
// and the adapter list can be set, so tests can check each source.

#include <optional>
#include <string>
#include <vector>

#include "platform/Shell/Com.h"

namespace Platform {

extern const CLSID CLSID_DxDiagProvider;
extern const IID IID_IDxDiagProvider;
extern const IID IID_IDxDiagContainer;

struct DXDIAG_INIT_PARAMS {
  DWORD dwSize = 0;  // 16 on the original platform; 0 or sizeof are accepted too
  DWORD dwDxDiagHeaderVersion = 0;
  BOOL bAllowWHQLChecks = FALSE;
  void* pReserved = nullptr;
};
constexpr DWORD DXDIAG_DX9_SDK_VERSION = 111;

class IDxDiagContainer : public IUnknown {
 public:
  virtual HRESULT GetNumberOfChildContainers(DWORD* count) = 0;
  // Copies the child's name (with its NUL) into `name` of `nameSize` units;
  // E_INVALIDARG for an index past the end, DXDIAG_E_INSUFFICIENT_BUFFER when
  // the name does not fit.
  virtual HRESULT EnumChildContainerNames(DWORD index, char16_t* name, DWORD nameSize) = 0;
  virtual HRESULT GetChildContainer(const char16_t* name, IDxDiagContainer** child) = 0;
  virtual HRESULT GetNumberOfProps(DWORD* count) = 0;
  virtual HRESULT EnumPropNames(DWORD index, char16_t* name, DWORD nameSize) = 0;
  // The property as a VT_BSTR variant; E_INVALIDARG when there is no such property.
  virtual HRESULT GetProp(const char16_t* name, VARIANT* value) = 0;
};

class IDxDiagProvider : public IUnknown {
 public:
  // Must come first; a second call fails.
  virtual HRESULT Initialize(DXDIAG_INIT_PARAMS* params) = 0;
  virtual HRESULT GetRootContainer(IDxDiagContainer** root) = 0;
};

constexpr HRESULT DXDIAG_E_INSUFFICIENT_BUFFER = MakeHresult(0x8007007Au);

// Where the answers come from.
struct DiagnosticsSources {
  std::string fileRoot = "/";                // folder under which etc/os-release and proc/cpuinfo are read
  std::optional<std::string> kernelRelease;  // std::nullopt: uname's release
  std::vector<std::string> adapters = {"Corvane Software Adapter"};  // UTF-8 descriptions
};
void SetDiagnosticsSources(const DiagnosticsSources& sources);
DiagnosticsSources GetDiagnosticsSources();
void ResetDiagnosticsSources();
// The display-adapter list alone (the Direct3D stand-in reports its adapters here).
void SetDisplayAdapterDescriptions(const std::vector<std::string>& adapters);

// The texts the provider answers (UTF-8), for callers that do not need COM.
std::string DiagnosticsOperatingSystemName();
std::string DiagnosticsProcessorName();

}  // namespace Platform

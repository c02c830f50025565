#pragma once

// The Direct3D 9 object interface: adapters, their modes and formats, and
// device creation. Direct3DCreate9 makes the recording implementation
// (RecordingDirect3D9.h), whose adapters have a name and a texture-memory
// figure that tests and the program can set before the object is created.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

class IDirect3DDevice9;

struct AdapterDescription {
  std::string description = "Corvane Stand-in Display Adapter";
  std::string driver = "corvane_d3d9";
  std::string deviceName = "\\\\.\\DISPLAY1";
  std::uint32_t vendorId = 0;
  std::uint32_t deviceId = 0;
  std::uint64_t textureMemoryBytes = 512ull * 1024 * 1024;
  D3DDISPLAYMODE displayMode{1920, 1080, 60, D3DFMT_X8R8G8B8};
  bool alphaToCoverage = true;  // answers the "ATOC" format check
  UINT maxMultiSampleType = 8;  // multisample types up to this are supported
  UINT maxMultiSampleQuality = 4;
};

struct AdapterConfiguration {
  std::vector<AdapterDescription> adapters{AdapterDescription{}};
};

// The adapters that the next Direct3DCreate9 reports (process-wide setting of
// the stand-in, like the display hardware it stands for).
void SetAdapterConfiguration(const AdapterConfiguration& configuration);
AdapterConfiguration GetAdapterConfiguration();

class IDirect3D9 : public virtual IUnknown {
 public:
  virtual UINT GetAdapterCount() const = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags,
                                       D3DADAPTER_IDENTIFIER9* identifier) const = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const = 0;
  virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                  D3DFORMAT backBufferFormat, BOOL windowed) const = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                             BOOL windowed, D3DMULTISAMPLE_TYPE multiSample,
                                             DWORD* qualityLevels) const = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const = 0;
  virtual HMONITOR GetAdapterMonitor(UINT adapter) const = 0;
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};

// The implementation SetDeviceKind chose (DeviceSelection.h; recording unless
// told otherwise); null unless the SDK version is D3D_SDK_VERSION (32).
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

bool IsSupportedFormat(D3DFORMAT format);

}  // namespace Platform::D3D9

#pragma once

// The recording implementation of the Direct3D 9 object: the adapters of the
// process-wide configuration and devices that record (RecordingDevice).

#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

class RecordingDirect3D9 final : public IDirect3D9, public RefCounted {
 public:
  explicit RecordingDirect3D9(AdapterConfiguration configuration);
  // Whether the devices it makes from now on keep their draw, clear and copy
  // records (RecordingDevice::KeepRecords); they do unless told otherwise.
  void KeepDeviceRecords(bool keep) { keepDeviceRecords_ = keep; }

  UINT GetAdapterCount() const override;
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) const override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed) const override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) const override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const override;
  HMONITOR GetAdapterMonitor(UINT adapter) const override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

  // The stand-in's view of one adapter.
  const AdapterDescription* Adapter(UINT adapter) const;
  // The next n CreateDevice calls fail with D3DERR_NOTAVAILABLE.
  void FailNextDeviceCreations(int count) { failDevices_ = count; }

 private:
  ~RecordingDirect3D9() override = default;

  AdapterConfiguration configuration_;
  int failDevices_ = 0;
  bool keepDeviceRecords_ = true;
};

}  // namespace Platform::D3D9

#pragma once

// The drawing implementation of the Direct3D 9 object: the adapters of the
// recording one (the process-wide configuration), and devices that draw
// with OpenGL (GlDevice).

#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDirect3D9.h"

namespace Platform::D3D9 {

class GlDirect3D9 final : public IDirect3D9, public RefCounted {
 public:
  explicit GlDirect3D9(AdapterConfiguration configuration);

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
  // D3DERR_NOTAVAILABLE when no OpenGL context can be made.
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;

 private:
  ~GlDirect3D9() override;

  RecordingDirect3D9* inner_;
};

}  // namespace Platform::D3D9

#include "platform/D3D9/GlDirect3D9.h"

#include <string>

#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlFixedFunction.h"
#include "platform/D3D9/NotImplemented.h"

namespace Platform::D3D9 {

GlDirect3D9::GlDirect3D9(AdapterConfiguration configuration)
    : inner_(new RecordingDirect3D9(std::move(configuration))) {}

GlDirect3D9::~GlDirect3D9() {
  inner_->Release();
}

UINT GlDirect3D9::GetAdapterCount() const {
  return inner_->GetAdapterCount();
}

HRESULT GlDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD flags,
                                          D3DADAPTER_IDENTIFIER9* identifier) const {
  return inner_->GetAdapterIdentifier(adapter, flags, identifier);
}

HRESULT GlDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) const {
  return inner_->GetAdapterDisplayMode(adapter, mode);
}

HRESULT GlDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                     D3DFORMAT backBufferFormat, BOOL windowed) const {
  return inner_->CheckDeviceType(adapter, type, displayFormat, backBufferFormat, windowed);
}

HRESULT GlDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                       D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) const {
  return inner_->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
}

HRESULT GlDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                BOOL windowed, D3DMULTISAMPLE_TYPE multiSample,
                                                DWORD* qualityLevels) const {
  return inner_->CheckDeviceMultiSampleType(adapter, type, surfaceFormat, windowed, multiSample,
                                            qualityLevels);
}

HRESULT GlDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) const {
  const HRESULT hr = inner_->GetDeviceCaps(adapter, type, caps);
  if (SUCCEEDED(hr)) AddFixedFunctionCaps(caps);
  return hr;
}

HMONITOR GlDirect3D9::GetAdapterMonitor(UINT adapter) const {
  return inner_->GetAdapterMonitor(adapter);
}

HRESULT GlDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                  D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  std::string reason;
  std::unique_ptr<GlContext> context = GlContext::Create(&reason);
  if (!context) {
    ReportNotImplemented(("drawing device: no OpenGL context: " + reason).c_str());
    return D3DERR_NOTAVAILABLE;
  }
  IDirect3DDevice9* inner = nullptr;
  const HRESULT hr = inner_->CreateDevice(adapter, type, focusWindow, behaviour, params, &inner);
  if (FAILED(hr)) return hr;
  *device = new GlDevice(this, AsRecording(inner), std::move(context));
  return hr;
}

}  // namespace Platform::D3D9

// The drawing device's swap chains: wrappers of the recording swap chains whose
// Present draws through the device.

#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDeviceParts.h"

namespace Platform::D3D9 {

using namespace GlParts;

void GlDevice::ForgetSwapChain(GlSwapChain* chain) {
  Guard guard(inner_->Lock());
  for (auto it = impl_->chains.begin(); it != impl_->chains.end(); ++it)
    if (it->second == chain) {
      impl_->chains.erase(it);
      return;
    }
}

HRESULT GlDevice::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) {
  Guard guard(inner_->Lock());
  if (!swapChain) return D3DERR_INVALIDCALL;
  IDirect3DSwapChain9* inner = nullptr;
  const HRESULT hr = inner_->GetSwapChain(index, &inner);
  if (FAILED(hr)) return hr;
  auto it = impl_->chains.find(inner);
  if (it != impl_->chains.end()) {
    it->second->AddRef();
    *swapChain = it->second;
  } else {
    auto* chain = new GlSwapChain(this, inner);
    impl_->chains[inner] = chain;
    *swapChain = chain;
  }
  inner->Release();
  return S_OK;
}

HRESULT GlDevice::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) {
  Guard guard(inner_->Lock());
  if (!swapChain) return D3DERR_INVALIDCALL;
  IDirect3DSwapChain9* inner = nullptr;
  const HRESULT hr = inner_->CreateAdditionalSwapChain(params, &inner);
  if (FAILED(hr)) return hr;
  auto* chain = new GlSwapChain(this, inner);
  impl_->chains[inner] = chain;
  inner->Release();  // the wrapper holds its own reference
  *swapChain = chain;
  return S_OK;
}

// ---- Swap chains ----

GlSwapChain::GlSwapChain(GlDevice* device, IDirect3DSwapChain9* inner) : device_(device), inner_(inner) {
  inner_->AddRef();
  device_->AddRef();
}

GlSwapChain::~GlSwapChain() {
  if (device_) {
    device_->ForgetSwapChain(this);
    device_->Release();
  }
  inner_->Release();
}

HRESULT GlSwapChain::GetDevice(IDirect3DDevice9** device) {
  if (!device || !device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return S_OK;
}

HRESULT GlSwapChain::Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                             const void* dirtyRegion, DWORD flags) {
  if (!device_) return D3DERR_INVALIDCALL;
  return device_->PresentChain(this, inner_, source, dest, overrideWindow, dirtyRegion, flags);
}

HRESULT GlSwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
  return inner_->GetBackBuffer(index, type, surface);
}

HRESULT GlSwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params) const {
  return inner_->GetPresentParameters(params);
}

}  // namespace Platform::D3D9

#pragma once

// The Direct3D 9 device and swap-chain interfaces. The render interface
// draws through these only; the recording stand-in (RecordingDevice.h) is
// one implementation, a drawing one can sit beside it.

#include <cstdint>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

class IDirect3D9;

class IDirect3DSwapChain9 : public virtual IDirect3DResource9 {
 public:
  virtual HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion,
                          DWORD flags) = 0;
  virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;
  virtual HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) const = 0;
};

class IDirect3DDevice9 : public virtual IUnknown {
 public:
#define D3D9_DEVICE_METHOD(Result, Name, Parameters, Qualifiers) \
  virtual Result Name Parameters Qualifiers = 0;
#include "platform/D3D9/D3D9DeviceMethods.inc"
};

// The calling thread will not call the device for a while (a render thread
// that finished its batch and waits for the next one). Direct3D 9 ties
// nothing to threads, but the drawing device keeps its GL context current on
// the thread that drew last, and another thread's call would otherwise wait
// for this thread's next call: the context goes back. Nothing happens for
// the recording device or a thread that holds nothing.
void LeaveDevice(IDirect3DDevice9* device);

}  // namespace Platform::D3D9

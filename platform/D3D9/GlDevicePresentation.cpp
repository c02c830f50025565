#include <algorithm>
#include <mutex>

#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDeviceParts.h"

namespace Platform::D3D9 {

using namespace GlParts;

namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

PresentSink& Sink() {
  static PresentSink sink;
  return sink;
}

}  // namespace

void SetPresentSink(PresentSink sink) {
  std::lock_guard guard(SinkMutex());
  Sink() = std::move(sink);
}

// ---- Device life and presentation ----

HRESULT GlDevice::TestCooperativeLevel() {
  return inner_->TestCooperativeLevel();
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->Reset(params);
  if (SUCCEEDED(hr) && Enter()) {
    // The state went back to its defaults; GL is told everything again.
    impl_->pending.MarkAll();
    impl_->known.fill(false);
    impl_->attributesValid = false;
    impl_->uniformsValid = false;
    impl_->texturesValid = false;
  }
  return hr;
}

HRESULT GlDevice::Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                          const void* dirtyRegion) {
  Guard guard(inner_->Lock());
  IDirect3DSwapChain9* chain = nullptr;
  if (FAILED(inner_->GetSwapChain(0, &chain))) return D3DERR_INVALIDCALL;
  const HRESULT hr = PresentChain(nullptr, chain, source, dest, overrideWindow, dirtyRegion, 0);
  chain->Release();
  return hr;
}

HRESULT GlDevice::PresentChain(GlSwapChain*, IDirect3DSwapChain9* inner, const RECT* source, const RECT* dest,
                               HWND overrideWindow, const void* dirtyRegion, DWORD flags) {
  Guard guard(inner_->Lock());
  RecordingSwapChain* chain = AsRecording(inner);
  if (!chain) return D3DERR_INVALIDCALL;
  const HRESULT hr = inner->Present(source, dest, overrideWindow, dirtyRegion, flags);
  if (FAILED(hr)) return hr;
  if (!Enter()) return hr;
  RecordingSurface* back = chain->BackBuffer();
  if (!back) return hr;
  D3DPRESENT_PARAMETERS params{};
  chain->GetPresentParameters(&params);
  // The frame is read from GL straight into the presented frame (ARGB is
  // the 8-bit formats' own layout); the back buffer keeps no memory copy.
  PresentedFrame& frame = impl_->lastFrame;
  const D3DSURFACE_DESC& desc = back->Desc();
  frame.width = desc.Width;
  frame.height = desc.Height;
  // The read-back writes every pixel, so the frame's memory is kept from the
  // last one rather than cleared first; a frame that is not read is black.
  frame.pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
  if (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8) {
    if (!ReadBackInto(back, frame.pixels.data())) {
      std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
      return hr;
    }
    if (desc.Format == D3DFMT_X8R8G8B8)
      for (std::uint32_t& p : frame.pixels) p |= 0xFF000000u;
  } else {
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0u);
  }
  HWND window = overrideWindow ? overrideWindow : params.hDeviceWindow;
  PresentSink sink;
  {
    std::lock_guard sinkGuard(SinkMutex());
    sink = Sink();
  }
  if (sink) sink(window, frame);
  return hr;
}

PresentedFrame GlDevice::LastPresentedFrame() {
  Guard guard(inner_->Lock());
  return impl_->lastFrame;
}

}  // namespace Platform::D3D9

#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/DirectShow/DirectShowInterfaces.h"
#include "platform/DirectShow/FilterGraph.h"

namespace Platform::DirectShow {

// The Video Mixing Renderer 9 in renderless mode: the application's
// allocator-presenter supplies the surfaces (through AllocateSurfaceHelper on
// the device it names) and is handed each decoded picture in one of them.
class VideoMixingRenderer9 final : public IBaseFilter,
                                   public IVMRFilterConfig9,
                                   public IVMRSurfaceAllocatorNotify9,
                                   public IFrameSink {
 public:
  VideoMixingRenderer9() = default;
  VideoMixingRenderer9(const VideoMixingRenderer9&) = delete;
  VideoMixingRenderer9& operator=(const VideoMixingRenderer9&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT SetRenderingMode(DWORD mode) override;
  HRESULT SetNumberOfStreams(DWORD streams) override;

  HRESULT AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) override;
  HRESULT SetD3DDevice(D3D9::IDirect3DDevice9* device, HMONITOR monitor) override;
  HRESULT AllocateSurfaceHelper(VMR9AllocationInfo* info, DWORD* bufferCount,
                                D3D9::IDirect3DSurface9** surfaces) override;

  // Pictures from the graph's decoding engine.
  HRESULT InitializeDevice(std::uint32_t width, std::uint32_t height, std::uint32_t bufferCount) override;
  HRESULT PresentImage(const VideoFrame& frame) override;
  HRESULT TerminateDevice() override;

  DWORD GetRenderingMode() const { return mode_; }

 private:
  ~VideoMixingRenderer9() override;
  void DropAllocator();

  std::atomic<ULONG> references_{1};
  std::mutex mutex_;
  DWORD mode_ = VMR9Mode_Windowed;
  DWORD streams_ = 1;
  DWORD_PTR userId_ = 0;
  IVMRSurfaceAllocator9* allocator_ = nullptr;  // one reference
  IVMRImagePresenter9* presenter_ = nullptr;    // one reference
  D3D9::IDirect3DDevice9* device_ = nullptr;
  HMONITOR monitor_ = nullptr;
  DWORD buffers_ = 0;
  DWORD next_ = 0;
  std::atomic<bool> presenting_{false};
};

}  // namespace Platform::DirectShow

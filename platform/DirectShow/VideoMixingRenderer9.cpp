#include "platform/DirectShow/VideoMixingRenderer9.h"

#include <cstring>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"

namespace Platform::DirectShow {

namespace {
constexpr std::uint32_t kBytesPerPixel = 4;
constexpr DWORD_PTR kDefaultUserId = 0;
}  // namespace

VideoMixingRenderer9::~VideoMixingRenderer9() {
  DropAllocator();
}

HRESULT VideoMixingRenderer9::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IBaseFilter) {
    *object = static_cast<IBaseFilter*>(this);
  } else if (iid == IID_IVMRFilterConfig9) {
    *object = static_cast<IVMRFilterConfig9*>(this);
  } else if (iid == IID_IVMRSurfaceAllocatorNotify9) {
    *object = static_cast<IVMRSurfaceAllocatorNotify9*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG VideoMixingRenderer9::AddRef() {
  return ++references_;
}

ULONG VideoMixingRenderer9::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT VideoMixingRenderer9::SetRenderingMode(DWORD mode) {
  if (mode != VMR9Mode_Windowed && mode != VMR9Mode_Windowless && mode != VMR9Mode_Renderless)
    return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  mode_ = mode;
  return S_OK;
}

HRESULT VideoMixingRenderer9::SetNumberOfStreams(DWORD streams) {
  if (streams == 0 || streams > kMaxVmrStreams) return E_INVALIDARG;
  std::lock_guard<std::mutex> lock(mutex_);
  streams_ = streams;
  return S_OK;
}

void VideoMixingRenderer9::DropAllocator() {
  IVMRSurfaceAllocator9* allocator = nullptr;
  IVMRImagePresenter9* presenter = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    allocator = allocator_;
    presenter = presenter_;
    allocator_ = nullptr;
    presenter_ = nullptr;
  }
  if (presenter) presenter->Release();
  if (allocator) allocator->Release();
}

HRESULT VideoMixingRenderer9::AdviseSurfaceAllocator(DWORD_PTR userId, IVMRSurfaceAllocator9* allocator) {
  IVMRImagePresenter9* presenter = nullptr;
  if (allocator != nullptr) {
    // The allocator must also present: renderless mode has no other way to
    // show a picture.
    if (Failed(allocator->QueryInterface(IID_IVMRImagePresenter9, reinterpret_cast<void**>(&presenter)))) {
      return E_NOINTERFACE;
    }
    allocator->AddRef();
  }
  DropAllocator();
  std::lock_guard<std::mutex> lock(mutex_);
  userId_ = userId;
  allocator_ = allocator;
  presenter_ = presenter;
  return S_OK;
}

HRESULT VideoMixingRenderer9::SetD3DDevice(D3D9::IDirect3DDevice9* device, HMONITOR monitor) {
  if (device == nullptr) return E_POINTER;
  std::lock_guard<std::mutex> lock(mutex_);
  device_ = device;
  monitor_ = monitor;
  return S_OK;
}

HRESULT VideoMixingRenderer9::AllocateSurfaceHelper(VMR9AllocationInfo* info, DWORD* bufferCount,
                                                    D3D9::IDirect3DSurface9** surfaces) {
  if (info == nullptr || bufferCount == nullptr || surfaces == nullptr) return E_POINTER;
  D3D9::IDirect3DDevice9* device = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    device = device_;
  }
  if (device == nullptr) return E_FAIL;
  const bool texture = (info->dwFlags & VMR9AllocFlag_TextureSurface) != 0;
  for (DWORD i = 0; i < *bufferCount; ++i) {
    D3D9::IDirect3DSurface9* surface = nullptr;
    D3D9::HRESULT made = D3D9::E_FAIL;
    if (texture) {
      D3D9::IDirect3DTexture9* created = nullptr;
      made = device->CreateTexture(info->dwWidth, info->dwHeight, 1, 0, info->Format, info->Pool, &created,
                                   nullptr);
      if (made == D3D9::S_OK) {
        // The surface keeps its texture alive.
        made = created->GetSurfaceLevel(0, &surface);
        created->Release();
      }
    } else {
      made = device->CreateOffscreenPlainSurface(info->dwWidth, info->dwHeight, info->Format, info->Pool,
                                                 &surface, nullptr);
    }
    if (made != D3D9::S_OK) {
      for (DWORD j = 0; j < i; ++j) {
        surfaces[j]->Release();
        surfaces[j] = nullptr;
      }
      return made;
    }
    surfaces[i] = surface;
  }
  return S_OK;
}

HRESULT VideoMixingRenderer9::InitializeDevice(std::uint32_t width, std::uint32_t height,
                                               std::uint32_t bufferCount) {
  IVMRSurfaceAllocator9* allocator = nullptr;
  IVMRImagePresenter9* presenter = nullptr;
  DWORD_PTR userId = kDefaultUserId;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (allocator_ == nullptr || presenter_ == nullptr || mode_ != VMR9Mode_Renderless)
      return VFW_E_WRONG_STATE;
    allocator = allocator_;
    presenter = presenter_;
    allocator->AddRef();
    presenter->AddRef();
    userId = userId_;
  }
  VMR9AllocationInfo info;
  info.dwFlags = VMR9AllocFlag_OffscreenSurface;
  info.dwWidth = width;
  info.dwHeight = height;
  info.Format = D3D9::D3DFMT_A8R8G8B8;
  info.Pool = D3D9::D3DPOOL_DEFAULT;
  info.MinBuffers = bufferCount;
  info.szAspectRatio = SIZE{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  info.szNativeSize = info.szAspectRatio;
  DWORD buffers = bufferCount;
  const HRESULT result = allocator->InitializeDevice(userId, &info, &buffers);
  if (Succeeded(result)) {
    std::lock_guard<std::mutex> lock(mutex_);
    buffers_ = buffers;
    next_ = 0;
  }
  if (Succeeded(result)) presenter->StartPresenting(userId);
  presenting_ = Succeeded(result);
  presenter->Release();
  allocator->Release();
  return result;
}

HRESULT VideoMixingRenderer9::PresentImage(const VideoFrame& frame) {
  if (frame.pixels == nullptr) return E_POINTER;
  IVMRSurfaceAllocator9* allocator = nullptr;
  IVMRImagePresenter9* presenter = nullptr;
  DWORD index = 0;
  DWORD_PTR userId = kDefaultUserId;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (allocator_ == nullptr || presenter_ == nullptr || buffers_ == 0) return VFW_E_WRONG_STATE;
    allocator = allocator_;
    presenter = presenter_;
    allocator->AddRef();
    presenter->AddRef();
    userId = userId_;
    index = next_;
    next_ = (next_ + 1) % buffers_;
  }
  D3D9::IDirect3DSurface9* surface = nullptr;
  HRESULT result = allocator->GetSurface(userId, index, 0, &surface);
  if (Succeeded(result) && surface != nullptr) {
    D3D9::D3DSURFACE_DESC desc{};
    D3D9::D3DLOCKED_RECT locked{};
    if (surface->GetDesc(&desc) == D3D9::S_OK && desc.Width >= frame.width && desc.Height >= frame.height &&
        surface->LockRect(&locked, nullptr, 0) == D3D9::S_OK) {
      const std::size_t row = static_cast<std::size_t>(frame.width) * kBytesPerPixel;
      for (std::uint32_t y = 0; y < frame.height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    frame.pixels + static_cast<std::size_t>(y) * frame.pitch, row);
      }
      surface->UnlockRect();
      VMR9PresentationInfo info;
      info.lpSurf = surface;
      info.rtStart = frame.time;
      info.rtEnd = frame.time;
      info.szAspectRatio =
          SIZE{static_cast<std::int32_t>(frame.width), static_cast<std::int32_t>(frame.height)};
      result = presenter->PresentImage(userId, &info);
    } else {
      result = E_FAIL;
    }
    surface->Release();
  }
  presenter->Release();
  allocator->Release();
  return result;
}

HRESULT VideoMixingRenderer9::TerminateDevice() {
  IVMRSurfaceAllocator9* allocator = nullptr;
  IVMRImagePresenter9* presenter = nullptr;
  DWORD_PTR userId = kDefaultUserId;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (allocator_ == nullptr || presenter_ == nullptr) return S_OK;
    allocator = allocator_;
    presenter = presenter_;
    allocator->AddRef();
    presenter->AddRef();
    userId = userId_;
    buffers_ = 0;
  }
  if (presenting_) presenter->StopPresenting(userId);
  presenting_ = false;
  const HRESULT result = allocator->TerminateDevice(userId);
  presenter->Release();
  allocator->Release();
  return result;
}

}  // namespace Platform::DirectShow

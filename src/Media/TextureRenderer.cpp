#include "src/Media/TextureRenderer.h"

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"

namespace YORB::Ulka::Engine::Media::Player::Detail::Win {

namespace D3D = Platform::D3D9;
namespace DS = Platform::DirectShow;

TextureRenderer::TextureRenderer(D3D::IDirect3DDevice9* device, DS::HMONITOR monitor)
    : device_(device), monitor_(monitor) {}

TextureRenderer::~TextureRenderer() {
  ReleaseSurfaces();
}

Platform::HRESULT TextureRenderer::QueryInterface(Platform::REFIID iid, void** object) {
  if (object == nullptr) return Platform::E_POINTER;
  if (iid == Platform::IID_IUnknown || iid == DS::IID_IVMRSurfaceAllocator9) {
    *object = static_cast<DS::IVMRSurfaceAllocator9*>(this);
  } else if (iid == DS::IID_IVMRImagePresenter9) {
    *object = static_cast<DS::IVMRImagePresenter9*>(this);
  } else {
    *object = nullptr;
    return Platform::E_NOINTERFACE;
  }
  AddRef();
  return Platform::S_OK;
}

Platform::ULONG TextureRenderer::AddRef() {
  return ++references_;
}

Platform::ULONG TextureRenderer::Release() {
  const Platform::ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

void TextureRenderer::ReleaseSurfaces() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (D3D::IDirect3DSurface9* surface : surfaces_) {
    if (surface) surface->Release();
  }
  surfaces_.clear();
  current_ = nullptr;
}

Platform::HRESULT TextureRenderer::InitializeDevice(DWORD_PTR, DS::VMR9AllocationInfo* info,
                                                    DWORD* bufferCount) {
  if (bufferCount == nullptr || info == nullptr) return Platform::E_POINTER;
  if (notify_ == nullptr) return Platform::E_FAIL;
  ReleaseSurfaces();
  std::lock_guard<std::mutex> lock(mutex_);
  info->dwFlags |= DS::VMR9AllocFlag_TextureSurface;
  info_ = *info;
  surfaces_.assign(*bufferCount, nullptr);
  if (surfaces_.empty()) return Platform::E_INVALIDARG;
  return notify_->AllocateSurfaceHelper(&info_, bufferCount, surfaces_.data());
}

Platform::HRESULT TextureRenderer::TerminateDevice(DWORD_PTR) {
  ReleaseSurfaces();
  return Platform::S_OK;
}

Platform::HRESULT TextureRenderer::GetSurface(DWORD_PTR, DWORD index, DWORD,
                                              D3D::IDirect3DSurface9** surface) {
  if (surface == nullptr) return Platform::E_POINTER;
  std::lock_guard<std::mutex> lock(mutex_);
  if (index >= surfaces_.size() || surfaces_[index] == nullptr) return Platform::E_FAIL;
  *surface = surfaces_[index];
  (*surface)->AddRef();
  return Platform::S_OK;
}

Platform::HRESULT TextureRenderer::AdviseNotify(DS::IVMRSurfaceAllocatorNotify9* notify) {
  notify_ = notify;
  if (notify == nullptr) return Platform::E_POINTER;
  const Platform::HRESULT result = notify->SetD3DDevice(device_, monitor_);
  return Platform::Failed(result) ? result : Platform::S_OK;
}

Platform::HRESULT TextureRenderer::StartPresenting(DWORD_PTR) {
  return Platform::S_OK;
}

Platform::HRESULT TextureRenderer::StopPresenting(DWORD_PTR) {
  return Platform::S_OK;
}

Platform::HRESULT TextureRenderer::PresentImage(DWORD_PTR, DS::VMR9PresentationInfo* info) {
  if (info == nullptr || info->lpSurf == nullptr) return Platform::E_POINTER;
  if (device_ != nullptr) {
    // Frames are refused while the device is lost.
    const D3D::HRESULT level = device_->TestCooperativeLevel();
    if (level != D3D::S_OK) return static_cast<Platform::HRESULT>(level);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Only a surface of ours becomes current: the pointer is kept without a
  // reference of its own.
  for (D3D::IDirect3DSurface9* surface : surfaces_) {
    if (surface == info->lpSurf) {
      current_ = surface;
      ++presented_;
      return Platform::S_OK;
    }
  }
  return Platform::E_FAIL;
}

bool TextureRenderer::HasFrame() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ != nullptr;
}

std::uint32_t TextureRenderer::GetPresentedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return presented_;
}

std::uint32_t TextureRenderer::GetWidth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return info_.dwWidth;
}

std::uint32_t TextureRenderer::GetHeight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return info_.dwHeight;
}

std::size_t TextureRenderer::GetSurfaceCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return surfaces_.size();
}

bool TextureRenderer::CopyCurrentFrame(D3D::IDirect3DSurface9* target) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (current_ == nullptr || target == nullptr || device_ == nullptr) return false;
  return device_->StretchRect(current_, nullptr, target, nullptr, D3D::D3DTEXF_LINEAR) == D3D::S_OK;
}

}  // namespace YORB::Ulka::Engine::Media::Player::Detail::Win

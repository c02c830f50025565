#include "src/Dw/Device/Surface.h"

#include <cstring>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/Texture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

std::uint32_t GetMultiSampleQuality(std::uint32_t format, std::uint32_t multisample) {
  DWORD levels = 0;
  if (IDirect3D9* d3d = GRC::GetDirect3D())
    d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, PixelFormat::ToD3D(static_cast<int>(format)), FALSE,
                                    MultiSample::ToD3D(static_cast<int>(multisample)), &levels);
  return levels == 0 ? 0 : levels - 1;
}

namespace D3d9 {

SurfaceImp::SurfaceImp(const SurfaceDescriptor& descriptor) : descriptor_(descriptor), kind_(kCreated) {
  CreateDeviceSurface();
  RegisterSelf();
}

SurfaceImp::SurfaceImp(IDirect3DSurface9* surface) : surface_(surface), kind_(kWrapped) {
  DescribeFromDevice();
  RegisterSelf();
}

SurfaceImp::SurfaceImp(BaseTexture* owner, std::uint32_t level, std::uint32_t face)
    : owner_(owner), level_(level), face_(face), kind_(kTextureLevel) {
  const TextureImp* texture = owner;
  if (texture->GetTexture2D())
    texture->GetTexture2D()->GetSurfaceLevel(level, &surface_);
  else if (texture->GetCubeTexture())
    texture->GetCubeTexture()->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &surface_);
  DescribeFromDevice();
  RegisterSelf();
}

SurfaceImp::~SurfaceImp() {
  UnregisterSelf();
  ReleaseDeviceSurface();
}

void SurfaceImp::DescribeFromDevice() {
  descriptor_.levels = 1;
  if (!surface_) return;
  D3DSURFACE_DESC desc{};
  surface_->GetDesc(&desc);
  descriptor_.usage = Usage::FromD3D(desc.Usage);
  descriptor_.pool = static_cast<std::uint32_t>(Pool::FromD3D(desc.Pool));
  descriptor_.format = static_cast<std::uint32_t>(PixelFormat::FromD3D(desc.Format));
  descriptor_.multisample = static_cast<std::uint32_t>(MultiSample::FromD3D(desc.MultiSampleType));
  descriptor_.width = desc.Width;
  descriptor_.height = desc.Height;
}

void SurfaceImp::CreateDeviceSurface() {
  IDirect3DDevice9* device = GRC::GetDevice();
  if (!device || surface_) return;
  const D3DFORMAT format = PixelFormat::ToD3D(static_cast<int>(descriptor_.format));
  const D3DMULTISAMPLE_TYPE type = MultiSample::ToD3D(static_cast<int>(descriptor_.multisample));
  const DWORD quality = GetMultiSampleQuality(descriptor_.format, descriptor_.multisample);
  if (descriptor_.usage & 1)
    device->CreateRenderTarget(descriptor_.width, descriptor_.height, format, type, quality, FALSE, &surface_,
                               nullptr);
  else if (descriptor_.usage & 2)
    device->CreateDepthStencilSurface(descriptor_.width, descriptor_.height, format, type, quality, FALSE,
                                      &surface_, nullptr);
}

void SurfaceImp::Restore() {
  if (kind_ == kCreated && descriptor_.pool == 0) CreateDeviceSurface();
}

void SurfaceImp::Invalidate() {
  if (kind_ == kCreated && descriptor_.pool == 0) ReleaseDeviceSurface();
}

void SurfaceImp::ReleaseDeviceSurface() {
  if (!surface_) return;
  DeviceObjectReleaser::Get().ReleaseSurface(surface_);
  surface_ = nullptr;
}

void SurfaceImp::ReadPixels(void* destination) const {
  IDirect3DDevice9* device = GRC::GetDevice();
  if (!device || !surface_ || !destination) return;
  const D3DFORMAT format = PixelFormat::ToD3D(static_cast<int>(descriptor_.format));
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(device->CreateOffscreenPlainSurface(descriptor_.width, descriptor_.height, format,
                                                 D3DPOOL_SYSTEMMEM, &copy, nullptr)))
    return;
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(device->GetRenderTargetData(surface_, copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, 0))) {
    auto* out = static_cast<std::uint8_t*>(destination);
    const auto* in = static_cast<const std::uint8_t*>(locked.pBits);
    const std::size_t row = static_cast<std::size_t>(descriptor_.width) * 4;
    for (std::uint32_t y = 0; y < descriptor_.height; ++y)
      std::memcpy(out + y * row, in + y * locked.Pitch, row);
    copy->UnlockRect();
  }
  copy->Release();
}

}  // namespace D3d9

namespace {

Surface* CreateSurface(std::uint32_t usage, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                       std::uint32_t multisample) {
  SurfaceDescriptor d;
  d.usage = usage;
  d.pool = 0;
  d.width = width == 0 ? 1 : width;
  d.height = height == 0 ? 1 : height;
  d.levels = 1;
  d.format = format;
  d.multisample = multisample;
  auto* surface = new (kCategoryRenderInterface) Surface(d);
  if (!surface->GetDeviceSurface()) {
    delete surface;
    return nullptr;
  }
  return surface;
}

}  // namespace

Surface* Surface::CreateRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                     std::uint32_t multisample) {
  return CreateSurface(kRenderTargetUsage, width, height, format, multisample);
}

Surface* Surface::CreateDepthStencil(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                     std::uint32_t multisample) {
  return CreateSurface(kDepthStencilUsage, width, height, format, multisample);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

#include "src/Dw/Device/Texture.h"

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/RenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

namespace D3d9 {

namespace {

// The Direct3D usage of a texture description. A depth-format texture asked
// for as a render target (the framework's shadow maps and depth texture) can
// only exist as a depth-stencil texture: Direct3D binds nothing else as a
// depth-stencil surface, and a depth format is no colour target.
DWORD DeviceUsage(const TextureDescriptor& d) {
  DWORD usage = Usage::ToD3D(d.usage);
  if ((usage & D3DUSAGE_RENDERTARGET) && PixelFormat::IsDepth(static_cast<int>(d.format)))
    usage = (usage & ~D3DUSAGE_RENDERTARGET) | D3DUSAGE_DEPTHSTENCIL;
  return usage;
}

}  // namespace

TextureImp::TextureImp(const TextureDescriptor& descriptor, BaseTexture* owner)
    : descriptor_(descriptor), owner_(owner) {
  CreateDeviceTexture();
  RegisterSelf();
}

TextureImp::~TextureImp() {
  UnregisterSelf();
  DestroyLevelSurfaces();
  if (base_) DeviceObjectReleaser::Get().ReleaseTexture(base_);
  base_ = nullptr;
  texture_ = nullptr;
  cube_ = nullptr;
  volume_ = nullptr;
}

void TextureImp::DestroyLevelSurfaces() {
  for (Surface* s : levels_) delete s;
  levels_.clear();
  delete level0_;
  level0_ = nullptr;
}

void TextureImp::CreateDeviceTexture() {
  IDirect3DDevice9* device = GRC::GetDevice();
  if (!device || base_) return;
  const TextureDescriptor& d = descriptor_;
  const DWORD usage = DeviceUsage(d);
  const D3DFORMAT format = PixelFormat::ToD3D(static_cast<int>(d.format));
  const D3DPOOL pool = Pool::ToD3D(static_cast<int>(d.pool));
  switch (d.kind) {
    case 0:
      if (SUCCEEDED(D3DXCreateTexture(device, d.width, d.height, d.levels, usage, format, pool, &texture_)))
        base_ = texture_;
      break;
    case 1:
      if (SUCCEEDED(D3DXCreateVolumeTexture(device, d.width, d.height, d.depth, d.levels, usage, format, pool,
                                            &volume_)))
        base_ = volume_;
      break;
    case 2:
      if (SUCCEEDED(D3DXCreateCubeTexture(device, d.width, d.levels, usage, format, pool, &cube_)))
        base_ = cube_;
      break;
    default:
      break;
  }
  if (!base_ || !(d.usage & 3)) return;
  // Render-target and depth textures keep a surface per level (and face).
  const std::uint32_t levels = base_->GetLevelCount();
  if (d.kind == 0) {
    if (!level0_) level0_ = new (kCategoryRenderInterface) Surface(owner_, 0u, 0u);
    levels_.resize(levels);
    for (std::uint32_t i = 0; i < levels; ++i)
      levels_[i] = new (kCategoryRenderInterface) Surface(owner_, i, 0u);
  } else if (d.kind == 2) {
    levels_.resize(static_cast<std::size_t>(levels) * 6);
    for (std::uint32_t face = 0; face < 6; ++face)
      for (std::uint32_t i = 0; i < levels; ++i)
        levels_[i + levels * face] = new (kCategoryRenderInterface) Surface(owner_, i, face);
  }
}

void TextureImp::Restore() {
  if (descriptor_.pool == 0) CreateDeviceTexture();
}

void TextureImp::Invalidate() {
  if (descriptor_.pool != 0) return;
  DestroyLevelSurfaces();
  if (base_) DeviceObjectReleaser::Get().ReleaseTexture(base_);
  base_ = nullptr;
  texture_ = nullptr;
  cube_ = nullptr;
  volume_ = nullptr;
}

void TextureImp::UploadLevel(std::uint32_t face, std::uint32_t level, std::uint32_t sourceFormat, bool,
                             const void* pixels, std::uint32_t) {
  const int source = static_cast<int>(sourceFormat);
  const D3DFORMAT format = PixelFormat::ToD3D(source);
  const bool compressed = PixelFormat::IsCompressed(source);
  const std::uint32_t bits = static_cast<std::uint32_t>(PixelFormat::GetColorBits(source));
  // Without a pixel size the source's row pitch is unknown: nothing to copy.
  if (!compressed && bits == 0) return;
  if (volume_) {
    IDirect3DVolume9* volume = nullptr;
    if (FAILED(volume_->GetVolumeLevel(level, &volume))) return;
    D3DVOLUME_DESC desc{};
    volume->GetDesc(&desc);
    const std::uint32_t pitch = compressed ? desc.Width * bits * 4 / 8 : desc.Width * bits / 8;
    const D3DBOX box{0, 0, desc.Width, desc.Height, 0, desc.Depth};
    D3DXLoadVolumeFromMemory(volume, nullptr, &box, pixels, format, pitch,
                             pitch * (compressed ? desc.Height / 4 : desc.Height), nullptr, &box,
                             D3DX_FILTER_NONE, 0);
    volume->Release();
    return;
  }
  IDirect3DSurface9* surface = nullptr;
  if (texture_)
    texture_->GetSurfaceLevel(level, &surface);
  else if (cube_)
    cube_->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &surface);
  if (!surface) return;
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  const std::uint32_t pitch = compressed ? desc.Width * bits * 4 / 8 : desc.Width * bits / 8;
  const RECT rect{0, 0, static_cast<std::int32_t>(desc.Width), static_cast<std::int32_t>(desc.Height)};
  D3DXLoadSurfaceFromMemory(surface, nullptr, &rect, pixels, format, pitch, nullptr, &rect, D3DX_FILTER_NONE,
                            0);
  DeviceObjectReleaser::Get().ReleaseSurface(surface);
}

}  // namespace D3d9

namespace {

template <typename T>
T* Finish(T* texture) {
  if (!texture->GetBaseTexture()) {
    delete texture;
    return nullptr;
  }
  return texture;
}

}  // namespace

BaseTexture* BaseTexture::Create(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                 std::uint32_t usage, std::uint32_t format, std::uint32_t pool) {
  TextureDescriptor d{0, usage, pool, width == 0 ? 1 : width, height == 0 ? 1 : height, 1, levels, format, 0};
  return Finish(new (kCategoryTexture) BaseTexture(d));
}

CubeTexture* CubeTexture::Create(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                 std::uint32_t usage, std::uint32_t format, std::uint32_t pool) {
  TextureDescriptor d{2, usage, pool, width, height, 1, levels, format, 0};
  return Finish(new (kCategoryTexture) CubeTexture(d));
}

VolumeTexture* VolumeTexture::Create(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                     std::uint32_t levels, std::uint32_t usage, std::uint32_t format,
                                     std::uint32_t pool) {
  TextureDescriptor d{1, usage, pool, width, height, depth, levels, format, 0};
  return Finish(new (kCategoryTexture) VolumeTexture(d));
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

#pragma once

// Image objects of the render interface: surfaces (render targets, depth
// surfaces, surfaces handed over by Direct3D, levels of textures) and
// textures (2D, volume, cube). Objects in the default pool drop and rebuild
// their Direct3D resource around a device reset through the registry.

#include <cstdint>
#include <vector>

#include "src/Dw/Device/ManagedResource.h"

namespace Platform::D3D9 {
class IDirect3DSurface9;
class IDirect3DBaseTexture9;
class IDirect3DTexture9;
class IDirect3DCubeTexture9;
class IDirect3DVolumeTexture9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class BaseTexture;

// usage, pool, width, height, levels, format, multisample.
struct SurfaceDescriptor {
  std::uint32_t usage = 0;
  std::uint32_t pool = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t levels = 1;
  std::uint32_t format = 0;
  std::uint32_t multisample = 0;
};

// kind (0 2D, 1 volume, 2 cube), usage, pool, width, height, depth, levels,
// format, extra.
struct TextureDescriptor {
  std::uint32_t kind = 0;
  std::uint32_t usage = 0;
  std::uint32_t pool = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 1;
  std::uint32_t levels = 1;
  std::uint32_t format = 0;
  std::uint32_t extra = 0;
};

// Quality level used for a multisample type: the device's count minus one, 0
// when the type is not supported.
std::uint32_t GetMultiSampleQuality(std::uint32_t format, std::uint32_t multisample);

namespace D3d9 {

class SurfaceImp : public ManagedResource {
 public:
  enum Kind : std::uint32_t { kCreated = 0, kWrapped = 1, kTextureLevel = 2 };

  explicit SurfaceImp(const SurfaceDescriptor& descriptor);
  // Takes over the reference of a surface handed in by Direct3D.
  explicit SurfaceImp(Platform::D3D9::IDirect3DSurface9* surface);
  SurfaceImp(BaseTexture* owner, std::uint32_t level, std::uint32_t face);
  ~SurfaceImp() override;

  void Restore() override;
  void Invalidate() override;
  void ReleaseDeviceSurface();
  // Copies a render target's pixels (4 bytes each, rows packed) into memory.
  void ReadPixels(void* destination) const;

  const SurfaceDescriptor& GetDescriptor() const { return descriptor_; }
  std::uint32_t GetWidth() const { return descriptor_.width; }
  std::uint32_t GetHeight() const { return descriptor_.height; }
  std::uint32_t GetFormat() const { return descriptor_.format; }
  Platform::D3D9::IDirect3DSurface9* GetDeviceSurface() const { return surface_; }
  BaseTexture* GetOwner() const { return owner_; }
  std::uint32_t GetLevel() const { return level_; }
  std::uint32_t GetFace() const { return face_; }
  std::uint32_t GetKind() const { return kind_; }

 private:
  void CreateDeviceSurface();
  void DescribeFromDevice();

  SurfaceDescriptor descriptor_;
  Platform::D3D9::IDirect3DSurface9* surface_ = nullptr;
  BaseTexture* owner_ = nullptr;
  std::uint32_t level_ = 0;
  std::uint32_t face_ = 0;
  std::uint32_t kind_ = kCreated;
};

}  // namespace D3d9

namespace Detail {
template <class Imp, class Memory>
class Surface : public Imp {
 public:
  using Imp::Imp;
};
}  // namespace Detail

class Surface : public Detail::Surface<D3d9::SurfaceImp, DwMemoryObject> {
 public:
  using Detail::Surface<D3d9::SurfaceImp, DwMemoryObject>::Surface;

  static constexpr std::uint32_t kRenderTargetUsage = 9;
  static constexpr std::uint32_t kDepthStencilUsage = 26;

  // Width and height 0 become 1; null when Direct3D gave no surface.
  static Surface* CreateRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                     std::uint32_t multisample);
  static Surface* CreateDepthStencil(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                     std::uint32_t multisample);
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

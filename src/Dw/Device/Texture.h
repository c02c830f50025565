#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/Device/Surface.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3d9 {

class TextureImp : public ManagedResource {
 public:
  TextureImp(const TextureDescriptor& descriptor, BaseTexture* owner);
  ~TextureImp() override;

  void Restore() override;
  void Invalidate() override;

  // Copies pixels of the source format (engine code) into one level and face.
  void UploadLevel(std::uint32_t face, std::uint32_t level, std::uint32_t sourceFormat, bool unused,
                   const void* pixels, std::uint32_t unusedSecond);

  const TextureDescriptor& GetDescriptor() const { return descriptor_; }
  std::uint32_t GetWidth() const { return descriptor_.width; }
  std::uint32_t GetHeight() const { return descriptor_.height; }
  std::uint32_t GetFormat() const { return descriptor_.format; }
  Platform::D3D9::IDirect3DBaseTexture9* GetBaseTexture() const { return base_; }
  Platform::D3D9::IDirect3DTexture9* GetTexture2D() const { return texture_; }
  Platform::D3D9::IDirect3DCubeTexture9* GetCubeTexture() const { return cube_; }
  Platform::D3D9::IDirect3DVolumeTexture9* GetVolumeTexture() const { return volume_; }
  Surface* GetLevel0Surface() const { return level0_; }
  const std::vector<Surface*>& GetLevelSurfaces() const { return levels_; }

 private:
  void CreateDeviceTexture();
  void DestroyLevelSurfaces();

  TextureDescriptor descriptor_;
  Platform::D3D9::IDirect3DTexture9* texture_ = nullptr;
  Platform::D3D9::IDirect3DCubeTexture9* cube_ = nullptr;
  Platform::D3D9::IDirect3DVolumeTexture9* volume_ = nullptr;
  Platform::D3D9::IDirect3DBaseTexture9* base_ = nullptr;
  BaseTexture* owner_;
  Surface* level0_ = nullptr;
  std::vector<Surface*> levels_;
};

}  // namespace D3d9

namespace Detail {
template <class Imp, class Memory>
class Texture : public Imp {
 public:
  using Imp::Imp;
};
}  // namespace Detail

class GtexDataSource;

class BaseTexture : public Detail::Texture<D3d9::TextureImp, DwMemoryObject> {
 public:
  // The largest texture an image file may describe: the edges Direct3D 9
  // devices of the target class accept and a bound on the bytes of all levels
  // and faces. Images beyond them are refused with a message on stderr.
  static constexpr std::uint32_t kMaxImageEdge = 8192;
  static constexpr std::uint32_t kMaxImageVolumeEdge = 2048;
  static constexpr std::uint64_t kMaxImageBytes = std::uint64_t{256} << 20;

  // A 2D texture; width and height 0 become 1. Null when Direct3D gave none.
  static BaseTexture* Create(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                             std::uint32_t usage, std::uint32_t format, std::uint32_t pool);

  // Textures from image files held in memory (TextureImage.cpp). Every
  // reader checks sizes, counts and offsets against the image's size.
  // A DDS or GTEX file image; option is the pool code (the short form passes 0).
  static BaseTexture* CreateFromMemory(const void* data, std::uint32_t size);
  static BaseTexture* CreateFromMemory(const void* data, std::uint32_t option, std::uint32_t size);
  // A GTEX image whose pixels lie in a separate data source (font data).
  static BaseTexture* CreateFromMemory(const void* data, GtexDataSource* dataSource, std::uint32_t size,
                                       std::uint32_t pool);
  // By signature: "DDS " or "GTEX"; anything else gives null. out (may be
  // null) receives the result as well.
  static BaseTexture* CreateFromImage(BaseTexture** out, const void* image, std::uint32_t size,
                                      GtexDataSource* dataSource, std::uint32_t pool);
  static BaseTexture* CreateFromDds(BaseTexture** out, const void* image, std::uint32_t size,
                                    std::uint32_t pool);
  static BaseTexture* CreateFromGtex(BaseTexture** out, const void* image, std::uint32_t size,
                                     GtexDataSource* dataSource, std::uint32_t pool);
  // Uploads every face and level of a GTEX image (header of headerSize bytes,
  // pixels inside it or in data of size bytes); answers the face count.
  static std::uint32_t UploadGtexLevels(const void* header, std::uint32_t headerSize, BaseTexture* texture,
                                        const void* data, std::uint32_t size);
  // Uploads all levels (and faces) of the texture laid one after another.
  static std::uint32_t UploadImage(BaseTexture* texture, const void* data, std::uint32_t size);
  // A 32-bit TGA (kImageKindTga) or a 2D DDS image (kImageKindDds); other
  // kinds give null.
  static BaseTexture* CreateFromImageOfKind(int kind, const void* image, std::uint32_t size,
                                            std::uint32_t pool);
  // Kind from the extension, then the whole file through CreateFromImageOfKind.
  static BaseTexture* CreateFromImageFile(const char* path, std::uint32_t pool);

  explicit BaseTexture(const TextureDescriptor& descriptor)
      : Detail::Texture<D3d9::TextureImp, DwMemoryObject>(descriptor, this) {}
};

using Texture = BaseTexture;

class CubeTexture : public BaseTexture {
 public:
  static CubeTexture* Create(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                             std::uint32_t usage, std::uint32_t format, std::uint32_t pool);
  using BaseTexture::BaseTexture;
};

class VolumeTexture : public BaseTexture {
 public:
  static VolumeTexture* Create(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                               std::uint32_t levels, std::uint32_t usage, std::uint32_t format,
                               std::uint32_t pool);
  using BaseTexture::BaseTexture;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

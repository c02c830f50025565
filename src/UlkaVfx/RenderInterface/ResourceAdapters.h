#pragma once

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/Surface.h"
#include "src/Vfx/RenderInterface/ResourceFaces.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class Surface;
class VertexDeclaration;
class VertexBuffer;
class IndexBuffer;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

// The effects engine's views of the render layer's resource objects. The
// adapters hold nothing: every operation takes the engine's object first.
// Asked for a face, level or index format the object does not have, they
// answer null or 0 instead of reading outside it.

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

// The effects engine's lock flags (bit 0 discard, 1 do-not-wait, 2
// no-overwrite, 3 read-only) as Direct3D 9 lock flags.
std::uint32_t LockFlagsToD3D(std::uint32_t flags);

// Two-dimensional, volume and cube textures share one set of operations.
template <class Interface>
class TextureAdapter : public Interface {
 public:
  static constexpr std::uint32_t kCubeKind = 2;
  static constexpr std::uint32_t kCubeFaces = 6;

  ::Platform::D3D9::IDirect3DBaseTexture9* GetDeviceTexture(
      const Dw::RenderInterface::BaseTexture* texture) const override;
  void Release(Dw::RenderInterface::BaseTexture* texture) const override;
  bool IsNull(const Dw::RenderInterface::BaseTexture* texture) const override;
  std::uint32_t GetWidth(const Dw::RenderInterface::BaseTexture* texture) const override;
  std::uint32_t GetHeight(const Dw::RenderInterface::BaseTexture* texture) const override;
  Vfx::RenderInterface::Format GetFormat(const Dw::RenderInterface::BaseTexture* texture) const override;
  std::uint32_t GetKind(const Dw::RenderInterface::BaseTexture* texture) const override;
  std::uint32_t GetLevelCount(const Dw::RenderInterface::BaseTexture* texture) const override;
  Dw::RenderInterface::TextureDescriptor GetDescription(
      const Dw::RenderInterface::BaseTexture* texture) const override;
  // The image header is read within `headerSize` bytes and the pixels
  // within `dataSize`; answers the faces written (6 for a cube image).
  std::uint32_t UploadImage(Dw::RenderInterface::BaseTexture* texture, const void* header,
                            std::uint32_t headerSize, const void* data,
                            std::uint32_t dataSize) const override;
  // Faces: 6 for a cube, else 1. Null beyond them, beyond the levels or the
  // surfaces the texture holds.
  Dw::RenderInterface::Surface* GetSurfaceLevel(const Dw::RenderInterface::BaseTexture* texture,
                                                std::uint32_t face, std::uint32_t level) const override;
  // Nothing for a face or level beyond the texture.
  void UploadLevel(Dw::RenderInterface::BaseTexture* texture, std::uint32_t face, std::uint32_t level,
                   std::uint32_t format, const void* data, std::uint32_t unused) const override;
};
extern template class TextureAdapter<Vfx::RenderInterface::IBaseTexture>;
extern template class TextureAdapter<Vfx::RenderInterface::ITexture>;
extern template class TextureAdapter<Vfx::RenderInterface::IVolumeTexture>;
extern template class TextureAdapter<Vfx::RenderInterface::ICubeTexture>;

class BaseTexture final : public TextureAdapter<Vfx::RenderInterface::IBaseTexture> {};
class Texture final : public TextureAdapter<Vfx::RenderInterface::ITexture> {};
class VolumeTexture final : public TextureAdapter<Vfx::RenderInterface::IVolumeTexture> {};
class CubeTexture final : public TextureAdapter<Vfx::RenderInterface::ICubeTexture> {};

class Surface final : public Vfx::RenderInterface::ISurface {
 public:
  ::Platform::D3D9::IDirect3DSurface9* GetDeviceSurface(
      const Dw::RenderInterface::Surface* surface) const override;
  bool IsNull(const Dw::RenderInterface::Surface* surface) const override;
  Dw::RenderInterface::SurfaceDescriptor GetDescription(
      const Dw::RenderInterface::Surface* surface) const override;
  std::uint32_t GetWidth(const Dw::RenderInterface::Surface* surface) const override;
  std::uint32_t GetHeight(const Dw::RenderInterface::Surface* surface) const override;
  std::uint32_t GetDepth(const Dw::RenderInterface::Surface* surface) const override;
  Vfx::RenderInterface::Format GetFormat(const Dw::RenderInterface::Surface* surface) const override;
  Vfx::RenderInterface::MultiSampleType GetMultiSampleType(
      const Dw::RenderInterface::Surface* surface) const override;
  // Nothing for a surface without a device surface or a null destination.
  void ReadPixels(const Dw::RenderInterface::Surface* surface, void* destination) const override;
};

class VertexDeclaration final : public Vfx::RenderInterface::IVertexDeclaration {
 public:
  ::Platform::D3D9::IDirect3DVertexDeclaration9* GetDeviceDeclaration(
      const Dw::RenderInterface::VertexDeclaration* declaration) const override;
  void Release(Dw::RenderInterface::VertexDeclaration* declaration) const override;
  bool IsNull(const Dw::RenderInterface::VertexDeclaration* declaration) const override;
};

// Vertex and index buffers: a byte count of 0 locks or writes to the end;
// a range outside the buffer is refused.
class VertexBuffer final : public Vfx::RenderInterface::IVertexBuffer {
 public:
  ::Platform::D3D9::IDirect3DVertexBuffer9* GetDeviceBuffer(
      const Dw::RenderInterface::VertexBuffer* buffer) const override;
  void Release(Dw::RenderInterface::VertexBuffer* buffer) const override;
  bool IsNull(const Dw::RenderInterface::VertexBuffer* buffer) const override;
  std::uint32_t GetSize(const Dw::RenderInterface::VertexBuffer* buffer) const override;
  void* Lock(Dw::RenderInterface::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
             std::uint32_t flags) const override;
  void Unlock(Dw::RenderInterface::VertexBuffer* buffer) const override;
  bool Write(Dw::RenderInterface::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
             std::uint32_t flags, const void* data) const override;
  Vfx::RenderInterface::VertexBufferDesc GetDescription(
      const Dw::RenderInterface::VertexBuffer* buffer) const override;
};

class IndexBuffer final : public Vfx::RenderInterface::IIndexBuffer {
 public:
  ::Platform::D3D9::IDirect3DIndexBuffer9* GetDeviceBuffer(
      const Dw::RenderInterface::IndexBuffer* buffer) const override;
  void Release(Dw::RenderInterface::IndexBuffer* buffer) const override;
  bool IsNull(const Dw::RenderInterface::IndexBuffer* buffer) const override;
  std::uint32_t GetSize(const Dw::RenderInterface::IndexBuffer* buffer) const override;
  void* Lock(Dw::RenderInterface::IndexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
             std::uint32_t flags) const override;
  void Unlock(Dw::RenderInterface::IndexBuffer* buffer) const override;
  bool Write(Dw::RenderInterface::IndexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
             std::uint32_t flags, const void* data) const override;
  Vfx::RenderInterface::IndexBufferDesc GetDescription(
      const Dw::RenderInterface::IndexBuffer* buffer) const override;
  Vfx::RenderInterface::IndexFormat GetIndexFormat(
      const Dw::RenderInterface::IndexBuffer* buffer) const override;
  // 2 for 16-bit indices (format 0), 4 for 32-bit (format 1), 0 otherwise.
  std::uint32_t GetIndexSize(const Dw::RenderInterface::IndexBuffer* buffer) const override;
  // The size over the index size; 0 for another format.
  std::uint32_t GetIndexCount(const Dw::RenderInterface::IndexBuffer* buffer) const override;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface

#pragma once

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Surface.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class Surface;
class VertexBuffer;
class IndexBuffer;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

// The effects engine's views of the render layer's resource objects. The
// adapters hold nothing: every operation takes the engine's object first.
// Asked for a face, level or index format the object does not have, they
// answer null or 0 instead of reading outside it.

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

namespace DwRI = ::YORB::Ulka::Engine::Dw::RenderInterface;

// The effects engine's lock flags (bit 0 discard, 1 do-not-wait, 2
// no-overwrite, 3 read-only) as Direct3D 9 lock flags.
std::uint32_t LockFlagsToD3D(std::uint32_t flags);

// Two-dimensional, volume and cube textures share one set of operations.
class BaseTexture {
 public:
  static constexpr std::uint32_t kCubeKind = 2;
  static constexpr std::uint32_t kCubeFaces = 6;

  virtual ~BaseTexture() = default;
  ::Platform::D3D9::IDirect3DBaseTexture9* GetDeviceTexture(const DwRI::BaseTexture* texture) const;
  bool IsNull(const DwRI::BaseTexture* texture) const;
  std::uint32_t GetWidth(const DwRI::BaseTexture* texture) const;
  std::uint32_t GetHeight(const DwRI::BaseTexture* texture) const;
  std::uint32_t GetFormat(const DwRI::BaseTexture* texture) const;
  std::uint32_t GetKind(const DwRI::BaseTexture* texture) const;
  std::uint32_t GetLevelCount(const DwRI::BaseTexture* texture) const;
  DwRI::TextureDescriptor GetDescription(const DwRI::BaseTexture* texture) const;
  // Faces: 6 for a cube, else 1. Null beyond them, beyond the levels or the
  // surfaces the texture holds.
  DwRI::Surface* GetSurfaceLevel(const DwRI::BaseTexture* texture, std::uint32_t face,
                                 std::uint32_t level) const;
};
class Texture : public BaseTexture {};
class VolumeTexture : public BaseTexture {};
class CubeTexture : public BaseTexture {};

// Vertex and index buffers: a byte count of 0 locks or writes to the end;
// a range outside the buffer is refused.
class VertexBuffer {
 public:
  virtual ~VertexBuffer() = default;
  bool IsNull(const DwRI::VertexBuffer* buffer) const;
  std::uint32_t GetSize(const DwRI::VertexBuffer* buffer) const;
  void* Lock(DwRI::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
             std::uint32_t flags) const;
  void Unlock(DwRI::VertexBuffer* buffer) const;
  bool Write(DwRI::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags,
             const void* data) const;
};

class IndexBuffer {
 public:
  virtual ~IndexBuffer() = default;
  bool IsNull(const DwRI::IndexBuffer* buffer) const;
  std::uint32_t GetSize(const DwRI::IndexBuffer* buffer) const;
  std::uint32_t GetIndexFormat(const DwRI::IndexBuffer* buffer) const;
  // 2 for 16-bit indices (format 0), 4 for 32-bit (format 1), 0 otherwise.
  std::uint32_t GetIndexSize(const DwRI::IndexBuffer* buffer) const;
  // The size over the index size; 0 for another format.
  std::uint32_t GetIndexCount(const DwRI::IndexBuffer* buffer) const;
  void* Lock(DwRI::IndexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags) const;
  void Unlock(DwRI::IndexBuffer* buffer) const;
  bool Write(DwRI::IndexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags,
             const void* data) const;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface

#include "src/UlkaVfx/RenderInterface/ResourceAdapters.h"

#include <cstring>

#include "src/Dw/DeviceBuffers.h"
#include "src/Dw/Texture.h"

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {
namespace {

constexpr std::uint32_t kDiscardAndDoNotWait = 0x3;
constexpr std::uint32_t kNoOverwrite = 0x4;
constexpr std::uint32_t kReadOnly = 0x8;
constexpr std::uint32_t kIndex16 = 0;
constexpr std::uint32_t kIndex32 = 1;

// The byte count a lock covers (0: to the end); 0 when the range does not
// lie inside the buffer.
std::uint32_t RangeOf(std::uint32_t size, std::uint32_t offset, std::uint32_t bytes) {
  if (offset >= size) return 0;
  const std::uint32_t rest = size - offset;
  if (bytes == 0) return rest;
  return bytes <= rest ? bytes : 0;
}

template <class Buffer>
void* LockRange(Buffer* buffer, std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags) {
  if (buffer == nullptr) return nullptr;
  const std::uint32_t range = RangeOf(buffer->GetSize(), offset, bytes);
  // The render layer translates the engine's lock flags itself.
  return range != 0 ? buffer->Lock(offset, range, flags) : nullptr;
}

template <class Buffer>
bool WriteRange(Buffer* buffer, std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags,
                const void* data) {
  if (buffer == nullptr || data == nullptr) return false;
  const std::uint32_t range = RangeOf(buffer->GetSize(), offset, bytes);
  if (range == 0) return false;
  void* target = buffer->Lock(offset, range, flags);
  if (target == nullptr) return false;
  std::memcpy(target, data, range);
  buffer->Unlock();
  return true;
}

}  // namespace

std::uint32_t LockFlagsToD3D(std::uint32_t flags) {
  return ((((flags & kDiscardAndDoNotWait) * 8u) | (flags & kNoOverwrite)) << 9 | (flags & kReadOnly)) * 2u;
}

// ---- textures ----

::Platform::D3D9::IDirect3DBaseTexture9* BaseTexture::GetDeviceTexture(
    const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetBaseTexture() : nullptr;
}
bool BaseTexture::IsNull(const DwRI::BaseTexture* texture) const {
  return GetDeviceTexture(texture) == nullptr;
}
std::uint32_t BaseTexture::GetWidth(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().width : 0;
}
std::uint32_t BaseTexture::GetHeight(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().height : 0;
}
std::uint32_t BaseTexture::GetFormat(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().format : 0;
}
std::uint32_t BaseTexture::GetKind(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().kind : 0;
}
std::uint32_t BaseTexture::GetLevelCount(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().levels : 0;
}
DwRI::TextureDescriptor BaseTexture::GetDescription(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor() : DwRI::TextureDescriptor{};
}
DwRI::Surface* BaseTexture::GetSurfaceLevel(const DwRI::BaseTexture* texture, std::uint32_t face,
                                            std::uint32_t level) const {
  if (texture == nullptr) return nullptr;
  const DwRI::TextureDescriptor& d = texture->GetDescriptor();
  const std::uint32_t faces = d.kind == kCubeKind ? kCubeFaces : 1u;
  if (face >= faces || level >= d.levels) return nullptr;
  const std::size_t entry = static_cast<std::size_t>(face) * d.levels + level;
  const auto& surfaces = texture->GetLevelSurfaces();
  return entry < surfaces.size() ? surfaces[entry] : nullptr;
}

// ---- vertex buffers ----

bool VertexBuffer::IsNull(const DwRI::VertexBuffer* buffer) const {
  return buffer == nullptr || buffer->GetBuffer() == nullptr;
}
std::uint32_t VertexBuffer::GetSize(const DwRI::VertexBuffer* buffer) const {
  return buffer != nullptr ? buffer->GetSize() : 0;
}
void* VertexBuffer::Lock(DwRI::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
                         std::uint32_t flags) const {
  return LockRange(buffer, offset, bytes, flags);
}
void VertexBuffer::Unlock(DwRI::VertexBuffer* buffer) const {
  if (buffer != nullptr) buffer->Unlock();
}
bool VertexBuffer::Write(DwRI::VertexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
                         std::uint32_t flags, const void* data) const {
  return WriteRange(buffer, offset, bytes, flags, data);
}

// ---- index buffers ----

bool IndexBuffer::IsNull(const DwRI::IndexBuffer* buffer) const {
  return buffer == nullptr || buffer->GetBuffer() == nullptr;
}
std::uint32_t IndexBuffer::GetSize(const DwRI::IndexBuffer* buffer) const {
  return buffer != nullptr ? buffer->GetSize() : 0;
}
std::uint32_t IndexBuffer::GetIndexFormat(const DwRI::IndexBuffer* buffer) const {
  return buffer != nullptr ? static_cast<std::uint32_t>(buffer->GetIndexFormat()) : 0;
}
std::uint32_t IndexBuffer::GetIndexSize(const DwRI::IndexBuffer* buffer) const {
  if (buffer == nullptr) return 0;
  switch (static_cast<std::uint32_t>(buffer->GetIndexFormat())) {
    case kIndex16:
      return 2;
    case kIndex32:
      return 4;
    default:
      return 0;
  }
}
std::uint32_t IndexBuffer::GetIndexCount(const DwRI::IndexBuffer* buffer) const {
  const std::uint32_t size = GetIndexSize(buffer);
  return size != 0 ? buffer->GetSize() / size : 0;
}
void* IndexBuffer::Lock(DwRI::IndexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
                        std::uint32_t flags) const {
  return LockRange(buffer, offset, bytes, flags);
}
void IndexBuffer::Unlock(DwRI::IndexBuffer* buffer) const {
  if (buffer != nullptr) buffer->Unlock();
}
bool IndexBuffer::Write(DwRI::IndexBuffer* buffer, std::uint32_t offset, std::uint32_t bytes,
                        std::uint32_t flags, const void* data) const {
  return WriteRange(buffer, offset, bytes, flags, data);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface

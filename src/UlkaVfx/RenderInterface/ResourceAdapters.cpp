#include "src/UlkaVfx/RenderInterface/ResourceAdapters.h"

#include <cstring>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"

namespace DwRI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace Face = YORB::Ulka::Engine::Vfx::RenderInterface;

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

template <class Interface>
::Platform::D3D9::IDirect3DBaseTexture9* TextureAdapter<Interface>::GetDeviceTexture(
    const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetBaseTexture() : nullptr;
}
template <class Interface>
void TextureAdapter<Interface>::Release(DwRI::BaseTexture* texture) const {
  delete texture;
}
template <class Interface>
bool TextureAdapter<Interface>::IsNull(const DwRI::BaseTexture* texture) const {
  return GetDeviceTexture(texture) == nullptr;
}
template <class Interface>
std::uint32_t TextureAdapter<Interface>::GetWidth(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().width : 0;
}
template <class Interface>
std::uint32_t TextureAdapter<Interface>::GetHeight(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().height : 0;
}
template <class Interface>
Face::Format TextureAdapter<Interface>::GetFormat(const DwRI::BaseTexture* texture) const {
  return {texture != nullptr ? texture->GetDescriptor().format : 0};
}
template <class Interface>
std::uint32_t TextureAdapter<Interface>::GetKind(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().kind : 0;
}
template <class Interface>
std::uint32_t TextureAdapter<Interface>::GetLevelCount(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor().levels : 0;
}
template <class Interface>
DwRI::TextureDescriptor TextureAdapter<Interface>::GetDescription(const DwRI::BaseTexture* texture) const {
  return texture != nullptr ? texture->GetDescriptor() : DwRI::TextureDescriptor{};
}
template <class Interface>
std::uint32_t TextureAdapter<Interface>::UploadImage(DwRI::BaseTexture* texture, const void* header,
                                                     std::uint32_t headerSize, const void* data,
                                                     std::uint32_t dataSize) const {
  if (texture == nullptr || header == nullptr) return 0;
  return DwRI::BaseTexture::UploadGtexLevels(header, headerSize, texture, data, dataSize);
}
template <class Interface>
DwRI::Surface* TextureAdapter<Interface>::GetSurfaceLevel(const DwRI::BaseTexture* texture,
                                                          std::uint32_t face, std::uint32_t level) const {
  if (texture == nullptr) return nullptr;
  const DwRI::TextureDescriptor& d = texture->GetDescriptor();
  const std::uint32_t faces = d.kind == kCubeKind ? kCubeFaces : 1u;
  if (face >= faces || level >= d.levels) return nullptr;
  const std::size_t entry = static_cast<std::size_t>(face) * d.levels + level;
  const auto& surfaces = texture->GetLevelSurfaces();
  return entry < surfaces.size() ? surfaces[entry] : nullptr;
}
template <class Interface>
void TextureAdapter<Interface>::UploadLevel(DwRI::BaseTexture* texture, std::uint32_t face,
                                            std::uint32_t level, std::uint32_t format, const void* data,
                                            std::uint32_t) const {
  if (texture == nullptr || data == nullptr) return;
  const DwRI::TextureDescriptor& d = texture->GetDescriptor();
  const std::uint32_t faces = d.kind == kCubeKind ? kCubeFaces : 1u;
  if (face >= faces || level >= d.levels) return;
  texture->UploadLevel(face, level, format, false, data, 0);
}

template class TextureAdapter<Face::IBaseTexture>;
template class TextureAdapter<Face::ITexture>;
template class TextureAdapter<Face::IVolumeTexture>;
template class TextureAdapter<Face::ICubeTexture>;

// ---- surfaces ----

::Platform::D3D9::IDirect3DSurface9* Surface::GetDeviceSurface(const DwRI::Surface* surface) const {
  return surface != nullptr ? surface->GetDeviceSurface() : nullptr;
}
bool Surface::IsNull(const DwRI::Surface* surface) const {
  return GetDeviceSurface(surface) == nullptr;
}
DwRI::SurfaceDescriptor Surface::GetDescription(const DwRI::Surface* surface) const {
  return surface != nullptr ? surface->GetDescriptor() : DwRI::SurfaceDescriptor{};
}
std::uint32_t Surface::GetWidth(const DwRI::Surface* surface) const {
  return GetDescription(surface).width;
}
std::uint32_t Surface::GetHeight(const DwRI::Surface* surface) const {
  return GetDescription(surface).height;
}
std::uint32_t Surface::GetDepth(const DwRI::Surface* surface) const {
  return GetDescription(surface).levels;
}
Face::Format Surface::GetFormat(const DwRI::Surface* surface) const {
  return {GetDescription(surface).format};
}
Face::MultiSampleType Surface::GetMultiSampleType(const DwRI::Surface* surface) const {
  return {GetDescription(surface).multisample};
}
void Surface::ReadPixels(const DwRI::Surface* surface, void* destination) const {
  if (IsNull(surface) || destination == nullptr) return;
  surface->ReadPixels(destination);
}

// ---- vertex declarations ----

::Platform::D3D9::IDirect3DVertexDeclaration9* VertexDeclaration::GetDeviceDeclaration(
    const DwRI::VertexDeclaration* declaration) const {
  return declaration != nullptr ? declaration->GetDeclaration() : nullptr;
}
void VertexDeclaration::Release(DwRI::VertexDeclaration* declaration) const {
  delete declaration;
}
bool VertexDeclaration::IsNull(const DwRI::VertexDeclaration* declaration) const {
  return GetDeviceDeclaration(declaration) == nullptr;
}

// ---- vertex buffers ----

::Platform::D3D9::IDirect3DVertexBuffer9* VertexBuffer::GetDeviceBuffer(
    const DwRI::VertexBuffer* buffer) const {
  return buffer != nullptr ? buffer->GetBuffer() : nullptr;
}
void VertexBuffer::Release(DwRI::VertexBuffer* buffer) const {
  delete buffer;
}
bool VertexBuffer::IsNull(const DwRI::VertexBuffer* buffer) const {
  return GetDeviceBuffer(buffer) == nullptr;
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
Face::VertexBufferDesc VertexBuffer::GetDescription(const DwRI::VertexBuffer* buffer) const {
  if (buffer == nullptr) return {};
  return {buffer->GetUsage(), static_cast<std::uint32_t>(buffer->GetPool()), buffer->GetSize()};
}

// ---- index buffers ----

::Platform::D3D9::IDirect3DIndexBuffer9* IndexBuffer::GetDeviceBuffer(const DwRI::IndexBuffer* buffer) const {
  return buffer != nullptr ? buffer->GetBuffer() : nullptr;
}
void IndexBuffer::Release(DwRI::IndexBuffer* buffer) const {
  delete buffer;
}
bool IndexBuffer::IsNull(const DwRI::IndexBuffer* buffer) const {
  return GetDeviceBuffer(buffer) == nullptr;
}
std::uint32_t IndexBuffer::GetSize(const DwRI::IndexBuffer* buffer) const {
  return buffer != nullptr ? buffer->GetSize() : 0;
}
Face::IndexFormat IndexBuffer::GetIndexFormat(const DwRI::IndexBuffer* buffer) const {
  return {buffer != nullptr ? static_cast<std::uint32_t>(buffer->GetIndexFormat()) : 0};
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
Face::IndexBufferDesc IndexBuffer::GetDescription(const DwRI::IndexBuffer* buffer) const {
  if (buffer == nullptr) return {};
  return {buffer->GetUsage(), static_cast<std::uint32_t>(buffer->GetPool()), buffer->GetSize(),
          static_cast<std::uint32_t>(buffer->GetIndexFormat())};
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface

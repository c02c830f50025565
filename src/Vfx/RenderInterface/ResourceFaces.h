#pragma once

// The effects engine's views of graphics resources. The engine holds the
// render layer's own objects as opaque handles (it never looks inside);
// one stateless adapter per kind takes the object as its first argument.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/Surface.h"
#include "src/Vfx/Common/EffectObject.h"

namespace Platform::D3D9 {
class IDirect3DBaseTexture9;
class IDirect3DSurface9;
class IDirect3DVertexDeclaration9;
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class Surface;
class VertexDeclaration;
class VertexBuffer;
class IndexBuffer;
class VertexShader;
class PixelShader;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Vfx::RenderInterface {

// One-member value types of the faces' answers.
struct Format {
  std::uint32_t value = 0;
};
struct MultiSampleType {
  std::uint32_t value = 0;
};
struct IndexFormat {
  std::uint32_t value = 0;
};
// 0 names no constant; n names entry n - 1 of the shader's constant table.
struct ConstantHandle {
  std::uint32_t value = 0;
  bool IsNull() const { return value == 0; }
};
inline constexpr std::uint32_t kNoRegister = 0xFFFF;

struct VertexBufferDesc {
  std::uint32_t usage = 0;
  std::uint32_t pool = 0;
  std::uint32_t size = 0;
};
struct IndexBufferDesc {
  std::uint32_t usage = 0;
  std::uint32_t pool = 0;
  std::uint32_t size = 0;
  std::uint32_t indexFormat = 0;
};

// ---- textures ----

namespace D3D9 {
class ID3D9Texture : public Common::Object {
 public:
  virtual Platform::D3D9::IDirect3DBaseTexture9* GetDeviceTexture(
      const Dw::RenderInterface::BaseTexture* texture) const = 0;
};
}  // namespace D3D9

namespace Detail {
class ITextureDetail : public D3D9::ID3D9Texture {
 public:
  // Destroys the render layer's object; nothing for null.
  virtual void Release(Dw::RenderInterface::BaseTexture* texture) const = 0;
  // True when the object has no Direct3D texture.
  virtual bool IsNull(const Dw::RenderInterface::BaseTexture* texture) const = 0;
  virtual std::uint32_t GetWidth(const Dw::RenderInterface::BaseTexture* texture) const = 0;
  virtual std::uint32_t GetHeight(const Dw::RenderInterface::BaseTexture* texture) const = 0;
  virtual Format GetFormat(const Dw::RenderInterface::BaseTexture* texture) const = 0;
  // 0 two-dimensional, 1 volume, 2 cube.
  virtual std::uint32_t GetKind(const Dw::RenderInterface::BaseTexture* texture) const = 0;
  virtual std::uint32_t GetLevelCount(const Dw::RenderInterface::BaseTexture* texture) const = 0;
  virtual Dw::RenderInterface::TextureDescriptor GetDescription(
      const Dw::RenderInterface::BaseTexture* texture) const = 0;
};
}  // namespace Detail

// Two-dimensional, volume and cube textures share one table.
class IBaseTexture : public Detail::ITextureDetail {
 public:
  // Every face and level from a texture image (header of `headerSize`
  // bytes, pixel data of `dataSize` bytes); answers the faces written.
  virtual std::uint32_t UploadImage(Dw::RenderInterface::BaseTexture* texture, const void* header,
                                    std::uint32_t headerSize, const void* data,
                                    std::uint32_t dataSize) const = 0;
  // The level surface of a face and level; null beyond the texture.
  virtual Dw::RenderInterface::Surface* GetSurfaceLevel(const Dw::RenderInterface::BaseTexture* texture,
                                                        std::uint32_t face, std::uint32_t level) const = 0;
  // One level of one face from memory laid out in `format`.
  virtual void UploadLevel(Dw::RenderInterface::BaseTexture* texture, std::uint32_t face, std::uint32_t level,
                           std::uint32_t format, const void* data, std::uint32_t unused) const = 0;
};
class ITexture : public IBaseTexture {};
class IVolumeTexture : public IBaseTexture {};
class ICubeTexture : public IBaseTexture {};

// ---- surfaces ----

namespace D3D9 {
class ID3D9Surface : public Common::Object {
 public:
  virtual Platform::D3D9::IDirect3DSurface9* GetDeviceSurface(
      const Dw::RenderInterface::Surface* surface) const = 0;
};
}  // namespace D3D9

namespace Detail {
class ISurfaceDetail : public D3D9::ID3D9Surface {
 public:
  virtual bool IsNull(const Dw::RenderInterface::Surface* surface) const = 0;
  virtual Dw::RenderInterface::SurfaceDescriptor GetDescription(
      const Dw::RenderInterface::Surface* surface) const = 0;
};
}  // namespace Detail

class ISurface : public Detail::ISurfaceDetail {
 public:
  virtual std::uint32_t GetWidth(const Dw::RenderInterface::Surface* surface) const = 0;
  virtual std::uint32_t GetHeight(const Dw::RenderInterface::Surface* surface) const = 0;
  // The description's fifth value.
  virtual std::uint32_t GetDepth(const Dw::RenderInterface::Surface* surface) const = 0;
  virtual Format GetFormat(const Dw::RenderInterface::Surface* surface) const = 0;
  virtual MultiSampleType GetMultiSampleType(const Dw::RenderInterface::Surface* surface) const = 0;
  // Width x height 32-bit pixels of a render target, rows back to back.
  virtual void ReadPixels(const Dw::RenderInterface::Surface* surface, void* destination) const = 0;
};

// ---- vertex declarations ----

namespace D3D9 {
class ID3D9VertexDeclaration : public Common::Object {
 public:
  virtual Platform::D3D9::IDirect3DVertexDeclaration9* GetDeviceDeclaration(
      const Dw::RenderInterface::VertexDeclaration* declaration) const = 0;
};
}  // namespace D3D9

namespace Detail {
// (The engine's own spelling of the name.)
class IVertexDeclaraionDetail : public D3D9::ID3D9VertexDeclaration {
 public:
  virtual void Release(Dw::RenderInterface::VertexDeclaration* declaration) const = 0;
  virtual bool IsNull(const Dw::RenderInterface::VertexDeclaration* declaration) const = 0;
};
}  // namespace Detail

class IVertexDeclaration : public Detail::IVertexDeclaraionDetail {};

// ---- buffers ----

namespace D3D9 {
// (Template parameters are not named Object: the base's name would hide it.)
template <class Desc, class DeviceBuffer, class Buffer>
class ID3D9Buffer : public Common::Object {
 public:
  virtual DeviceBuffer* GetDeviceBuffer(const Buffer* buffer) const = 0;
};
}  // namespace D3D9

namespace Detail {
template <class Base, class Buffer, class Desc>
class IBufferDetail : public Base {
 public:
  virtual void Release(Buffer* buffer) const = 0;
  virtual bool IsNull(const Buffer* buffer) const = 0;
  virtual std::uint32_t GetSize(const Buffer* buffer) const = 0;
  // A byte count of 0 runs to the end; a range outside the buffer is
  // refused (null). The address of the offset in the buffer's copy.
  virtual void* Lock(Buffer* buffer, std::uint32_t offset, std::uint32_t bytes,
                     std::uint32_t flags) const = 0;
  // The locked range goes to the device unless it was locked read-only.
  virtual void Unlock(Buffer* buffer) const = 0;
  // Lock, copy, unlock; false for a range outside the buffer.
  virtual bool Write(Buffer* buffer, std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags,
                     const void* data) const = 0;
  virtual Desc GetDescription(const Buffer* buffer) const = 0;
};

using VertexBufferBase = D3D9::ID3D9Buffer<VertexBufferDesc, Platform::D3D9::IDirect3DVertexBuffer9,
                                           Dw::RenderInterface::VertexBuffer>;
using IndexBufferBase = D3D9::ID3D9Buffer<IndexBufferDesc, Platform::D3D9::IDirect3DIndexBuffer9,
                                          Dw::RenderInterface::IndexBuffer>;
class IVertexBufferDetail
    : public IBufferDetail<VertexBufferBase, Dw::RenderInterface::VertexBuffer, VertexBufferDesc> {};
class IIndexBufferDetail
    : public IBufferDetail<IndexBufferBase, Dw::RenderInterface::IndexBuffer, IndexBufferDesc> {};
}  // namespace Detail

class IVertexBuffer : public Detail::IVertexBufferDetail {};

class IIndexBuffer : public Detail::IIndexBufferDetail {
 public:
  virtual IndexFormat GetIndexFormat(const Dw::RenderInterface::IndexBuffer* buffer) const = 0;
  // 2 for 16-bit indices, 4 for 32-bit, 0 for another format.
  virtual std::uint32_t GetIndexSize(const Dw::RenderInterface::IndexBuffer* buffer) const = 0;
  // The size over the index size; 0 for another format.
  virtual std::uint32_t GetIndexCount(const Dw::RenderInterface::IndexBuffer* buffer) const = 0;
};

// ---- shaders ----

namespace D3D9 {
class ID3D9HlslShader : public Common::Object {};
}  // namespace D3D9

namespace Detail {
// The shader faces over a render-layer shader `Program`. The operations
// without a name of their own are stubs with fixed answers.
template <class Base, class Program>
class IShaderDetail : public Base {
 public:
  virtual void Release(Program* shader) const = 0;
  virtual bool QuerySecond(const Program* shader) const = 0;                           // false
  virtual std::uint32_t QueryThird(const Program* shader, std::uint32_t) const = 0;    // 0
  virtual ConstantHandle QueryFourth(const Program* shader, std::uint32_t) const = 0;  // null handle
  virtual ConstantHandle QueryFifth(const Program* shader, std::uint32_t) const = 0;   // null handle
  // kNoRegister for the null handle and for a handle beyond the table.
  virtual std::uint32_t GetConstantRegister(const Program* shader, ConstantHandle handle) const = 0;
  virtual void Seventh(Program* shader, std::uint32_t, std::uint32_t) const = 0;                // nothing
  virtual std::uint32_t Eighth(const Program* shader, std::uint32_t, std::uint32_t) const = 0;  // 0
  // The handle of the constant of that name (the parent is not used).
  virtual ConstantHandle GetConstantByName(const Program* shader, ConstantHandle parent,
                                           const char* name) const = 0;
  // The setters change nothing for the null handle: (count + 3) / 4
  // registers, one, `count`, four.
  virtual void SetFloatArray(const Program* shader, ConstantHandle handle, const float* data,
                             std::uint32_t count) const = 0;
  virtual void SetVector(const Program* shader, ConstantHandle handle, const float* data) const = 0;
  virtual void SetVectorArray(const Program* shader, ConstantHandle handle, const float* data,
                              std::uint32_t count) const = 0;
  virtual void SetMatrix(const Program* shader, ConstantHandle handle, const float* data) const = 0;
};
}  // namespace Detail

class IVertexShader : public Detail::IShaderDetail<D3D9::ID3D9HlslShader, Dw::RenderInterface::VertexShader> {
};
class IPixelShader : public Detail::IShaderDetail<D3D9::ID3D9HlslShader, Dw::RenderInterface::PixelShader> {};

}  // namespace YORB::Ulka::Engine::Vfx::RenderInterface

#pragma once

// The recorded form of the device operations of the threaded back ends. The
// scene thread places each command, and copies of the data it points to, in
// the frame arena; the device thread later calls Execute on each in recorded
// order. Commands are never destroyed: the arena is emptied wholesale.

#include <cstdint>

#include "platform/D3D9/D3D9Forward.h"
#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderDeviceMacros.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::Commands {

class DeviceCommand {
 public:
  virtual void Execute(Platform::D3D9::IDirect3DDevice9* device) = 0;

 protected:
  DeviceCommand() = default;
  ~DeviceCommand() = default;
};

// Vertices that n primitives of the type take: point list n, line list 2n,
// line strip n + 1, triangle list 3n, strip and fan n + 2, other types 0.
std::uint32_t PrimitiveVertexCount(Platform::D3D9::D3DPRIMITIVETYPE type, std::uint32_t primitiveCount);
// Bytes of one index: 2 for INDEX16, 4 for INDEX32, else 0.
std::uint32_t IndexSize(Platform::D3D9::D3DFORMAT format);

// The commands of the operations the device receives as they are: one field
// per argument, executed as the device method of the same name.
#define RENDER_DEVICE_CALL(Return, Name, ...)
#define RENDER_DEVICE_FORWARD(Name, ...)                             \
  struct Name final : DeviceCommand {                                \
    explicit Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__))             \
        : DeviceCommand() RENDER_DEVICE_INITIALISERS(__VA_ARGS__) {} \
    void Execute(Platform::D3D9::IDirect3DDevice9* device) override; \
    RENDER_DEVICE_FIELDS(__VA_ARGS__)                                \
  };
#include "src/Dw/Device/RenderDeviceApi.inc"

enum class ConstantTarget : std::uint8_t { Vertex, Pixel };

struct SetConstantF final : DeviceCommand {
  SetConstantF(ConstantTarget target, Platform::D3D9::UINT start, Platform::D3D9::UINT count,
               const float* data)
      : target(target), start(start), count(count), data(data) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  ConstantTarget target;
  Platform::D3D9::UINT start, count;
  const float* data;
};

struct SetConstantI final : DeviceCommand {
  SetConstantI(ConstantTarget target, Platform::D3D9::UINT start, Platform::D3D9::UINT count,
               const std::int32_t* data)
      : target(target), start(start), count(count), data(data) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  ConstantTarget target;
  Platform::D3D9::UINT start, count;
  const std::int32_t* data;
};

struct SetConstantB final : DeviceCommand {
  SetConstantB(ConstantTarget target, Platform::D3D9::UINT start, Platform::D3D9::UINT count,
               const Platform::D3D9::BOOL* data)
      : target(target), start(start), count(count), data(data) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  ConstantTarget target;
  Platform::D3D9::UINT start, count;
  const Platform::D3D9::BOOL* data;
};

struct SetRenderState final : DeviceCommand {
  SetRenderState(Platform::D3D9::D3DRENDERSTATETYPE state, Platform::D3D9::DWORD value)
      : state(state), value(value) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::D3DRENDERSTATETYPE state;
  Platform::D3D9::DWORD value;
};

struct SetScissorRect final : DeviceCommand {
  explicit SetScissorRect(const Platform::D3D9::RECT& rect) : rect(rect) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::RECT rect;
};

struct SetTexture final : DeviceCommand {
  SetTexture(Platform::D3D9::DWORD stage, Platform::D3D9::IDirect3DBaseTexture9* texture)
      : stage(stage), texture(texture) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::DWORD stage;
  Platform::D3D9::IDirect3DBaseTexture9* texture;
};

struct SetViewport final : DeviceCommand {
  explicit SetViewport(const Platform::D3D9::D3DVIEWPORT9& viewport) : viewport(viewport) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::D3DVIEWPORT9 viewport;
};

struct Clear final : DeviceCommand {
  Clear(Platform::D3D9::DWORD flags, Platform::D3D9::D3DCOLOR color, Platform::D3D9::DWORD stencil, float z)
      : flags(flags), color(color), stencil(stencil), z(z) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::DWORD flags;
  Platform::D3D9::D3DCOLOR color;
  Platform::D3D9::DWORD stencil;
  float z;
};

struct DrawPrimitiveUP final : DeviceCommand {
  DrawPrimitiveUP(Platform::D3D9::D3DPRIMITIVETYPE type, Platform::D3D9::UINT primitiveCount,
                  Platform::D3D9::UINT stride, const void* vertices)
      : type(type), primitiveCount(primitiveCount), stride(stride), vertices(vertices) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::D3DPRIMITIVETYPE type;
  Platform::D3D9::UINT primitiveCount, stride;
  const void* vertices;
};

struct DrawIndexedPrimitiveUP final : DeviceCommand {
  DrawIndexedPrimitiveUP(Platform::D3D9::D3DPRIMITIVETYPE type, Platform::D3D9::D3DFORMAT indexFormat,
                         Platform::D3D9::UINT minVertexIndex, Platform::D3D9::UINT numVertices,
                         Platform::D3D9::UINT primitiveCount, Platform::D3D9::UINT stride,
                         const void* indices, const void* vertices)
      : type(type),
        indexFormat(indexFormat),
        minVertexIndex(minVertexIndex),
        numVertices(numVertices),
        primitiveCount(primitiveCount),
        stride(stride),
        indices(indices),
        vertices(vertices) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::D3DPRIMITIVETYPE type;
  Platform::D3D9::D3DFORMAT indexFormat;
  Platform::D3D9::UINT minVertexIndex, numVertices, primitiveCount, stride;
  const void* indices;
  const void* vertices;
};

struct StretchRect final : DeviceCommand {
  StretchRect(Platform::D3D9::IDirect3DSurface9* source, Platform::D3D9::IDirect3DSurface9* target,
              const Platform::D3D9::RECT* sourceRect, const Platform::D3D9::RECT* targetRect,
              Platform::D3D9::D3DTEXTUREFILTERTYPE filter)
      : source(source),
        target(target),
        sourceRect(sourceRect ? *sourceRect : Platform::D3D9::RECT{}),
        targetRect(targetRect ? *targetRect : Platform::D3D9::RECT{}),
        filter(filter),
        hasSourceRect(sourceRect != nullptr),
        hasTargetRect(targetRect != nullptr) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::IDirect3DSurface9* source;
  Platform::D3D9::IDirect3DSurface9* target;
  Platform::D3D9::RECT sourceRect;
  Platform::D3D9::RECT targetRect;
  Platform::D3D9::D3DTEXTUREFILTERTYPE filter;
  std::uint8_t hasSourceRect;
  std::uint8_t hasTargetRect;
};

struct IssueQuery final : DeviceCommand {
  IssueQuery(Platform::D3D9::IDirect3DQuery9* query, Platform::D3D9::DWORD flags)
      : query(query), flags(flags) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::IDirect3DQuery9* query;
  Platform::D3D9::DWORD flags;
};

// Copies a range of a buffer's shadow copy (taken at record time) into the
// device buffer.
template <typename Buffer>
struct UpdateBuffer final : DeviceCommand {
  UpdateBuffer(Buffer* buffer, const void* copy, std::uint32_t offset, std::uint32_t size,
               std::uint32_t flags)
      : buffer(buffer), copy(copy), offset(offset), size(size), flags(flags) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Buffer* buffer;
  const void* copy;
  std::uint32_t offset, size, flags;
};

struct WaitForQuery final : DeviceCommand {
  explicit WaitForQuery(Platform::D3D9::IDirect3DQuery9* query) : query(query) {}
  void Execute(Platform::D3D9::IDirect3DDevice9* device) override;
  Platform::D3D9::IDirect3DQuery9* query;
};

// Writes a range into a device buffer: lock, copy, unlock. A failed lock
// copies nothing.
template <typename Buffer>
Platform::D3D9::HRESULT WriteBufferRange(Buffer* buffer, std::uint32_t offset, std::uint32_t size,
                                         std::uint32_t flags, const void* source);

// Polls the query until the device has passed it (or is lost), giving up the
// time slice between tries.
Platform::D3D9::HRESULT WaitUntilQueryPassed(Platform::D3D9::IDirect3DQuery9* query);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::Commands

#pragma once

// The device back end behind the render state cache: a subset of
// IDirect3DDevice9 plus the frame-level operations a back end needs to run
// the device work elsewhere than on the calling thread, listed once in
// RenderDeviceApi.inc. Implementations are destroyed through this interface.

#include <cstdint>

#include "platform/D3D9/D3D9Forward.h"
#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderDeviceMacros.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct OcclusionQueryHolder;
class TaskBase;

// One outstanding buffer update.
struct BufferLockRecord {
  void* buffer;  // IDirect3DVertexBuffer9 or IDirect3DIndexBuffer9
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t lockFlags;
  std::uint8_t firstFill;
};

class IRenderDevice {
 public:
  using HRESULT = Platform::D3D9::HRESULT;

#define RENDER_DEVICE_CALL(Return, Name, ...) virtual Return Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__)) = 0;
#include "src/Dw/Device/RenderDeviceApi.inc"

  virtual ~IRenderDevice() = default;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

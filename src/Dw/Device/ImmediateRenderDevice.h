#pragma once

// The back end that forwards every operation at once to the device on the
// calling thread (the scene thread). Buffer updates are recorded at lock and
// copied from the caller's shadow copy at unlock.

#include <vector>

#include "src/Dw/Device/IRenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class ImmediateRenderDevice : public IRenderDevice {
 public:
  explicit ImmediateRenderDevice(Platform::D3D9::IDirect3DDevice9* device);
  ~ImmediateRenderDevice() override = default;

#define RENDER_DEVICE_CALL(Return, Name, ...) Return Name(RENDER_DEVICE_PARAMETERS(__VA_ARGS__)) override;
#include "src/Dw/Device/RenderDeviceApi.inc"

  // Outstanding lock records (for tests).
  std::size_t PendingLocks() const {
    return locks_.size();
  }

 private:
  // Finds and removes the oldest record of the buffer; false when none.
  bool TakeRecord(void* buffer, BufferLockRecord* record);

  Platform::D3D9::IDirect3DDevice9* device_;
  std::vector<BufferLockRecord> locks_;
  HRESULT presentResult_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

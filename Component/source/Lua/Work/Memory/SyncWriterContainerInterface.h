#pragma once

#include <cstdint>

namespace Component::Lua::GameEngine::Work::Memory {

// How sync writers reach their area: past the sync container's refusal of
// writes, through its shared sync access when one is installed, with no
// writer named. Offsets and sizes are still checked against the area.
class SyncWriterContainerInterface {
 public:
  virtual ~SyncWriterContainerInterface() = default;
  virtual bool Write(std::uint32_t offset, const void* src, std::uint16_t size) = 0;
  virtual bool SetBit(std::uint32_t offset, std::uint8_t bit, bool value) = 0;
  virtual void Read(void* dest, std::uint32_t offset, std::uint16_t size) = 0;
  virtual void SetSharedWorkType(std::int16_t type) = 0;
  // A writer dropped a value that did not fit its width or declared size.
  virtual void OnValueDropped(std::uint32_t offset, std::uint32_t received, std::uint32_t accepted) = 0;
};

}  // namespace Component::Lua::GameEngine::Work::Memory

#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Lua/LgeBase.h"

namespace Component::Lua::GameEngine {

// Reads the trailing marker byte of a chunk of a large value (1 first,
// 2 middle, 3 last). size is at least 1 when asked.
class SyncWriterLargeDataCheckerInterface : public LgeBase {
 public:
  virtual ~SyncWriterLargeDataCheckerInterface() = default;
  virtual bool IsFirstChunk(const std::uint8_t* data, std::uint16_t size) const = 0;
  virtual bool IsMiddleChunk(const std::uint8_t* data, std::uint16_t size) const = 0;
  virtual bool IsLastChunk(const std::uint8_t* data, std::uint16_t size) const = 0;
};

// The receiver of one synchronised work item: the listener hands it each
// incoming piece (Receive), asks whether a whole value is there (IsReady)
// and has it stored (Flush).
class SyncWriterInterface : public LgeBase {
 public:
  SyncWriterInterface() = default;
  SyncWriterInterface(const SyncWriterInterface&) = delete;
  SyncWriterInterface& operator=(const SyncWriterInterface&) = delete;
  virtual ~SyncWriterInterface() = default;

  // checker may be null except for chunked values.
  virtual void Receive(const std::uint8_t* data, std::uint16_t size,
                       const SyncWriterLargeDataCheckerInterface* checker) = 0;
  virtual void SetPartial(std::uint32_t firstElement, std::uint32_t ignored,
                          const SyncWriterLargeDataCheckerInterface* checker) = 0;
  virtual bool IsReady() = 0;
  virtual void Flush() = 0;
};

// Keeps the writers of a control's (or a group's) synchronised items.
class SyncWriterSetListenerInterface : public LgeBase {
 public:
  SyncWriterSetListenerInterface() = default;
  SyncWriterSetListenerInterface(const SyncWriterSetListenerInterface&) = delete;
  SyncWriterSetListenerInterface& operator=(const SyncWriterSetListenerInterface&) = delete;
  virtual ~SyncWriterSetListenerInterface() = default;

  // Takes the writer; key points at the item's 32-bit path hash, 4 bytes
  // little-endian.
  virtual void AddWriter(std::unique_ptr<SyncWriterInterface> writer, const std::uint8_t* key) = 0;
  virtual bool GetMode() const = 0;
};

}  // namespace Component::Lua::GameEngine

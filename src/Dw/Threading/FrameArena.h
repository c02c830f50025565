#pragma once

// The per-frame memory of the threaded back ends: two zero-filled buffers.
// The scene thread places the frame's commands, the data copied for them and
// the framework's worker tasks in the current buffer while the device thread
// still reads the previous one; at the end of a frame they change roles and
// the new current buffer starts empty. Nothing placed here is destroyed one
// by one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Common/ByteBufferWriter.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class FrameArena {
 public:
  static constexpr std::size_t kBufferSize = 65536000;

  // The process-wide arena, created (zero-filled) on first use and kept until
  // the program ends; every threaded back end uses the same one.
  static FrameArena& Acquire();
  // The arena once it exists, else null.
  static FrameArena* GetInstance();

  explicit FrameArena(std::size_t bufferSize);
  ~FrameArena();
  FrameArena(const FrameArena&) = delete;
  FrameArena& operator=(const FrameArena&) = delete;

  // n bytes in the current buffer.
  void* Allocate(std::size_t n) { return Place(nullptr, n, 0); }
  // n bytes aligned to 2^exponent (length rounded up too).
  void* AllocateAligned(std::size_t n, std::uint32_t exponent) { return Place(nullptr, n, exponent); }
  void* Copy(const void* source, std::size_t n) { return Place(source, n, 0); }
  void* CopyAligned(const void* source, std::size_t n, std::uint32_t exponent) {
    return Place(source, n, exponent);
  }

  // End of frame: the current buffer becomes the previous one and the other
  // buffer, whose reader has finished, becomes current and empty.
  void Flip();
  // Both buffers empty, current index 0 (a back end starting up).
  void ResetAll();

  int CurrentIndex() const { return current_; }
  int PreviousIndex() const { return previous_; }
  std::size_t Used(int index) const { return buffers_[index].Cursor(); }
  // Blocks that did not fit in the buffer and were taken from the heap
  // (freed when the buffer is next emptied).
  std::size_t OverflowBlocks(int index) const { return overflow_[index].size(); }

 private:
  void* Place(const void* source, std::size_t n, std::uint32_t exponent);
  void Empty(int index);

  Common::ByteBufferWriter buffers_[2];
  std::vector<void*> overflow_[2];
  std::uint8_t current_ = 0;
  std::uint8_t previous_ = 1;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

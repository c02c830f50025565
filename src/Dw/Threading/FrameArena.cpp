#include "src/Dw/Threading/FrameArena.h"

#include <cstring>
#include <mutex>

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {
FrameArena*& Instance() {
  static FrameArena* instance = nullptr;
  return instance;
}
std::once_flag& Once() {
  static std::once_flag once;
  return once;
}
}  // namespace

FrameArena& FrameArena::Acquire() {
  // Each threaded back end would otherwise leave another 2 x 65 MB behind:
  // the arena is never released, so it is made once and shared.
  std::call_once(Once(), [] { Instance() = new FrameArena(kBufferSize); });
  return *Instance();
}

FrameArena* FrameArena::GetInstance() {
  return Instance();
}

FrameArena::FrameArena(std::size_t bufferSize) {
  for (auto& buffer : buffers_) buffer.Resize(bufferSize);
}

FrameArena::~FrameArena() {
  Empty(0);
  Empty(1);
}

void* FrameArena::Place(const void* source, std::size_t n, std::uint32_t exponent) {
  Common::ByteBufferWriter& buffer = buffers_[current_];
  void* target = source ? buffer.WriteAligned(source, n, exponent) : buffer.ReserveAligned(n, exponent);
  if (target) return target;
  // A frame larger than the buffer: the rest of it goes to heap blocks that
  // live exactly as long as the buffer's contents would have.
  const std::size_t mask = (std::size_t{1} << exponent) - 1;
  const std::size_t rounded = (n + mask) & ~mask;
  const std::size_t alignment = std::size_t{1} << exponent;
  const std::size_t extra = alignment > 16 ? alignment : 0;  // DwAllocate aligns to 16
  void* raw = DwAllocate((rounded ? rounded : 1) + extra, kCategoryAllocator);
  if (!raw) return nullptr;
  overflow_[current_].push_back(raw);
  const auto address = reinterpret_cast<std::uintptr_t>(raw);
  void* block = reinterpret_cast<void*>((address + alignment - 1) & ~(alignment - 1));
  if (source) {
    std::memcpy(block, source, n);
    if (rounded > n) std::memset(static_cast<char*>(block) + n, 0, rounded - n);
  }
  return block;
}

void FrameArena::Empty(int index) {
  buffers_[index].Rewind();
  for (void* block : overflow_[index]) DwFree(block);
  overflow_[index].clear();
}

void FrameArena::Flip() {
  previous_ = current_;
  current_ = static_cast<std::uint8_t>(1 - current_);
  Empty(current_);
}

void FrameArena::ResetAll() {
  Empty(0);
  Empty(1);
  current_ = 0;
  previous_ = 1;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory::Alternative {
class IHandle;
}

namespace YORB::Ulka::Engine::Sd {

// A buffer of the sound driver's "SoundSpace" (held in place while it lives),
// or of the global space while no SoundSpace is bound.
class SoundSpaceBuffer {
 public:
  SoundSpaceBuffer() = default;
  ~SoundSpaceBuffer() { Free(); }
  SoundSpaceBuffer(const SoundSpaceBuffer&) = delete;
  SoundSpaceBuffer& operator=(const SoundSpaceBuffer&) = delete;

  // False when the memory cannot be had.
  bool Allocate(std::size_t size, std::uint32_t alignment);
  void Free();

  std::uint8_t* Get() const { return data_; }
  std::size_t Size() const { return size_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  Memory::Alternative::IHandle* handle_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Sd

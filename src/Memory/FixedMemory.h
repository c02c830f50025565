#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

// A pool of equal elements over caller memory, with a stack of the free
// element indices (16-bit, also in caller memory). Format makes element 0 the
// first one taken, then 1, and so on; an element given back is the next taken.
class FixedMemory : public LayoutMemoryObject {
 public:
  FixedMemory() = default;

  // Lays the pool over `count` elements of `elementSize` bytes at `base`,
  // with its index stack (count entries) at `indices`.
  void Format(void* base, std::uint16_t* indices, std::uint16_t count, std::uint32_t elementSize);
  // Null when every element is taken.
  void* Take();
  // False (nothing changes) for an address that is not an element of this pool.
  bool Give(void* element);
  bool Contains(const void* address) const;

  void* Base() const { return base_; }
  std::uint16_t Count() const { return count_; }
  std::uint16_t FreeCount() const { return free_; }
  std::uint32_t ElementSize() const { return elementSize_; }
  std::uint32_t TakenCount() const { return taken_; }
  std::uint32_t GivenCount() const { return given_; }
  std::uint16_t PeakInUse() const { return peak_; }
  bool IsEmpty() const { return free_ == count_; }

 private:
  char* base_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint16_t count_ = 0;
  std::uint16_t free_ = 0;
  std::uint32_t elementSize_ = 0;
  std::uint32_t taken_ = 0;
  std::uint32_t given_ = 0;
  std::uint16_t peak_ = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common

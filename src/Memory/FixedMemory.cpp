#include "src/Memory/FixedMemory.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

void FixedMemory::Format(void* base, std::uint16_t* indices, std::uint16_t count, std::uint32_t elementSize) {
  base_ = static_cast<char*>(base);
  indices_ = indices;
  count_ = count;
  free_ = count;
  elementSize_ = elementSize;
  taken_ = given_ = 0;
  peak_ = 0;
  // Taken from the top of the stack: element 0 sits there.
  for (std::uint16_t i = 0; i < count; ++i) indices_[i] = static_cast<std::uint16_t>(count - 1 - i);
}

void* FixedMemory::Take() {
  if (free_ == 0) return nullptr;
  const std::uint16_t index = indices_[--free_];
  ++taken_;
  const auto inUse = static_cast<std::uint16_t>(count_ - free_);
  if (inUse > peak_) peak_ = inUse;
  return base_ + static_cast<std::size_t>(index) * elementSize_;
}

bool FixedMemory::Give(void* element) {
  if (!Contains(element) || free_ == count_) return false;
  const auto offset = static_cast<std::size_t>(static_cast<char*>(element) - base_);
  if (offset % elementSize_ != 0) return false;
  indices_[free_++] = static_cast<std::uint16_t>(offset / elementSize_);
  ++given_;
  return true;
}

bool FixedMemory::Contains(const void* address) const {
  const char* p = static_cast<const char*>(address);
  return base_ != nullptr && p >= base_ && p < base_ + static_cast<std::size_t>(count_) * elementSize_;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common

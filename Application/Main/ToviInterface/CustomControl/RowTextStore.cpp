#include "Application/Main/ToviInterface/CustomControl/RowTextStore.h"

#include <cstring>

namespace Application::Main::ToviInterface::CustomControl {

void* RowTextStore::Allocate(std::size_t bytes, std::size_t alignment) {
  std::size_t start = (used_ + alignment - 1) & ~(alignment - 1);
  if (blocks_.empty() || start + bytes > capacity_) {
    const std::size_t size = bytes > kBlockBytes ? bytes : kBlockBytes;
    const std::size_t units = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    blocks_.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(units));
    capacity_ = units * sizeof(std::max_align_t);
    start = 0;
  }
  used_ = start + bytes;
  return reinterpret_cast<char*>(blocks_.back().get()) + start;
}

const char* RowTextStore::Copy(const char* bytes, std::uint32_t length) {
  auto* copy = static_cast<char*>(Allocate(std::size_t{length} + 1, 1));
  if (length != 0) std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  return copy;
}

void RowTextStore::Clear() {
  blocks_.clear();
  used_ = 0;
  capacity_ = 0;
}

}  // namespace Application::Main::ToviInterface::CustomControl

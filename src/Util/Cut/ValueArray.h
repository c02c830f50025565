#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// An owned array of plain values from the engine allocator. Resizing frees
// the old elements and leaves the new ones uncleared; a zero count leaves
// the array as it is.
template <typename T>
class ValueArray : public Engine::Memory::Object {
 public:
  ValueArray() = default;
  explicit ValueArray(std::size_t count) { Resize(count); }
  ~ValueArray() override { Free(); }
  ValueArray(const ValueArray&) = delete;
  ValueArray& operator=(const ValueArray&) = delete;

  // False (and the array unchanged) when the memory cannot be had.
  bool Resize(std::size_t count) {
    if (count == 0) return true;
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) return false;
    T* fresh = nullptr;
    try {
      fresh = static_cast<T*>(Engine::Memory::EngineAllocate(count * sizeof(T)));
    } catch (...) {
      return false;
    }
    if (fresh == nullptr) return false;
    Free();
    elements_ = fresh;
    count_ = count;
    bytes_ = count * sizeof(T);
    return true;
  }

  T* Data() { return elements_; }
  const T* Data() const { return elements_; }
  std::size_t Count() const { return count_; }
  std::size_t SizeInBytes() const { return bytes_; }
  T& operator[](std::size_t index) { return elements_[index]; }
  const T& operator[](std::size_t index) const { return elements_[index]; }

 private:
  void Free() {
    if (elements_ != nullptr) Engine::Memory::EngineFree(elements_);
    elements_ = nullptr;
    count_ = 0;
    bytes_ = 0;
  }

  T* elements_ = nullptr;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator

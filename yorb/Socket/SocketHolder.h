#pragma once

// A small counted pointer to one socket implementation: resetting it to a new
// object releases the old one first (the last holder deletes it through its
// virtual destructor); an empty holder keeps no counter.

#include <cstdint>
#include <utility>

namespace Yorb::Socket {

template <typename T>
class SocketHolder {
 public:
  SocketHolder() = default;
  explicit SocketHolder(T* object) { Reset(object); }
  SocketHolder(const SocketHolder& other) : count_(other.count_), object_(other.object_) {
    if (count_ != nullptr) ++*count_;
  }
  SocketHolder& operator=(const SocketHolder& other) {
    SocketHolder copy(other);
    Swap(copy);
    return *this;
  }
  ~SocketHolder() { Release(); }

  // Releases the held object, then holds the new one (with a count of 1) unless it is null.
  void Reset(T* object = nullptr) {
    Release();
    if (object != nullptr) {
      count_ = new std::int32_t(1);
      object_ = object;
    }
  }

  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  std::int32_t UseCount() const { return count_ != nullptr ? *count_ : 0; }

 private:
  void Swap(SocketHolder& other) {
    std::swap(count_, other.count_);
    std::swap(object_, other.object_);
  }
  void Release() {
    std::int32_t* count = std::exchange(count_, nullptr);
    T* object = std::exchange(object_, nullptr);
    if (count != nullptr && --*count == 0) {
      delete count;
      delete object;
    }
  }

  std::int32_t* count_ = nullptr;
  T* object_ = nullptr;
};

}  // namespace Yorb::Socket

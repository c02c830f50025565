#pragma once

#include <atomic>
#include <cstdint>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// A reference-counted engine object. The reference word is changed only by
// atomic operations: bits 0-29 count the references, bit 30 (destruct only)
// says that the last Release destroys the object without freeing its memory,
// bit 31 (memory not owned) says that the memory belongs to someone else (a
// block that holds many nodes). A new object has the word 0; its first holder
// takes the first reference.
class ReferenceObject : public Memory::Object {
 public:
  static constexpr std::uint32_t kCountMask = 0x3FFFFFFFu;
  static constexpr std::uint32_t kDestructOnly = 0x40000000u;
  static constexpr std::uint32_t kMemoryNotOwned = 0x80000000u;

  ReferenceObject() = default;
  ReferenceObject(const ReferenceObject&) = delete;
  ReferenceObject& operator=(const ReferenceObject&) = delete;
  ~ReferenceObject() override = default;

  // The whole word before the increment.
  std::uint32_t AddRef() { return word_.fetch_add(1); }
  // The count after the decrement; 0 when this was the last reference, in
  // which case the object is deleted (memory owned), destroyed in place
  // (destruct only) or left to its owner (neither).
  int Release();
  void SetMemoryOwned(bool owned);
  void SetDestructOnly(bool on);

  std::uint32_t GetReferenceWord() const { return word_.load(); }
  std::uint32_t GetReferenceCount() const { return word_.load() & kCountMask; }

 private:
  std::atomic<std::uint32_t> word_{0};
};

// A held reference: AddRef when it takes a non-null object, Release when it
// lets it go.
template <class T>
class Held {
 public:
  Held() = default;
  Held(T* object) : object_(object) {  // NOLINT: held pointers convert implicitly
    if (object_ != nullptr) object_->AddRef();
  }
  Held(const Held& other) : Held(other.object_) {}
  // A held derived node converts to a held base node.
  template <class U>
  Held(const Held<U>& other) : Held(static_cast<T*>(other.Get())) {}  // NOLINT: as pointers convert
  Held(Held&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  ~Held() { Reset(); }
  Held& operator=(Held other) noexcept {
    T* previous = object_;
    object_ = other.object_;
    other.object_ = previous;
    return *this;
  }
  void Reset() {
    T* object = object_;
    object_ = nullptr;
    if (object != nullptr) object->Release();
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph

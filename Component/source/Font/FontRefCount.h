#pragma once

#include <cstdint>

#include "yorb/Thread/AtomicInt32.h"

namespace Component::Font {

// An interlocked reference count, 1 at construction. The owner (the font
// module) deletes the object once the count has come back to 0.
class FontRefCount {
 public:
  FontRefCount() : count_(1) {}
  virtual ~FontRefCount() = default;
  FontRefCount(const FontRefCount&) = delete;
  FontRefCount& operator=(const FontRefCount&) = delete;

  std::int32_t AddReference() { return count_.Increment(); }
  std::int32_t RemoveReference() { return count_.Decrement(); }
  std::int32_t GetReferenceCount() const { return count_.Load(); }

 private:
  Yorb::Thread::AtomicInt32 count_;
};

}  // namespace Component::Font

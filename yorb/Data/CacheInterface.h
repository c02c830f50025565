#pragma once

#include <cstdint>
#include <ctime>
#include <type_traits>

#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Data {

// Seconds for the release times of the caches; tests inject their own.
using CacheClock = std::int64_t (*)();

inline std::int64_t CacheSystemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Common face of the keyed value caches. Every lookup hands out a handle
// (CacheDataInterface) that the caller releases; an entry whose handle is
// still held is never evicted. With ownsValues the cache deletes each value
// it drops (T must then be a pointer).
template <class T>
class CacheInterface : public Misc::NonCopyable {
 public:
  class CacheDataInterface {
   public:
    virtual ~CacheDataInterface() = default;
    virtual void Release() = 0;
    virtual T GetValue() const = 0;
  };

  explicit CacheInterface(bool ownsValues) : ownsValues_(ownsValues) {}
  virtual ~CacheInterface() = default;

  virtual void SetCapacity(std::uint32_t capacity) = 0;
  virtual std::uint32_t GetCount() const = 0;
  virtual void Set(std::int32_t id, T value) = 0;
  // Shrinks toward the capacity; false when it could not get there.
  virtual bool Trim() = 0;
  virtual void Clear() = 0;
  // Null when the cache holds no entry for the id.
  virtual CacheDataInterface* Get(std::int32_t id) = 0;
  // Only the all-rows cache answers by ordinal.
  virtual CacheDataInterface* GetByOrdinal(std::uint32_t ordinal, std::int32_t* outId) {
    (void)ordinal;
    if (outId != nullptr) *outId = -1;
    return nullptr;
  }

  bool OwnsValues() const { return ownsValues_; }

 protected:
  void Drop(T& value) {
    if constexpr (std::is_pointer_v<T>) {
      if (ownsValues_) delete value;
    }
    value = T();
  }

 private:
  bool ownsValues_;
};

}  // namespace Yorb::Data

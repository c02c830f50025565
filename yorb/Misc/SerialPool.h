#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace Yorb::Misc {

// Hands out unsigned serials for items that are referred to by number. A
// serial is fresh: it is not in use, and a released serial is not handed out
// again until the counter has gone round, so a stale number does not name a
// new item. 0 is never a serial ("none"). Safe to use from several threads.
class SerialPool {
 public:
  static constexpr std::uint32_t kNone = 0;

  // A serial not in use; kNone only when every serial is taken.
  std::uint32_t Allocate();
  // Gives a serial back; unknown serials and kNone are ignored.
  void Release(std::uint32_t serial);

  bool IsInUse(std::uint32_t serial) const;
  std::size_t InUseCount() const;
  // Where the next search starts (tests use it to reach the wrap-around).
  void SetNext(std::uint32_t serial);

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::unordered_set<std::uint32_t> inUse_;
};

}  // namespace Yorb::Misc

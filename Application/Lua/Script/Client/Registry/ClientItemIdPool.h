#pragma once

// The ids of client-made items: 32 of them, -128 to -97, at most 32 such
// items at a time. Index n of the pool stands for the id n - 128.

#include <cstdint>
#include <optional>

#include "yorb/Misc/BitIndexAllocator.h"

namespace Application::Lua::Script::Client {

class ClientItemIdPool {
 public:
  static constexpr std::uint32_t kCapacity = 32;
  static constexpr std::int64_t kFirstId = -128;
  static constexpr std::int64_t kLastId = kFirstId + kCapacity - 1;

  ClientItemIdPool() : indexes_(kCapacity) {}

  // The lowest free id from the search hint on, then from the start; none
  // when all 32 are in use.
  std::optional<std::int64_t> Allocate();
  // Gives an id back; an id outside the pool, or one not in use, changes
  // nothing.
  void Free(std::int64_t id);
  bool IsInUse(std::int64_t id) const;
  std::uint32_t GetUsedCount() const;

 private:
  Yorb::Misc::BitIndexAllocator indexes_;
};

}  // namespace Application::Lua::Script::Client

#include "Application/Lua/Script/Client/Registry/ClientItemIdPool.h"

namespace Application::Lua::Script::Client {

namespace {

// The pool index of an id, or the capacity for an id outside the pool.
std::uint32_t IndexOf(std::int64_t id) {
  if (id < ClientItemIdPool::kFirstId || id > ClientItemIdPool::kLastId) return ClientItemIdPool::kCapacity;
  return static_cast<std::uint32_t>(id - ClientItemIdPool::kFirstId);
}

}  // namespace

std::optional<std::int64_t> ClientItemIdPool::Allocate() {
  const std::uint32_t index = indexes_.Allocate();
  // A full allocator answers its capacity, which names no id of the pool:
  // taken as an id it would be -96, outside the client items' range.
  if (index >= kCapacity) return std::nullopt;
  return kFirstId + static_cast<std::int64_t>(index);
}

void ClientItemIdPool::Free(std::int64_t id) {
  const std::uint32_t index = IndexOf(id);
  // Freeing a free index would lower the used count of the allocator.
  if (index < kCapacity && indexes_.IsUsed(index)) indexes_.Free(index);
}

bool ClientItemIdPool::IsInUse(std::int64_t id) const {
  const std::uint32_t index = IndexOf(id);
  return index < kCapacity && indexes_.IsUsed(index);
}

std::uint32_t ClientItemIdPool::GetUsedCount() const {
  return indexes_.GetUsed();
}

}  // namespace Application::Lua::Script::Client

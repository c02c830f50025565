#pragma once

// Reference counts of important items by (item id, 32-bit key): the last
// release of a pair releases the item.

#include <cstdint>
#include <map>
#include <utility>

#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client {

class RegisteredItem;

class ItemReferenceRegistry {
 public:
  explicit ItemReferenceRegistry(Component::Lua::GameEngine::LuaGameEngine engine) : engine_(engine) {}

  // A new pair counts 1, an existing one one more.
  void AddReference(std::int64_t id, std::uint32_t key);
  // Count 1: the item is released and the pair removed; else one less. A
  // pair without a count changes nothing.
  void Release(RegisteredItem& item, std::int64_t id, std::uint32_t key);
  bool IsSingle(std::int64_t id, std::uint32_t key) const;
  std::uint32_t GetCount(std::int64_t id, std::uint32_t key) const;

 private:
  // Ids compare as unsigned numbers, then the key.
  using Key = std::pair<std::uint64_t, std::uint32_t>;
  static Key KeyOf(std::int64_t id, std::uint32_t key) { return {static_cast<std::uint64_t>(id), key}; }

  Component::Lua::GameEngine::LuaGameEngine engine_;
  std::map<Key, std::uint32_t> counts_;
};

}  // namespace Application::Lua::Script::Client

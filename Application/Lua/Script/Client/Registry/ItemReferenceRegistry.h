#pragma once

// Reference counts of important items by (item id, 32-bit key): the last
// release of a pair releases the item.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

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
  // The id's unsigned value and the key; only looked up, never walked.
  using Key = std::pair<std::uint64_t, std::uint32_t>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<std::uint64_t>{}(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
    }
  };
  static Key KeyOf(std::int64_t id, std::uint32_t key) { return {static_cast<std::uint64_t>(id), key}; }

  using CountMap = std::unordered_map<Key, std::uint32_t, KeyHash>;
  // Pairs come and go by the batch: the nodes of pairs gone are kept for
  // the next new ones.
  static constexpr std::size_t kSpareCounts = 256;

  Component::Lua::GameEngine::LuaGameEngine engine_;
  CountMap counts_;
  std::vector<CountMap::node_type> spare_;
};

}  // namespace Application::Lua::Script::Client

#pragma once

// The shared work of normal items: one work operator per item id, the work
// memory of every control made for an item of that id, and the list of the
// items of that id in the order they were added. The operator is made when
// a control or the server first needs it, so items no script looks at cost
// no work memory. The last item of an id to leave releases the item and
// deletes the operator.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/Work/Memory/Operator.h"

namespace Application::Lua::Script::Client {

class RegisteredItem;

class SharedItemWorkRegistry {
 public:
  using SharedWork = Component::Lua::GameEngine::Work::Memory::Operator;

  explicit SharedItemWorkRegistry(Component::Lua::GameEngine::LuaGameEngine engine) : engine_(engine) {}

  // Appended to its id's list; a new id gets a new work object.
  void AddItem(RegisteredItem& item);
  // Leaves its id's list; as the last item it is released and the id's
  // work object deleted. An item not in the list changes nothing.
  void RemoveItem(RegisteredItem& item);
  bool IsOnlyItem(const RegisteredItem& item) const;
  // The id's work operator, made when missing (with an empty list for a new
  // id).
  SharedWork& GetSharedWork(std::int64_t id);
  // The id's save work takes the data and the first item of the id is told;
  // an id without an entry is ignored.
  void UpdateWork(std::int64_t id, const std::vector<std::uint8_t>& data);
  bool HasEntry(std::int64_t id) const { return entries_.count(static_cast<std::uint64_t>(id)) != 0; }
  bool HasSharedWork(std::int64_t id) const;
  std::size_t GetItemCount(std::int64_t id) const;

 private:
  struct Entry {
    std::unique_ptr<SharedWork> work;
    std::vector<RegisteredItem*> items;
  };
  Entry& EntryOf(std::int64_t id);

  Component::Lua::GameEngine::LuaGameEngine engine_;
  // Ids compare as unsigned numbers.
  std::map<std::uint64_t, Entry> entries_;
};

}  // namespace Application::Lua::Script::Client

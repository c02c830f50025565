#pragma once

// The shared work of normal items: one work object per item id, shared by
// every item control of that id, and the list of those controls in the
// order they were added. The last item of an id to leave releases the item
// and deletes the work object.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/Work/Memory/Container.h"

namespace Application::Lua::Script::Client {

class RegisteredItem;

class SharedItemWorkRegistry {
 public:
  using SharedWork = Component::Lua::GameEngine::Work::Memory::ContainerBase;

  explicit SharedItemWorkRegistry(Component::Lua::GameEngine::LuaGameEngine engine) : engine_(engine) {}

  // Appended to its id's list; a new id gets a new work object.
  void AddItem(RegisteredItem& item);
  // Leaves its id's list; as the last item it is released and the id's
  // work object deleted. An item not in the list changes nothing.
  void RemoveItem(RegisteredItem& item);
  bool IsOnlyItem(const RegisteredItem& item) const;
  // The id's work object, made (with an empty list) for a new id.
  SharedWork& GetSharedWork(std::int64_t id);
  // The id's work object takes the data and the first item of the id is
  // told; an id without an entry is ignored.
  void UpdateWork(std::int64_t id, const std::vector<std::uint8_t>& data);
  bool HasEntry(std::int64_t id) const { return entries_.count(static_cast<std::uint64_t>(id)) != 0; }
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

#pragma once

// The shared work of normal items: one work operator per item id, the work
// memory of every control made for an item of that id, and the list of the
// items of that id in the order they were added. The operator is made when
// a control or the server first needs it, so items no script looks at cost
// no work memory. The last item of an id to leave releases the item and
// deletes the operator.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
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
  // The items of one id in insertion order; two (an item and its working
  // copy, the usual case) fit without an allocation.
  class Copies {
   public:
    void Add(RegisteredItem* item);
    // False for an item not in the list.
    bool Remove(RegisteredItem* item);
    std::size_t Size() const { return inlineCount_ + more_.size(); }
    RegisteredItem* Front() const { return inlineCount_ != 0 ? inline_[0] : nullptr; }

   private:
    static constexpr std::size_t kInline = 2;
    std::array<RegisteredItem*, kInline> inline_{};
    std::size_t inlineCount_ = 0;
    std::vector<RegisteredItem*> more_;
  };
  struct Entry {
    std::unique_ptr<SharedWork> work;
    Copies items;
  };
  using EntryMap = std::unordered_map<std::uint64_t, Entry>;
  // Items come and go by the batch, each batch with new ids: the nodes of
  // ids gone are kept (emptied) for the next new ones.
  static constexpr std::size_t kSpareEntries = 256;

  Entry& EntryOf(std::int64_t id);
  void Erase(EntryMap::iterator found);

  Component::Lua::GameEngine::LuaGameEngine engine_;
  // Keyed by the id's unsigned value; only looked up, never walked in order.
  EntryMap entries_;
  std::vector<EntryMap::node_type> spare_;
};

}  // namespace Application::Lua::Script::Client

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/MutexContainer.h"

namespace Tovi::Input {

// Every live command in construction order, with an index by name so a
// look-up costs one hash and a short probe instead of a walk over the list.
// The index is an open-addressing table of (hash, first command of the name)
// slots, probed linearly and kept at most half full; a name's later
// commands (only commands built directly under a name already in use) wait
// in a side table until the first one goes.
class CommandList {
 public:
  void Append(RoutedCommand& command, std::string_view name);
  // Takes out the first occurrence of the command.
  void Remove(const RoutedCommand& command, std::string_view name);
  // The first command built under exactly this name (byte for byte), or null.
  RoutedCommand* FindFirst(std::string_view name) const {
    if (slots_.empty()) {
      return nullptr;
    }
    const std::size_t hash = HashOf(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].first != nullptr; i = (i + 1) & mask) {
      if (slots_[i].hash == hash && slots_[i].first->GetNameView() == name) {
        return slots_[i].first;
      }
    }
    return nullptr;
  }
  const std::vector<RoutedCommand*>& GetCommands() const { return commands_; }

 private:
  struct Slot {
    std::size_t hash = 0;
    RoutedCommand* first = nullptr;  // null: the slot is free
  };

  static std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
  // The slot that holds the name, or the free slot where it would go.
  std::size_t SlotOf(std::string_view name, std::size_t hash) const;
  void Grow();
  // Frees a slot and moves later slots of the same probe run back into it,
  // so every probe still ends at the first free slot.
  void FreeSlot(std::size_t index);

  static constexpr std::size_t kFirstSlotCount = 256;

  std::vector<RoutedCommand*> commands_;
  std::vector<Slot> slots_;
  std::size_t usedSlots_ = 0;
  std::unordered_map<std::string, std::vector<RoutedCommand*>> later_;
};

// The commands made by name, with their use counts. Built-in commands are
// never in it.
using CountedCommandMap = std::map<const RoutedCommand*, std::uint32_t>;

// The two process-wide command registries, made together on first use.
//
// Lock order: the command list's lock before the counted map's, in every
// operation that takes both, released in the reverse order. A look-up by
// name takes the list's lock alone (it may run with both held: the locks
// are re-entrant on one thread), the liveness test the map's lock alone.
// Nothing takes the list's lock while holding only the map's.
struct CommandRegistries {
  MutexContainer<CommandList> commandList;
  MutexContainer<CountedCommandMap> countedMap;
};

// Made on the first call and never destroyed, so every command, whenever
// it goes, finds them.
CommandRegistries& GetCommandRegistries();

}  // namespace Tovi::Input

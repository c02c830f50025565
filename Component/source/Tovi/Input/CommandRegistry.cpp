#include "Component/source/Tovi/Input/CommandRegistry.h"

#include <algorithm>

namespace Tovi::Input {

void CommandList::Append(RoutedCommand& command, std::string_view name) {
  commands_.push_back(&command);
  if ((usedSlots_ + 1) * 2 > slots_.size()) {
    Grow();
  }
  const std::size_t hash = HashOf(name);
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.first == nullptr) {
    slot = {hash, &command};
    ++usedSlots_;
  } else {
    later_[std::string(name)].push_back(&command);
  }
}

void CommandList::Remove(const RoutedCommand& command, std::string_view name) {
  const auto listed = std::find(commands_.begin(), commands_.end(), &command);
  if (listed != commands_.end()) {
    commands_.erase(listed);
  }
  if (slots_.empty()) {
    return;
  }
  const std::size_t index = SlotOf(name, HashOf(name));
  Slot& slot = slots_[index];
  const auto waiting = later_.empty() ? later_.end() : later_.find(std::string(name));
  if (slot.first == &command) {
    if (waiting == later_.end()) {
      FreeSlot(index);
      return;
    }
    // The next command of the name takes the slot; its hash is the same.
    slot.first = waiting->second.front();
    waiting->second.erase(waiting->second.begin());
  } else if (waiting != later_.end()) {
    const auto entry = std::find(waiting->second.begin(), waiting->second.end(), &command);
    if (entry != waiting->second.end()) {
      waiting->second.erase(entry);
    }
  } else {
    return;
  }
  if (waiting->second.empty()) {
    later_.erase(waiting);
  }
}

std::size_t CommandList::SlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i].first != nullptr && (slots_[i].hash != hash || slots_[i].first->GetNameView() != name)) {
    i = (i + 1) & mask;
  }
  return i;
}

void CommandList::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlotCount : old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.first == nullptr) {
      continue;
    }
    std::size_t i = slot.hash & mask;
    while (slots_[i].first != nullptr) {
      i = (i + 1) & mask;
    }
    slots_[i] = slot;
  }
}

void CommandList::FreeSlot(std::size_t index) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = index;
  for (std::size_t next = (hole + 1) & mask; slots_[next].first != nullptr; next = (next + 1) & mask) {
    const std::size_t home = slots_[next].hash & mask;
    // The slot may move back into the hole unless its home lies after the
    // hole (cyclically) and at or before the slot itself.
    const bool homeBetween = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (!homeBetween) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{};
  --usedSlots_;
}

CommandRegistries& GetCommandRegistries() {
  // Never destroyed: a list of start-up objects torn down at exit, whether
  // it was made before or after the first command, still finds the
  // registries when its commands go.
  static CommandRegistries* const registries = new CommandRegistries;
  return *registries;
}

}  // namespace Tovi::Input

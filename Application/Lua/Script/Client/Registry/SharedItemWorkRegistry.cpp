#include "Application/Lua/Script/Client/Registry/SharedItemWorkRegistry.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Registry/RegisteredItem.h"

namespace Application::Lua::Script::Client {

SharedItemWorkRegistry::Entry& SharedItemWorkRegistry::EntryOf(std::int64_t id) {
  return entries_[static_cast<std::uint64_t>(id)];
}

void SharedItemWorkRegistry::AddItem(RegisteredItem& item) {
  EntryOf(item.GetItemId()).items.push_back(&item);
}

void SharedItemWorkRegistry::RemoveItem(RegisteredItem& item) {
  const auto found = entries_.find(static_cast<std::uint64_t>(item.GetItemId()));
  if (found == entries_.end()) return;
  auto& items = found->second.items;
  const auto at = std::find(items.begin(), items.end(), &item);
  if (at == items.end()) return;
  if (items.size() > 1) {
    items.erase(at);
    return;
  }
  // The work object goes with the entry, after the item let go of it.
  item.ReleaseItem(engine_);
  entries_.erase(found);
}

bool SharedItemWorkRegistry::IsOnlyItem(const RegisteredItem& item) const {
  const auto found = entries_.find(static_cast<std::uint64_t>(item.GetItemId()));
  return found != entries_.end() && found->second.items.size() == 1;
}

SharedItemWorkRegistry::SharedWork& SharedItemWorkRegistry::GetSharedWork(std::int64_t id) {
  Entry& entry = EntryOf(id);
  if (entry.work == nullptr) entry.work = Component::Lua::GameEngine::Work::Memory::CreateWorkOperator();
  return *entry.work;
}

bool SharedItemWorkRegistry::HasSharedWork(std::int64_t id) const {
  const auto found = entries_.find(static_cast<std::uint64_t>(id));
  return found != entries_.end() && found->second.work != nullptr;
}

void SharedItemWorkRegistry::UpdateWork(std::int64_t id, const std::vector<std::uint8_t>& data) {
  const auto found = entries_.find(static_cast<std::uint64_t>(id));
  if (found == entries_.end()) return;
  if (found->second.work == nullptr)
    found->second.work = Component::Lua::GameEngine::Work::Memory::CreateWorkOperator();
  found->second.work->CopySaveIn(data);
  // The data arrives in the host's order: this program runs little-endian
  // only, so no byte-order pass over the work follows.
  if (!found->second.items.empty()) found->second.items.front()->OnSharedWorkUpdated(engine_);
}

std::size_t SharedItemWorkRegistry::GetItemCount(std::int64_t id) const {
  const auto found = entries_.find(static_cast<std::uint64_t>(id));
  return found != entries_.end() ? found->second.items.size() : 0;
}

}  // namespace Application::Lua::Script::Client

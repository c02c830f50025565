#include "Application/Lua/Script/Client/Registry/SharedItemWorkRegistry.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Registry/RegisteredItem.h"

namespace Application::Lua::Script::Client {

void SharedItemWorkRegistry::Copies::Add(RegisteredItem* item) {
  if (inlineCount_ < kInline && more_.empty())
    inline_[inlineCount_++] = item;
  else
    more_.push_back(item);
}

bool SharedItemWorkRegistry::Copies::Remove(RegisteredItem* item) {
  const auto inlineEnd = inline_.begin() + static_cast<std::ptrdiff_t>(inlineCount_);
  const auto at = std::find(inline_.begin(), inlineEnd, item);
  if (at == inlineEnd) {
    const auto more = std::find(more_.begin(), more_.end(), item);
    if (more == more_.end()) return false;
    more_.erase(more);
    return true;
  }
  // The order stays: the inline ones close up, the first overflow moves in.
  std::copy(at + 1, inlineEnd, at);
  --inlineCount_;
  if (!more_.empty()) {
    inline_[inlineCount_++] = more_.front();
    more_.erase(more_.begin());
  }
  return true;
}

SharedItemWorkRegistry::Entry& SharedItemWorkRegistry::EntryOf(std::int64_t id) {
  const auto key = static_cast<std::uint64_t>(id);
  if (spare_.empty()) return entries_[key];
  const auto found = entries_.find(key);
  if (found != entries_.end()) return found->second;
  EntryMap::node_type node = std::move(spare_.back());
  spare_.pop_back();
  node.key() = key;
  return entries_.insert(std::move(node)).position->second;
}

void SharedItemWorkRegistry::Erase(EntryMap::iterator found) {
  EntryMap::node_type node = entries_.extract(found);
  node.mapped() = Entry();
  if (spare_.size() < kSpareEntries) spare_.push_back(std::move(node));
}

void SharedItemWorkRegistry::AddItem(RegisteredItem& item) {
  EntryOf(item.GetItemId()).items.Add(&item);
}

void SharedItemWorkRegistry::RemoveItem(RegisteredItem& item) {
  const auto found = entries_.find(static_cast<std::uint64_t>(item.GetItemId()));
  if (found == entries_.end()) return;
  Copies& items = found->second.items;
  if (items.Size() > 1) {
    items.Remove(&item);
    return;
  }
  if (items.Front() != &item) return;
  // The work object goes with the entry, after the item let go of it.
  item.ReleaseItem(engine_);
  Erase(found);
}

bool SharedItemWorkRegistry::IsOnlyItem(const RegisteredItem& item) const {
  const auto found = entries_.find(static_cast<std::uint64_t>(item.GetItemId()));
  return found != entries_.end() && found->second.items.Size() == 1;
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
  if (RegisteredItem* first = found->second.items.Front()) first->OnSharedWorkUpdated(engine_);
}

std::size_t SharedItemWorkRegistry::GetItemCount(std::int64_t id) const {
  const auto found = entries_.find(static_cast<std::uint64_t>(id));
  return found != entries_.end() ? found->second.items.Size() : 0;
}

}  // namespace Application::Lua::Script::Client

#include "Component/source/Tovi/Controls/WindowRegistry.h"

#include <algorithm>

namespace Tovi::Controls {

ModalGroups& ModalGroups::Get() {
  static ModalGroups groups;
  return groups;
}

void ModalGroups::Register(std::int32_t group, Window& window, float order, bool toFront) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Entry>& entries = groups_[group];
  const auto at = toFront ? std::upper_bound(entries.begin(), entries.end(), order,
                                             [](float key, const Entry& entry) { return key < entry.order; })
                          : std::lower_bound(entries.begin(), entries.end(), order,
                                             [](const Entry& entry, float key) { return entry.order < key; });
  entries.insert(at, Entry{order, &window});
}

bool ModalGroups::Unregister(std::int32_t group, const Window& window) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = groups_.find(group);
  if (found == groups_.end()) {
    return false;
  }
  std::vector<Entry>& entries = found->second;
  const auto erased =
      std::erase_if(entries, [&window](const Entry& entry) { return entry.window == &window; });
  if (entries.empty()) {
    groups_.erase(found);
  }
  return erased != 0;
}

std::optional<std::vector<ModalGroups::Entry>> ModalGroups::Find(std::int32_t group) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = groups_.find(group);
  if (found == groups_.end()) return std::nullopt;
  return found->second;
}

std::map<std::int32_t, std::vector<ModalGroups::Entry>> ModalGroups::GetGroups() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return groups_;
}

void ModalGroups::Clear() {
  const std::lock_guard<std::mutex> lock(mutex_);
  groups_.clear();
}

LocationQueue& LocationQueue::Get() {
  static LocationQueue queue;
  return queue;
}

bool LocationQueue::Add(Window& window) {
  if (Contains(window)) {
    return false;
  }
  windows_.push_back(&window);
  return true;
}

void LocationQueue::Remove(const Window& window) {
  std::erase(windows_, &window);
}

Window* LocationQueue::TakeFront() {
  if (windows_.empty()) {
    return nullptr;
  }
  Window* front = windows_.front();
  windows_.erase(windows_.begin());
  return front;
}

bool LocationQueue::Contains(const Window& window) const {
  return std::find(windows_.begin(), windows_.end(), &window) != windows_.end();
}

}  // namespace Tovi::Controls

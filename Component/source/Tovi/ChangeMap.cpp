#include "Component/source/Tovi/ChangeMap.h"

#include <vector>

namespace Tovi {

std::unique_lock<std::recursive_mutex> ChangeMap::Lock() const {
  return lockingEnabled_ ? std::unique_lock(mutex_) : std::unique_lock<std::recursive_mutex>();
}

const Yorb::Misc::Utf8String* ChangeMap::Find(const DependencyObject* element,
                                              const DependencyProperty* key) const {
  const auto lock = Lock();
  const auto [first, last] = map_.equal_range(element);
  for (auto it = first; it != last; ++it) {
    if (it->second.key == key) {
      return &it->second.text;
    }
  }
  return nullptr;
}

void ChangeMap::Insert(const DependencyObject* element, const DependencyProperty* key,
                       const Yorb::Misc::Utf8String& text) {
  const auto lock = Lock();
  map_.emplace(element, Record{key, text});
}

bool ChangeMap::Erase(const DependencyObject* element, const DependencyProperty* key) {
  const auto lock = Lock();
  const auto [first, last] = map_.equal_range(element);
  for (auto it = first; it != last; ++it) {
    if (it->second.key == key) {
      map_.erase(it);
      return true;
    }
  }
  return false;
}

void ChangeMap::EraseAll(const DependencyObject* element) {
  const auto lock = Lock();
  map_.erase(element);
}

void ChangeMap::CopyInto(ChangeMap& other) const {
  if (&other == this) {
    return;
  }
  // Copied out under this map's lock and inserted under the other's, so the
  // two locks are never held together (two maps copying into each other on
  // two threads cannot deadlock).
  std::vector<std::pair<const DependencyObject*, Record>> records;
  {
    const auto lock = Lock();
    records.reserve(map_.size());
    for (const auto& [element, record] : map_) {
      records.emplace_back(element, record);
    }
  }
  const auto lock = other.Lock();
  for (auto& [element, record] : records) {
    other.map_.emplace(element, std::move(record));
  }
}

void ChangeMap::Clear() {
  const auto lock = Lock();
  map_.clear();
}

std::size_t ChangeMap::size() const {
  const auto lock = Lock();
  return map_.size();
}

bool ChangeMap::empty() const {
  const auto lock = Lock();
  return map_.empty();
}

ChangeMap::iterator ChangeMap::Erase(const_iterator first, const_iterator last) {
  const auto lock = Lock();
  return map_.erase(first, last);
}

}  // namespace Tovi

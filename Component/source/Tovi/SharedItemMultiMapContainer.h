#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

#include "Component/source/Tovi/SharedItem.h"

namespace Tovi {

// A multimap of shared items ordered by key (an element's bindings keyed by
// property record). Every insert makes the container one of the item's
// holders; every removal lets the item go, which deletes an owned item that
// left its last container.
template <class Key, class Item>
class SharedItemMultiMapContainer final : public SharedItemContainerBase {
 public:
  using Map = std::multimap<Key, Item*>;

  SharedItemMultiMapContainer() = default;
  ~SharedItemMultiMapContainer() override { Clear(); }

  void Insert(const Key& key, Item& item) {
    items_.emplace(key, &item);
    static_cast<SharedItem&>(item).JoinContainer(*this);
  }

  // Removes one entry of the item under the key; false when there is none.
  bool Remove(const Key& key, Item& item) {
    auto [first, last] = items_.equal_range(key);
    for (auto it = first; it != last; ++it) {
      if (it->second == &item) {
        items_.erase(it);
        Release(item);
        return true;
      }
    }
    return false;
  }

  // Lets every item go, in key order; erasing is held back while clearing.
  void Clear() {
    SetClearing(true);
    Map held;
    held.swap(items_);
    for (auto& entry : held) {
      Release(*entry.second);
    }
    SetClearing(false);
  }

  std::size_t Count(const Key& key) const { return items_.count(key); }
  std::size_t Size() const { return items_.size(); }
  std::pair<typename Map::const_iterator, typename Map::const_iterator> EqualRange(const Key& key) const {
    return items_.equal_range(key);
  }
  const Map& GetItems() const { return items_; }

  void ForgetItem(const SharedItem& item) override {
    for (auto it = items_.begin(); it != items_.end();) {
      it = static_cast<const SharedItem*>(it->second) == &item ? items_.erase(it) : std::next(it);
    }
  }

 private:
  Map items_;
};

}  // namespace Tovi

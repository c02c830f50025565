#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Tovi/SharedItem.h"

namespace Tovi {

// A vector of shared items (handler delegates, triggers, input bindings,
// gestures, command bindings). Each entry makes the container one of the
// item's holders; an owned item dies when its last holder lets it go.
// Derived containers react to additions and removals through the hooks.
template <class Item>
class SharedItemContainer : public SharedItemContainerBase {
 public:
  // A walk over the items that stays valid while the walk's own visits add
  // items (reached in the same walk), remove items (the rest are neither
  // skipped nor repeated) or destroy the container (the walk ends and
  // touches nothing of it). Walks nest: each lives on its caller's stack.
  class Walk {
   public:
    explicit Walk(SharedItemContainer& container);
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() {
      if (container_ != nullptr) {
        container_->walks_ = outer_;
      }
    }

    // The next item, or null at the end or once the container is gone.
    Item* Next() {
      if (container_ == nullptr || next_ >= container_->items_.size()) {
        return nullptr;
      }
      return container_->items_[next_++];
    }
    bool IsContainerGone() const { return container_ == nullptr; }

   private:
    friend class SharedItemContainer;
    SharedItemContainer* container_;
    Walk* outer_;
    std::size_t next_ = 0;
  };

  explicit SharedItemContainer(std::uintptr_t context = 0, std::uint8_t flags = 0)
      : SharedItemContainerBase(context, flags) {}

  // Every item leaves (owned ones may die); walks in progress end.
  ~SharedItemContainer() override {
    for (Walk* walk = walks_; walk != nullptr; walk = walk->outer_) {
      walk->container_ = nullptr;
    }
    walks_ = nullptr;
    ReleaseAll();
  }

  // Appends the item and sets its owned bit; in single-item mode the item
  // held before is removed. A null item is ignored.
  void Add(Item* item, bool owned) {
    if (item == nullptr) {
      return;
    }
    items_.push_back(item);
    static_cast<SharedItem*>(item)->SetOwned(owned);
    Join(*item);
    if (IsSingleItem() && items_.size() > 1) {
      RemoveItem(*items_.front());
    }
    OnItemAdded(*item);
  }
  void AddOwned(Item* item) { Add(item, true); }
  // Room for `count` items without growing the list again.
  void Reserve(std::size_t count) { items_.reserve(count); }
  // Adds every item of the other container with its own owned bit.
  void AddFrom(const SharedItemContainer& other) {
    const std::vector<Item*> items = other.items_;
    for (Item* item : items) {
      Add(item, (static_cast<SharedItem*>(item)->GetFlags() & SharedItem::kFlagOwned) != 0);
    }
  }

  // Removes the item's first entry and lets it go; nothing when absent.
  virtual void RemoveItem(Item& item) {
    const std::size_t index = IndexOf(item);
    if (index == items_.size()) {
      return;
    }
    OnItemRemoved(item);
    if (!IsClearing()) {
      // The hook may have changed the vector: erase the entry where it is now.
      const std::size_t now = IndexOf(item);
      if (now != items_.size()) {
        EraseAt(now);
      }
    }
    Release(item);
  }

  // Lets every item go, first to last.
  void Clear() { ReleaseAll(); }

  std::size_t Size() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }
  Item* At(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
  bool Contains(const Item& item) const { return IndexOf(item) != items_.size(); }
  const std::vector<Item*>& GetItems() const { return items_; }

  void ForgetItem(const SharedItem& item) override {
    for (std::size_t i = items_.size(); i > 0; --i) {
      if (static_cast<const SharedItem*>(items_[i - 1]) == &item) {
        EraseAt(i - 1);
      }
    }
  }

 protected:
  virtual void OnItemAdded(Item& /*item*/) {}
  virtual void OnItemRemoved(Item& /*item*/) {}

 private:
  std::size_t IndexOf(const Item& item) const {
    std::size_t i = 0;
    while (i < items_.size() && items_[i] != &item) {
      ++i;
    }
    return i;
  }

  void EraseAt(std::size_t index) {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    for (Walk* walk = walks_; walk != nullptr; walk = walk->outer_) {
      if (index < walk->next_) {
        --walk->next_;
      }
    }
  }

  void ReleaseAll() {
    SetClearing(true);
    std::vector<Item*> held;
    held.swap(items_);
    for (Walk* walk = walks_; walk != nullptr; walk = walk->outer_) {
      walk->next_ = 0;
    }
    for (Item* item : held) {
      Release(*item);
    }
    SetClearing(false);
  }

  std::vector<Item*> items_;
  Walk* walks_ = nullptr;
};

// g++ flags the walk's address left in `walks_` where the walk lives on a
// caller's stack; the destructor takes it back (or the container is gone by
// then), so it never outlives the walk.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
template <class Item>
SharedItemContainer<Item>::Walk::Walk(SharedItemContainer& container)
    : container_(&container), outer_(container.walks_) {
  container.walks_ = this;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace Tovi

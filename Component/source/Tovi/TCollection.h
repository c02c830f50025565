#pragma once

#include <algorithm>
#include <cstdint>

#include "Component/source/Tovi/FindFromEnds.h"
#include "Component/source/Tovi/SmallList.h"

namespace Tovi {

// A collection of element pointers for one owner class (a panel's
// children). Each element is in it at most once; the owner hears of every
// add, owned add and removal, and only while the collection has an owner.
// The collection does not own its elements. Look-ups search from both
// ends at once (each element is there once, so the answer is the same): a
// panel emptied last to first finds each child at once. The first two
// elements are kept in place: most panels hold one or two children.
template <class Owner, class Element>
class TCollection {
 public:
  using ElementCallback = void (Owner::*)(Element& element);

  TCollection() = default;
  TCollection(Owner* owner, ElementCallback added, ElementCallback removed, ElementCallback addedOwned)
      : owner_(owner), added_(added), removed_(removed), addedOwned_(addedOwned) {}

  // Moves the element to the end and answers its new index (count - 1).
  std::int32_t Add(Element& element) { return Append(element, added_); }
  // The same, reported through the added-owned callback.
  std::int32_t AddOwned(Element& element) { return Append(element, addedOwned_); }

  // Takes the element out when present, then reports it; nothing when absent.
  void Remove(Element& element) {
    const auto found = FindFromEnds(items_, &element);
    if (found == items_.end()) {
      return;
    }
    items_.erase(found);
    Notify(removed_, element);
  }

  // Takes the element out without telling the owner: for an element being
  // destroyed, which no callback may reach any more. Only its address is read.
  void Forget(const Element& element) {
    const auto found = FindFromEnds(items_, &element);
    if (found != items_.end()) {
      items_.erase(found);
    }
  }

  bool Contains(const Element& element) const { return FindFromEnds(items_, &element) != items_.end(); }
  std::int32_t IndexOf(const Element& element) const {
    const auto found = FindFromEnds(items_, &element);
    return found == items_.end() ? -1 : static_cast<std::int32_t>(found - items_.begin());
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  Element* At(std::int32_t index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
  }

  void SetOwner(Owner* owner) { owner_ = owner; }
  Owner* GetOwner() const { return owner_; }

 private:
  std::int32_t Append(Element& element, ElementCallback callback) {
    const auto found = std::find(items_.begin(), items_.end(), &element);
    if (found != items_.end()) {
      items_.erase(found);
    }
    items_.push_back(&element);
    Notify(callback, element);
    return Count() - 1;
  }
  void Notify(ElementCallback callback, Element& element) {
    if (owner_ != nullptr && callback != nullptr) {
      (owner_->*callback)(element);
    }
  }

  SmallList<Element*, 2> items_;
  Owner* owner_ = nullptr;
  ElementCallback added_ = nullptr;
  ElementCallback removed_ = nullptr;
  ElementCallback addedOwned_ = nullptr;
};

}  // namespace Tovi

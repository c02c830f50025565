#pragma once

// One marker element per item, kept across passes: the elements of items
// that went away wait as spares and are handed to new items, so elements
// are rarely made or deleted. Entries are keyed by a value the owner gives
// each item (an element id, a node's serial), so their order is the same
// from run to run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Application::Main::ToviInterface::CustomControl {

struct MarkerEntry {
  Tovi::FrameworkElement* element = nullptr;
  float x = 0.0F;
  float z = 0.0F;
  float height = std::numeric_limits<float>::quiet_NaN();
  float radius = 0.0F;
  // Data entries: the entry has a radius; actor entries: the type is "6".
  bool flag = false;
  bool used = false;
  bool shown = false;
  // Which parts of a placement (visibility, margin, opacity) were written
  // to the element since it came to this entry: an unchanged part need not
  // be written again.
  bool placed = false;
  bool marginWritten = false;
  bool opacityWritten = false;
};

template <class Item>
class ReuseList {
 public:
  using Key = std::uint64_t;
  // (argument, item, existing element or null, index) -> element or null.
  using Creator =
      std::function<Tovi::FrameworkElement*(const std::string&, Item, Tovi::FrameworkElement*, std::size_t)>;
  using KeyOf = std::function<Key(Item)>;

  struct Slot {
    MarkerEntry entry;
    Item item{};
    // The item's index in the last pass that used the slot.
    std::size_t index = 0;
  };

  ReuseList(KeyOf keyOf, Creator creator) : keyOf_(std::move(keyOf)), creator_(std::move(creator)) {}
  virtual ~ReuseList() = default;

  void BeginPass() {
    for (auto& [key, slot] : slots_) slot.entry.used = false;
  }

  // A pass with the list's own key and creator.
  void Update(const std::vector<Item>& items, const std::string& argument) {
    Update(
        items, argument, [this](Item item, std::size_t) { return keyOf_(item); }, creator_);
  }

  // A pass with a key (item, index) -> Key and a creator (as Creator)
  // called directly: the owner's per-item path without a call through
  // std::function per item, and with keys the owner may have found before.
  template <class KeyFn, class CreateFn>
  void Update(const std::vector<Item>& items, const std::string& argument, KeyFn&& keyOf,
              CreateFn&& creator) {
    for (std::size_t index = 0; index < items.size(); ++index) {
      const Item item = items[index];
      const Key key = keyOf(item, index);
      if (auto found = Find(key); found != slots_.end()) {
        if (creator(argument, item, found->second.entry.element, index) != nullptr) {
          std::erase(spare_, key);
          found->second.entry.used = true;
          found->second.entry.shown = true;
          found->second.item = item;
          found->second.index = index;
        }
        continue;
      }
      if (!spare_.empty()) {
        const Key spareKey = spare_.back();
        const auto spare = Find(spareKey);
        if (spare == slots_.end()) {
          continue;
        }
        if (Tovi::FrameworkElement* element = creator(argument, item, spare->second.entry.element, index)) {
          spare_.pop_back();
          slots_.erase(spare);
          Slot& slot = Insert(key);
          slot.entry = MarkerEntry{};
          slot.entry.element = element;
          slot.entry.used = true;
          slot.entry.shown = true;
          slot.item = item;
          slot.index = index;
        }
        continue;
      }
      if (Tovi::FrameworkElement* element = creator(argument, item, nullptr, index)) {
        Slot& slot = Insert(key);
        slot.entry.element = element;
        slot.entry.used = true;
        slot.entry.shown = true;
        slot.item = item;
        slot.index = index;
      }
    }
    spare_.clear();
    for (const auto& [key, slot] : slots_) {
      if (!slot.entry.used) spare_.push_back(key);
    }
  }

  // The elements of the entries not used in the last pass, for the owner to
  // clear their data context.
  template <class Visit>
  void ForEachIdle(Visit&& visit) {
    for (auto& [key, slot] : slots_) {
      if (!slot.entry.used && slot.entry.element != nullptr) visit(*slot.entry.element);
    }
  }

  // (key, slot) pairs in key order.
  using Slots = std::vector<std::pair<Key, Slot>>;
  Slots& GetSlots() { return slots_; }
  const Slots& GetSlots() const { return slots_; }
  const std::vector<Key>& GetSpareKeys() const { return spare_; }
  bool IsEmpty() const { return slots_.empty(); }

 private:
  typename Slots::iterator LowerBound(Key key) {
    return std::lower_bound(slots_.begin(), slots_.end(), key,
                            [](const std::pair<Key, Slot>& slot, Key wanted) { return slot.first < wanted; });
  }
  typename Slots::iterator Find(Key key) {
    const auto found = LowerBound(key);
    return found != slots_.end() && found->first == key ? found : slots_.end();
  }
  // The slot of the key, made (empty) when there is none.
  Slot& Insert(Key key) {
    const auto found = LowerBound(key);
    if (found != slots_.end() && found->first == key) return found->second;
    return slots_.emplace(found, key, Slot{})->second;
  }

  KeyOf keyOf_;
  Creator creator_;
  // A sorted array rather than a tree: every pass walks all slots several
  // times, and the new keys (serials, ids) mostly come last.
  Slots slots_;
  std::vector<Key> spare_;
};

}  // namespace Application::Main::ToviInterface::CustomControl

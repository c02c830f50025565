#include "Application/Scene/Actor/TalmereActorContainerIdTable.h"

#include <utility>

namespace Application::Scene::Actor {

void TalmereActorContainerIdTable::Set(std::uint32_t id, TalmereActor* actor) {
  if (actor == nullptr) {
    Erase(id);
    return;
  }
  // At most half full, so that probes stay short.
  if ((count_ + 1) * 2 > entries_.size()) Grow();
  for (std::size_t i = Home(id);; i = (i + 1) & mask_) {
    Entry& entry = entries_[i];
    if (entry.actor == nullptr) {
      entry = Entry{id, actor};
      ++count_;
      return;
    }
    if (entry.id == id) {
      entry.actor = actor;
      return;
    }
  }
}

void TalmereActorContainerIdTable::Erase(std::uint32_t id) {
  if (count_ == 0) return;
  for (std::size_t i = Home(id);; i = (i + 1) & mask_) {
    const Entry& entry = entries_[i];
    if (entry.actor == nullptr) return;
    if (entry.id == id) {
      EraseAt(i);
      return;
    }
  }
}

void TalmereActorContainerIdTable::EraseActor(const TalmereActor* actor) {
  if (actor == nullptr) return;
  // Erasing shifts later entries back into the hole: look at the same slot
  // again after each removal.
  for (std::size_t i = 0; i < entries_.size();) {
    if (entries_[i].actor == actor) {
      EraseAt(i);
    } else {
      ++i;
    }
  }
}

void TalmereActorContainerIdTable::EraseAt(std::size_t index) {
  // Backward shift: every entry of the probe run after the hole that may
  // live at the hole moves there, so no look-up stops early.
  std::size_t hole = index;
  for (std::size_t i = (hole + 1) & mask_; entries_[i].actor != nullptr; i = (i + 1) & mask_) {
    const std::size_t home = Home(entries_[i].id);
    // The entry may move to the hole when its home is not in (hole, i].
    const bool homeBetween = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (!homeBetween) {
      entries_[hole] = entries_[i];
      hole = i;
    }
  }
  entries_[hole] = Entry{};
  --count_;
}

void TalmereActorContainerIdTable::Grow() {
  const std::size_t capacity = entries_.empty() ? kInitialCapacity : entries_.size() * 2;
  std::vector<Entry> old = std::move(entries_);
  entries_.assign(capacity, Entry{});
  mask_ = capacity - 1;
  shift_ = 64;
  for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
  count_ = 0;
  for (const Entry& entry : old) {
    if (entry.actor != nullptr) Set(entry.id, entry.actor);
  }
}

}  // namespace Application::Scene::Actor

#pragma once

// The container's table of the actors that scene packets made, by packet id:
// open addressing in one array, so that the look-up every packet makes reads
// one or two neighbouring entries instead of a node somewhere on the heap.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Application::Scene::Actor {

class TalmereActor;

class TalmereActorContainerIdTable {
 public:
  TalmereActorContainerIdTable() = default;

  // Null when the id is not in the table.
  TalmereActor* Find(std::uint32_t id) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = Home(id);; i = (i + 1) & mask_) {
      const Entry& entry = entries_[i];
      if (entry.actor == nullptr) return nullptr;
      if (entry.id == id) return entry.actor;
    }
  }
  // Enters or replaces the id's actor; a null actor removes the id.
  void Set(std::uint32_t id, TalmereActor* actor);
  void Erase(std::uint32_t id);
  // Removes every id that maps to the actor.
  void EraseActor(const TalmereActor* actor);
  std::size_t GetCount() const { return count_; }

 private:
  struct Entry {
    std::uint32_t id = 0;
    TalmereActor* actor = nullptr;  // null: free
  };
  static constexpr std::size_t kInitialCapacity = 64;
  static constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

  std::size_t Home(std::uint32_t id) const {
    return static_cast<std::size_t>((id * kHashMultiplier) >> shift_) & mask_;
  }
  void Grow();
  void EraseAt(std::size_t index);

  std::vector<Entry> entries_;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
  std::size_t count_ = 0;
};

}  // namespace Application::Scene::Actor

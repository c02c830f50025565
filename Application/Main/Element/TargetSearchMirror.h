#pragma once

// The target searches' packed copy of what they read of every character
// that offers a place: its visibility and its place, eight characters to a
// group, lane by lane, in ascending id order. A search streams these groups
// instead of reading two fields of hundreds of separate element objects (a
// cache line or two each, where the copy holds a character in 16 bytes).
//
// The copy is kept where the values change: the character writes its new
// place (TargetableCharacter::SetSearchPosition) and the element its
// visibility (TalmereElement::SetVisible) into its entry, found by the
// index the mirror stores with the character and moves when an entry
// before it comes or goes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Math/Vector.h"

namespace Application::Main::Element {

class TalmereElement;
class TargetableCharacter;

class TargetSearchMirror {
 public:
  static constexpr std::size_t kLanes = 8;
  // Aligned for the eight-lane loads.
  static constexpr std::size_t kAlignment = 32;
  // The places of eight entries and which of them are visible (bit i for
  // lane i). Lanes past the last entry hold zeros and are never visible.
  struct alignas(kAlignment) Lanes {
    float x[kLanes];
    float y[kLanes];
    float z[kLanes];
    std::uint32_t visible;
  };
  // What a search needs only of a character that passes its tests.
  struct Entry {
    std::uint32_t id;
    TalmereElement* element;
    TargetableCharacter* character;
  };

  TargetSearchMirror() = default;
  // Characters that outlive the mirror stop writing into it.
  ~TargetSearchMirror();
  TargetSearchMirror(const TargetSearchMirror&) = delete;
  TargetSearchMirror& operator=(const TargetSearchMirror&) = delete;

  std::size_t Size() const { return entries_.size(); }
  const std::vector<Lanes>& GetLanes() const { return lanes_; }
  const Entry& EntryAt(std::size_t index) const { return entries_[index]; }
  YORB::Ulka::Engine::Math::Vector PositionAt(std::size_t index) const;
  bool IsVisibleAt(std::size_t index) const;
  // The index of the first entry whose id is not below `id`.
  std::size_t LowerBound(std::uint32_t id) const;
  // The index of the element's entry, Size() for none.
  std::size_t Find(std::uint32_t id, const TalmereElement* element) const;

  // A new entry before `index` (the caller keeps the ids ascending) with the
  // character's place and the element's visibility of the moment; the
  // character writes its changes into it from now on.
  void Insert(std::size_t index, const Entry& entry);
  // The entry goes; its character stops writing into the mirror.
  void Erase(std::size_t index);

  void SetPosition(std::size_t index, const YORB::Ulka::Engine::Math::Vector& position);
  void SetVisible(std::size_t index, bool visible);

 private:
  // Copies entry `from`'s place and visibility to entry `to`.
  void MoveLane(std::size_t from, std::size_t to);
  // Zeros entry `index`'s lane and takes its visibility away.
  void ClearLane(std::size_t index);
  // Tells the characters of entries [first, end) their index.
  void Reindex(std::size_t first);

  std::vector<Lanes> lanes_;
  std::vector<Entry> entries_;
};

}  // namespace Application::Main::Element

#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/TableHolders.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// One track of the track tree over its TRACK_DATA record.
class Track {
 public:
  Track() = default;

  // Children are listed in reverse record order.
  void AddChild(Track* child);
  int GetPropertyCount() const;
  // -1 without a record or outside 0..count-1.
  int GetPropertyIndex(int index) const;
  // False as soon as the track or one of its ancestors is switched off.
  bool IsActive() const;

  Track* parent = nullptr;
  Track* firstChild = nullptr;
  Track* nextSibling = nullptr;
  std::int32_t active = 1;
  const std::uint8_t* record = nullptr;
};

// The tracks of one scheduler (its track states), placed in the
// scheduler's bump block: the container, one array entry per track, one
// Track per track. Create checks the track table: every record inside the
// payload, every parent -1 or a track of the table, no track its own
// ancestor.
class TrackContainer : public Common::CutSceneObject {
 public:
  TrackContainer(Track** items, std::uint32_t capacity) : items_(items, capacity) {}
  ~TrackContainer() override = default;

  // The bytes Create takes from a bump block; 0 when the table is malformed.
  static std::size_t GetSize(const std::uint8_t* payload, std::size_t size);
  // Null when the table is malformed or the block has no room.
  static TrackContainer* Create(const std::uint8_t* payload, std::size_t size, BumpBlock& block);

  void SetPropertyTable(const TrackPropertyTable* table) { properties_ = table; }
  std::uint32_t GetCount() const { return items_.GetCount(); }
  Track* Get(std::int64_t index) const { return items_.Get(index); }
  // False for an index outside the table.
  bool IsTrackActive(std::int64_t index) const;
  void ActivateAll();
  // The track becomes active and its siblings inactive; an index outside
  // the table changes nothing.
  void SelectTrack(std::int64_t index);
  // Every child of the track becomes inactive.
  void DeactivateChildren(std::int64_t index);
  // The If clip's choice: a chosen track is selected; -1 switches off the
  // group's children.
  void ApplyChoice(std::int64_t group, std::int64_t chosen);
  // The first property of the track (record order) of that kind; null when
  // none, or when the index or a property reference leaves its table.
  const std::uint8_t* FindProperty(std::int64_t track, std::int16_t kind) const;
  // Gives track i the i-th record of a moved copy of the same table.
  void Repoint(const std::uint8_t* payload);

 private:
  static bool Walk(const std::uint8_t* payload, std::size_t size, TrackContainer* container);

  PlacedArray<Track> items_;
  const TrackPropertyTable* properties_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler

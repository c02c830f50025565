#include "src/Cut/Scheduler/TrackContainer.h"

#include <vector>

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

void Track::AddChild(Track* child) {
  child->parent = this;
  child->nextSibling = firstChild;
  firstChild = child;
}

int Track::GetPropertyCount() const {
  return record == nullptr ? 0 : record[3] & kTrackPropertyCountMask;
}

int Track::GetPropertyIndex(int index) const {
  if (record == nullptr || index < 0 || index >= GetPropertyCount()) return -1;
  return I16(record + kTrackHeaderSize + 2 * index);
}

bool Track::IsActive() const {
  for (const Track* track = this; track != nullptr; track = track->parent) {
    if (track->active == 0) return false;
  }
  return true;
}

namespace {

// The number of tracks when the table's records all lie inside the payload
// and their parent indices form a tree; -1 otherwise.
std::int64_t CheckTable(const std::uint8_t* payload, std::size_t size) {
  if (payload == nullptr || size < 4) return -1;
  const std::uint32_t count = U32(payload);
  if (count > (size - 4) / kTrackHeaderSize) return -1;
  std::vector<std::int16_t> parents(count);
  std::size_t at = 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (size - at < kTrackHeaderSize) return -1;
    const std::size_t length = TrackRecordSize(payload[at + 3] & kTrackPropertyCountMask);
    if (length > size - at) return -1;
    const std::int16_t parent = I16(payload + at);
    if (parent != -1 && (parent < 0 || static_cast<std::uint32_t>(parent) >= count)) return -1;
    parents[i] = parent;
    at += length;
  }
  // A parent chain longer than the table goes round in a circle, and the
  // activity walk up through the parents would never end.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t steps = 0;
    for (std::int32_t track = static_cast<std::int32_t>(i); track != -1; track = parents[track]) {
      if (++steps > count) return -1;
    }
  }
  return count;
}

}  // namespace

bool TrackContainer::Walk(const std::uint8_t* payload, std::size_t, TrackContainer* container) {
  if (container == nullptr) return true;
  const std::uint32_t count = container->GetCount();
  const std::uint8_t* record = payload + 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int16_t parent = I16(record);
    Track* track = container->Get(i);
    if (parent != -1) container->Get(parent)->AddChild(track);
    track->record = record;
    record += TrackRecordSize(record[3] & kTrackPropertyCountMask);
  }
  return true;
}

std::size_t TrackContainer::GetSize(const std::uint8_t* payload, std::size_t size) {
  const std::int64_t count = CheckTable(payload, size);
  if (count < 0) return 0;
  BumpBlock counting;
  counting.Place<TrackContainer>(nullptr, 0);
  counting.PlaceArray<Track>(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) counting.Place<Track>();
  return counting.GetUsed();
}

TrackContainer* TrackContainer::Create(const std::uint8_t* payload, std::size_t size, BumpBlock& block) {
  const std::int64_t count = CheckTable(payload, size);
  if (count < 0 || block.IsCounting()) return nullptr;
  void* place = block.Take(sizeof(TrackContainer), alignof(TrackContainer));
  if (place == nullptr) return nullptr;
  Track** items = block.PlaceArray<Track>(static_cast<std::size_t>(count));
  if (items == nullptr && count > 0) return nullptr;
  auto* container = new (place) TrackContainer(items, static_cast<std::uint32_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    Track* track = block.Place<Track>();
    if (track == nullptr) return nullptr;
    container->items_.Push(track);
  }
  return Walk(payload, size, container) ? container : nullptr;
}

bool TrackContainer::IsTrackActive(std::int64_t index) const {
  const Track* track = Get(index);
  return track != nullptr && track->IsActive();
}

void TrackContainer::ActivateAll() {
  for (std::uint32_t i = 0; i < GetCount(); ++i) Get(i)->active = 1;
}

void TrackContainer::SelectTrack(std::int64_t index) {
  Track* track = Get(index);
  if (track == nullptr) return;
  if (track->parent != nullptr) {
    for (Track* child = track->parent->firstChild; child != nullptr; child = child->nextSibling)
      child->active = 0;
  }
  track->active = 1;
}

void TrackContainer::DeactivateChildren(std::int64_t index) {
  Track* track = Get(index);
  if (track == nullptr) return;
  for (Track* child = track->firstChild; child != nullptr; child = child->nextSibling) child->active = 0;
}

void TrackContainer::ApplyChoice(std::int64_t group, std::int64_t chosen) {
  if (chosen != -1) {
    SelectTrack(chosen);
  } else {
    DeactivateChildren(group);
  }
}

const std::uint8_t* TrackContainer::FindProperty(std::int64_t index, std::int16_t kind) const {
  const Track* track = Get(index);
  if (track == nullptr || properties_ == nullptr) return nullptr;
  for (int j = 0; j < track->GetPropertyCount(); ++j) {
    const std::uint8_t* property = properties_->GetProperty(track->GetPropertyIndex(j));
    if (property != nullptr && I16(property) == kind) return property;
  }
  return nullptr;
}

void TrackContainer::Repoint(const std::uint8_t* payload) {
  if (payload == nullptr) return;
  const std::uint8_t* record = payload + 4;
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    Get(i)->record = record;
    record += TrackRecordSize(record[3] & kTrackPropertyCountMask);
  }
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler

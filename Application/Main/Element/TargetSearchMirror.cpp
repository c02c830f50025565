#include "Application/Main/Element/TargetSearchMirror.h"

#include <algorithm>

#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TargetableCharacter.h"

namespace Application::Main::Element {

using YORB::Ulka::Engine::Math::Vector;

TargetSearchMirror::~TargetSearchMirror() {
  for (const Entry& entry : entries_) entry.character->mirror_ = nullptr;
}

Vector TargetSearchMirror::PositionAt(std::size_t index) const {
  const Lanes& group = lanes_[index / kLanes];
  const std::size_t lane = index % kLanes;
  return Vector{group.x[lane], group.y[lane], group.z[lane], 1.0f};
}

bool TargetSearchMirror::IsVisibleAt(std::size_t index) const {
  return ((lanes_[index / kLanes].visible >> (index % kLanes)) & 1u) != 0;
}

std::size_t TargetSearchMirror::LowerBound(std::uint32_t id) const {
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& entry, std::uint32_t key) { return entry.id < key; });
  return static_cast<std::size_t>(at - entries_.begin());
}

std::size_t TargetSearchMirror::Find(std::uint32_t id, const TalmereElement* element) const {
  const std::size_t index = LowerBound(id);
  return index < entries_.size() && entries_[index].id == id && entries_[index].element == element
             ? index
             : entries_.size();
}

void TargetSearchMirror::Insert(std::size_t index, const Entry& entry) {
  index = std::min(index, entries_.size());
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index), entry);
  if (entries_.size() > lanes_.size() * kLanes) lanes_.push_back(Lanes{});
  for (std::size_t at = entries_.size() - 1; at > index; --at) MoveLane(at - 1, at);
  entry.character->mirror_ = this;
  SetPosition(index, entry.character->GetSearchPosition());
  SetVisible(index, entry.element->IsVisible());
  Reindex(index);
}

void TargetSearchMirror::Erase(std::size_t index) {
  if (index >= entries_.size()) return;
  entries_[index].character->mirror_ = nullptr;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::size_t at = index; at < entries_.size(); ++at) MoveLane(at + 1, at);
  ClearLane(entries_.size());
  if (lanes_.size() * kLanes >= entries_.size() + kLanes) lanes_.pop_back();
  Reindex(index);
}

void TargetSearchMirror::SetPosition(std::size_t index, const Vector& position) {
  Lanes& group = lanes_[index / kLanes];
  const std::size_t lane = index % kLanes;
  group.x[lane] = position.x;
  group.y[lane] = position.y;
  group.z[lane] = position.z;
}

void TargetSearchMirror::SetVisible(std::size_t index, bool visible) {
  Lanes& group = lanes_[index / kLanes];
  const std::uint32_t bit = 1u << (index % kLanes);
  group.visible = visible ? group.visible | bit : group.visible & ~bit;
}

void TargetSearchMirror::MoveLane(std::size_t from, std::size_t to) {
  SetPosition(to, PositionAt(from));
  SetVisible(to, IsVisibleAt(from));
}

void TargetSearchMirror::ClearLane(std::size_t index) {
  SetPosition(index, Vector{0.0f, 0.0f, 0.0f, 1.0f});
  SetVisible(index, false);
}

void TargetSearchMirror::Reindex(std::size_t first) {
  for (std::size_t at = first; at < entries_.size(); ++at) entries_[at].character->mirrorIndex_ = at;
}

}  // namespace Application::Main::Element

#include "src/Cut/Scheduler/IfTrack.h"

#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/TrackContainer.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

bool IfTrack::Holds(const IValueClipLookup& clips) const {
  return CombineConditions(mode_, static_cast<int>(conditions_.size()),
                           [&](int i) { return conditions_[i]->Holds(clips); });
}

IfBranches::IfBranches(const std::uint8_t* record, std::size_t size) : record_(record), size_(size) {
  // Count the conditions of all branches, checking that they fit the record.
  if (record_ == nullptr || size_ < kBranchesOffset) return;
  const int branches = record_[kBranchCountOffset];
  std::size_t at = kBranchesOffset;
  std::size_t conditions = 0;
  for (int b = 0; b < branches; ++b) {
    if (size_ - at < kBranchHeaderSize) return;
    const int count = record_[at + 2];
    at += kBranchHeaderSize;
    for (int c = 0; c < count; ++c) {
      if (size_ - at < 2) return;
      const std::size_t length = ConditionSize(record_ + at);
      if (size_ - at < length) return;
      at += length;
    }
    conditions += static_cast<std::size_t>(count);
  }
  if (conditions > 0) {
    store_ = static_cast<Condition*>(
        Common::CutSceneMemoryObject::Allocate(sizeof(Condition) * conditions, kCategory));
    if (store_ == nullptr) return;
  }
  conditionCount_ = conditions;
  valid_ = true;
}

IfBranches::~IfBranches() {
  Clear();
  Common::CutSceneMemoryObject::Free(store_);
}

std::int32_t IfBranches::GetTrackGroup() const {
  return valid_ ? I16(record_ + kGroupOffset) : -1;
}

void IfBranches::Clear() {
  for (IfTrack* branch : branches_) delete branch;
  branches_.clear();
  for (std::size_t i = 0; i < placed_; ++i) store_[i].~Condition();
  placed_ = 0;
}

void IfBranches::Rebuild() {
  Clear();
  if (!valid_) return;
  const int branches = record_[kBranchCountOffset];
  const std::uint8_t* at = record_ + kBranchesOffset;
  for (int b = 0; b < branches; ++b) {
    const std::int32_t track = I16(at);
    const int count = at[2];
    const std::uint8_t mode = at[3];
    ConditionDataIterator conditions(at + kBranchHeaderSize, count);
    IfTrack::ConditionList list;
    for (; conditions.IsValid(); conditions.Next()) {
      Condition* condition = new (&store_[placed_++]) Condition(conditions.Get());
      list.push_back(condition);
    }
    at = conditions.GetPosition();
    IfTrack* branch = new (kCategory) IfTrack(track, mode, std::move(list));
    if (branch != nullptr) branches_.push_back(branch);
  }
  end_ = at;
}

std::int32_t IfBranches::Choose(const IValueClipLookup& clips) const {
  for (const IfTrack* branch : branches_) {
    if (branch->Holds(clips)) return branch->GetTrackIndex();
  }
  return -1;
}

std::int32_t IfBranches::Apply(const IValueClipLookup& clips, TrackContainer& tracks) const {
  const std::int32_t chosen = Choose(clips);
  tracks.ApplyChoice(GetTrackGroup(), chosen);
  return chosen;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler

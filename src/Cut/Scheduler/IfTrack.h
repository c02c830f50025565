#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/Condition.h"
#include "src/Cut/Scheduler/IValueClip.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class TrackContainer;

// One branch of an If clip: a track and the conditions that choose it.
class IfTrack : public Common::CutSceneMemoryObject {
 public:
  using ConditionList = std::vector<const Condition*, Memory::EngineAllocator<const Condition*>>;

  IfTrack(std::int32_t track, std::uint8_t mode, ConditionList conditions)
      : track_(track), mode_(mode), conditions_(std::move(conditions)) {}

  std::int32_t GetTrackIndex() const { return track_; }
  std::uint8_t GetMode() const { return mode_; }
  std::size_t GetConditionCount() const { return conditions_.size(); }
  bool Holds(const IValueClipLookup& clips) const;

 private:
  std::int32_t track_;
  std::uint8_t mode_;
  ConditionList conditions_;
};

// The branches of an If clip over its IF_CLIP_DATA record: the part of the
// clip that chooses a track. The record is checked against its size: every
// branch and condition must lie inside it, or the clip has no branches.
// The branches are rebuilt from the record's bytes at each entry.
class IfBranches {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Scheduler";
  static constexpr std::size_t kGroupOffset = 16;
  static constexpr std::size_t kBranchCountOffset = 18;
  static constexpr std::size_t kBranchesOffset = 20;
  static constexpr std::size_t kBranchHeaderSize = 4;

  // `record` is the clip record, `size` its size field.
  IfBranches(const std::uint8_t* record, std::size_t size);
  ~IfBranches();
  IfBranches(const IfBranches&) = delete;
  IfBranches& operator=(const IfBranches&) = delete;

  bool IsValid() const { return valid_; }
  std::int32_t GetTrackGroup() const;
  // Discards the previous branches and builds them again from the record.
  void Rebuild();
  std::size_t GetBranchCount() const { return branches_.size(); }
  const IfTrack* GetBranch(std::size_t index) const {
    return index < branches_.size() ? branches_[index] : nullptr;
  }
  // The track of the first branch that holds, or -1.
  std::int32_t Choose(const IValueClipLookup& clips) const;
  // Chooses and applies the choice to the track states.
  std::int32_t Apply(const IValueClipLookup& clips, TrackContainer& tracks) const;
  // The address right after the last branch record (null before Rebuild).
  const std::uint8_t* GetRecordEnd() const { return end_; }
  // Follows the record after the cut data moved.
  void Repoint(const std::uint8_t* record) { record_ = record; }

 private:
  void Clear();

  const std::uint8_t* record_;
  std::size_t size_;
  bool valid_ = false;
  std::size_t conditionCount_ = 0;
  std::size_t placed_ = 0;  // store entries constructed by the last Rebuild
  Condition* store_ = nullptr;
  std::vector<IfTrack*, Memory::EngineAllocator<IfTrack*>> branches_;
  const std::uint8_t* end_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler

#pragma once

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/IfTrack.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

struct IF_CLIP_DATA {
  std::uint8_t bytes[20];
};

// Chooses, on entry, which track of its track group plays: the track of the
// first branch whose conditions hold (its siblings go off), or none (every
// child of the group goes off).
class IfClip : public BaseClipImpl<IF_CLIP_DATA> {
 public:
  static constexpr const char* kName = "IfClip";

  IfClip(const std::uint8_t* data, const ClipType* type);
  void OnEnter(const ClipParameter& parameter) override;
  // Null before the first entry.
  const std::uint8_t* GetRecordEnd() const override { return branches_.GetRecordEnd(); }
  void SetData(const std::uint8_t* data) override;
  const IfBranches& GetBranches() const { return branches_; }

 private:
  IfBranches branches_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler

#pragma once

// A character's deferred status changes: a new status, stance, pose and
// motion-set values and pose tables that must not show before the action
// preceding them has played out. Each is tagged with the action ticket
// current at its arrival and applied in arrival order, at once or when an
// action reports its end.

#include <array>
#include <cstdint>
#include <deque>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class StatusChangeQueue {
 public:
  static constexpr std::size_t kPoseTableValues = 20;  // four groups of five
  static constexpr std::size_t kPoseTableSize = kPoseTableValues * sizeof(std::uint16_t);
  using PoseTable = std::array<std::uint16_t, kPoseTableValues>;

  enum Kind : std::int32_t { kStatus = 0, kStance = 1, kPose = 2, kMove = 3, kPoseTable = 4 };

  explicit StatusChangeQueue(CharaActor* owner) : owner_(owner) {}
  StatusChangeQueue(const StatusChangeQueue&) = delete;
  StatusChangeQueue& operator=(const StatusChangeQueue&) = delete;

  // Nothing to set up; the actor's reset leaves the queue as it is.
  void Setup() { TraceCharaCall(owner_, "StatusQueue.Setup"); }
  void SetTicket(std::int32_t ticket);
  // The first status applies at once; later ones wait for their action.
  void PushStatus(std::int32_t code);
  void PushStance(std::int32_t value);
  void PushPose(std::uint16_t value);
  void PushMove(std::uint16_t value);
  // A 40-byte table of 16-bit values; a shorter payload is ignored.
  void PushPoseTable(const void* table, std::uint32_t size);
  // Applies records from the front until one carries `ticket` (it stays);
  // a ticket of 0 does nothing.
  void ApplyUntil(std::uint32_t ticket, bool applyPose = false);
  void ApplyAll();
  // A stance with bits 26 and 27 set waits before the first record of
  // `ticket`.
  bool HasMarkedStancePending(std::uint32_t ticket) const;

  std::size_t GetPendingCount() const { return records_.size(); }
  std::int32_t GetAppliedStatus() const { return status_; }
  std::int32_t GetAppliedStance() const { return stance_; }
  std::uint16_t GetAppliedPose() const { return pose_; }
  std::uint16_t GetAppliedMove() const { return move_; }
  const PoseTable& GetAppliedPoseTable() const { return poseTable_; }

 private:
  struct Record {
    std::uint32_t ticket = 0;
    std::int32_t kind = kStatus;
    std::int32_t value = 0;
    PoseTable table{};
  };

  void Push(std::int32_t kind, std::int32_t value);
  void Apply(const Record& record, bool applyPose);

  CharaActor* owner_;
  std::int32_t status_ = 0;
  std::int32_t stance_ = 0;
  std::uint16_t pose_ = 0;
  std::uint16_t move_ = 0;
  PoseTable poseTable_{};
  std::deque<Record> records_;
  std::uint32_t ticket_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Core

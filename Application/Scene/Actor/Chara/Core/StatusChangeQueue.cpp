#include "Application/Scene/Actor/Chara/Core/StatusChangeQueue.h"

#include <cstring>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {
constexpr std::uint32_t kStanceMarks = (1U << 26) | (1U << 27);
}  // namespace

void StatusChangeQueue::SetTicket(std::int32_t ticket) {
  TraceCharaCall(owner_, "StatusQueue.SetTicket");
  ticket_ = static_cast<std::uint32_t>(ticket);
}

void StatusChangeQueue::Push(std::int32_t kind, std::int32_t value) {
  Record record;
  record.ticket = ticket_;
  record.kind = kind;
  record.value = value;
  records_.push_back(record);
}

void StatusChangeQueue::PushStatus(std::int32_t code) {
  TraceCharaCall(owner_, "StatusQueue.PushStatus");
  if (status_ == 0) {
    Record record;
    record.kind = kStatus;
    record.value = code;
    Apply(record, false);
    return;
  }
  Push(kStatus, code);
}

void StatusChangeQueue::PushStance(std::int32_t value) {
  TraceCharaCall(owner_, "StatusQueue.PushStance");
  Push(kStance, value);
}

void StatusChangeQueue::PushPose(std::uint16_t value) {
  TraceCharaCall(owner_, "StatusQueue.PushPose");
  Push(kPose, value);
}

void StatusChangeQueue::PushMove(std::uint16_t value) {
  TraceCharaCall(owner_, "StatusQueue.PushMove");
  Push(kMove, value);
}

void StatusChangeQueue::PushPoseTable(const void* table, std::uint32_t size) {
  TraceCharaCall(owner_, "StatusQueue.PushPoseTable");
  if (table == nullptr || size < kPoseTableSize) return;
  Record record;
  record.ticket = ticket_;
  record.kind = kPoseTable;
  std::memcpy(record.table.data(), table, kPoseTableSize);
  records_.push_back(record);
}

void StatusChangeQueue::Apply(const Record& record, bool applyPose) {
  // The pose blender is the sub-status and condition pair: the stance value
  // is the sub-status word, the pose value the sub-motion value (the apply
  // flag plays its set-up forms), the pose table the twenty condition ids.
  switch (record.kind) {
    case kStatus:
      status_ = record.value;
      owner_->GetMainStatus().SetMainStatus(record.value);
      break;
    case kStance:
      stance_ = record.value;
      owner_->GetSubStatus().SetSubStatus(record.value);
      break;
    case kPose:
      pose_ = static_cast<std::uint16_t>(record.value);
      owner_->GetSubStatus().SetSubMotion(pose_, applyPose);
      break;
    case kMove:
      move_ = static_cast<std::uint16_t>(record.value);
      owner_->GetMove().SetMotionSetNumber(move_);
      break;
    case kPoseTable: {
      poseTable_ = record.table;
      // An entry of -1 keeps the condition it stands for.
      static_assert(kPoseTableValues == CharaConditionController::kConditionCount);
      owner_->GetCondition().SetConditions(poseTable_, true);
      break;
    }
    default:
      break;
  }
}

void StatusChangeQueue::ApplyUntil(std::uint32_t ticket, bool applyPose) {
  TraceCharaCall(owner_, "StatusQueue.ApplyUntil");
  if (ticket == 0) return;
  while (!records_.empty() && records_.front().ticket != ticket) {
    const Record record = records_.front();
    records_.pop_front();
    Apply(record, applyPose);
  }
}

void StatusChangeQueue::ApplyAll() {
  TraceCharaCall(owner_, "StatusQueue.ApplyAll");
  while (!records_.empty()) {
    const Record record = records_.front();
    records_.pop_front();
    Apply(record, true);
  }
}

bool StatusChangeQueue::HasMarkedStancePending(std::uint32_t ticket) const {
  if (ticket == 0) return false;
  for (const Record& record : records_) {
    if (record.ticket == ticket) return false;
    if (record.kind == kStance && (static_cast<std::uint32_t>(record.value) & kStanceMarks) == kStanceMarks) {
      return true;
    }
  }
  return false;
}

}  // namespace Application::Scene::Actor::Chara::Core

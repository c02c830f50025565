#include "Application/Scene/Actor/Chara/Core/JointLimitStack.h"

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {
constexpr float kDegreesPerRadian = 57.29577951308232f;
// The sub-joint takes the vectors in this order of A..H.
constexpr int kSubJointOrder[8] = {6, 3, 7, 4, 2, 5, 0, 1};  // G D H E C F A B
}  // namespace

bool JointLimitStack::IsCutPlaying() const {
  return owner_ != nullptr && owner_->IsCutPlaying();
}

void JointLimitStack::PushSet(const JointLimitEntry& entry, bool background) {
  if (entry.key == 0) return;
  RevertCurrent();
  current_ = entry.key;
  queues_[background ? 0 : 1].push_back(entry);
  ApplyCurrent();
}

void JointLimitStack::UpdateSet(const JointLimitEntry& entry) {
  ApplyEntry(entry);
  if (entry.key == 0) return;
  RevertCurrent();
  for (auto& queue : queues_) {
    for (JointLimitEntry& held : queue) {
      if (held.key != entry.key) continue;
      held.group = entry.group;
      held.joint = entry.joint;
      std::copy(std::begin(entry.limits), std::end(entry.limits), held.limits);
      std::copy(std::begin(entry.offsets), std::end(entry.offsets), held.offsets);
      held.items = entry.items;
    }
  }
  ApplyCurrent();
}

void JointLimitStack::ClearSet(std::uint32_t key) {
  for (auto& queue : queues_) {
    for (JointLimitEntry& held : queue) {
      if (held.key != key) continue;
      if (key == current_) RevertCurrent();
      held.items.clear();
    }
  }
}

void JointLimitStack::RemoveSet(std::uint32_t key) {
  if (key == 0) return;
  if (key == current_) RevertCurrent();
  for (auto& queue : queues_) {
    for (auto it = queue.begin(); it != queue.end();) {
      it = it->key == key ? queue.erase(it) : it + 1;
    }
  }
  current_ = !queues_[1].empty() ? queues_[1].back().key : !queues_[0].empty() ? queues_[0].back().key : 0;
  if (current_ != 0) ApplyCurrent();
}

void JointLimitStack::Reset() {
  queues_[0].clear();
  queues_[1].clear();
  current_ = 0;
  spare_ = 0;
}

void JointLimitStack::ApplyCurrent() {
  if (IsCutPlaying()) return;
  for (const auto& queue : queues_)
    for (const JointLimitEntry& held : queue)
      if (held.key == current_) ApplyEntry(held);
}

void JointLimitStack::RevertCurrent() {
  if (IsCutPlaying()) return;
  for (const auto& queue : queues_)
    for (const JointLimitEntry& held : queue)
      if (held.key == current_) RevertEntry(held);
}

void JointLimitStack::ApplyEntry(const JointLimitEntry& entry) {
  if (target_ == nullptr || entry.group.empty() || entry.joint.empty()) return;
  const std::int32_t group = target_->FindGroup(entry.group.c_str());
  if (group < 0) return;
  const std::int32_t joint = target_->FindJoint(group, entry.joint.c_str());
  if (joint < 0) return;
  const float degrees[4] = {(entry.limits[0] + entry.offsets[0]) * kDegreesPerRadian,
                            (entry.limits[1] + entry.offsets[0]) * kDegreesPerRadian,
                            (entry.limits[3] + entry.offsets[1]) * kDegreesPerRadian,
                            (entry.limits[2] + entry.offsets[1]) * kDegreesPerRadian};
  target_->SetJointLimits(group, joint, degrees);
  for (const JointLimitItem& item : entry.items) {
    if (item.name.empty()) continue;
    const std::int32_t sub = target_->FindSubJoint(group, item.name.c_str());
    if (sub < 0) continue;
    IJointLimitTarget::Vector ordered[8];
    for (int i = 0; i < 8; ++i) ordered[i] = item.values[kSubJointOrder[i]];
    target_->SetSubJoint(group, sub, ordered, kSubJointWeight);
  }
}

void JointLimitStack::RevertEntry(const JointLimitEntry& entry) {
  if (target_ == nullptr || entry.group.empty() || entry.joint.empty()) return;
  const std::int32_t group = target_->FindGroup(entry.group.c_str());
  if (group < 0) return;
  const std::int32_t joint = target_->FindJoint(group, entry.joint.c_str());
  if (joint < 0) return;
  target_->ClearJointLimits(group, joint);
  for (const JointLimitItem& item : entry.items) {
    if (item.name.empty()) continue;
    const std::int32_t sub = target_->FindSubJoint(group, item.name.c_str());
    if (sub >= 0) target_->ClearSubJoint(group, sub);
  }
}

}  // namespace Application::Scene::Actor::Chara::Core

#include "Application/Scene/Actor/Chara/Movement/CharaLookAtEntries.h"

#include <algorithm>

namespace Application::Scene::Actor::Chara::Movement {

namespace {
constexpr const char* kJointNames[CharaLookAtEntries::kJointCount] = {"k0", "s0", "t0"};
// A new request keeps the state, the enable bit and the bits above it.
constexpr std::uint32_t kRequestClears = LookAtEntry::kValid | LookAtEntry::kHold | LookAtEntry::kFollow |
                                         LookAtEntry::kKindMask | LookAtEntry::kWins;

void SetState(LookAtEntry& entry, std::uint32_t state) {
  entry.flags = (entry.flags & ~LookAtEntry::kStateMask) | state;
}
}  // namespace

void CharaLookAtEntries::Reset() {
  entries_.fill(LookAtEntry{});
}

void CharaLookAtEntries::Setup(ILookAtJoints* joints) {
  joints_ = joints;
  for (std::int32_t layer = 0; layer < kLayerCount; ++layer)
    for (std::int32_t j = 0; j < kJointCount; ++j)
      Get(layer, j).joint = joints != nullptr ? joints->FindLookAt(kJointNames[j]) : -1;
  if (joints == nullptr) return;
  for (std::int32_t j = 0; j < kJointCount; ++j) {
    LookAtEntry& entry = Get(0, j);
    if (entry.joint < 0) continue;
    joints->FadeOut(entry.joint);
    joints->SetBlendTime(entry.joint, 0.0f);
  }
}

void CharaLookAtEntries::Request(std::int32_t layer, std::int32_t joint, const LookAtRequest& request) {
  if (layer < 0 || layer >= kLayerCount || joint < 0 || joint >= kJointCount) return;
  LookAtEntry& entry = Get(layer, joint);
  entry.flags =
      (entry.flags & ~kRequestClears) | LookAtEntry::kChanged | (request.kind & LookAtEntry::kKindMask);
  bool valid = request.valid;
  if (request.kind == LookAtEntry::kCharacter && request.target == LookAtEntry::kNoCharacter) valid = false;
  if (valid) entry.flags |= LookAtEntry::kValid;
  if (request.follow) entry.flags |= LookAtEntry::kFollow;
  entry.priority = request.priority;
  entry.decay = request.decay;
  entry.delay = request.delay;
  entry.blend = request.blend;
  if (request.blend == 0.0f) entry.instant = 1;
  entry.target = request.target;
  entry.locator = request.locator;
  entry.point = request.point;
}

void CharaLookAtEntries::SetHold(std::int32_t joint, bool on) {
  if (joint < 0 || joint >= kJointCount) return;
  LookAtEntry& entry = Get(0, joint);
  entry.flags = on ? (entry.flags | LookAtEntry::kHold) : (entry.flags & ~LookAtEntry::kHold);
}

void CharaLookAtEntries::EnableJoints(bool k0, bool s0, bool t0) {
  const bool on[kJointCount] = {k0, s0, t0};
  for (std::int32_t layer = 0; layer < kLayerCount; ++layer)
    for (std::int32_t j = 0; j < kJointCount; ++j) {
      LookAtEntry& entry = Get(layer, j);
      entry.flags = on[j] ? (entry.flags | LookAtEntry::kEnabled) : (entry.flags & ~LookAtEntry::kEnabled);
    }
}

std::int32_t CharaLookAtEntries::GetPriority(std::int32_t layer, std::int32_t joint) const {
  if (layer < 0 || layer >= kLayerCount || joint < 0 || joint >= kJointCount) return -1;
  return Get(layer, joint).priority;
}

void CharaLookAtEntries::Update(const TargetFunction& computeTarget,
                                const std::function<void(std::int32_t)>& settle) {
  for (std::int32_t j = 0; j < kJointCount; ++j) {
    LookAtEntry& standing = Get(0, j);
    LookAtEntry& override = Get(1, j);
    if (override.delay > 0) {
      --override.delay;
      continue;
    }
    const bool overrideWins = override.priority > standing.priority;
    standing.flags =
        overrideWins ? (standing.flags & ~LookAtEntry::kWins) : (standing.flags | LookAtEntry::kWins);
    override.flags =
        overrideWins ? (override.flags | LookAtEntry::kWins) : (override.flags & ~LookAtEntry::kWins);
    override.priority = static_cast<std::int16_t>(std::max(0, override.priority - override.decay));
  }
  for (LookAtEntry& entry : entries_)
    if (entry.State() == 0) Step(entry, computeTarget, settle);
  for (LookAtEntry& entry : entries_)
    if (entry.State() != 0) Step(entry, computeTarget, settle);
}

void CharaLookAtEntries::ApplyBlend(LookAtEntry& entry, const std::function<void(std::int32_t)>& settle) {
  joints_->SetBlendTime(entry.joint, entry.blend);
  if ((entry.instant & 1u) != 0) {
    if (settle) settle(kSettleSteps);
    entry.instant = 0;
  }
}

void CharaLookAtEntries::Step(LookAtEntry& entry, const TargetFunction& computeTarget,
                              const std::function<void(std::int32_t)>& settle) {
  if (joints_ == nullptr || entry.joint < 0) return;
  const bool active = !entry.Has(LookAtEntry::kHold) && entry.Has(LookAtEntry::kValid) &&
                      entry.Has(LookAtEntry::kWins) && entry.Has(LookAtEntry::kEnabled);
  Vector point{};
  switch (entry.State()) {
    case 0:
      joints_->FadeOut(entry.joint);
      ApplyBlend(entry, settle);
      SetState(entry, 1);
      return;
    case 1:
      if (active) SetState(entry, 2);
      return;
    case 2:
      if (computeTarget && computeTarget(entry, point)) {
        joints_->SetTarget(entry.joint, point);
        joints_->FadeIn(entry.joint);
        ApplyBlend(entry, settle);
      }
      SetState(entry, 3);
      return;
    default:
      if (!active) {
        SetState(entry, 0);
        return;
      }
      if (entry.Has(LookAtEntry::kChanged) || entry.Has(LookAtEntry::kFollow)) {
        entry.flags &= ~LookAtEntry::kChanged;
        if (computeTarget && computeTarget(entry, point)) {
          joints_->SetTarget(entry.joint, point);
          ApplyBlend(entry, settle);
        }
      }
      return;
  }
}

}  // namespace Application::Scene::Actor::Chara::Movement

#include "Application/Scene/Actor/Chara/Core/CharaPhysicsSwitchTable.h"

#include <algorithm>

namespace Application::Scene::Actor::Chara::Core {

void CharaPhysicsSwitchTable::Request(const PhysicsSwitchRequest& request, bool useStackA) {
  if (request.key == 0) return;
  Deactivate();
  current_ = request.key;
  (useStackA ? stackA_ : stackB_).push_back(request);
  Activate();
}

void CharaPhysicsSwitchTable::Replace(const PhysicsSwitchRequest& request) {
  if (request.key == 0) return;
  Deactivate();
  for (auto* stack : {&stackA_, &stackB_}) {
    for (PhysicsSwitchRequest& entry : *stack) {
      if (entry.key != request.key) continue;
      entry.items = request.items;
      entry.value = request.value;
    }
  }
  Activate();
}

void CharaPhysicsSwitchTable::Release(std::uint32_t key) {
  if (key == 0 || key != current_) return;
  const auto has = [key](const PhysicsSwitchRequest& r) { return r.key == key; };
  if (std::any_of(stackA_.begin(), stackA_.end(), has) || std::any_of(stackB_.begin(), stackB_.end(), has))
    Deactivate();
}

void CharaPhysicsSwitchTable::Remove(std::uint32_t key) {
  if (key == 0) return;
  if (key == current_) Deactivate();
  const auto has = [key](const PhysicsSwitchRequest& r) { return r.key == key; };
  stackA_.erase(std::remove_if(stackA_.begin(), stackA_.end(), has), stackA_.end());
  stackB_.erase(std::remove_if(stackB_.begin(), stackB_.end(), has), stackB_.end());
  current_ = 0;
  if (!stackB_.empty()) {
    current_ = stackB_.back().key;
  } else if (!stackA_.empty()) {
    current_ = stackA_.back().key;
  }
  if (current_ != 0) Activate();
}

void CharaPhysicsSwitchTable::Clear() {
  TraceCharaCall(owner_, "PhysicsSwitchTable.Clear");
  pendingOff_.reset();
  pendingOn_.reset();
  stackA_.clear();
  stackB_.clear();
  current_ = 0;
}

void CharaPhysicsSwitchTable::Activate() {
  for (const auto* stack : {&stackA_, &stackB_})
    for (const PhysicsSwitchRequest& entry : *stack)
      if (entry.key == current_) pendingOn_ = entry;
}

void CharaPhysicsSwitchTable::Deactivate() {
  for (const auto* stack : {&stackA_, &stackB_})
    for (const PhysicsSwitchRequest& entry : *stack)
      if (entry.key == current_) pendingOff_ = PendingOff{entry, kOffSetDelay};
}

void CharaPhysicsSwitchTable::Update() {
  TraceCharaCall(owner_, "PhysicsSwitchTable.Update");
  if (!pendingOff_ && !pendingOn_) return;
  if (pendingOff_ && pendingOn_ && pendingOff_->request.key == pendingOn_->key) {
    pendingOff_.reset();
    pendingOn_.reset();
    return;
  }
  if (pendingOff_) {
    const std::int32_t before = pendingOff_->countdown--;
    if (before == 0) {
      Apply(pendingOff_->request, true);
      pendingOff_.reset();
    }
  }
  if (pendingOn_) {
    Apply(*pendingOn_, false);
    pendingOn_.reset();
    pendingOff_.reset();
  }
}

void CharaPhysicsSwitchTable::Apply(const PhysicsSwitchRequest& request, bool invert) {
  auto* instance = source_ != nullptr ? source_->GetPhysicsInstance() : nullptr;
  if (instance == nullptr) return;
  for (const PhysicsSwitchItem& item : request.items) {
    const std::int32_t index = instance->FindEntry(item.element.c_str());
    if (index < 0) continue;
    const float seconds = static_cast<float>(static_cast<double>(item.blendTicks) / kTicksPerSecond);
    const bool on = (item.enable != 0) != invert;
    if (on) {
      instance->FadeIn(index, seconds, kBlendCurve);
    } else {
      instance->FadeOut(index, seconds, kBlendCurve);
    }
  }
}

}  // namespace Application::Scene::Actor::Chara::Core

#include "Application/Scene/Actor/TalmereActor.h"

#include <cstring>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"

namespace Application::Scene::Actor {

namespace Engine = YORB::Ulka::Engine::Fw::SceneObject;

TalmereActor::TalmereActor(const char* name, std::int32_t kind, TalmereActorContainer* container,
                           std::uint32_t id, TalmereWorld* world)
    : Engine::Actor(name, kind, container), world_(world), container_(container) {
  SetId(id);
  if (container_ != nullptr) container_->RegisterActor(this);
}

TalmereActor::~TalmereActor() = default;

ActorEventSink* TalmereActor::GetMainLink() const {
  if (events_ != nullptr) return events_;
  return world_ != nullptr ? world_->GetMainLink() : nullptr;
}

void TalmereActor::SetHideFlag(std::uint8_t flag, bool clear, std::int32_t arg) {
  const bool was = IsEnabled();
  if (clear) {
    hideFlags_ = static_cast<std::uint8_t>(hideFlags_ & ~flag);
  } else {
    hideFlags_ = static_cast<std::uint8_t>(hideFlags_ | flag);
  }
  const bool now = IsEnabled();
  if (now == was) return;
  Engine::Actor::SetVisible(now);
  OnEnableChanged(now, arg);
}

void TalmereActor::SetVisible(bool visible) {
  SetHideFlag(kHiddenByVisible, visible, 0);
}

void TalmereActor::SetActive(bool active) {
  SetHideFlag(kDeactivated, active, 0);
}

void TalmereActor::SetVisibleByController(bool visible) {
  SetHideFlag(kHiddenByController, visible, 0);
}

void TalmereActor::SetGroupMember(bool inGroup, std::int32_t arg) {
  SetHideFlag(kOutsideGroup, inGroup || groupId_ == 0, arg);
}

void TalmereActor::SetGroupId(std::uint32_t groupId, bool recursive) {
  groupId_ = groupId;
  const std::uint32_t current = container_ != nullptr ? container_->GetCurrentGroup() : 0;
  SetGroupMember(groupId == 0 || groupId == current, 0);
  if (recursive) children_.SetGroupIdForAll(groupId);
}

bool TalmereActor::IsDescendantOf(const TalmereActor* actor) const {
  for (const TalmereActor* up = parent_; up != nullptr; up = up->parent_) {
    if (up == actor) return true;
  }
  return false;
}

bool TalmereActor::SetParent(TalmereActor* parent) {
  if (parent == parent_) return true;
  if (parent == this || (parent != nullptr && parent->IsDescendantOf(this))) return false;
  if (parent_ != nullptr) parent_->children_.Remove(this, false);
  if (parent != nullptr) parent->children_.AddActor(this);
  parent_ = parent;
  OnParentChanged();
  return true;
}

bool TalmereActor::SendEvent(std::int32_t code, const void* payload, std::uint32_t size,
                             EventDelivery delivery) {
  ActorEventSink* link = GetMainLink();
  if (link == nullptr || size > kMaxEventPayload || (size > 0 && payload == nullptr)) return false;
  // Events kept earlier go first, so a later one must wait behind them.
  if (delivery == EventDelivery::kMustArrive && !outbox_.empty()) FlushPendingEvents();
  if (delivery != EventDelivery::kMustArrive || outbox_.empty()) {
    if (link->SendActorEvent(GetId(), code, payload, size)) return true;
    if (delivery == EventDelivery::kMayDrop) return false;
  }
  PendingEvent event{code, size, {}};
  if (size > 0) std::memcpy(event.payload, payload, size);
  outbox_.push_back(event);
  return true;
}

void TalmereActor::FlushPendingEvents() {
  ActorEventSink* link = GetMainLink();
  if (link == nullptr) return;
  while (!outbox_.empty()) {
    const PendingEvent& event = outbox_.front();
    if (!link->SendActorEvent(GetId(), event.code, event.size > 0 ? event.payload : nullptr, event.size))
      return;
    outbox_.pop_front();
  }
}

void TalmereActor::Release() {
  if (released_) return;
  released_ = true;
  if (container_ != nullptr) container_->UnregisterActor(this);
  if (parent_ != nullptr) {
    parent_->children_.Remove(this, false);
    parent_ = nullptr;
  }
  while (TalmereActor* child = children_.GetNth(0)) child->Release();
}

void TalmereActor::RunTick(const TickRecord& tick) {
  if (!outbox_.empty()) FlushPendingEvents();
  OnTick(tick);
  children_.RunTick(tick, false);
}

void TalmereActor::RunUpdate(float frameUnits) {
  const bool enabled = IsEnabled();
  if (enabled != Engine::Actor::IsVisible()) Engine::Actor::SetVisible(enabled);
  Update(frameUnits);
  children_.RunUpdate(frameUnits, false);
}

void TalmereActor::RunUpdateEnd() {
  OnUpdateEnd();
  children_.RunUpdateEnd(false);
}

void TalmereActor::RunDraw3D() {
  if (!IsEnabled()) return;
  OnDraw3DBegin();
  OnDraw3D();
  children_.RunDraw3D(false);
  OnDraw3DEnd();
}

void TalmereActor::RunDraw() {
  if (!IsEnabled()) return;
  OnDrawBegin();
  OnDraw();
  children_.RunDraw(false);
  OnDrawEnd();
}

void TalmereActor::RunResetPhysics() {
  OnResetPhysics();
  children_.RunResetPhysics(false);
}

void TalmereActor::RunModifyJoint() {
  OnModifyJoint();
  children_.RunModifyJoint(false);
}

void TalmereActor::RunSpareHook() {
  OnSpareHook();
  children_.RunSpareHook(false);
}

}  // namespace Application::Scene::Actor

#include "src/Lay/CutScheduler/LaySchedulerActors.h"

#include <cstring>

#include "src/Cut/Scheduler/Placement.h"

namespace CutScheduler = YORB::Ulka::Engine::Cut::Scheduler;

namespace Layout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor {

namespace {

std::uint32_t ReadMemberIndex(const std::uint8_t* data) {
  if (data == nullptr) return 0;
  std::uint32_t value = 0;
  std::memcpy(&value, data + kMemberIndexOffset, sizeof(value));
  return value;
}

Math::Vector Zero() {
  return {0.0f, 0.0f, 0.0f, 0.0f};
}

template <class T>
CutScheduler::IScheduleActor* CreateActor(const std::uint8_t* data,
                                          CutScheduler::ResourceReference* reference,
                                          const CutScheduler::ActorType* kind, CutScheduler::BumpBlock* block,
                                          std::size_t* sizeOut) {
  return CutScheduler::PlaceCreated<T>(block, sizeOut, data, reference, kind);
}

// Member and unit actors move their object the same way through its local transform.
template <class Object>
void Move(Object* object, const Math::Vector& offset) {
  if (object == nullptr) return;
  Math::Vector current;
  object->GetLocalTranslation(current);
  object->SetLocalTranslation(
      {current.x + offset.x, current.y + offset.y, current.z + offset.z, current.w + offset.w});
}

}  // namespace

std::uint32_t LaySchedulerUnitMemberActor::GetMemberIndex() const {
  return ReadMemberIndex(GetData());
}

void LaySchedulerUnitMemberActor::Bind(Layout::ILayoutInstanceObject* object) {
  if (object == object_) return;
  if (object_ != nullptr) object_->RemoveListener(&listener_);
  object_ = object;
  if (object_ != nullptr) object_->AddListener(&listener_);
}

void LaySchedulerUnitMemberActor::Listener::OnInstanceObjectReleased(Layout::ILayoutInstanceObject* object) {
  if (object != nullptr && object == actor_->object_) actor_->Bind(nullptr);
}

void LaySchedulerUnitMemberActor::SetPosition(const Math::Vector& position) {
  if (object_ != nullptr) object_->SetLocalTranslation(position);
}
void LaySchedulerUnitMemberActor::MovePosition(const Math::Vector& offset) {
  Move(object_, offset);
}
void LaySchedulerUnitMemberActor::GetPosition(Math::Vector& out) const {
  if (object_ != nullptr)
    object_->GetLocalTranslation(out);
  else
    out = Zero();
}
void LaySchedulerUnitMemberActor::SetRotation(const Math::Vector& rotation) {
  if (object_ != nullptr) object_->SetLocalRotation(rotation);
}
void LaySchedulerUnitMemberActor::GetRotation(Math::Vector& out) const {
  if (object_ != nullptr)
    object_->GetLocalRotation(out);
  else
    out = Zero();
}
void LaySchedulerUnitMemberActor::SetScale(const Math::Vector& scale) {
  if (object_ != nullptr) object_->SetLocalScale(scale);
}
void LaySchedulerUnitMemberActor::GetScale(Math::Vector& out) const {
  if (object_ != nullptr)
    object_->GetLocalScale(out);
  else
    out = Zero();
}
void LaySchedulerUnitMemberActor::SetVisible(bool visible) {
  if (object_ != nullptr) object_->SetVisible(visible);
}
bool LaySchedulerUnitMemberActor::IsVisible() const {
  return object_ != nullptr && object_->IsVisible();
}

std::uint32_t LaySchedulerUnitActor::GetMemberIndex() const {
  return ReadMemberIndex(GetData());
}

void LaySchedulerUnitActor::Bind(Layout::ILayoutUnitInfo* unit) {
  if (unit == unit_) return;
  if (unit_ != nullptr) unit_->RemoveListener(&listener_);
  unit_ = unit;
  if (unit_ != nullptr) unit_->AddListener(&listener_);
}

void LaySchedulerUnitActor::Listener::OnUnitInfoDestroyed(Layout::ILayoutUnitInfo* unit) {
  // The unit info is going: forget it without calling back into it.
  if (unit != nullptr && unit == actor_->unit_) actor_->unit_ = nullptr;
}

void LaySchedulerUnitActor::SetPosition(const Math::Vector& position) {
  if (unit_ != nullptr) unit_->SetLocalTranslation(position);
}
void LaySchedulerUnitActor::MovePosition(const Math::Vector& offset) {
  Move(unit_, offset);
}
void LaySchedulerUnitActor::GetPosition(Math::Vector& out) const {
  if (unit_ != nullptr)
    unit_->GetLocalTranslation(out);
  else
    out = Zero();
}
void LaySchedulerUnitActor::SetRotation(const Math::Vector& rotation) {
  if (unit_ != nullptr) unit_->SetLocalRotation(rotation);
}
void LaySchedulerUnitActor::GetRotation(Math::Vector& out) const {
  if (unit_ != nullptr)
    unit_->GetLocalRotation(out);
  else
    out = Zero();
}
void LaySchedulerUnitActor::SetScale(const Math::Vector& scale) {
  if (unit_ != nullptr) unit_->SetLocalScale(scale);
}
void LaySchedulerUnitActor::GetScale(Math::Vector& out) const {
  if (unit_ != nullptr)
    unit_->GetLocalScale(out);
  else
    out = Zero();
}
void LaySchedulerUnitActor::SetVisible(bool visible) {
  if (unit_ != nullptr) unit_->SetVisible(visible);
}
bool LaySchedulerUnitActor::IsVisible() const {
  return unit_ != nullptr && unit_->IsVisible();
}

void RegistLayActors(CutScheduler::ActorFactory& factory) {
  factory.Regist(kUnitMemberActorName, &CreateActor<LaySchedulerUnitMemberActor>);
  factory.Regist(kUnitActorName, &CreateActor<LaySchedulerUnitActor>);
  factory.Regist(kSystemActorName, &CreateActor<LaySchedulerSystemActor>);
}

void BindLayoutActors(const CutScheduler::ActorContainer* actors, Layout::ILayoutUnitInfo* unit) {
  if (actors == nullptr || unit == nullptr) return;
  for (std::uint32_t i = 0; i < actors->GetActorCount(); ++i) {
    CutScheduler::IScheduleActor* actor = actors->GetActor(i);
    if (auto* member = dynamic_cast<LaySchedulerUnitMemberActor*>(actor)) {
      if (Layout::ILayoutInstanceObject* object = unit->FindMember(member->GetMemberIndex()))
        member->Bind(object);
    } else if (auto* unitActor = dynamic_cast<LaySchedulerUnitActor*>(actor)) {
      if (Layout::ILayoutUnitInfo* found =
              unit->FindUnitInfoByUnitId(static_cast<std::int32_t>(unitActor->GetMemberIndex())))
        unitActor->Bind(found);
    }
  }
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::Actor

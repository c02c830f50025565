#include "Application/Scene/Actor/TalmereActor.h"

#include <cstring>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorEffectActors.h"
#include "Application/Scene/Actor/TalmereActorParts.h"
#include "Application/Scene/Actor/TalmereActorSoundPlayer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Vfx/ITalmereVfxActor.h"
#include "Application/Scene/Vfx/TalmereVfxActor.h"
#include "src/Fw/SceneObject/CharacterController.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ReferenceResource.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace Application::Scene::Actor {

namespace Engine = YORB::Ulka::Engine::Fw::SceneObject;

namespace {

constexpr float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};

const TalmereActorParts& PartsOf(const TalmereActorContainer* container) {
  return container != nullptr ? container->GetActorParts() : TalmereActorParts::Default();
}

}  // namespace

TalmereActor::TalmereActor(const char* name, std::int32_t kind, TalmereActorContainer* container,
                           std::uint32_t id, TalmereWorld* world)
    : Engine::Actor(name, kind, container, PartsOf(container).GetModelObjectFactory()),
      parts_(&PartsOf(container)),
      world_(world),
      container_(container) {
  effectActors_ = parts_->CreateEffectActors(*this);
  if (effectActors_ == nullptr) effectActors_ = std::make_unique<TalmereActorEffectActors>();
  effectActorsTick_ = effectActors_->WantsTick();
  SetId(id);
  if (container_ != nullptr) container_->RegisterActor(this);
}

TalmereActor::~TalmereActor() {
  // Queued plays point at the slots' handles: take them back first.
  StopAllSounds(0);
  // An actor deleted without Release (one on the stack, say) leaves every
  // table now, so that nothing points at it afterwards.
  if (!released_) {
    if (parent_ != nullptr) parent_->DropChild(this);
    while (TalmereActor* child = children_.GetNth(0)) {
      child->parent_ = nullptr;
      DropChild(child);
    }
  }
  if (container_ != nullptr) container_->ForgetDeletedActor(this);
}

ActorEventSink* TalmereActor::GetMainLink() const {
  // An actor's own sink belongs to the main module as the world's link does:
  // once the module has left (the program's end frees it while this thread
  // still runs its last updates) neither is used.
  if (world_ != nullptr && world_->HasMainModuleLeft()) return nullptr;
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

void TalmereActor::AdoptChild(TalmereActor* child) {
  children_.AddActor(child);
  hasChildren_ = children_.GetCount() != 0;
}

void TalmereActor::DropChild(TalmereActor* child) {
  children_.Remove(child, false);
  hasChildren_ = children_.GetCount() != 0;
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
  if (parent_ != nullptr) parent_->DropChild(this);
  if (parent != nullptr) parent->AdoptChild(this);
  parent_ = parent;
  if (container_ != nullptr) container_->GetActorMap().MarkTopLevelChanged();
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
  hasPendingEvents_ = true;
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
  hasPendingEvents_ = false;
}

void TalmereActor::Release() {
  if (released_) return;
  released_ = true;
  if (container_ != nullptr) container_->UnregisterActor(this);
  StopAllSounds(0);
  if (parent_ != nullptr) {
    parent_->DropChild(this);
    parent_ = nullptr;
  }
  while (TalmereActor* child = children_.GetNth(0)) child->Release();
}

void TalmereActor::RunTick(const TickRecord& tick) {
  if (hasPendingEvents_) FlushPendingEvents();
  if (effectActorsTick_) effectActors_->Tick(tick);
  OnTick(tick);
  if (hasChildren_) children_.RunTick(tick, false);
}

void TalmereActor::RunUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  const bool enabled = IsEnabled();
  if (enabled != Engine::Actor::IsVisible()) Engine::Actor::SetVisible(enabled);
  Update(elapsed);
  if (hasChildren_) children_.RunUpdate(elapsed, false);
}

void TalmereActor::RunUpdateEnd() {
  OnUpdateEnd();
  if (hasChildren_) children_.RunUpdateEnd(false);
}

void TalmereActor::RunDraw3D() {
  if (!IsEnabled()) return;
  OnDraw3DBegin();
  OnDraw3D();
  if (hasChildren_) children_.RunDraw3D(false);
  OnDraw3DEnd();
}

void TalmereActor::RunDraw() {
  if (!IsEnabled()) return;
  OnDrawBegin();
  OnDraw();
  if (hasChildren_) children_.RunDraw(false);
  OnDrawEnd();
}

void TalmereActor::RunResetPhysics() {
  OnResetPhysics();
  if (hasChildren_) children_.RunResetPhysics(false);
}

void TalmereActor::RunModifyJoint() {
  OnModifyJoint();
  if (hasChildren_) children_.RunModifyJoint(false);
}

void TalmereActor::RunSpareHook() {
  OnSpareHook();
  if (hasChildren_) children_.RunSpareHook(false);
}

std::int32_t TalmereActor::FindJointInModel(std::int32_t modelIndex, const char* name) const {
  const ModelObject* model = GetModelOfIndex(modelIndex);
  if (model == nullptr || name == nullptr) return 0;
  const std::int32_t joint = model->FindJoint(name);
  return joint >= 0 ? joint : 0;
}

void TalmereActor::GetJointPosition(Vector& out, std::int32_t joint) const {
  if (joint < 0) {
    GetPosition(out);
    return;
  }
  Matrix world;
  GetJointWorldMatrix(world, joint);
  out = Vector{world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
}

void TalmereActor::GetJointMatrix(Matrix& out, std::int32_t joint, TalmereActor* /*a*/,
                                  TalmereActor* /*b*/) const {
  GetJointWorldMatrix(out, joint);
}

TalmereActor::ModelObject* TalmereActor::GetModelOfIndex(std::int32_t modelIndex) const {
  return modelIndex == 0 ? GetModelObject() : nullptr;
}

bool TalmereActor::SetModelComponentPartsValue(float value) {
  ModelObject* model = GetModelObject();
  if (model == nullptr || !model->HasModel()) return false;
  model->SetPartScalar(value, kAllParts);
  return true;
}

bool TalmereActor::SetModelComponentPartsColor(const Vector& color) {
  ModelObject* model = GetModelObject();
  if (model == nullptr || !model->HasModel()) return false;
  model->SetPartColor(color, kAllParts);
  return true;
}

TalmereActor::CharacterController* TalmereActor::CreateCharacterController() {
  if (auto* existing = static_cast<CharacterController*>(GetCharacterController())) return existing;
  return parts_->CreateCharacterController(*this);
}

TalmereActor::ScheduleController* TalmereActor::CreateTalmereScheduleController() {
  if (ScheduleController* existing = GetScheduleController()) return existing;
  return parts_->CreateScheduleController(*this);
}

TalmereActor::ReferenceResource* TalmereActor::CreateTalmereReferenceResource() {
  if (ReferenceResource* existing = GetReferenceResource()) return existing;
  return parts_->CreateReferenceResource(*this);
}

TalmereActor::VfxActor* TalmereActor::CreateEffectActor() {
  if (Vfx::ITalmereVfxActor* current = effectActors_->GetCurrent()) return current;
  if (Vfx::ITalmereVfxActor* made = effectActors_->CreateVfxActor(*this)) {
    effectActors_->GetCurrent();  // handed out: no spare
    return made;
  }
  return CreateVfxActor();
}

void TalmereActor::SetExAlpha(const Vector& value) {
  // The model object keeps the ex-alpha value as its third parameter vector.
  if (ModelObject* model = GetModelOfIndex(0)) model->SetParameterC(value);
}

Vfx::TalmereVfxActor* TalmereActor::GetCutEffectActor() {
  return dynamic_cast<Vfx::TalmereVfxActor*>(clipListener_->GetEffectActor(this));
}

Vfx::ITalmereVfxActor* TalmereActor::GetCurrentEffectActor() {
  return effectActors_->GetCurrent();
}

TalmereActorSoundPlayer* TalmereActor::GetSoundPlayer() const {
  if (soundPlayer_ != nullptr) return soundPlayer_;
  return world_ != nullptr ? world_->GetActorSoundPlayer() : nullptr;
}

void TalmereActor::CurrentSoundPosition(bool positional, float (&out)[4]) const {
  if (!positional) {
    for (int i = 0; i < 4; ++i) out[i] = kOrigin[i];
    return;
  }
  Vector position;
  GetPosition(position);
  out[0] = position.x;
  out[1] = position.y;
  out[2] = position.z;
  out[3] = 1.0f;
}

bool TalmereActor::PlaySound(std::int32_t slot, std::uint32_t soundId, float volume, std::int32_t fadeMs,
                             bool positional, float param) {
  TalmereActorSoundPlayer* player = GetSoundPlayer();
  if (player == nullptr || slot < 0) return false;
  if (volume < 0.0f) return player->RequestLoad(soundId);
  float position[4];
  CurrentSoundPosition(positional, position);
  if (slot == 0) return player->Play(player->GetScratchSound(), soundId, volume, fadeMs, position, param);
  while (sounds_.size() < static_cast<std::size_t>(slot))
    sounds_.push_back(SoundSlot{std::make_unique<Component::Sound::Sound>(), 0});
  SoundSlot& target = sounds_[static_cast<std::size_t>(slot) - 1];
  // A sound still playing (or still queued) in the slot gives way.
  if (target.id != 0 || target.sound->IsPlaying()) player->Stop(*target.sound, target.id, fadeMs);
  target.id = soundId;
  return player->Play(*target.sound, soundId, volume, fadeMs, position, param);
}

void TalmereActor::StopAllSounds(std::int32_t fadeMs) {
  TalmereActorSoundPlayer* player = GetSoundPlayer();
  for (SoundSlot& slot : sounds_) {
    if (player != nullptr) {
      player->Stop(*slot.sound, slot.id, fadeMs);
    } else {
      slot.sound->Stop(fadeMs);
    }
  }
  sounds_.clear();
}

void TalmereActor::PauseSoundSlot(std::int32_t slot, bool pause, std::int32_t fadeMs) {
  if (!HasSoundSlot(slot)) return;
  sounds_[static_cast<std::size_t>(slot) - 1].sound->SetPaused(
      fadeMs, pause ? Component::Sound::Sound::kPause : Component::Sound::Sound::kResume);
}

bool TalmereActor::StopSoundSlot(std::int32_t slot, std::int32_t fadeMs) {
  if (!HasSoundSlot(slot)) return false;
  SoundSlot& target = sounds_[static_cast<std::size_t>(slot) - 1];
  const bool playing = target.sound->IsPlaying();
  if (TalmereActorSoundPlayer* player = GetSoundPlayer()) {
    player->Stop(*target.sound, target.id, fadeMs);
  } else {
    target.sound->Stop(fadeMs);
  }
  target.id = 0;
  return playing;
}

const Component::Sound::Sound* TalmereActor::GetSoundSlot(std::int32_t slot) const {
  return HasSoundSlot(slot) ? sounds_[static_cast<std::size_t>(slot) - 1].sound.get() : nullptr;
}

void TalmereActor::FollowWithSounds() {
  if (sounds_.empty()) return;
  float position[4];
  CurrentSoundPosition(true, position);
  for (SoundSlot& slot : sounds_) {
    if (slot.sound->IsPlaying()) {
      slot.sound->SetPosition(position);
    } else if (slot.sound->GetHandle() != 0) {
      // Ended: the handle goes; a play still queued keeps its id.
      slot.sound->StopAndClear();
    }
  }
}

void TalmereActor::SetPosition(const Vector& position) {
  Engine::Actor::SetPosition(position);
  FollowWithSounds();
}

void TalmereActor::SetOrientation(const Vector& angles) {
  SetRotation(angles);
  FollowWithSounds();
}

}  // namespace Application::Scene::Actor

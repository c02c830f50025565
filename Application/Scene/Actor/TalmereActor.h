#pragma once

// The base of the scene's actors: an engine actor with the id it shares with
// its main-thread element and the way back to that element, its place in the
// world's container (and under an optional parent, with children of its
// own), four independent reasons for being hidden, a group id, a draw-order
// key and the hooks the world's passes call in their fixed order.
//
// An actor is enabled only while none of the four hide reasons holds. The
// draw passes skip a disabled actor with its whole subtree; the others do
// not. Release never deletes: the actor leaves every table at once and is
// deleted by the container at the end of the frame.
//
// It also keeps numbered sound slots that follow its position, the scheduler
// and clip listeners that cuts reach it through, the effect actors that
// belong to it, and the joint and model-part operations that effects and
// clips ask of it. Its model object, reference resource, controllers and
// effect-actor list are made by the container's TalmereActorParts.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/ActorClipHooks.h"
#include "Application/Scene/Actor/TalmereActorContainerMap.h"
#include "Application/Scene/Actor/TalmereActorListeners.h"
#include "Application/Scene/Actor/TickRecord.h"
#include "Application/Scene/Interfaces/ICutEffectActorOwner.h"
#include "Application/Scene/Interfaces/IExAlphaReceiver.h"
#include "Application/Scene/Model/ActorModelSetters.h"
#include "Application/Scene/Model/ITalmereEffectActorSource.h"
#include "Component/source/Sound/Sound.h"
#include "src/Fw/SceneObject/Actor.h"

namespace Application::Scene::Actor {

class ActorEventSink;
class TalmereActorContainer;
class TalmereActorEffectActors;
class TalmereActorParts;
class TalmereActorSoundPlayer;
class TalmereWorld;

// Whether an event may be lost when the main thread's queue is busy.
enum class EventDelivery : std::uint8_t {
  kMayDrop,
  // Kept by the actor and sent again at its next tick until the queue takes
  // it (end reports, start and end of a run).
  kMustArrive,
};

class TalmereActor : public YORB::Ulka::Engine::Fw::SceneObject::Actor,
                     public Interfaces::ICutEffectActorOwner,
                     public Interfaces::IExAlphaReceiver,
                     public Model::ITalmereEffectActorSource,
                     public Model::ActorSortDepths,
                     public Cut::Clip::IDirectionActor {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using ModelObject = YORB::Ulka::Engine::Fw::SceneObject::ModelObject;
  using VfxActor = YORB::Ulka::Engine::Fw::SceneObject::VfxActor;
  using CharacterController = YORB::Ulka::Engine::Fw::SceneObject::Controllers::CharacterController;
  using ScheduleController = YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController;
  using ReferenceResource = YORB::Ulka::Engine::Fw::SceneObject::ReferenceResource;

  // Scene packets of these types carry events: code = type - kFirstEventPacket.
  static constexpr std::uint16_t kFirstEventPacket = 20;
  static constexpr std::uint16_t kLastEventPacket = 276;
  static constexpr std::uint32_t kMaxEventPayload = 64;

  // Hide reasons.
  static constexpr std::uint8_t kHiddenByVisible = 1u << 0;
  static constexpr std::uint8_t kDeactivated = 1u << 1;
  static constexpr std::uint8_t kHiddenByController = 1u << 2;
  static constexpr std::uint8_t kOutsideGroup = 1u << 3;

  // Models an actor answers by index (the character has more than one).
  static constexpr std::int32_t kModelIndexCount = 10;
  // Every part of the model (part masks have 32 bits).
  static constexpr std::uint32_t kAllParts = 0xFFFFFFFFu;

  // Registers with the container (when there is one). World and container
  // may be null for an actor that lives outside a world. The container's
  // parts (the defaults without a container) make the model object.
  TalmereActor(const char* name, std::int32_t kind, TalmereActorContainer* container, std::uint32_t id,
               TalmereWorld* world = nullptr);
  ~TalmereActor() override;
  TalmereActor(const TalmereActor&) = delete;
  TalmereActor& operator=(const TalmereActor&) = delete;

  TalmereWorld* GetWorld() const { return world_; }
  TalmereActorContainer* GetContainer() const { return container_; }

  // Called by the container right after creation; runs OnCreate.
  void Initialize() { OnCreate(); }

  // Hooks, all empty here.
  virtual void OnCreate() {}
  virtual void OnDraw3DBegin() {}
  virtual void OnDraw3D() {}
  virtual void OnDraw3DEnd() {}
  virtual void OnDrawBegin() {}
  virtual void OnDraw() {}
  virtual void OnDrawEnd() {}
  virtual void OnTick(const TickRecord& tick) { (void)tick; }
  // Once a frame with the frame's elapsed engine time (FrameUnitsOf gives
  // it in frame units of 1/30 second).
  virtual void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed) { (void)elapsed; }
  virtual void OnUpdateEnd() {}
  virtual void OnResetPhysics() {}
  virtual void OnModifyJoint() {}
  virtual void OnSpareHook() {}
  virtual void OnEnableChanged(bool enabled, std::int32_t arg) {
    (void)enabled;
    (void)arg;
  }
  virtual void SetPrepared(bool prepared) { (void)prepared; }
  virtual bool IsPrepared() const { return true; }
  // True for a class that reports every change of IsPrepared's answer with
  // its container's NoteLookupChange, so a look-up may keep the answer with
  // what it found; others are asked each time. A class that overrides
  // IsPrepared again must say here whether it still reports.
  virtual bool ReportsReadinessChanges() const { return false; }
  virtual void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
    (void)code;
    (void)payload;
    (void)size;
  }
  virtual void OnParentChanged() {}
  virtual void Show(bool show) { SetVisible(show); }
  // The index of the actor's draw layer (the character actor has its own).
  virtual std::int32_t GetDrawLayer() const { return 0; }
  // Actors that play cuts answer their cut-scene manager.
  virtual IActorCutSceneManager* GetCutSceneManager() { return nullptr; }

  // Joints. Indices with bit 24 name attach points (the model object's
  // rule). A negative joint stands for the actor itself.
  virtual std::int32_t FindJointIndex(const char* name) const { return FindJoint(name); }
  // The joint's index in the model of `modelIndex`, 0 (the root) when the
  // model or the joint is missing.
  virtual std::int32_t FindJointInModel(std::int32_t modelIndex, const char* name) const;
  void GetJointPositionByName(Vector& out, const char* name) const {
    GetJointPosition(out, FindJointIndex(name));
  }
  // joint < 0: the actor's position; else the joint's world translation.
  virtual void GetJointPosition(Vector& out, std::int32_t joint) const;
  // The joint's world matrix; `a` and `b` (the two actors an aimed effect
  // lies between) matter only to the character actor.
  virtual void GetJointMatrix(Matrix& out, std::int32_t joint, TalmereActor* a, TalmereActor* b) const;
  using YORB::Ulka::Engine::Fw::SceneObject::Actor::GetJointMatrix;
  virtual void GetRootMatrix(Matrix& out) const { GetJointWorldMatrix(out, 0); }
  virtual bool IsJointMissing(std::int32_t joint) const {
    (void)joint;
    return false;
  }
  // Index 0 is the actor's model object; the base has no other.
  virtual ModelObject* GetModelOfIndex(std::int32_t modelIndex) const;

  // The model's parts: a value (and a colour) handed to every part of the
  // built model; false without one.
  virtual bool SetModelComponentPartsValue(float value);
  virtual bool SetModelComponentPartsColor(const Vector& color);
  // The model's part component is its physics controller, whose entries are
  // the parts: start enables every entry at once (no fade), stop disables
  // every entry at once, reset stops and starts them again. False without
  // the component.
  virtual bool ResetModelComponent();
  virtual bool StopModelComponentParts();
  virtual bool StartModelComponentParts();

  // Recomputes the world transforms of the chain from `joint` (bit 24, the
  // attach-point bit, cleared) up to its root, root first. Nothing without
  // a skeleton or for a joint outside it; chains stop at kMaxJointChain.
  static constexpr std::int32_t kMaxJointChain = 128;
  static constexpr std::int32_t kAttachPointBit = 0x01000000;
  virtual void UpdateJointChain(std::int32_t joint);

  // The skeleton flags: bits 2 to 5 of the flags word the actor keeps for
  // its model's skeleton (no meaning to the base class). False (nothing
  // kept) without a skeleton.
  virtual bool SetSkeletonFlag2(bool on) { return SetSkeletonFlag(kSkeletonFlag2, on); }
  virtual bool SetSkeletonFlag3(bool on) { return SetSkeletonFlag(kSkeletonFlag3, on); }
  virtual bool SetSkeletonFlag4(bool on) { return SetSkeletonFlag(kSkeletonFlag4, on); }
  virtual bool GetSkeletonFlag4() const { return GetSkeletonFlag(kSkeletonFlag4); }
  virtual bool SetSkeletonFlag5(bool on) { return SetSkeletonFlag(kSkeletonFlag5, on); }
  virtual bool GetSkeletonFlag5() const { return GetSkeletonFlag(kSkeletonFlag5); }
  static constexpr std::uint32_t kSkeletonFlag2 = 1u << 2;
  static constexpr std::uint32_t kSkeletonFlag3 = 1u << 3;
  static constexpr std::uint32_t kSkeletonFlag4 = 1u << 4;
  static constexpr std::uint32_t kSkeletonFlag5 = 1u << 5;
  // Whether the model has a skeleton (an instance with joints).
  bool HasSkeleton() const;

  // Options whose meaning is the subclasses': nothing here.
  virtual bool GetOptionA() const { return false; }
  virtual void SetOptionB(void* value) { (void)value; }
  virtual void* GetOptionB() const { return nullptr; }
  virtual void SetOptionC(std::int32_t value) { (void)value; }
  virtual void SetOptionD(bool on) { (void)on; }

  // Resource look-ups through the reference resource (null, or an empty
  // list, without one). The first look-up searches what the actor holds,
  // the second the scene's resource graph; "Any" tries the first, then the
  // second. `type` kTypeAny matches every type.
  using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
  using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;
  virtual ResourceNode* FindReference(const ResourceUid& id) const;
  virtual ResourceNode* FindReferenceOfType(const ResourceUid& id, std::uint32_t type) const;
  virtual ResourceNode* FindReferenceAny(const ResourceUid& id) const;
  virtual ResourceNode* FindReferenceAnyOfType(const ResourceUid& id, std::uint32_t type) const;
  // Every held node of the type code, held nodes in list order.
  virtual void CollectReferences(std::vector<ResourceNode*>& out, std::uint32_t type) const;

  // Model bindings: the engine's model building, the built model then filed
  // in the actor's draw layer (GetDrawLayer). BindModel shows it at once;
  // the others take whether to. Rebind builds from the nodes the actor
  // holds; the skeleton forms build one model (and skeleton) from the
  // node(s) as given instead of from a resource root. Whether a model was
  // built: the model object's HasModel.
  virtual void BindModel(ResourceNode* source);
  virtual void BindModelWith(ResourceNode* source, bool showAtOnce);
  virtual void RebindModel();
  virtual void BindModelAndSkeleton(ResourceNode* source, bool showAtOnce);
  virtual void RebindModelAndSkeleton();

  // The controllers and parts, made by the container's parts. A second
  // request answers the part made first.
  using YORB::Ulka::Engine::Fw::SceneObject::Actor::CreateCharacterController;
  CharacterController* CreateCharacterController();
  ScheduleController* CreateTalmereScheduleController();
  ReferenceResource* CreateTalmereReferenceResource();
  // The current effect actor of the actor's list, else one the list makes
  // (handed out at once), else the engine actor's own (made on first use).
  VfxActor* CreateEffectActor();
  TalmereActorEffectActors& GetEffectActors() { return *effectActors_; }
  // ITalmereEffectActorSource: the list's current one.
  Vfx::ITalmereVfxActor* GetCurrentEffectActor() override;

  // Listeners: the embedded ones unless a subclass installs its own.
  TalmereActorSchedulerListenerBase* GetSchedulerListener() const { return schedulerListener_; }
  TalmereActorClipListener* GetClipListener() const { return clipListener_; }
  // Cut::Clip::IDirectionActor: the clips reach the clip listener through
  // hooks that name this actor. The map collision switch has no actor
  // state in this program: it does nothing.
  std::uint32_t GetActorId() const override { return GetId(); }
  Cut::Clip::IActorClipListener* GetActorClipListener() override { return &clipHooks_; }
  void SetOptionA(bool on) override { (void)on; }
  // The clip listener's effect actor of this actor.
  Vfx::TalmereVfxActor* GetCutEffectActor() override;
  // The ex-alpha value of the actor's first model (its model object keeps
  // it and hands it to the drawing instance); nothing without a model.
  void SetExAlpha(const Vector& value) override;

  // Sounds. Slot 0 plays without a slot (not followed); slots 1 and up grow
  // on demand and follow the actor. A negative volume only asks for the
  // sound to be loaded and answers whether it is ready.
  bool PlaySound(std::int32_t slot, std::uint32_t soundId, float volume, std::int32_t fadeMs, bool positional,
                 float param);
  void StopAllSounds(std::int32_t fadeMs);
  bool HasSoundSlot(std::int32_t slot) const {
    return slot >= 1 && static_cast<std::size_t>(slot) <= sounds_.size();
  }
  std::size_t GetSoundSlotCount() const { return sounds_.size(); }
  // Slot 0 and slots the actor does not have do nothing (answer false).
  void PauseSoundSlot(std::int32_t slot, bool pause, std::int32_t fadeMs);
  bool StopSoundSlot(std::int32_t slot, std::int32_t fadeMs);
  const Component::Sound::Sound* GetSoundSlot(std::int32_t slot) const;
  // The actor's own player, used instead of the world's; null: the world's.
  void SetSoundPlayer(TalmereActorSoundPlayer* player) { soundPlayer_ = player; }
  TalmereActorSoundPlayer* GetSoundPlayer() const;

  // The engine's moves, then the playing slots follow; ended slots are reset.
  void SetPosition(const Vector& position) override;
  void SetOrientation(const Vector& angles);

  // The four hide reasons. Each calls OnEnableChanged (after showing or
  // hiding the model) only when it changes the enabled state.
  void SetVisible(bool visible);
  void SetActive(bool active);
  void SetVisibleByController(bool visible);
  // Group id 0 is always in.
  void SetGroupMember(bool inGroup, std::int32_t arg);
  bool IsEnabled() const { return hideFlags_ == 0; }
  std::uint8_t GetHideFlags() const { return hideFlags_; }

  // Stores the group id and tests it against the container's current group;
  // recursive: the same for every child.
  void SetGroupId(std::uint32_t groupId, bool recursive);
  std::uint32_t GetGroupId() const { return groupId_; }
  // A new key takes effect at the next sort of the list (after an insertion).
  void SetDrawOrder(float order) { drawOrder_ = order; }
  float GetDrawOrder() const { return drawOrder_; }

  // Moves the actor under `parent` (null: top level). Refused (false,
  // nothing changes) for the actor itself or one of its descendants, which
  // would make the passes recurse for ever.
  bool SetParent(TalmereActor* parent);
  TalmereActor* GetParent() const { return parent_; }
  const TalmereActorContainerMap& GetChildren() const { return children_; }
  bool IsDescendantOf(const TalmereActor* actor) const;

  // To the paired element: a main packet {id, code + 3, payload}. False
  // without a main link, for a payload above kMaxEventPayload, and (for
  // kMayDrop) when the queue is busy; a kMustArrive event that the queue
  // cannot take now is kept for the next tick and answers true.
  bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size,
                 EventDelivery delivery = EventDelivery::kMayDrop);
  // Events kept for the next tick.
  std::size_t GetPendingEventCount() const { return outbox_.size(); }
  // The actor's own link, used instead of the world's (an actor outside a
  // world, or a test); null: the world's.
  void SetEventSink(ActorEventSink* sink) { events_ = sink; }
  ActorEventSink* GetMainLink() const;

  // Leaves the container, the parent and the tables at once; its children
  // follow, first to last. A second call does nothing.
  void Release();
  bool IsReleased() const { return released_; }

  // Pass entry points (the world's passes and a parent's children).
  void RunTick(const TickRecord& tick);
  void RunUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed);
  void RunUpdateEnd();
  void RunDraw3D();
  void RunDraw();
  void RunResetPhysics();
  void RunModifyJoint();
  void RunSpareHook();

  // False until the actor is marked held; the query answers its negation.
  void SetHeld(bool held) { held_ = held; }
  bool IsFree() const { return !held_; }

 protected:
  // A subclass's own listeners (null: the embedded ones again).
  void SetSchedulerListener(TalmereActorSchedulerListenerBase* listener) {
    schedulerListener_ = listener != nullptr ? listener : &ownSchedulerListener_;
  }
  void SetClipListener(TalmereActorClipListener* listener) {
    clipListener_ = listener != nullptr ? listener : &ownClipListener_;
  }
  const TalmereActorParts& GetParts() const { return *parts_; }

 private:
  struct SoundSlot {
    std::unique_ptr<Component::Sound::Sound> sound;
    // Kept while a play may be queued, so that Stop can take it back.
    std::uint32_t id = 0;
  };

  struct PendingEvent {
    std::int32_t code;
    std::uint32_t size;
    std::uint8_t payload[kMaxEventPayload];
  };

  void SetHideFlag(std::uint8_t flag, bool clear, std::int32_t arg);
  bool SetSkeletonFlag(std::uint32_t bit, bool on);
  bool GetSkeletonFlag(std::uint32_t bit) const;
  // Files the built model in the draw layer.
  void FileInDrawLayer(bool built);
  // The children map's only writers, so that hasChildren_ follows it.
  void AdoptChild(TalmereActor* child);
  void DropChild(TalmereActor* child);
  void FlushPendingEvents();
  void FollowWithSounds();
  void CurrentSoundPosition(bool positional, float (&out)[4]) const;

  TalmereActorContainerMap children_;
  std::unique_ptr<TalmereActorEffectActors> effectActors_;
  std::deque<PendingEvent> outbox_;

  const TalmereActorParts* parts_;
  TalmereActorSchedulerListener ownSchedulerListener_{this};
  TalmereActorSchedulerListenerBase* schedulerListener_ = &ownSchedulerListener_;
  TalmereActorClipListener ownClipListener_;
  TalmereActorClipListener* clipListener_ = &ownClipListener_;
  ActorClipHooks clipHooks_{*this};
  std::vector<SoundSlot> sounds_;
  TalmereActorSoundPlayer* soundPlayer_ = nullptr;
  TalmereWorld* world_;
  TalmereActorContainer* container_;
  ActorEventSink* events_ = nullptr;
  std::uint32_t groupId_ = 0;
  float drawOrder_ = 0.0f;
  // What every pass reads, kept together and last, next to the first fields
  // of the actor class (what its hooks use).
  TalmereActor* parent_ = nullptr;
  std::uint8_t hideFlags_ = 0;
  bool hasChildren_ = false;
  bool effectActorsTick_ = false;
  bool hasPendingEvents_ = false;
  bool released_ = false;
  bool held_ = false;
  std::uint32_t skeletonFlags_ = 0;
};

}  // namespace Application::Scene::Actor

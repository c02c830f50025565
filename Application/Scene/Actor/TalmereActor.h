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

#include <cstdint>
#include <deque>
#include <vector>

#include "Application/Scene/Actor/TalmereActorContainerMap.h"
#include "Application/Scene/Actor/TickRecord.h"
#include "src/Fw/SceneObject/Actor.h"

namespace Application::Scene::Actor {

class ActorEventSink;
class TalmereActorContainer;
class TalmereWorld;

// Whether an event may be lost when the main thread's queue is busy.
enum class EventDelivery : std::uint8_t {
  kMayDrop,
  // Kept by the actor and sent again at its next tick until the queue takes
  // it (end reports, start and end of a run).
  kMustArrive,
};

class TalmereActor : public YORB::Ulka::Engine::Fw::SceneObject::Actor {
 public:
  // Scene packets of these types carry events: code = type - kFirstEventPacket.
  static constexpr std::uint16_t kFirstEventPacket = 20;
  static constexpr std::uint16_t kLastEventPacket = 276;
  static constexpr std::uint32_t kMaxEventPayload = 64;

  // Hide reasons.
  static constexpr std::uint8_t kHiddenByVisible = 1u << 0;
  static constexpr std::uint8_t kDeactivated = 1u << 1;
  static constexpr std::uint8_t kHiddenByController = 1u << 2;
  static constexpr std::uint8_t kOutsideGroup = 1u << 3;

  // Registers with the container (when there is one). World and container
  // may be null for an actor that lives outside a world.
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
  // Frame delta in frame units of 1/30 second.
  virtual void Update(float frameUnits) { (void)frameUnits; }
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
  virtual void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) {
    (void)code;
    (void)payload;
    (void)size;
  }
  virtual void OnParentChanged() {}
  virtual void Show(bool show) { SetVisible(show); }
  // The index of the actor's draw layer (the character actor has its own).
  virtual std::int32_t GetDrawLayer() const { return 0; }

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
  TalmereActorContainerMap& GetChildren() { return children_; }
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
  void RunUpdate(float frameUnits);
  void RunUpdateEnd();
  void RunDraw3D();
  void RunDraw();
  void RunResetPhysics();
  void RunModifyJoint();
  void RunSpareHook();

  // False until the actor is marked held; the query answers its negation.
  void SetHeld(bool held) { held_ = held; }
  bool IsFree() const { return !held_; }

 private:
  struct PendingEvent {
    std::int32_t code;
    std::uint32_t size;
    std::uint8_t payload[kMaxEventPayload];
  };

  void SetHideFlag(std::uint8_t flag, bool clear, std::int32_t arg);
  void FlushPendingEvents();

  TalmereWorld* world_;
  TalmereActorContainer* container_;
  TalmereActor* parent_ = nullptr;
  TalmereActorContainerMap children_;
  ActorEventSink* events_ = nullptr;
  std::deque<PendingEvent> outbox_;
  std::uint32_t groupId_ = 0;
  float drawOrder_ = 0.0f;
  std::uint8_t hideFlags_ = 0;
  bool released_ = false;
  bool held_ = false;
};

}  // namespace Application::Scene::Actor

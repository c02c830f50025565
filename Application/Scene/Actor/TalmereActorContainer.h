#pragma once

// Every actor of the scene world: it makes actors by kind through its
// factory, hands out ids from the scene's pool, routes the main thread's
// scene packets to the actors they name, runs the world's passes over the
// top-level actors and deletes released actors at the end of the frame.
//
// Scene packets it handles (others are ignored): 8 current group, 9 release
// every actor, 12 create {u32 kind, optional name of up to 16 bytes}, 13
// release, 14 focus, 15 / 16 activate / deactivate, 17 parent {u32 id},
// 18 draw order {f32}, 19 group id {u32}, 20 to 276 events (code = type -
// 20). Packets 13 to 276 do nothing when no actor has the target id.
//
// The engine's actor registration does nothing here; every look-up goes
// through this container's own tables.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "Application/Scene/Actor/ActorIdPools.h"
#include "Application/Scene/Actor/TalmereActorContainerIdTable.h"
#include "Application/Scene/Actor/TalmereActorContainerMap.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "src/Fw/SceneObject/World.h"

namespace Application::Scene::Actor {

class TalmereActor;
class TalmereActorParts;
class TalmereWorld;
class CutManagerActor;

struct TalmereActorContainerSetup {
  TalmereWorld* world = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld = nullptr;
  // Shared with the main thread's element side; null: the container's own.
  ActorIdPools* idPools = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::IDrawManager* drawManager = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::IModelInstanceCreator* modelCreator = nullptr;
  // What the actors make their model objects and controllers with; null:
  // the defaults. Must outlive the container.
  const TalmereActorParts* actorParts = nullptr;
};

class TalmereActorContainer : public YORB::Ulka::Engine::Fw::SceneObject::ActorContainer {
 public:
  static constexpr std::uint32_t kInitialGroup = 1;
  static constexpr std::size_t kPacketNameSize = 16;
  static constexpr std::size_t kDefaultNameSize = 32;

  // Scene packet types.
  enum PacketType : std::uint16_t {
    kPacketFirst = 7,
    kPacketSetGroup = 8,
    kPacketReleaseAll = 9,
    kPacketCreate = 12,
    kPacketRelease = 13,
    kPacketFocus = 14,
    kPacketActivate = 15,
    kPacketDeactivate = 16,
    kPacketParent = 17,
    kPacketDrawOrder = 18,
    kPacketGroupId = 19,
    kPacketFirstEvent = 20,
    kPacketLastEvent = 276,
    kPacketLast = 277,
  };

  explicit TalmereActorContainer(const TalmereActorContainerSetup& setup = {});
  ~TalmereActorContainer() override;
  TalmereActorContainer(const TalmereActorContainer&) = delete;
  TalmereActorContainer& operator=(const TalmereActorContainer&) = delete;

  // The engine's container interface.
  YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateActor(const char* name, std::int32_t kind) override;
  // Releases the actor (deleted at the end of the frame).
  void DestroyActor(YORB::Ulka::Engine::Fw::SceneObject::Actor* actor) override;
  // The index-th allocated id of pool 2, with GetActorCount counting the same
  // pool so that the pair agrees.
  YORB::Ulka::Engine::Fw::SceneObject::Actor* GetActor(std::int32_t index) override;
  std::int32_t GetActorCount() override;
  YORB::Ulka::Engine::Fw::SceneObject::Actor* FindActor(const char* name) override;
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetWorld() override { return engineWorld_; }
  void AddActor(YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {}
  void RemoveActor(YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {}

  TalmereWorld* GetTalmereWorld() const { return world_; }
  const TalmereActorParts& GetActorParts() const { return *parts_; }
  TalmereActorFactory& GetFactory() { return factory_; }
  const TalmereActorFactory& GetFactory() const { return factory_; }
  ActorIdPools& GetIdPools() { return *pools_; }
  TalmereActorContainerMap& GetActorMap() { return actors_; }
  const TalmereActorContainerMap& GetActorMap() const { return actors_; }

  // Called by the actor's constructor and release.
  void RegisterActor(TalmereActor* actor);
  void UnregisterActor(TalmereActor* actor);
  // Called by the actor's destructor: an actor deleted without Release
  // leaves the tables, and one deleted before the end of the frame leaves
  // the deletion list.
  void ForgetDeletedActor(TalmereActor* actor);

  // Null name: "<kind>-<id>". Id kAllocateId: one from pool 2 (kAllocateId
  // stays when the pool is full). Null when nothing could be made; an id
  // taken here goes back to its pool then.
  TalmereActor* CreateActorWithId(std::int32_t kind, std::uint32_t id, const char* name);
  // The same with an id from pool 2, the actor made by `creator` in place of
  // the factory's creator of `kind` (for a class that shares its kind number
  // with another, as the layout characters' model actors share 11 with the
  // common-resource actor). Nothing is recorded in the factory's tables.
  TalmereActor* CreateActorThrough(std::int32_t kind, const char* name,
                                   const TalmereActorFactory::Creator& creator);
  void ReleaseActor(TalmereActor* actor);
  void OnScenePacket(std::uint16_t type, std::uint32_t id, const void* payload, std::uint16_t size);

  void SetCurrentGroup(std::uint32_t groupId);
  std::uint32_t GetCurrentGroup() const { return currentGroup_; }
  void ReleaseAllTopLevel() { actors_.ReleaseAllTopLevel(); }
  TalmereActor* FindActor(std::uint32_t id) const { return actors_.FindActor(id); }
  TalmereActor* FindActorByName(const char* name) const { return actors_.FindActorByName(name); }
  TalmereActor* FindCharacter(std::uint32_t id) const { return factory_.FindCharacter(id); }
  // The actor made by packet 12 for the id (else a character of the id).
  TalmereActor* FindPacketTarget(std::uint32_t id) const {
    if (TalmereActor* actor = created_.Find(id)) return actor;
    return factory_.FindCharacter(id);
  }
  TalmereActor* GetFocusActor() const { return focus_; }
  // Changes whenever an actor comes or goes, the focus actor or a system
  // actor is replaced, or an actor reports a change of what it names (the
  // camera's followed character): what a look-up of the camera, the focus
  // or a character found stays valid while it is unchanged. The word lives
  // as long as the container, so a frequent caller may keep its address.
  const std::uint64_t& GetLookupGeneration() const { return factory_.GetGeneration(); }
  void NoteLookupChange() { factory_.NoteChange(); }
  std::int32_t GetScenePoolCount() const;

  // Passes over the top-level actors.
  void Tick(std::int32_t ticks, bool flag);
  void RunTick(const TickRecord& tick) { actors_.RunTick(tick, true); }
  void RunUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed) { actors_.RunUpdate(elapsed, true); }
  void RunUpdateEnd() { actors_.RunUpdateEnd(true); }
  void RunDraw3D() { actors_.RunDraw3D(true); }
  void RunDraw() { actors_.RunDraw(true); }
  void RunResetPhysics() { actors_.RunResetPhysics(true); }
  void RunModifyJoint() { actors_.RunModifyJoint(true); }
  // Deletes the actors released since the last call.
  void FlushReleasedActors();
  std::size_t GetPendingDeletionCount() const { return pending_.size(); }

  // The cut scheduler's view of the cut manager (its proxies and release
  // queue); not owned, null while there is none.
  // The actor made for kind 13, unless one was set (a cut manager that lives
  // outside the container, as tests have).
  CutManagerActor* GetCutManagerActor() const;
  void SetCutManagerActor(CutManagerActor* actor) { cutManager_ = actor; }

 private:
  TalmereWorld* world_;
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* engineWorld_;
  const TalmereActorParts* parts_;
  std::unique_ptr<ActorIdPools> ownPools_;
  ActorIdPools* pools_;
  TalmereActorFactory factory_;
  TalmereActorContainerMap::PendingList pending_;
  TalmereActorContainerMap actors_{&pending_};
  // Looked up for every packet: hashed.
  TalmereActorContainerIdTable created_;
  // Ids of pool 2 this container took; they go back when their actor goes.
  std::set<std::uint32_t> allocated_;
  // The actors that registered with this container (the ones it deletes).
  std::set<const TalmereActor*> registered_;
  TalmereActor* focus_ = nullptr;
  std::uint32_t currentGroup_ = kInitialGroup;
  CutManagerActor* cutManager_ = nullptr;
};

}  // namespace Application::Scene::Actor

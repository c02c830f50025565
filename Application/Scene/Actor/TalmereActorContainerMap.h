#pragma once

// Actors by id and in pass order: the container's map of all its actors and
// each actor's map of its children. Not owning: actors are deleted by the
// container at the end of the frame in which they were released.
//
// The list may change while a pass walks it (an actor released, or one made,
// by a hook): a removed entry is blanked and the list compacted once the last
// pass over it has ended, and an added actor is appended and visited by the
// pass under way. The draw passes resort the list first, stably by draw order,
// and only when an actor was added since the last sort.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Application/Scene/Actor/TickRecord.h"

namespace Application::Scene::Actor {

class TalmereActor;

class TalmereActorContainerMap {
 public:
  using PendingList = std::vector<TalmereActor*>;

  // `pending` receives actors removed with deferDelete; null: none kept.
  explicit TalmereActorContainerMap(PendingList* pending = nullptr) : pending_(pending) {}
  virtual ~TalmereActorContainerMap() = default;
  TalmereActorContainerMap(const TalmereActorContainerMap&) = delete;
  TalmereActorContainerMap& operator=(const TalmereActorContainerMap&) = delete;

  // Appends the actor (the id map keeps the first actor of an id, so actors
  // sharing the unallocated id are all listed); marks the list changed. An
  // actor already listed, or null, is ignored.
  void AddActor(TalmereActor* actor);
  // Takes the actor out of the list and, when the id maps to it, out of the
  // id map; with deferDelete it goes to the pending list. Nothing for an
  // actor not listed.
  void Remove(TalmereActor* actor, bool deferDelete);
  // Strict forms for tables that hold an id once: Add is false (nothing
  // changes) for null or an id present; Remove(id) false for an id absent.
  bool Add(TalmereActor* actor);
  bool Remove(std::uint32_t id);
  // Deletes every actor of the pending list (through its virtual
  // destructor), in rounds: actors a destructor releases go in the next
  // round. Nothing without a pending list.
  void FlushPendingDeletions();

  // Null when no actor has the id.
  TalmereActor* FindActor(std::uint32_t id) const;
  // The first actor in list order whose name is exactly the text; null for
  // none or a null text.
  TalmereActor* FindActorByName(const char* name) const;
  // The n-th actor in list order, null when n is not below the count.
  TalmereActor* GetNth(std::size_t n) const;
  TalmereActor* GetActor(std::size_t index) const { return GetNth(index); }
  std::size_t GetCount() const { return count_; }
  bool Contains(const TalmereActor* actor) const;
  bool IsChanged() const { return changed_; }
  // No entry at all (not even one blanked during a pass).
  bool IsEmpty() const { return list_.empty(); }
  // A listed actor got or lost its parent: the top-level passes look again.
  void MarkTopLevelChanged() { topLevelStale_ = true; }
  // Every listed actor in order (a copy, so callers may release while walking).
  std::vector<TalmereActor*> Snapshot() const;

  // Stable sort by draw order, only when changed; not while a pass walks it.
  void Resort();

  // Passes. With topLevelOnly the actors that have a parent are skipped
  // (they are reached through their parents).
  void RunTick(const TickRecord& tick, bool topLevelOnly);
  void RunUpdate(YORB::Ulka::Engine::Common::FrameTicks elapsed, bool topLevelOnly);
  void RunUpdateEnd(bool topLevelOnly);
  void RunDraw3D(bool topLevelOnly);
  void RunDraw(bool topLevelOnly);
  void RunResetPhysics(bool topLevelOnly);
  void RunModifyJoint(bool topLevelOnly);
  void RunSpareHook(bool topLevelOnly);

  // SetGroupMember(group id == groupId, arg) on each actor in order.
  void SetGroupMemberForAll(std::uint32_t groupId, std::int32_t arg);
  // SetGroupId(groupId, true) on each actor.
  void SetGroupIdForAll(std::uint32_t groupId);
  // Release on every actor without a parent, in list order.
  void ReleaseAllTopLevel();
  // Release on the first actor until the list is empty.
  void ReleaseAll();

 private:
  template <typename Hook>
  void Walk(bool topLevelOnly, Hook&& hook);
  template <typename Hook>
  void WalkFrom(std::size_t first, bool topLevelOnly, Hook& hook);
  void Compact();
  void RebuildTopLevel();

  // The list first: a pass over an actor's children reads it before
  // anything else.
  std::vector<TalmereActor*> list_;
  std::map<std::uint32_t, TalmereActor*> ids_;
  PendingList* pending_;
  std::size_t count_ = 0;
  std::int32_t walking_ = 0;
  bool holes_ = false;
  bool changed_ = false;
  // Where the top-level actors stand in the list, so that the world's passes
  // do not look at every child; valid while nothing was added, removed,
  // moved or reparented since it was built.
  std::vector<std::size_t> topLevel_;
  bool topLevelStale_ = true;
};

}  // namespace Application::Scene::Actor

#pragma once

// Routes the lifecycle of character, player and director controls, their
// scripts' work requests and received work data to each control's work
// synchroniser; and the job that carries one received update until every
// sync writer it touched has its value, then commits them and tells the
// script.

#include <cstdint>
#include <map>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"
#include "yorb/Misc/RecyclingPool.h"

namespace Application::Lua::Script::Client::WorkSync {

using Component::Lua::GameEngine::WorkUpdateRequest;

// One control's work synchroniser (the actor work sync): how it collects
// its writers, encodes requests and decodes received data is its own.
class ActorWorkSyncInterface {
 public:
  enum class State : std::uint8_t { kCreated = 0, kWaitingForInitialWork = 1, kIdle = 2 };
  virtual ~ActorWorkSyncInterface() = default;
  virtual State GetState() const = 0;
  virtual bool HasSyncedWork() const = 0;
  // Marks the sync started: idle without synced work, else it switches the
  // control off, asks the server for the initial work ("" / "_init") and
  // waits for it.
  virtual void Start(Component::Lua::GameEngine::LuaGameEngine engine) = 0;
  virtual void Request(Component::Lua::GameEngine::LuaGameEngine engine,
                       const WorkUpdateRequest& request) = 0;
  virtual void Receive(Component::Lua::GameEngine::LuaGameEngine engine,
                       std::span<const std::uint8_t> data) = 0;
};

// Makes a control's synchroniser (mode 0 ordinary controls, 1 the player)
// and hands it to the engine, which owns it.
class ActorWorkSyncMaker {
 public:
  virtual ~ActorWorkSyncMaker() = default;
  virtual ActorWorkSyncInterface* Make(Component::Lua::GameEngine::LuaGameEngine engine,
                                       Component::Lua::GameEngine::IndividualIndex index,
                                       std::uint8_t mode) = 0;
};

class ActorWorkSyncRegistry {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;

  explicit ActorWorkSyncRegistry(ActorWorkSyncMaker* maker) : maker_(maker) {}

  // Indexes with both top bits set (0xC0000000 and above) have no sync.
  static bool HasSync(IndividualIndex index) { return (index & 0xC0000000u) != 0xC0000000u; }

  void Create(Engine engine, IndividualIndex index);
  void CreateForPlayer(Engine engine, IndividualIndex index);
  void Remove(IndividualIndex index);
  void Start(Engine engine, IndividualIndex index);
  bool IsIdle(IndividualIndex index) const;
  void Request(Engine engine, IndividualIndex index, const WorkUpdateRequest& request);
  // Dropped while the sync is not started.
  void Receive(Engine engine, IndividualIndex index, std::span<const std::uint8_t> data);
  // "_onUpdateWork"(nil, "_init") when the control has synced work.
  void NotifyInitialWork(Engine engine, IndividualIndex index);

  ActorWorkSyncInterface* Find(IndividualIndex index) const;

 private:
  void Add(Engine engine, IndividualIndex index, std::uint8_t mode);

  ActorWorkSyncMaker* maker_;
  std::map<IndividualIndex, ActorWorkSyncInterface*> syncs_;
};

// One received update of a control's work.
class WorkUpdateJob final : public Client::WorkUpdateJob {
 public:
  using Writer = Component::Lua::GameEngine::SyncWriterInterface;
  static constexpr std::size_t kPlayerWriterRoom = 768;
  static constexpr std::size_t kWriterRoom = 160;

  WorkUpdateJob(Component::Lua::GameEngine::IndividualIndex control, std::uint8_t mode);
  // A job made by a synchroniser's pool goes back to it when spent.
  static void operator delete(WorkUpdateJob* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<WorkUpdateJob>::Dispose(self);
  }
  // The pool's: made anew for another update. The writer room stays, and
  // the names keep their text until the next request, so that a notice for
  // the same variable copies nothing.
  void Reuse(Component::Lua::GameEngine::IndividualIndex control, std::uint8_t mode) {
    control_ = control;
    if (mode != mode_) {
      mode_ = mode;
      writers_.reserve(mode_ != 0 ? kPlayerWriterRoom : kWriterRoom);
    }
    progress_ = 0;
    hasRequest_ = false;
    notify_ = false;
  }
  void Recycle() { writers_.clear(); }

  // A writer already in the job is not added again.
  void AddWriter(Writer* writer);
  // Writers distinct from each other and not null: only the job's earlier
  // writers are searched for them.
  void AddDistinctWriters(std::span<Writer* const> writers);
  // Stores the request and whether the script is told ("_onUpdateWork") or
  // the control switched back on; a request with indexes hands them to the
  // first writer.
  void SetRequest(const WorkUpdateRequest& request, bool notify);
  void SetRequest(WorkUpdateRequest&& request, bool notify);
  // The same from the request's parts (read in place from a message).
  void SetRequest(std::string_view scope, std::string_view name, std::uint16_t valueA, std::uint16_t valueB,
                  bool hasValues, bool notify);
  // Done once the control is gone, or every writer had its value and the
  // writers were committed and the script told.
  bool Process(Component::Lua::GameEngine::LuaGameEngine engine) override;

  std::size_t GetWriterCount() const { return writers_.size(); }
  std::size_t GetProgress() const { return progress_; }

 private:
  friend class Yorb::Misc::RecyclingPool<WorkUpdateJob>;
  // Arms the request just stored.
  void Start(bool notify);

  Yorb::Misc::RecyclingPool<WorkUpdateJob>::Link recycling_;
  Component::Lua::GameEngine::IndividualIndex control_;
  std::vector<Writer*> writers_;
  std::size_t progress_ = 0;
  WorkUpdateRequest request_;
  // A job without its notice's request waits (as one with empty names).
  bool hasRequest_ = false;
  bool notify_ = false;
  std::uint8_t mode_;
};

// The script client's per-frame pass over its work-update queue: at most 32
// jobs in order, stopping at the first that is not done.
inline constexpr std::size_t kWorkUpdateJobsPerFrame = 32;
void ProcessWorkUpdateQueue(Component::Lua::GameEngine::LuaGameEngine engine, WorkUpdateQueue& queue);

}  // namespace Application::Lua::Script::Client::WorkSync

#pragma once

// One script actor's server-owned work: the sync writers the engine reports
// for the actor, the server's work data stream applied to them, the
// updaters that tell the actor's script once a notice's values are
// complete, and the initial request that holds the actor's script back
// until the server has sent its values.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Group/SyncWriterTable.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

namespace Application::Lua::Script::Client::ActorWork {

using Component::Lua::GameEngine::IndividualIndex;
using Component::Lua::GameEngine::WorkUpdateRequest;
using Bytes = std::span<const std::uint8_t>;

// The 32-byte request field of the actor work request message.
inline constexpr std::size_t kRequestFieldSize = 32;

// Sends one request's wire form for the actor (zone message 303); false
// when it was not sent.
using ActorWorkRequestSender = std::function<bool(IndividualIndex actor, Bytes wire)>;

// The request wire form, the initial request and the continuation key are
// the group work synchronisation's.
using Group::ContinuationKey;
using Group::InitialRequest;

class ActorWorkSync final : public WorkSync::ActorWorkSyncInterface,
                            public Component::Lua::GameEngine::SyncWriterSetListenerInterface,
                            public Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface {
 public:
  static constexpr std::size_t kLargeAppliedRoom = 1536;
  static constexpr std::size_t kAppliedRoom = 320;
  static constexpr std::size_t kRecordRoom = 32;

  // `pending` is the client's queue of updaters that wait for their values.
  ActorWorkSync(IndividualIndex actor, bool large, ActorWorkRequestSender sender, WorkUpdateQueue* pending);
  ~ActorWorkSync() override;

  // Writers.
  void AddWriter(std::unique_ptr<Component::Lua::GameEngine::SyncWriterInterface> writer,
                 const std::uint8_t* key) override;
  bool GetMode() const override { return large_; }
  // Whether the byte before `size` is 1, 2 or 3; none before the start.
  bool IsFirstChunk(const std::uint8_t* data, std::uint16_t size) const override;
  bool IsMiddleChunk(const std::uint8_t* data, std::uint16_t size) const override;
  bool IsLastChunk(const std::uint8_t* data, std::uint16_t size) const override;

  // The registry's view.
  State GetState() const override { return static_cast<State>(state_); }
  bool HasSyncedWork() const override { return !writers_.Empty(); }
  // Marks it updated; with writers the actor is held inactive and the
  // initial values are asked for.
  void Start(Component::Lua::GameEngine::LuaGameEngine engine) override;
  void Request(Component::Lua::GameEngine::LuaGameEngine engine, const WorkUpdateRequest& request) override;
  void Receive(Component::Lua::GameEngine::LuaGameEngine engine, Bytes data) override;

  void MarkUpdated();
  // A request too long for the message's field is not sent (false).
  bool SendRequest(const WorkUpdateRequest& request);
  void RequestInitial();
  void ApplyData(Component::Lua::GameEngine::LuaGameEngine engine, Bytes data);

  std::size_t GetWaitingCount() const { return waiting_.size(); }
  bool IsUpdated() const { return updated_; }

 private:
  // Spent updaters kept for the next notices.
  static constexpr std::size_t kKeptJobs = 8;

  struct Record {
    // Points into the data being applied.
    Group::RequestView request;
    std::size_t applied = 0;
    bool notify = false;
    bool notifyScript = false;
  };
  using Writer = Component::Lua::GameEngine::SyncWriterInterface;

  bool SendWire(const std::vector<std::uint8_t>& wire);
  void Walk(Component::Lua::GameEngine::LuaGameEngine engine, Bytes data, std::vector<Writer*>& applied,
            std::vector<Record>& records);
  void HandleRecord(Component::Lua::GameEngine::LuaGameEngine engine, const Record& record,
                    std::span<Writer* const> writers);

  IndividualIndex actor_;
  bool large_;
  ActorWorkRequestSender sender_;
  WorkUpdateQueue* pending_;
  Group::SyncWriterTable writers_;
  // Before the waiting updaters: they go back to it when cleared.
  Yorb::Misc::RecyclingPool<WorkSync::WorkUpdateJob> jobs_{kKeptJobs};
  std::map<WorkUpdateRequest, std::unique_ptr<WorkSync::WorkUpdateJob>, Group::RequestOrder> waiting_;
  std::int32_t state_ = 0;
  bool updated_ = false;
  // Kept across messages so that their room is reserved once (data applied
  // while a message is walked uses lists of its own).
  std::vector<Writer*> applied_;
  std::vector<Record> records_;
  bool walking_ = false;
};

}  // namespace Application::Lua::Script::Client::ActorWork

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupTypes.h"
#include "Application/Lua/Script/Client/Group/PacketRequests.h"
#include "Application/Lua/Script/Client/Group/SyncWriterTable.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"
#include "yorb/Misc/RecyclingPool.h"

namespace Application::Lua::Script::Client::Group {

class GroupManagerInterface;
class WorkSyncUpdater;

using WorkUpdateRequest = Component::Lua::GameEngine::WorkUpdateRequest;
using SyncWriter = Component::Lua::GameEngine::SyncWriterInterface;

// A request read in place from its wire form: the names point into the
// message (up to a zero byte), so walking a stream copies no text.
struct RequestView {
  std::string_view scope;
  std::string_view name;
  std::uint16_t valueA = 0;
  std::uint16_t valueB = 0;
  bool hasValues = false;
};

// The request's names up to their first zero byte, as they compare.
RequestView ViewOf(const WorkUpdateRequest& request);
// Fills `out` in place (its names keep their room).
void AssignRequest(const RequestView& view, WorkUpdateRequest& out);

// The request's fields as one comparable key.
bool RequestLess(const WorkUpdateRequest& a, const WorkUpdateRequest& b);
bool RequestEqual(const WorkUpdateRequest& a, const WorkUpdateRequest& b);
int CompareRequests(const RequestView& a, const RequestView& b);
// Orders requests and their views alike (a map keyed by requests is
// searched with a view).
struct RequestOrder {
  using is_transparent = void;
  bool operator()(const WorkUpdateRequest& a, const WorkUpdateRequest& b) const { return RequestLess(a, b); }
  bool operator()(const WorkUpdateRequest& a, const RequestView& b) const {
    return CompareRequests(ViewOf(a), b) < 0;
  }
  bool operator()(const RequestView& a, const WorkUpdateRequest& b) const {
    return CompareRequests(a, ViewOf(b)) < 0;
  }
};
WorkUpdateRequest InitialRequest();
WorkUpdateRequest ContinuationKey();
// The continuation key's name (its scope is empty).
inline constexpr std::string_view kContinuationName = "__continue";
bool IsInitialRequest(const WorkUpdateRequest& request);
bool IsInitialRequest(const RequestView& request);
// The wire form: 0x09 and the two indices when it has them, then
// scope "/" name; no terminator.
std::vector<std::uint8_t> WireForm(const WorkUpdateRequest& request);
std::vector<std::uint8_t> WireForm(const RequestView& request);
// False for a form cut short. The view points into `bytes`.
bool ParseWireForm(std::span<const std::uint8_t> bytes, RequestView& out);
bool ParseWireForm(std::span<const std::uint8_t> bytes, WorkUpdateRequest& out);

// The updater waiting for a record's request, else the one waiting under the
// continuation key, taken out of `waiting` (null for none). `Key` is a
// request or its view.
template <class WaitingMap, class Key>
typename WaitingMap::mapped_type TakeWaiting(WaitingMap& waiting, const Key& request) {
  if (waiting.empty()) return nullptr;
  auto it = waiting.find(request);
  if (it == waiting.end()) it = waiting.find(ContinuationKey());
  if (it == waiting.end()) return nullptr;
  typename WaitingMap::mapped_type taken = std::move(it->second);
  waiting.erase(it);
  return taken;
}

// Told by an updater that it is going away.
class SyncWriterOwnerInterface {
 public:
  virtual ~SyncWriterOwnerInterface() = default;
  virtual void ReleaseUpdater(WorkSyncUpdater* updater) = 0;
};

// The sync writers of one group and the stream of values and change
// notices the server sends for them (message 378).
class WorkSync final : public Component::Lua::GameEngine::SyncWriterSetListenerInterface,
                       public Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface,
                       public SyncWriterOwnerInterface {
 public:
  enum State : std::int32_t { kNew = 0, kInitialSent = 1, kReady = 2 };
  // The most bytes a work message's stream can hold.
  static constexpr std::size_t kMaxStream = 255;
  static constexpr std::uint8_t kLastValueTag = 0x5F;
  static constexpr std::uint8_t kFirstEchoTag = 0x60;
  static constexpr std::uint8_t kFirstNoticeTag = 0x82;
  static constexpr std::uint8_t kFirstLateEchoTag = 0xA4;
  static constexpr std::size_t kKeyBytes = 4;
  // The request field of the upstream work message.
  static constexpr std::size_t kRequestField = 32;

  WorkSync() = default;
  ~WorkSync() override;
  // Synchronisers made by the group manager's pool go back to it.
  static void operator delete(WorkSync* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<WorkSync>::Dispose(self);
  }
  // The pool's: as if made anew (the lists keep their room); and what the
  // destructor lets go of (live updaters detached, waiting ones and the
  // writers deleted).
  void Reuse() {}
  void Recycle();

  // SyncWriterSetListenerInterface.
  void AddWriter(std::unique_ptr<SyncWriter> writer, const std::uint8_t* key) override;
  bool GetMode() const override { return false; }
  // SyncWriterLargeDataCheckerInterface: the marker byte before `size`.
  bool IsFirstChunk(const std::uint8_t* data, std::uint16_t size) const override {
    return Marker(data, size, 1);
  }
  bool IsMiddleChunk(const std::uint8_t* data, std::uint16_t size) const override {
    return Marker(data, size, 2);
  }
  bool IsLastChunk(const std::uint8_t* data, std::uint16_t size) const override {
    return Marker(data, size, 3);
  }
  // SyncWriterOwnerInterface.
  void ReleaseUpdater(WorkSyncUpdater* updater) override;

  State GetState() const { return state_; }
  void SetReady() { state_ = kReady; }
  void MarkUpdated();
  bool HasWriters() const { return !writers_.Empty(); }
  std::size_t WriterCount() const { return writers_.Size(); }
  std::size_t WaitingCount() const { return waiting_.size(); }
  std::size_t LiveCount() const { return live_.size(); }
  bool RequestInitial(GroupManagerInterface& manager, GroupId id);
  // Refuses (false, nothing sent) a form longer than the request field.
  bool SendRequest(GroupManagerInterface& manager, GroupId id, const WorkUpdateRequest& request);
  void ApplyData(GroupManagerInterface& manager, GroupId id, std::span<const std::uint8_t> bytes);

 private:
  friend class Yorb::Misc::RecyclingPool<WorkSync>;
  // Spent updaters kept for the next notices.
  static constexpr std::size_t kKeptUpdaters = 8;

  struct Record {
    // Points into the message being applied.
    RequestView request;
    std::size_t applied = 0;
    bool notify = false;
  };
  static bool Marker(const std::uint8_t* data, std::uint16_t size, std::uint8_t value);
  void Walk(GroupManagerInterface& manager, GroupId id, std::span<const std::uint8_t> bytes,
            std::vector<SyncWriter*>& applied, std::vector<Record>& records);
  void HandleRecord(GroupManagerInterface& manager, GroupId id, const Record& record,
                    std::span<SyncWriter* const> writers);

  using RequestMap = std::map<WorkUpdateRequest, std::unique_ptr<WorkSyncUpdater>, RequestOrder>;
  Yorb::Misc::RecyclingPool<WorkSync>::Link recycling_;
  SyncWriterTable writers_;
  // Before the waiting updaters: they go back to it when cleared.
  Yorb::Misc::RecyclingPool<WorkSyncUpdater> updaters_{kKeptUpdaters};
  RequestMap waiting_;
  std::vector<WorkSyncUpdater*> live_;
  // The stream's writers and records, kept across messages (a stream
  // applied while one is walked uses lists of its own).
  std::vector<SyncWriter*> applied_;
  std::vector<Record> records_;
  bool walking_ = false;
  std::vector<std::uint8_t> lastData_;
  bool hasLastData_ = false;
  State state_ = kNew;
  bool updated_ = false;
};

// The values of one change notice, applied in message order once every
// writer holds a whole value.
class WorkSyncUpdater final : public PacketRequestBase {
 public:
  static constexpr std::size_t kReservedWriters = 40;

  WorkSyncUpdater(GroupId id, SyncWriterOwnerInterface* owner);
  ~WorkSyncUpdater() override;
  // Spent updaters go back to the synchroniser's pool, if any.
  static void operator delete(WorkSyncUpdater* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<WorkSyncUpdater>::Dispose(self);
  }
  // The pool's: made anew for another notice; let go of the owner.
  void Reuse(GroupId id, SyncWriterOwnerInterface* owner);
  void Recycle();

  // Writers distinct from each other; those already held are not added again.
  void AddWriters(std::span<SyncWriter* const> writers);
  void SetRequest(WorkUpdateRequest&& request,
                  const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker);
  void SetRequest(const RequestView& request,
                  const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker);
  // The group's synchroniser is gone: apply nothing.
  void Detach();
  const WorkUpdateRequest& GetRequest() const { return request_; }
  std::size_t WriterCount() const { return writers_.size(); }

  bool IsReady(GroupManagerInterface& manager) override;
  bool Apply(GroupManagerInterface& manager) override;

 private:
  friend class Yorb::Misc::RecyclingPool<WorkSyncUpdater>;
  // Arms the request just stored.
  void StartRequest(const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker);

  Yorb::Misc::RecyclingPool<WorkSyncUpdater>::Link recycling_;
  std::vector<SyncWriter*> writers_;
  std::size_t progress_ = 0;
  SyncWriterOwnerInterface* owner_;
  WorkUpdateRequest request_;
  // An updater without its notice's request waits (as one with empty names).
  bool hasRequest_ = false;
  bool done_ = false;
};

}  // namespace Application::Lua::Script::Client::Group

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupTypes.h"
#include "Application/Lua/Script/Client/Group/PacketRequests.h"
#include "Application/Lua/Script/Client/Group/SyncWriterTable.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"

namespace Application::Lua::Script::Client::Group {

class GroupManagerInterface;
class WorkSyncUpdater;

using WorkUpdateRequest = Component::Lua::GameEngine::WorkUpdateRequest;
using SyncWriter = Component::Lua::GameEngine::SyncWriterInterface;

// The request's fields as one comparable key.
bool RequestLess(const WorkUpdateRequest& a, const WorkUpdateRequest& b);
bool RequestEqual(const WorkUpdateRequest& a, const WorkUpdateRequest& b);
WorkUpdateRequest InitialRequest();
WorkUpdateRequest ContinuationKey();
bool IsInitialRequest(const WorkUpdateRequest& request);
// The wire form: 0x09 and the two indices when it has them, then
// scope "/" name; no terminator.
std::vector<std::uint8_t> WireForm(const WorkUpdateRequest& request);
// False for a form cut short.
bool ParseWireForm(std::span<const std::uint8_t> bytes, WorkUpdateRequest& out);

// The updater waiting for a record's request, else the one waiting under the
// continuation key, taken out of `waiting` (null for none).
template <class WaitingMap>
typename WaitingMap::mapped_type TakeWaiting(WaitingMap& waiting, const WorkUpdateRequest& request) {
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
  struct Record {
    WorkUpdateRequest request;
    std::size_t applied = 0;
    bool notify = false;
  };
  static bool Marker(const std::uint8_t* data, std::uint16_t size, std::uint8_t value);
  // Takes the record's request when it is a notice.
  void HandleRecord(GroupManagerInterface& manager, GroupId id, Record& record,
                    std::span<SyncWriter* const> writers);

  using RequestMap = std::map<WorkUpdateRequest, std::unique_ptr<WorkSyncUpdater>, decltype(&RequestLess)>;
  SyncWriterTable writers_;
  RequestMap waiting_{&RequestLess};
  std::vector<WorkSyncUpdater*> live_;
  // The stream's writers and records, kept across messages.
  std::vector<SyncWriter*> applied_;
  std::vector<Record> records_;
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

  // Writers distinct from each other; those already held are not added again.
  void AddWriters(std::span<SyncWriter* const> writers);
  void SetRequest(WorkUpdateRequest&& request,
                  const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker);
  // The group's synchroniser is gone: apply nothing.
  void Detach();
  const WorkUpdateRequest& GetRequest() const { return request_; }
  std::size_t WriterCount() const { return writers_.size(); }

  bool IsReady(GroupManagerInterface& manager) override;
  bool Apply(GroupManagerInterface& manager) override;

 private:
  std::vector<SyncWriter*> writers_;
  std::size_t progress_ = 0;
  SyncWriterOwnerInterface* owner_;
  WorkUpdateRequest request_;
  bool done_ = false;
};

}  // namespace Application::Lua::Script::Client::Group

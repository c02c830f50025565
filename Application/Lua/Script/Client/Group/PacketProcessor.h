#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupMessages.h"
#include "Application/Lua/Script/Client/Group/PacketRequests.h"
#include "Component/source/Lua/ExecuteScriptListener.h"

namespace Application::Lua::Script::Client::Group {

class GroupManagerInterface;

// Turns the group messages into requests kept in server order, waits until
// each is ready (members, names, class script) and hands the results to
// the group manager. A join and the matching leave of another group become
// one step; a later request for the same group and type supersedes.
class PacketProcessor final : public Component::Lua::GameEngine::ExecuteScriptListenerInterface {
 public:
  using RequestPtr = std::unique_ptr<PacketRequestBase>;
  using Pair = std::pair<RequestPtr, RequestPtr>;
  // Pending requests beyond which a front request stops waiting for one of
  // its own type.
  static constexpr std::size_t kLookAhead = 32;

  explicit PacketProcessor(GroupManagerInterface& manager) : manager_(manager) {}
  ~PacketProcessor() override;

  // One message by opcode (323, 378, 380-391, 395); false when the payload
  // was refused or the opcode is not a group message.
  bool OnMessage(std::uint16_t opcode, std::span<const std::uint8_t> payload);
  bool OnGroupHeader(std::span<const std::uint8_t> payload);
  bool OnMemberListBegin(std::span<const std::uint8_t> payload);
  bool OnMemberListEnd(std::span<const std::uint8_t> payload);
  bool OnNamedMembers(std::uint16_t opcode, std::span<const std::uint8_t> payload);
  bool OnShortMembers(std::uint16_t opcode, std::span<const std::uint8_t> payload);
  bool OnProperty(std::span<const std::uint8_t> payload);
  bool OnMemberInfo(std::span<const std::uint8_t> payload);
  bool OnBreakup(std::span<const std::uint8_t> payload);
  bool OnWorkData(std::span<const std::uint8_t> payload);

  void Update(IndividualIndex localPlayer);
  void QueueBreakup(GroupId id);
  void QueueBreakups(std::vector<GroupId> ids, IndividualIndex localPlayer);
  void DropOpenLists();
  void QueueRequest(RequestPtr request);
  void OnActorDeleted(IndividualIndex index);
  void OnActorRemoved(IndividualIndex index);
  Entry* FindReadyEntry(GroupId id);
  bool HasMemberCount(GroupId id, std::int32_t count);
  void Shutdown();

  std::size_t PendingCount() const { return pending_.size(); }
  std::size_t ReadyCount() const { return ready_.size(); }
  bool HasOpenList() const { return !open_.empty(); }
  bool IsWaiting() const { return waiting_; }

  // ExecuteScriptListenerInterface: a failed load counts as done.
  void Execute(const Yorb::Misc::Utf8String& path) override;
  void OnLoadFailed(const Yorb::Misc::Utf8String& path) override { OnExecuted(path); }
  void OnExecuted(const Yorb::Misc::Utf8String& path);

 private:
  using OpenListEntry = std::pair<ListKey, EntryBuilderBase*>;
  using OpenLists = std::vector<OpenListEntry>;
  OpenLists::iterator FindOpen(const ListKey& key);
  void Open(const ListKey& key, EntryBuilderBase* request);
  EntryBuilderBase* OpenList(const ListKey& key);
  // False for a refused payload or a list that is not open.
  bool AddMembers(std::uint16_t opcode, std::span<const std::uint8_t> payload);
  void ProcessPending(IndividualIndex localPlayer);
  void StartApply();
  void ApplyFront();
  RequestPtr TakePending(std::size_t position);
  bool ContainsLocal(GroupId id, IndividualIndex localPlayer);

  // Spent requests of the kinds every group brings, and spent entries, kept
  // for the next ones.
  static constexpr std::size_t kKeptRequests = 8;

  GroupManagerInterface& manager_;
  // Before the queues: requests still queued go back to them.
  Yorb::Misc::RecyclingPool<Entry> entries_{kKeptRequests};
  Yorb::Misc::RecyclingPool<EntryBuilder> builders_{kKeptRequests};
  Yorb::Misc::RecyclingPool<BreakupBuilder> breakups_{kKeptRequests};
  Yorb::Misc::RecyclingPool<PropertyUpdater> properties_{kKeptRequests};
  std::deque<RequestPtr> pending_;
  std::deque<Pair> ready_;
  // Lists still arriving (one at a time, mostly): searched in place.
  OpenLists open_;
  // Class scripts the engine reported executed: not asked for again.
  std::vector<Yorb::Misc::Utf8String> executed_;
  Yorb::Misc::Utf8String scriptPath1_;
  Yorb::Misc::Utf8String scriptPath2_;
  bool loaded1_ = true;
  bool loaded2_ = true;
  bool waiting_ = false;
  bool shutDown_ = false;
};

}  // namespace Application::Lua::Script::Client::Group

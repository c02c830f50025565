#pragma once

// The script client's table of the groups the server describes: entries by
// 64-bit id (ascending, compared unsigned; every search takes the first
// match in that order), their lookups for actors, the server's group sets,
// the routing of group packets and the registry's life cycle.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/BehaviorLog/LogCategoryTable.h"
#include "Application/Lua/Script/Client/Groups/GroupHandle.h"
#include "Application/Lua/Script/Client/Groups/GroupParts.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"

namespace Application::Lua::Script::Client::Groups {

class GroupRegistry : public BehaviorLog::LogGroupMembership, public Name::GroupNameSource {
 public:
  GroupRegistry(Engine engine, GroupRegistryHost& host, std::unique_ptr<GroupKindTable> kinds,
                std::unique_ptr<GroupPacketProcessor> processor);
  GroupRegistry(const GroupRegistry&) = delete;
  GroupRegistry& operator=(const GroupRegistry&) = delete;
  ~GroupRegistry() override;

  // Lookups.
  GroupEntry* FindEntry(GroupId id) const;
  GroupHandle GetHandle(GroupId id) const;
  // The entry the handle was made for; null when it was replaced or deleted.
  GroupEntry* Resolve(const GroupHandle& handle) const;
  // Resolves and the entry is complete.
  bool IsValid(const GroupHandle& handle) const;
  GroupHandle FindGroupOfKind(IndividualIndex actor, std::uint32_t kind) const;
  GroupHandle FindGroupByName(IndividualIndex actor, const Name::DisplayNameRecord& name) const;
  GroupHandle FindGroupOfKindByName(IndividualIndex actor, std::uint32_t kind,
                                    const Name::DisplayNameRecord& name) const;
  void ListGroups(IndividualIndex actor, std::vector<GroupHandle>& out) const;
  void ListGroupsOfKind(IndividualIndex actor, std::uint32_t kind, std::vector<GroupHandle>& out) const;
  const GroupKindRecord* GetKindRecord(std::uint32_t kind) const { return kinds_->Find(kind); }
  std::string GetKindScriptPath(std::uint32_t kind) const;
  std::string GetKindClassName(std::uint32_t kind) const;
  static std::string ClassNameOfPath(const std::string& path);

  bool IsInFirstGroup(IndividualIndex actor) const override;
  bool IsInLinkedGroup(IndividualIndex actor) const override;
  void GetFirstGroupMembers(std::vector<IndividualIndex>& out) const;
  std::uint16_t GetPlayerGroupKindValue(std::int32_t value) const;
  bool IsMember(GroupId id, IndividualIndex actor) const;
  bool CanRead(GroupId id, bool forced) const;
  // The text adapter's group name: the display text of a complete group.
  bool FindCompleteGroupName(std::uint64_t groupId, Yorb::Misc::Utf8String& name) override;

  // Receiving and applying.
  void ReceiveGroupPacket(IndividualIndex actor, const GroupPacket& packet);
  void QueueUpdater(std::unique_ptr<GroupUpdater> updater) { processor_->QueueUpdater(std::move(updater)); }
  void ApplyPropertyUpdate(GroupUpdater& updater);
  void ApplyMemberInfoUpdate(GroupUpdater& updater);
  void ApplyOnlineStatusUpdate(GroupUpdater& updater);
  // The server's statement of the player's groups: two slots and ids to
  // remove. A repeated id's new entry takes over from the old one.
  void ApplyGroupSet(GroupId id1, std::unique_ptr<GroupEntry> entry1, GroupId id2,
                     std::unique_ptr<GroupEntry> entry2, const std::vector<GroupId>& removals);
  // Id 0 deletes the new entry; null erases. Answers the previous entry.
  std::unique_ptr<GroupEntry> ReplaceEntry(GroupId id, std::unique_ptr<GroupEntry> entry);
  void AttachSharedWork(GroupId id, GroupEntry& entry);

  // Notices; indexes with both top bits set are ignored.
  void OnActorBound(IndividualIndex actor);
  void OnActorElementRemoved(IndividualIndex actor);
  void MarkPendingPlayerGroup();
  bool HasPendingPlayerGroupProcessor() const { return pending_ != nullptr; }
  void RequestGroupData();

  void Update();
  void Shutdown();

  IndividualIndex GetPlayerIndex() const { return player_; }
  std::size_t CountEntries() const { return entries_.size(); }
  // Every entry in id order.
  void ForEachEntry(const std::function<void(GroupId, GroupEntry&)>& visit) const;

 private:
  struct Stored {
    std::unique_ptr<GroupEntry> entry;
    std::uint64_t generation;
  };
  using Entries = std::map<GroupId, Stored>;
  // Spare nodes are kept for the next ids, so that a group set replacing
  // one group by another allocates nothing.
  static constexpr std::size_t kKeptNodes = 8;

  bool PlayerKnown() const { return player_ != Component::Lua::GameEngine::kInvalidIndividualIndex; }
  void Insert(GroupId id, std::unique_ptr<GroupEntry> entry);
  void Erase(Entries::iterator it);
  // Null (with `forced` the answer) for no entry.
  bool CanReadEntry(GroupEntry* entry, bool forced) const;
  GroupEntry* FirstPlayerGroup() const;
  bool IsMemberOf(GroupEntry* entry, IndividualIndex actor) const;
  template <class Match>
  GroupHandle FindFirst(IndividualIndex actor, Match match) const;
  template <class Match>
  void ListAll(IndividualIndex actor, std::vector<GroupHandle>& out, Match match) const;

  Engine engine_;
  GroupRegistryHost& host_;
  std::unique_ptr<GroupKindTable> kinds_;
  std::unique_ptr<GroupPacketProcessor> processor_;
  std::unique_ptr<PendingPlayerGroupProcessor> pending_;
  Entries entries_;
  std::vector<Entries::node_type> spareNodes_;
  std::uint64_t nextGeneration_ = 1;
  IndividualIndex player_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  bool pendingCreated_ = false;
};

}  // namespace Application::Lua::Script::Client::Groups

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Group/Entry.h"
#include "Application/Lua/Script/Client/Group/GroupKindTable.h"
#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"
#include "Application/Lua/Script/Client/Group/PacketProcessor.h"

namespace Application::Lua::Script::Client::Group {

// The owner of all groups: the entries by id, the kind table and the packet
// processor, with the apply operations the requests end in. It stands in
// for the client's group registry, which offers the same operations.
class GroupTable final : public GroupManagerInterface {
 public:
  GroupTable(GroupHost& host, GroupKindSheet* sheet) : host_(host), kinds_(sheet), processor_(*this) {}
  GroupTable(const GroupTable&) = delete;
  GroupTable& operator=(const GroupTable&) = delete;
  ~GroupTable() override;

  // Every client update: the kind table's step, then the processor's.
  void Update();
  void OnActorCreated(IndividualIndex index);
  void OnActorDeleted(IndividualIndex index);
  void OnActorRemoved(IndividualIndex index);
  // A world change: open member lists are dropped and abandoned groups are
  // queued for breakup.
  void Reset();
  void Shutdown();

  PacketProcessor& Processor() { return processor_; }
  GroupKindTable& Kinds() { return kinds_; }
  std::size_t EntryCount() const { return entries_.size(); }
  const std::map<GroupId, std::unique_ptr<Entry>>& Entries() const { return entries_; }

  // GroupManagerInterface.
  GroupHost& Host() override { return host_; }
  Entry* FindEntry(GroupId id) override;
  const GroupKindInfo* GetKindInfo(std::uint32_t kind) const override { return kinds_.Get(kind); }
  void ApplyPair(GroupId first, std::unique_ptr<Entry> firstEntry, GroupId second,
                 std::unique_ptr<Entry> secondEntry, const std::vector<GroupId>& removed) override;
  void ApplyOnlineStatus(const OnlineStatusUpdater& updater) override;
  void ApplyMemberInfo(const MemberInfoUpdater& updater) override;
  void ApplyProperty(const PropertyUpdater& updater) override;
  bool IsPartnerVisible(GroupId partner, bool leaving) override;
  bool EntryContainsMember(GroupId id, IndividualIndex index) override;
  void QueueBreakup(GroupId id) override { processor_.QueueBreakup(id); }
  void QueueRequest(std::unique_ptr<PacketRequestBase> request) override {
    processor_.QueueRequest(std::move(request));
  }

 private:
  std::unique_ptr<Entry> Replace(GroupId id, std::unique_ptr<Entry> entry);
  void Place(GroupId id, Entry* now, std::unique_ptr<Entry> old);
  bool IsVisibleToPlayer(const Entry& entry, bool countAsMember) const;

  GroupHost& host_;
  GroupKindTable kinds_;
  PacketProcessor processor_;
  std::map<GroupId, std::unique_ptr<Entry>> entries_;
};

}  // namespace Application::Lua::Script::Client::Group

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Group/Entry.h"
#include "Application/Lua/Script/Client/Group/GroupKindTable.h"
#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"
#include "Application/Lua/Script/Client/Group/PacketProcessor.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"
#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"
#include "yorb/Misc/RecyclingPool.h"

namespace Application::Lua::Script::Client::Group {

class GroupManager;

// A group entry as the client's group registry holds it: the registry's
// operations carried out on the entry with the group id it was stored
// under.
class RegisteredEntry final : public Groups::GroupEntry {
 public:
  RegisteredEntry(GroupManager& manager, GroupId id, std::unique_ptr<Entry> entry)
      : manager_(&manager), id_(id), entry_(std::move(entry)) {}
  // Wrappers made by the manager's pool go back to it.
  static void operator delete(RegisteredEntry* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<RegisteredEntry>::Dispose(self);
  }
  void Reuse(GroupManager& manager, GroupId id, std::unique_ptr<Entry> entry) {
    manager_ = &manager;
    id_ = id;
    entry_ = std::move(entry);
  }
  // In the destructor's order: the attached work before the entry.
  void Recycle() {
    attached_.reset();
    entry_.reset();
  }

  Entry& Get() const { return *entry_; }

  std::uint32_t GetKind() const override { return entry_->GetKind(); }
  bool IsComplete() override { return entry_->IsComplete(); }
  std::size_t CountMembers() const override { return entry_->MemberCount(); }
  IndividualIndex GetMemberIndex(Groups::Engine engine, std::size_t position) override;
  bool IsClientMember(Groups::Engine engine, IndividualIndex index) const override;
  bool HasMember(IndividualIndex index) const override { return entry_->ContainsMember(index); }
  std::optional<std::size_t> FindMemberPosition(IndividualIndex index) const override;
  bool MatchesName(const Name::DisplayNameRecord& name) const override { return entry_->MatchesName(name); }
  const Name::DisplayNameRecord& GetDisplayName() const override { return entry_->GetName(); }
  std::optional<std::size_t> FindValue(std::int32_t value) const override;
  std::int32_t GetValue(std::size_t position) const override;
  Groups::GroupId GetLinkedGroupId() const override { return entry_->GetProperty(); }
  Groups::GroupId GetOccupancyGroupId() const override { return entry_->GetProperty(); }
  std::int32_t GetMemberLocation(std::size_t position) const override;
  bool IsMemberInWorld(std::size_t position) const override;
  Name::DisplayNameRecord GetMemberDisplayName(Groups::Engine engine, std::size_t position) const override;
  bool IsExcludedFromRequest() const override { return false; }
  bool UpdateWork(const Component::Lua::GameEngine::WorkUpdateRequest& request) override;
  void TakeOver(Groups::GroupEntry& old) override;
  void Attach(std::unique_ptr<Groups::GroupSharedWork> work) override;
  void OnRemoved() override;
  void OnActorBound(IndividualIndex index) override;
  void OnActorElementRemoved(IndividualIndex index) override;

 private:
  friend class Yorb::Misc::RecyclingPool<RegisteredEntry>;
  Yorb::Misc::RecyclingPool<RegisteredEntry>::Link recycling_;
  GroupManager* manager_;
  GroupId id_;
  std::unique_ptr<Entry> entry_;
  // What the registry attached, emptied into the control; kept because the
  // registry marks it active after the attachment.
  std::unique_ptr<Groups::GroupSharedWork> attached_;
};

// The group code's manager: the client's group registry holding the
// entries, the kind table and the packet processor, with the host the
// entries call. Every operation of the group code that the registry has is
// the registry's; the rest (the world change reset) is built here.
class GroupManager final : public GroupManagerInterface, public Groups::GroupRegistryHost {
 public:
  GroupManager(GroupHost& host, GroupKindSheet* sheet, Groups::Engine engine = {});
  GroupManager(const GroupManager&) = delete;
  GroupManager& operator=(const GroupManager&) = delete;
  ~GroupManager() override;

  Groups::GroupRegistry& Registry() { return *registry_; }
  PacketProcessor& Processor() { return *processor_; }
  GroupKindTable& Kinds() { return *kinds_; }

  // One message; false when the payload was refused or the opcode is not a
  // group message.
  bool ReceiveGroupPacket(std::uint16_t opcode, IndividualIndex actor, std::span<const std::uint8_t> body);
  void Update() { registry_->Update(); }
  // A world change: open member lists are dropped and abandoned groups are
  // queued for breakup.
  void Reset();
  void Shutdown() { registry_->Shutdown(); }
  std::size_t CountEntries() const { return registry_->CountEntries(); }
  void ForEachEntry(const std::function<void(GroupId, const Entry&)>& visit) const;

  // GroupManagerInterface.
  GroupHost& Host() override { return host_; }
  std::unique_ptr<WorkSync> MakeWorkSync() override { return workSyncs_.Make(); }
  Entry* FindEntry(GroupId id) override;
  const GroupKindInfo* GetKindInfo(std::uint32_t kind) const override { return kinds_->Get(kind); }
  void ApplyGroupSet(GroupId first, std::unique_ptr<Entry> firstEntry, GroupId second,
                     std::unique_ptr<Entry> secondEntry, const std::vector<GroupId>& removed) override;
  void ApplyOnlineStatusUpdate(const OnlineStatusUpdater& updater) override;
  void ApplyMemberInfoUpdate(const MemberInfoUpdater& updater) override;
  void ApplyPropertyUpdate(const PropertyUpdater& updater) override;
  bool CanRead(GroupId id, bool forced) override { return registry_->CanRead(id, forced); }
  bool IsMember(GroupId id, IndividualIndex index) override { return registry_->IsMember(id, index); }
  void QueueBreakup(GroupId id) override { processor_->QueueBreakup(id); }
  void QueueRequest(std::unique_ptr<PacketRequestBase> request) override {
    processor_->QueueRequest(std::move(request));
  }

  // Groups::GroupRegistryHost: the local player as the group host knows it.
  bool IsPlayerElement(IndividualIndex index) const override;
  bool HasPlayerControl() const override;
  IndividualIndex GetInitializedPlayerIndex() const override;
  std::unique_ptr<Groups::PendingPlayerGroupProcessor> CreatePendingPlayerGroupProcessor() override;
  std::unique_ptr<Groups::GroupSharedWork> CreateSharedWork(Groups::GroupId id) override;

 private:
  GroupHost& host_;
  // Owned by the registry, which lives as long as the manager.
  GroupKindTable* kinds_ = nullptr;
  PacketProcessor* processor_ = nullptr;
  bool* lastAccepted_ = nullptr;
  // Before the registry: the wrappers and synchronisers it still holds go
  // back to them.
  static constexpr std::size_t kKeptWrappers = 8;
  Yorb::Misc::RecyclingPool<RegisteredEntry> wrappers_{kKeptWrappers};
  Yorb::Misc::RecyclingPool<WorkSync> workSyncs_{kKeptWrappers};
  std::unique_ptr<Groups::GroupRegistry> registry_;
};

}  // namespace Application::Lua::Script::Client::Group

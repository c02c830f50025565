#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "Application/Lua/Script/Client/Group/GroupHost.h"
#include "Application/Lua/Script/Client/Group/GroupMessages.h"
#include "Application/Lua/Script/Client/Group/GroupTypes.h"
#include "Application/Lua/Script/Client/Group/SharedWork.h"
#include "Component/source/Lua/Work/Memory/WorkUpdateRequest.h"
#include "yorb/Misc/RecyclingPool.h"

namespace Application::Lua::Script::Client::Group {

class GroupManagerInterface;
class MemberInfoUpdater;
class OnlineStatusUpdater;
class PropertyUpdater;
class WorkSync;

// One member of a group as this client sees it.
struct MemberSlot {
  enum Kind : std::uint8_t { kChara = 0, kDirector = 1, kPending = 2, kAbsent = 3, kEmpty = 255 };

  // Provided, so that a slot made in place per member (`emplace_back()`) is
  // not zero-filled whole before its members are set.
  MemberSlot() {}

  Kind kind = kEmpty;
  std::uint32_t value = 0;
  IndividualIndex index = kInvalidIndex;
  // Pending and absent members.
  DisplayNameRecord name;
  // Absent members: whether the member is online, and whether the server's
  // list made the slot (0 when the client made the member absent).
  std::uint8_t online = 0;
  std::uint8_t listed = 0;

  bool IsPresent() const { return kind != kAbsent; }
};

// The client's copy of one server group: its kind, name, property, keys and
// members, the names still asked for, and once initialised the group's
// script control with its work synchronisation.
class Entry {
 public:
  using WorkUpdateRequest = Component::Lua::GameEngine::WorkUpdateRequest;

  // Told the group's or an absent member's name; dropped when the entry
  // went away first.
  class EntryDisplayNameListener final : public GroupHost::NameListener {
   public:
    EntryDisplayNameListener(Entry& entry, int slot) : entry_(&entry), slot_(slot) {}
    ~EntryDisplayNameListener() override;
    void OnGetName(const DisplayNameRecord& record) override;
    void Disarm() { entry_ = nullptr; }

   private:
    Entry* entry_;
    int slot_;
  };

  static constexpr int kGroupNameSlot = -1;

  Entry(std::uint32_t kind, const DisplayNameRecord& name, std::uint64_t property,
        const std::array<std::uint32_t, 4>& keys, std::uint16_t expectedCount);
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry();
  // Entries made by the packet processor's pool go back to it.
  static void operator delete(Entry* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<Entry>::Dispose(self);
  }
  // The pool's: as if made anew with these (the member room stays); and
  // what the destructor lets go of.
  void Reuse(std::uint32_t kind, const DisplayNameRecord& name, std::uint64_t property,
             const std::array<std::uint32_t, 4>& keys, std::uint16_t expectedCount);
  void Recycle();

  std::uint32_t GetKind() const { return kind_; }
  const DisplayNameRecord& GetName() const { return name_; }
  std::uint64_t GetProperty() const { return property_; }
  const std::array<std::uint32_t, 4>& GetKeys() const { return keys_; }
  std::uint16_t GetExpectedCount() const { return expected_; }
  bool IsComplete() const { return complete_; }
  const std::vector<MemberSlot>& Members() const { return members_; }
  std::size_t PendingNameCount() const { return pendingNames_.size(); }
  WorkSync* GetWorkSync() const { return workSync_.get(); }
  bool IsWorkReady() const;

  void RequestName(GroupManagerInterface& manager);
  void AddMember(GroupManagerInterface& manager, IndividualIndex index, const MemberName& name,
                 std::uint32_t value, std::uint8_t online);
  bool IsReady(GroupManagerInterface& manager);
  bool ContainsMember(IndividualIndex index) const;
  bool HasPresentMember() const;
  IndividualIndex MemberIndexAt(GroupManagerInterface& manager, std::size_t n) const;
  DisplayNameRecord MemberNameAt(GroupManagerInterface& manager, std::size_t n) const;
  bool IsMemberWithControl(GroupManagerInterface& manager, IndividualIndex index) const;
  IndividualIndex IndexAt(std::size_t n) const;
  bool HasControlAt(GroupManagerInterface& manager, std::size_t n) const;
  int KeyPosition(std::uint32_t key) const;
  std::size_t MemberCount() const { return members_.size(); }
  MemberWork* GetMemberWork(std::size_t n);
  const MemberWork* FindMemberWork(IndividualIndex index) const;
  bool MatchesName(const DisplayNameRecord& record) const;

  void Initialize(GroupManagerInterface& manager, GroupId id, std::unique_ptr<SharedWork> shared);
  void Finalize(GroupManagerInterface& manager, GroupId id);
  void TakeOver(GroupManagerInterface& manager, GroupId id, Entry& old);

  void OnActorGone(GroupManagerInterface& manager, IndividualIndex index, GroupId id, bool notify);
  void OnActorAppeared(GroupManagerInterface& manager, IndividualIndex index, GroupId id);

  void ApplyOnlineStatus(GroupManagerInterface& manager, GroupId id, const OnlineStatusUpdater& updater);
  void ApplyMemberInfo(GroupManagerInterface& manager, GroupId id, const MemberInfoUpdater& updater);
  void ApplyProperty(GroupManagerInterface& manager, GroupId id, const PropertyUpdater& updater);
  void ApplyWorkUpdate(GroupManagerInterface& manager, GroupId id, const WorkUpdateRequest& request);
  void ApplyWorkData(GroupManagerInterface& manager, GroupId id, std::span<const std::uint8_t> bytes);
  bool SendWorkRequest(GroupManagerInterface& manager, GroupId id, const WorkUpdateRequest& request);

 private:
  friend class Yorb::Misc::RecyclingPool<Entry>;

  void RegisterNameListener(GroupManagerInterface& manager, int slot, std::int32_t nameId);
  void OnNameReceived(int slot, const DisplayNameRecord& record);
  void ForgetListener(int slot, EntryDisplayNameListener* listener);
  void NotifyMemberChanged(GroupManagerInterface& manager, GroupId id, int position);
  bool PassesVisibility(GroupManagerInterface& manager) const;
  // The control of a chara or director slot when it exists and is the
  // local player's or ready; the name text of an absent slot; else nothing.
  bool MemberArgument(GroupManagerInterface& manager, const MemberSlot& slot, CallArgument& out) const;
  bool IsUsable(GroupManagerInterface& manager, IndividualIndex index,
                const GroupHost::ControlInfo& info) const;
  void MakeAbsent(GroupManagerInterface& manager, std::size_t position, const DisplayNameRecord& name,
                  std::uint8_t online);

  Yorb::Misc::RecyclingPool<Entry>::Link recycling_;
  std::uint32_t kind_;
  DisplayNameRecord name_;
  std::uint64_t property_;
  std::array<std::uint32_t, 4> keys_;
  std::vector<MemberSlot> members_;
  std::map<int, EntryDisplayNameListener*> pendingNames_;
  std::unique_ptr<WorkSync> workSync_;
  bool controlCreated_ = false;
  std::unordered_map<IndividualIndex, MemberWork> memberWork_;
  std::uint16_t expected_;
  bool complete_ = false;
};

}  // namespace Application::Lua::Script::Client::Group

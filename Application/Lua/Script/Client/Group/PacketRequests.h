#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "Application/Lua/Script/Client/Group/Entry.h"
#include "Application/Lua/Script/Client/Group/GroupTypes.h"
#include "yorb/Misc/RecyclingPool.h"

namespace Application::Lua::Script::Client::Group {

class GroupManagerInterface;

// One group message turned into a request: queued in server order and
// applied once it reports itself ready.
class PacketRequestBase {
 public:
  PacketRequestBase(std::uint32_t type, GroupId id) : type_(type), id_(id) {}
  PacketRequestBase(const PacketRequestBase&) = delete;
  PacketRequestBase& operator=(const PacketRequestBase&) = delete;
  virtual ~PacketRequestBase() = default;

  std::uint32_t GetType() const { return type_; }
  GroupId GetGroupId() const { return id_; }
  std::vector<GroupId>& FurtherGroups() { return further_; }

  virtual std::uint32_t GetKind() const { return 0; }
  virtual GroupId GetPartnerId() const { return 0; }
  virtual void ClearPartnerId() {}
  virtual bool IsJoin() const { return true; }
  virtual bool IsLeave() const { return false; }
  virtual void OnActorDeleted(GroupManagerInterface&, IndividualIndex) {}
  virtual void OnActorRemoved(GroupManagerInterface&, IndividualIndex) {}
  virtual bool IsReady(GroupManagerInterface& manager) = 0;
  virtual std::int32_t GetExpectedCount() const { return -1; }
  virtual bool ContainsMember(IndividualIndex) const { return false; }
  virtual bool HasPresentMember() const { return false; }
  // True when applied (the processor then deletes the request).
  virtual bool Apply(GroupManagerInterface&) { return false; }
  // Builders only: the member list's steps.
  virtual bool IsBuilder() const { return false; }

 protected:
  // A request kept for reuse takes on another message's type and group.
  void Rebind(std::uint32_t type, GroupId id) {
    type_ = type;
    id_ = id;
    further_.clear();
  }

 private:
  std::uint32_t type_;
  GroupId id_;
  std::vector<GroupId> further_;
};

// A request that carries a member list and yields (or removes) an entry.
class EntryBuilderBase : public PacketRequestBase {
 public:
  EntryBuilderBase(std::uint32_t type, GroupId id, GroupId partner, bool join)
      : PacketRequestBase(type, id), partner_(partner), join_(join) {}

  GroupId GetPartnerId() const override { return partner_; }
  void ClearPartnerId() override { partner_ = 0; }
  bool IsJoin() const override { return join_; }
  bool IsLeave() const override { return !join_; }
  bool IsBuilder() const override { return true; }

  virtual Entry* GetEntry() = 0;
  // Hands the entry over (null for none); the request is spent afterwards.
  virtual std::unique_ptr<Entry> ReleaseEntry() = 0;
  virtual void BeginMembers(std::int32_t) {}
  virtual void AddMember(GroupManagerInterface&, IndividualIndex, const MemberName&, std::uint32_t,
                         std::uint8_t) {}
  virtual void EndMembers() {}
  virtual bool IsMemberListComplete() const { return true; }

 protected:
  void Rebind(std::uint32_t type, GroupId id, GroupId partner, bool join) {
    PacketRequestBase::Rebind(type, id);
    partner_ = partner;
    join_ = join;
  }

 private:
  GroupId partner_;
  bool join_;
};

class EntryBuilder final : public EntryBuilderBase {
 public:
  EntryBuilder(std::uint32_t type, GroupId id, GroupId partner, bool join, std::unique_ptr<Entry> entry)
      : EntryBuilderBase(type, id, partner, join),
        expected_(entry->GetExpectedCount()),
        entry_(std::move(entry)) {}
  // Kept by the processor's pool between headers.
  static void operator delete(EntryBuilder* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<EntryBuilder>::Dispose(self);
  }
  void Reuse(std::uint32_t type, GroupId id, GroupId partner, bool join, std::unique_ptr<Entry> entry) {
    Rebind(type, id, partner, join);
    expected_ = entry->GetExpectedCount();
    entry_ = std::move(entry);
    listEnded_ = false;
  }
  void Recycle() { entry_.reset(); }

  void RequestName(GroupManagerInterface& manager) { entry_->RequestName(manager); }
  std::uint32_t GetKind() const override { return entry_ ? entry_->GetKind() : 0; }
  void OnActorDeleted(GroupManagerInterface& manager, IndividualIndex index) override;
  void OnActorRemoved(GroupManagerInterface& manager, IndividualIndex index) override;
  bool IsReady(GroupManagerInterface& manager) override;
  std::int32_t GetExpectedCount() const override { return expected_; }
  bool ContainsMember(IndividualIndex index) const override;
  bool HasPresentMember() const override;
  Entry* GetEntry() override { return entry_.get(); }
  std::unique_ptr<Entry> ReleaseEntry() override { return std::move(entry_); }
  void AddMember(GroupManagerInterface& manager, IndividualIndex index, const MemberName& name,
                 std::uint32_t value, std::uint8_t online) override;
  void EndMembers() override { listEnded_ = true; }
  bool IsMemberListComplete() const override { return listEnded_; }

 private:
  friend class Yorb::Misc::RecyclingPool<EntryBuilder>;
  Yorb::Misc::RecyclingPool<EntryBuilder>::Link recycling_;
  std::uint16_t expected_;
  std::unique_ptr<Entry> entry_;
  bool listEnded_ = false;
};

class BreakupBuilder final : public EntryBuilderBase {
 public:
  BreakupBuilder(std::uint32_t type, GroupId id, GroupId partner, bool join)
      : EntryBuilderBase(type, id, partner, join) {}
  // Kept by the processor's pool between breakups.
  static void operator delete(BreakupBuilder* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<BreakupBuilder>::Dispose(self);
  }
  void Reuse(std::uint32_t type, GroupId id, GroupId partner, bool join) { Rebind(type, id, partner, join); }
  void Recycle() {}
  bool IsReady(GroupManagerInterface&) override { return true; }
  Entry* GetEntry() override { return nullptr; }
  std::unique_ptr<Entry> ReleaseEntry() override { return nullptr; }

 private:
  friend class Yorb::Misc::RecyclingPool<BreakupBuilder>;
  Yorb::Misc::RecyclingPool<BreakupBuilder>::Link recycling_;
};

class OnlineStatusUpdater final : public EntryBuilderBase {
 public:
  static constexpr std::uint32_t kType = 14;
  struct Pair {
    IndividualIndex index;
    std::uint8_t online;
  };

  explicit OnlineStatusUpdater(GroupId id) : EntryBuilderBase(kType, id, 0, true) {}
  const std::vector<Pair>& Pairs() const { return pairs_; }
  bool IsReady(GroupManagerInterface&) override { return IsMemberListComplete(); }
  bool Apply(GroupManagerInterface& manager) override;
  Entry* GetEntry() override { return nullptr; }
  std::unique_ptr<Entry> ReleaseEntry() override { return nullptr; }
  void BeginMembers(std::int32_t count) override;
  void AddMember(GroupManagerInterface&, IndividualIndex index, const MemberName&, std::uint32_t,
                 std::uint8_t online) override {
    pairs_.push_back({index, online});
  }
  bool IsMemberListComplete() const override;

 private:
  std::vector<Pair> pairs_;
  std::int32_t expected_ = -2;
};

// The shared part of the two updaters whose name may have to be fetched.
class NamedUpdater : public PacketRequestBase {
 public:
  NamedUpdater(GroupId id, const DisplayNameRecord& name) : PacketRequestBase(0, id), name_(name) {}
  ~NamedUpdater() override;
  void RequestName(GroupManagerInterface& manager);
  bool IsReady(GroupManagerInterface&) override { return done_; }
  const DisplayNameRecord& GetName() const { return name_; }

 protected:
  // For reuse: another message's group and name, no name asked for yet.
  void Rebind(GroupId id, const DisplayNameRecord& name);
  // Lets go of a name still asked for.
  void Disarm();

 private:
  class Listener;
  DisplayNameRecord name_;
  Listener* listener_ = nullptr;
  bool done_ = false;
};

class PropertyUpdater final : public NamedUpdater {
 public:
  PropertyUpdater(GroupId id, const DisplayNameRecord& name, std::uint64_t property)
      : NamedUpdater(id, name), property_(property) {}
  // Kept by the processor's pool between property messages.
  static void operator delete(PropertyUpdater* self, std::destroying_delete_t) {
    Yorb::Misc::RecyclingPool<PropertyUpdater>::Dispose(self);
  }
  void Reuse(GroupId id, const DisplayNameRecord& name, std::uint64_t property) {
    Rebind(id, name);
    property_ = property;
  }
  void Recycle() { Disarm(); }
  std::uint64_t GetProperty() const { return property_; }
  bool Apply(GroupManagerInterface& manager) override;

 private:
  friend class Yorb::Misc::RecyclingPool<PropertyUpdater>;
  Yorb::Misc::RecyclingPool<PropertyUpdater>::Link recycling_;
  std::uint64_t property_;
};

class MemberInfoUpdater final : public NamedUpdater {
 public:
  MemberInfoUpdater(GroupId id, IndividualIndex member, const DisplayNameRecord& name, std::uint32_t value)
      : NamedUpdater(id, name), member_(member), value_(value) {}
  IndividualIndex GetMemberIndex() const { return member_; }
  std::uint32_t GetMemberValue() const { return value_; }
  bool Apply(GroupManagerInterface& manager) override;

 private:
  IndividualIndex member_;
  std::uint32_t value_;
};

}  // namespace Application::Lua::Script::Client::Group

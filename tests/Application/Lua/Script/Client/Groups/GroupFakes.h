#pragma once

// Doubles of the group machinery the registry holds: entries whose members
// all count as client members once complete, a kind table, a packet
// processor and a host that note what they are told.

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"

namespace Application::Lua::Script::Client::Groups::group_fakes {

constexpr IndividualIndex kPlayer = 0x20000001u;
constexpr IndividualIndex kFriend = 0x20000002u;
constexpr IndividualIndex kAlly = 0x20000003u;
constexpr IndividualIndex kNone = Component::Lua::GameEngine::kInvalidIndividualIndex;

using Log = std::vector<std::string>;

// A group whose members are all client members once it is complete; it
// notes what the registry tells it.
class Entry : public GroupEntry {
 public:
  Entry(Log* log, std::string name, std::uint32_t kind, std::vector<IndividualIndex> members)
      : log_(log), name_(std::move(name)), kind_(kind), members_(std::move(members)) {}
  ~Entry() override { log_->push_back("delete " + name_); }
  const std::string& Name() const { return name_; }
  std::uint32_t GetKind() const override { return kind_; }
  bool IsComplete() override { return complete; }
  std::size_t CountMembers() const override { return members_.size(); }
  IndividualIndex GetMemberIndex(Engine, std::size_t position) override {
    return complete && position < members_.size() ? members_[position] : kNone;
  }
  bool IsClientMember(Engine, IndividualIndex index) const override { return HasMember(index); }
  bool HasMember(IndividualIndex index) const override {
    return std::find(members_.begin(), members_.end(), index) != members_.end();
  }
  std::optional<std::size_t> FindMemberPosition(IndividualIndex index) const override {
    const auto it = std::find(members_.begin(), members_.end(), index);
    return it == members_.end() ? std::nullopt : std::optional<std::size_t>(it - members_.begin());
  }
  bool MatchesName(const Name::DisplayNameRecord& name) const override {
    return std::string(name.name.GetBuffer(), name.name.GetByteLength()) == name_;
  }
  const Name::DisplayNameRecord& GetDisplayName() const override { return displayName_; }
  std::optional<std::size_t> FindValue(std::int32_t value) const override {
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? std::nullopt : std::optional<std::size_t>(it - values.begin());
  }
  std::int32_t GetValue(std::size_t position) const override {
    return position < values.size() ? values[position] : 0;
  }
  bool UpdateWork(const Component::Lua::GameEngine::WorkUpdateRequest& request) override {
    updates.push_back(request);
    return true;
  }
  GroupId GetLinkedGroupId() const override { return linked; }
  GroupId GetOccupancyGroupId() const override { return occupancy; }
  std::int32_t GetMemberLocation(std::size_t position) const override {
    return 100 + static_cast<std::int32_t>(position);
  }
  bool IsMemberInWorld(std::size_t position) const override { return position != 1; }
  Name::DisplayNameRecord GetMemberDisplayName(Engine, std::size_t position) const override {
    return position == 0 ? Name::DisplayNameRecord{-1, Yorb::Misc::Utf8String("lead"), 3, true}
                         : Name::DisplayNameRecord{55, Yorb::Misc::Utf8String("fifty-five"), 0, true};
  }
  bool IsExcludedFromRequest() const override { return excluded; }
  void TakeOver(GroupEntry& old) override {
    log_->push_back(name_ + " takes over " + static_cast<Entry&>(old).name_);
  }
  void Attach(std::unique_ptr<GroupSharedWork> work) override {
    log_->push_back("attach " + name_ + (work ? " with work" : ""));
    work_ = std::move(work);
  }
  void OnRemoved() override { log_->push_back("removed " + name_); }
  void OnActorBound(IndividualIndex) override { log_->push_back("bound " + name_); }
  void OnActorElementRemoved(IndividualIndex) override {}

  bool complete = true;
  std::vector<std::int32_t> values;
  GroupId linked = 0;
  GroupId occupancy = 0;
  bool excluded = false;
  std::vector<Component::Lua::GameEngine::WorkUpdateRequest> updates;

 private:
  Log* log_;
  std::string name_;
  std::uint32_t kind_;
  std::vector<IndividualIndex> members_;
  Name::DisplayNameRecord displayName_{-1, Yorb::Misc::Utf8String(name_.c_str()), 0, true};
  std::unique_ptr<GroupSharedWork> work_;
};

class Kinds : public GroupKindTable {
 public:
  void Update() override {}
  const GroupKindRecord* Find(std::uint32_t kind) const override {
    const auto it = records.find(kind);
    return it == records.end() ? nullptr : &it->second;
  }
  std::map<std::uint32_t, GroupKindRecord> records;
};

class Processor : public GroupPacketProcessor {
 public:
  explicit Processor(Log* log) : log_(log) {}
  void Receive(IndividualIndex, const GroupPacket& packet) override {
    log_->push_back("processor packet " + std::to_string(packet.kind));
  }
  void QueueUpdater(std::unique_ptr<GroupUpdater>) override {}
  void Update(GroupRegistry&, IndividualIndex player) override {
    log_->push_back("processor update " + std::to_string(player));
  }
  void ResetRequestState() override { log_->push_back("reset"); }
  void RequestGroups(const std::vector<GroupId>& ids, IndividualIndex) override {
    std::string line = "request";
    for (GroupId id : ids) line += " " + std::to_string(id);
    log_->push_back(line);
  }
  GroupEntry* FindPendingEntry(GroupId id) override { return id == pendingId ? pending : nullptr; }
  void OnActorElementRemoved(IndividualIndex) override {}
  void Shutdown() override { log_->push_back("processor shutdown"); }
  GroupId pendingId = 0;
  GroupEntry* pending = nullptr;

 private:
  Log* log_;
};

class Host : public GroupRegistryHost {
 public:
  explicit Host(Log* log) : log_(log) {}
  class Pending : public PendingPlayerGroupProcessor {
   public:
    explicit Pending(Log* log) : log_(log) {}
    ~Pending() override { log_->push_back("pending deleted"); }
    void Receive(IndividualIndex, const GroupPacket&) override { log_->push_back("pending packet"); }
    void Update(GroupRegistry&) override { log_->push_back("pending update"); }
    void Mark() override { log_->push_back("pending marked"); }
    Log* log_;
  };
  class Work : public GroupSharedWork {
   public:
    explicit Work(Log* log) : log_(log) {}
    void SetActive(bool on) override { log_->push_back(on ? "work active" : "work inactive"); }
    Log* log_;
  };
  bool IsPlayerElement(IndividualIndex index) const override { return index == kPlayer; }
  bool HasPlayerControl() const override { return playerControl; }
  IndividualIndex GetInitializedPlayerIndex() const override { return initialized ? kPlayer : kNone; }
  std::unique_ptr<PendingPlayerGroupProcessor> CreatePendingPlayerGroupProcessor() override {
    return std::make_unique<Pending>(log_);
  }
  std::unique_ptr<GroupSharedWork> CreateSharedWork(GroupId) override { return std::make_unique<Work>(log_); }
  bool playerControl = false;
  bool initialized = false;

 private:
  Log* log_;
};

}  // namespace Application::Lua::Script::Client::Groups::group_fakes

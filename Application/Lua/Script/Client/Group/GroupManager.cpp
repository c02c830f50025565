#include "Application/Lua/Script/Client/Group/GroupManager.h"

#include "Application/Lua/Script/Client/Group/SharedWork.h"

namespace Application::Lua::Script::Client::Group {

namespace {

// The kind table as the registry reads it: each kind's sheet row as the
// registry's record (property numbers, flags, visibility and values).
class RegistryKinds final : public Groups::GroupKindTable {
 public:
  explicit RegistryKinds(GroupKindSheet* sheet) : table_(sheet) {}
  Group::GroupKindTable& Table() { return table_; }

  void Update() override {
    table_.Load();
    if (records_.size() == table_.Size()) return;
    table_.ForEach([this](std::uint32_t kind, const GroupKindInfo& info) {
      if (!records_.contains(kind)) records_.emplace(kind, RecordOf(info));
    });
  }
  const Groups::GroupKindRecord* Find(std::uint32_t kind) const override {
    const auto it = records_.find(kind);
    return it == records_.end() ? nullptr : &it->second;
  }

 private:
  // The record's numbers are the sheet's first column and the four work
  // sizes; its small numbers the two visibility bytes; its flags the
  // keep-empty byte and the four flag columns.
  static Groups::GroupKindRecord RecordOf(const GroupKindInfo& info) {
    Groups::GroupKindRecord record;
    record.scriptPath = info.classPath.GetBuffer();
    record.values.assign(info.values.begin(), info.values.end());
    record.numbers.push_back(info.column0);
    record.numbers.insert(record.numbers.end(), info.workSizes.begin(), info.workSizes.end());
    record.smallNumbers = {info.memberVisibility, info.outsiderVisibility};
    record.flags.push_back(info.keepEmpty != 0);
    for (std::uint8_t flag : info.flags) record.flags.push_back(flag != 0);
    record.memberReadable = Group::GroupKindTable::IsMemberVisible(info);
    record.nonMemberReadable = Group::GroupKindTable::IsOutsiderVisible(info);
    record.hasSharedWork = Group::GroupKindTable::HasSharedWork(info);
    return record;
  }

  Group::GroupKindTable table_;
  std::map<std::uint32_t, Groups::GroupKindRecord> records_;
};

// The packet processor as the registry drives it. The registry's packet
// kind is the message's opcode.
class RegistryProcessor final : public Groups::GroupPacketProcessor {
 public:
  explicit RegistryProcessor(GroupManagerInterface& manager) : processor_(manager) {}
  PacketProcessor& Processor() { return processor_; }
  bool& LastAccepted() { return accepted_; }

  void Receive(IndividualIndex, const Groups::GroupPacket& packet) override {
    accepted_ =
        packet.kind <= 0xFFFF && processor_.OnMessage(static_cast<std::uint16_t>(packet.kind), packet.body);
  }
  void QueueUpdater(std::unique_ptr<Groups::GroupUpdater>) override {
    // The group code queues its own updaters as requests; none come this way.
  }
  void Update(Groups::GroupRegistry&, IndividualIndex player) override { processor_.Update(player); }
  // The group code asks the server for no group data of its own.
  void ResetRequestState() override {}
  void RequestGroups(const std::vector<Groups::GroupId>&, IndividualIndex) override {}
  Groups::GroupEntry* FindPendingEntry(Groups::GroupId id) override {
    Entry* entry = processor_.FindReadyEntry(id);
    if (entry == nullptr) return nullptr;
    pendingView_ = std::make_unique<PendingView>(*entry);
    return pendingView_.get();
  }
  void OnActorElementRemoved(IndividualIndex index) override { processor_.OnActorRemoved(index); }
  void Shutdown() override { processor_.Shutdown(); }

 private:
  // A ready entry not applied yet, for the registry's membership and
  // readability tests (the only things it asks of a pending entry).
  class PendingView final : public Groups::GroupEntry {
   public:
    explicit PendingView(Entry& entry) : entry_(entry) {}
    std::uint32_t GetKind() const override { return entry_.GetKind(); }
    bool IsComplete() override { return false; }
    std::size_t CountMembers() const override { return entry_.MemberCount(); }
    IndividualIndex GetMemberIndex(Groups::Engine, std::size_t) override { return kInvalidIndex; }
    bool IsClientMember(Groups::Engine, IndividualIndex) const override { return false; }
    bool HasMember(IndividualIndex index) const override { return entry_.ContainsMember(index); }
    std::optional<std::size_t> FindMemberPosition(IndividualIndex) const override { return std::nullopt; }
    bool MatchesName(const Name::DisplayNameRecord& name) const override { return entry_.MatchesName(name); }
    const Name::DisplayNameRecord& GetDisplayName() const override { return entry_.GetName(); }
    std::optional<std::size_t> FindValue(std::int32_t) const override { return std::nullopt; }
    std::int32_t GetValue(std::size_t) const override { return 0; }
    Groups::GroupId GetLinkedGroupId() const override { return 0; }
    Groups::GroupId GetOccupancyGroupId() const override { return 0; }
    std::int32_t GetMemberLocation(std::size_t) const override { return 0; }
    bool IsMemberInWorld(std::size_t) const override { return false; }
    Name::DisplayNameRecord GetMemberDisplayName(Groups::Engine, std::size_t) const override {
      return EmptyName();
    }
    bool IsExcludedFromRequest() const override { return false; }
    bool UpdateWork(const Component::Lua::GameEngine::WorkUpdateRequest&) override { return false; }
    void TakeOver(Groups::GroupEntry&) override {}
    void Attach(std::unique_ptr<Groups::GroupSharedWork>) override {}
    void OnRemoved() override {}
    void OnActorBound(IndividualIndex) override {}
    void OnActorElementRemoved(IndividualIndex) override {}

   private:
    Entry& entry_;
  };

  PacketProcessor processor_;
  std::unique_ptr<PendingView> pendingView_;
  bool accepted_ = false;
};

// The shared work the registry hands to a new entry: the engine's shared
// work of the group, passed on to the entry's control.
class RegistrySharedWork final : public Groups::GroupSharedWork {
 public:
  explicit RegistrySharedWork(std::unique_ptr<SharedWork> work) : work_(std::move(work)) {}
  std::unique_ptr<SharedWork> Take() { return std::move(work_); }
  // The entry marks the work initialised once its control holds it.
  void SetActive(bool) override {}

 private:
  std::unique_ptr<SharedWork> work_;
};

// Runs one of the group code's updaters on the registry's entry.
template <class Updater, class Apply>
class RegistryUpdater final : public Groups::GroupUpdater {
 public:
  RegistryUpdater(const Updater& updater, Apply apply) : updater_(updater), apply_(apply) {}
  Groups::GroupId GetGroupId() const override { return updater_.GetGroupId(); }
  void ApplyTo(Groups::GroupEntry& entry) override {
    apply_(static_cast<RegisteredEntry&>(entry).Get(), updater_);
  }

 private:
  const Updater& updater_;
  Apply apply_;
};

}  // namespace

IndividualIndex RegisteredEntry::GetMemberIndex(Groups::Engine, std::size_t position) {
  return entry_->MemberIndexAt(*manager_, position);
}

bool RegisteredEntry::IsClientMember(Groups::Engine, IndividualIndex index) const {
  return entry_->IsMemberWithControl(*manager_, index);
}

std::optional<std::size_t> RegisteredEntry::FindMemberPosition(IndividualIndex index) const {
  for (std::size_t n = 0; n < entry_->MemberCount(); ++n) {
    if (entry_->IndexAt(n) == index) return n;
  }
  return std::nullopt;
}

std::optional<std::size_t> RegisteredEntry::FindValue(std::int32_t value) const {
  const int position = entry_->KeyPosition(static_cast<std::uint32_t>(value));
  return position < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(position));
}

std::int32_t RegisteredEntry::GetValue(std::size_t position) const {
  const auto& keys = entry_->GetKeys();
  return position < keys.size() ? static_cast<std::int32_t>(keys[position]) : 0;
}

std::int32_t RegisteredEntry::GetMemberLocation(std::size_t position) const {
  const auto& members = entry_->Members();
  return position < members.size() ? static_cast<std::int32_t>(members[position].value) : 0;
}

bool RegisteredEntry::IsMemberInWorld(std::size_t position) const {
  const auto& members = entry_->Members();
  if (position >= members.size()) return false;
  return members[position].kind != MemberSlot::kAbsent || members[position].online != 0;
}

Name::DisplayNameRecord RegisteredEntry::GetMemberDisplayName(Groups::Engine, std::size_t position) const {
  return entry_->MemberNameAt(*manager_, position);
}

bool RegisteredEntry::UpdateWork(const Component::Lua::GameEngine::WorkUpdateRequest& request) {
  return entry_->SendWorkRequest(*manager_, id_, request);
}

void RegisteredEntry::TakeOver(Groups::GroupEntry& old) {
  entry_->TakeOver(*manager_, id_, static_cast<RegisteredEntry&>(old).Get());
}

void RegisteredEntry::Attach(std::unique_ptr<Groups::GroupSharedWork> work) {
  std::unique_ptr<SharedWork> shared;
  attached_ = std::move(work);
  if (attached_ != nullptr) shared = static_cast<RegistrySharedWork&>(*attached_).Take();
  SharedWork* view = shared.get();
  entry_->Initialize(*manager_, id_, std::move(shared));
  // The control owns the shared work and lives as long as the entry; a
  // script that replaced the group during "_onInit" took both away.
  if (view != nullptr && manager_->FindEntry(id_) == entry_.get()) view->MarkInitialized();
}

void RegisteredEntry::OnRemoved() {
  entry_->Finalize(*manager_, id_);
}

void RegisteredEntry::OnActorBound(IndividualIndex index) {
  entry_->OnActorAppeared(*manager_, index, id_);
}

void RegisteredEntry::OnActorElementRemoved(IndividualIndex index) {
  entry_->OnActorGone(*manager_, index, id_, true);
}

GroupManager::GroupManager(GroupHost& host, GroupKindSheet* sheet, Groups::Engine engine) : host_(host) {
  auto kinds = std::make_unique<RegistryKinds>(sheet);
  auto processor = std::make_unique<RegistryProcessor>(*this);
  kinds_ = &kinds->Table();
  processor_ = &processor->Processor();
  lastAccepted_ = &processor->LastAccepted();
  registry_ = std::make_unique<Groups::GroupRegistry>(engine, *this, std::move(kinds), std::move(processor));
}

GroupManager::~GroupManager() {
  Shutdown();
}

bool GroupManager::ReceiveGroupPacket(std::uint16_t opcode, IndividualIndex actor,
                                      std::span<const std::uint8_t> body) {
  *lastAccepted_ = false;
  registry_->ReceiveGroupPacket(actor, Groups::GroupPacket{opcode, body});
  return *lastAccepted_;
}

void GroupManager::ForEachEntry(const std::function<void(GroupId, const Entry&)>& visit) const {
  registry_->ForEachEntry([&visit](GroupId id, Groups::GroupEntry& entry) {
    visit(id, static_cast<RegisteredEntry&>(entry).Get());
  });
}

Entry* GroupManager::FindEntry(GroupId id) {
  Groups::GroupEntry* entry = registry_->FindEntry(id);
  return entry != nullptr ? &static_cast<RegisteredEntry*>(entry)->Get() : nullptr;
}

void GroupManager::ApplyGroupSet(GroupId first, std::unique_ptr<Entry> firstEntry, GroupId second,
                                 std::unique_ptr<Entry> secondEntry, const std::vector<GroupId>& removed) {
  auto wrap = [this](GroupId id, std::unique_ptr<Entry> entry) -> std::unique_ptr<Groups::GroupEntry> {
    if (entry == nullptr) return nullptr;
    return wrappers_.Make(*this, id, std::move(entry));
  };
  registry_->ApplyGroupSet(first, wrap(first, std::move(firstEntry)), second,
                           wrap(second, std::move(secondEntry)), removed);
}

void GroupManager::ApplyOnlineStatusUpdate(const OnlineStatusUpdater& updater) {
  RegistryUpdater apply(updater, [this](Entry& entry, const OnlineStatusUpdater& u) {
    entry.ApplyOnlineStatus(*this, u.GetGroupId(), u);
  });
  registry_->ApplyOnlineStatusUpdate(apply);
}

void GroupManager::ApplyMemberInfoUpdate(const MemberInfoUpdater& updater) {
  RegistryUpdater apply(updater, [this](Entry& entry, const MemberInfoUpdater& u) {
    entry.ApplyMemberInfo(*this, u.GetGroupId(), u);
  });
  registry_->ApplyMemberInfoUpdate(apply);
}

void GroupManager::ApplyPropertyUpdate(const PropertyUpdater& updater) {
  RegistryUpdater apply(updater, [this](Entry& entry, const PropertyUpdater& u) {
    entry.ApplyProperty(*this, u.GetGroupId(), u);
  });
  registry_->ApplyPropertyUpdate(apply);
}

void GroupManager::Reset() {
  processor_->DropOpenLists();
  std::vector<GroupId> abandoned;
  const IndividualIndex player = host_.LocalPlayerIndex();
  ForEachEntry([&](GroupId id, const Entry& entry) {
    const GroupKindInfo* info = kinds_->Get(entry.GetKind());
    if (info != nullptr && GroupKindTable::KeepsEmpty(*info)) return;
    if (entry.ContainsMember(player) || !entry.HasPresentMember()) abandoned.push_back(id);
  });
  processor_->QueueBreakups(std::move(abandoned), player);
}

bool GroupManager::IsPlayerElement(IndividualIndex index) const {
  return index != kInvalidIndex && index == host_.LocalPlayerIndex();
}

bool GroupManager::HasPlayerControl() const {
  const IndividualIndex player = host_.LocalPlayerIndex();
  return player != kInvalidIndex && host_.FindControl(player).kind != GroupHost::ControlKind::kNone;
}

IndividualIndex GroupManager::GetInitializedPlayerIndex() const {
  return host_.LocalPlayerIndex();
}

// The group code applies the player's early group packets through the
// same processor, which waits for the members' controls itself.
std::unique_ptr<Groups::PendingPlayerGroupProcessor> GroupManager::CreatePendingPlayerGroupProcessor() {
  return nullptr;
}

std::unique_ptr<Groups::GroupSharedWork> GroupManager::CreateSharedWork(Groups::GroupId id) {
  return std::make_unique<RegistrySharedWork>(std::make_unique<SharedWork>(*this, id));
}

}  // namespace Application::Lua::Script::Client::Group

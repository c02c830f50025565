#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"

namespace Application::Lua::Script::Client::Groups {

namespace {
constexpr IndividualIndex kTopBits = 0xC0000000u;
bool IsIgnoredNotice(IndividualIndex index) {
  return (index & kTopBits) == kTopBits;
}
}  // namespace

GroupRegistry::GroupRegistry(Engine engine, GroupRegistryHost& host, std::unique_ptr<GroupKindTable> kinds,
                             std::unique_ptr<GroupPacketProcessor> processor)
    : engine_(engine), host_(host), kinds_(std::move(kinds)), processor_(std::move(processor)) {}

// Entries left by a missing Shutdown go without their removal notice.
GroupRegistry::~GroupRegistry() {
  entries_.clear();
  pending_.reset();
  processor_.reset();
  kinds_.reset();
}

GroupEntry* GroupRegistry::FindEntry(GroupId id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second.entry.get();
}

GroupHandle GroupRegistry::GetHandle(GroupId id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? GroupHandle{} : GroupHandle{id, it->second.generation};
}

GroupEntry* GroupRegistry::Resolve(const GroupHandle& handle) const {
  if (handle.IsEmpty()) return nullptr;
  const auto it = entries_.find(handle.groupId);
  return it != entries_.end() && it->second.generation == handle.generation ? it->second.entry.get()
                                                                            : nullptr;
}

bool GroupRegistry::IsValid(const GroupHandle& handle) const {
  GroupEntry* entry = Resolve(handle);
  return entry != nullptr && entry->IsComplete();
}

template <class Match>
GroupHandle GroupRegistry::FindFirst(IndividualIndex actor, Match match) const {
  for (const auto& [id, stored] : entries_) {
    if (match(*stored.entry) && stored.entry->IsClientMember(engine_, actor)) return {id, stored.generation};
  }
  return {};
}

template <class Match>
void GroupRegistry::ListAll(IndividualIndex actor, std::vector<GroupHandle>& out, Match match) const {
  out.reserve(entries_.size());
  for (const auto& [id, stored] : entries_) {
    if (match(*stored.entry) && stored.entry->IsClientMember(engine_, actor))
      out.push_back({id, stored.generation});
  }
}

GroupHandle GroupRegistry::FindGroupOfKind(IndividualIndex actor, std::uint32_t kind) const {
  return FindFirst(actor, [kind](const GroupEntry& e) { return e.GetKind() == kind; });
}

GroupHandle GroupRegistry::FindGroupByName(IndividualIndex actor, const Name::DisplayNameRecord& name) const {
  return FindFirst(actor, [&name](const GroupEntry& e) { return e.MatchesName(name); });
}

GroupHandle GroupRegistry::FindGroupOfKindByName(IndividualIndex actor, std::uint32_t kind,
                                                 const Name::DisplayNameRecord& name) const {
  return FindFirst(actor, [&](const GroupEntry& e) { return e.GetKind() == kind && e.MatchesName(name); });
}

void GroupRegistry::ListGroups(IndividualIndex actor, std::vector<GroupHandle>& out) const {
  ListAll(actor, out, [](const GroupEntry&) { return true; });
}

void GroupRegistry::ListGroupsOfKind(IndividualIndex actor, std::uint32_t kind,
                                     std::vector<GroupHandle>& out) const {
  ListAll(actor, out, [kind](const GroupEntry& e) { return e.GetKind() == kind; });
}

std::string GroupRegistry::GetKindScriptPath(std::uint32_t kind) const {
  const GroupKindRecord* record = kinds_->Find(kind);
  return record != nullptr ? record->scriptPath : std::string();
}

std::string GroupRegistry::ClassNameOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GroupRegistry::GetKindClassName(std::uint32_t kind) const {
  return ClassNameOfPath(GetKindScriptPath(kind));
}

GroupEntry* GroupRegistry::FirstPlayerGroup() const {
  for (const auto& [id, stored] : entries_) {
    if (stored.entry->GetKind() == kPlayerGroupKind) return stored.entry.get();
  }
  return nullptr;
}

bool GroupRegistry::IsMemberOf(GroupEntry* entry, IndividualIndex actor) const {
  if (entry == nullptr) return false;
  for (std::size_t p = 0; p < entry->CountMembers(); ++p) {
    if (entry->GetMemberIndex(engine_, p) == actor) return true;
  }
  return false;
}

bool GroupRegistry::IsInFirstGroup(IndividualIndex actor) const {
  if (!PlayerKnown() || actor == player_) return false;
  return IsMemberOf(FirstPlayerGroup(), actor);
}

bool GroupRegistry::IsInLinkedGroup(IndividualIndex actor) const {
  if (!PlayerKnown() || actor == player_) return false;
  GroupEntry* first = FirstPlayerGroup();
  return first != nullptr && IsMemberOf(FindEntry(first->GetLinkedGroupId()), actor);
}

void GroupRegistry::GetFirstGroupMembers(std::vector<IndividualIndex>& out) const {
  GroupEntry* first = PlayerKnown() ? FirstPlayerGroup() : nullptr;
  if (first == nullptr) return;
  out.clear();
  out.reserve(first->CountMembers());
  for (std::size_t p = 0; p < first->CountMembers(); ++p) {
    const IndividualIndex index = first->GetMemberIndex(engine_, p);
    if (index != Component::Lua::GameEngine::kInvalidIndividualIndex && index != player_)
      out.push_back(index);
  }
}

std::uint16_t GroupRegistry::GetPlayerGroupKindValue(std::int32_t value) const {
  if (!PlayerKnown()) return 0;
  for (const auto& [id, stored] : entries_) {
    if (!stored.entry->IsClientMember(engine_, player_)) continue;
    const std::optional<std::size_t> position = stored.entry->FindValue(value);
    if (!position) continue;
    const GroupKindRecord* record = kinds_->Find(stored.entry->GetKind());
    // A position beyond the kind's values answers 0 rather than reading past them.
    return record != nullptr && *position < record->values.size() ? record->values[*position] : 0;
  }
  return 0;
}

bool GroupRegistry::IsMember(GroupId id, IndividualIndex actor) const {
  GroupEntry* entry = FindEntry(id);
  if (entry == nullptr) entry = processor_->FindPendingEntry(id);
  return entry != nullptr && entry->HasMember(actor);
}

bool GroupRegistry::CanRead(GroupId id, bool forced) const {
  GroupEntry* entry = FindEntry(id);
  if (entry == nullptr) entry = processor_->FindPendingEntry(id);
  return CanReadEntry(entry, forced);
}

bool GroupRegistry::CanReadEntry(GroupEntry* entry, bool forced) const {
  if (entry == nullptr) return forced;
  const bool member = forced || entry->HasMember(player_);
  const GroupKindRecord* record = kinds_->Find(entry->GetKind());
  if (record == nullptr) return false;
  return member ? record->memberReadable : record->nonMemberReadable;
}

bool GroupRegistry::FindCompleteGroupName(std::uint64_t groupId, Yorb::Misc::Utf8String& name) {
  GroupEntry* entry = FindEntry(groupId);
  if (entry == nullptr || !entry->IsComplete()) return false;
  name = entry->GetDisplayName().name;
  return true;
}

void GroupRegistry::ReceiveGroupPacket(IndividualIndex actor, const GroupPacket& packet) {
  if (!pendingCreated_ && packet.kind == kPlayerGroupKind && host_.IsPlayerElement(actor) &&
      !host_.HasPlayerControl() && pending_ == nullptr) {
    pending_ = host_.CreatePendingPlayerGroupProcessor();
    if (pending_ != nullptr) {
      pendingCreated_ = true;
      pending_->Receive(actor, packet);
      return;
    }
  }
  processor_->Receive(actor, packet);
}

void GroupRegistry::ApplyPropertyUpdate(GroupUpdater& updater) {
  // The stored entry answers the readability test itself (no second search).
  GroupEntry* entry = FindEntry(updater.GetGroupId());
  if (entry != nullptr && CanReadEntry(entry, false)) updater.ApplyTo(*entry);
}

void GroupRegistry::ApplyMemberInfoUpdate(GroupUpdater& updater) {
  if (GroupEntry* entry = FindEntry(updater.GetGroupId()); entry != nullptr) updater.ApplyTo(*entry);
}

void GroupRegistry::ApplyOnlineStatusUpdate(GroupUpdater& updater) {
  ApplyMemberInfoUpdate(updater);
}

std::unique_ptr<GroupEntry> GroupRegistry::ReplaceEntry(GroupId id, std::unique_ptr<GroupEntry> entry) {
  if (id == 0) return nullptr;
  const auto it = entries_.find(id);
  if (it == entries_.end()) {
    if (entry != nullptr) Insert(id, std::move(entry));
    return nullptr;
  }
  std::unique_ptr<GroupEntry> previous = std::move(it->second.entry);
  if (entry == nullptr) {
    Erase(it);
  } else {
    it->second = Stored{std::move(entry), nextGeneration_++};
  }
  return previous;
}

void GroupRegistry::Insert(GroupId id, std::unique_ptr<GroupEntry> entry) {
  if (spareNodes_.empty()) {
    entries_.emplace(id, Stored{std::move(entry), nextGeneration_++});
    return;
  }
  Entries::node_type node = std::move(spareNodes_.back());
  spareNodes_.pop_back();
  node.key() = id;
  node.mapped() = Stored{std::move(entry), nextGeneration_++};
  entries_.insert(std::move(node));
}

// The node's entry has been taken out; the node waits empty for an id.
void GroupRegistry::Erase(Entries::iterator it) {
  Entries::node_type node = entries_.extract(it);
  node.mapped().entry.reset();
  if (spareNodes_.size() < kKeptNodes) spareNodes_.push_back(std::move(node));
}

void GroupRegistry::AttachSharedWork(GroupId id, GroupEntry& entry) {
  const GroupKindRecord* record = kinds_->Find(entry.GetKind());
  std::unique_ptr<GroupSharedWork> work =
      record != nullptr && record->hasSharedWork ? host_.CreateSharedWork(id) : nullptr;
  GroupSharedWork* active = work.get();
  entry.Attach(std::move(work));
  if (active != nullptr) active->SetActive(true);
}

void GroupRegistry::ApplyGroupSet(GroupId id1, std::unique_ptr<GroupEntry> entry1, GroupId id2,
                                  std::unique_ptr<GroupEntry> entry2, const std::vector<GroupId>& removals) {
  pending_.reset();
  // A group the player may not read as a non-member and is no member of is
  // not kept.
  auto keep = [this](std::unique_ptr<GroupEntry>& entry) {
    if (entry == nullptr || !PlayerKnown()) return;
    const GroupKindRecord* record = kinds_->Find(entry->GetKind());
    const bool nonMemberReadable = record != nullptr && record->nonMemberReadable;
    if (!nonMemberReadable && !entry->HasMember(player_)) entry.reset();
  };
  keep(entry1);
  keep(entry2);
  GroupEntry* new1 = entry1.get();
  GroupEntry* new2 = entry2.get();
  std::unique_ptr<GroupEntry> old1 = ReplaceEntry(id1, std::move(entry1));
  std::unique_ptr<GroupEntry> old2 = ReplaceEntry(id2, std::move(entry2));
  if (id1 == 0) new1 = nullptr;
  if (id2 == 0) new2 = nullptr;
  std::vector<std::unique_ptr<GroupEntry>> removed;
  for (GroupId id : removals) {
    if (auto previous = ReplaceEntry(id, nullptr); previous != nullptr)
      removed.push_back(std::move(previous));
  }
  const GroupId ids[] = {id1, id2};
  GroupEntry* news[] = {new1, new2};
  GroupEntry* olds[] = {old1.get(), old2.get()};
  for (int slot = 0; slot < 2; ++slot) {
    if (news[slot] != nullptr && olds[slot] != nullptr)
      news[slot]->TakeOver(*olds[slot]);
    else if (news[slot] != nullptr)
      AttachSharedWork(ids[slot], *news[slot]);
    else if (olds[slot] != nullptr)
      olds[slot]->OnRemoved();
  }
  for (auto& entry : removed) entry->OnRemoved();
}

void GroupRegistry::ForEachEntry(const std::function<void(GroupId, GroupEntry&)>& visit) const {
  for (const auto& [id, stored] : entries_) visit(id, *stored.entry);
}

void GroupRegistry::OnActorBound(IndividualIndex actor) {
  if (IsIgnoredNotice(actor)) return;
  for (auto& [id, stored] : entries_) stored.entry->OnActorBound(actor);
}

void GroupRegistry::OnActorElementRemoved(IndividualIndex actor) {
  if (IsIgnoredNotice(actor)) return;
  processor_->OnActorElementRemoved(actor);
  for (auto& [id, stored] : entries_) stored.entry->OnActorElementRemoved(actor);
}

void GroupRegistry::MarkPendingPlayerGroup() {
  if (pending_ != nullptr) pending_->Mark();
}

void GroupRegistry::RequestGroupData() {
  processor_->ResetRequestState();
  std::vector<GroupId> ids;
  for (const auto& [id, stored] : entries_) {
    const GroupEntry& entry = *stored.entry;
    if (entry.GetKind() == 0) continue;
    const GroupKindRecord* record = kinds_->Find(entry.GetKind());
    if (record != nullptr && record->noRequest) continue;
    if (entry.HasMember(player_) || !entry.IsExcludedFromRequest()) ids.push_back(id);
  }
  if (!ids.empty()) processor_->RequestGroups(ids, player_);
}

void GroupRegistry::Update() {
  kinds_->Update();
  if (pending_ != nullptr) {
    pending_->Update(*this);
    return;
  }
  if (!PlayerKnown()) {
    player_ = host_.GetInitializedPlayerIndex();
    if (!PlayerKnown()) return;
  }
  processor_->Update(*this, player_);
}

void GroupRegistry::Shutdown() {
  processor_->Shutdown();
  for (const bool playerGroups : {false, true}) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if ((it->second.entry->GetKind() == kPlayerGroupKind) != playerGroups) {
        ++it;
        continue;
      }
      std::unique_ptr<GroupEntry> entry = std::move(it->second.entry);
      it = entries_.erase(it);
      entry->OnRemoved();
    }
  }
}

}  // namespace Application::Lua::Script::Client::Groups

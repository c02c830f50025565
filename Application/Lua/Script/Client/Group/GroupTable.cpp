#include "Application/Lua/Script/Client/Group/GroupTable.h"

#include "Application/Lua/Script/Client/Group/SharedWork.h"

namespace Application::Lua::Script::Client::Group {

GroupTable::~GroupTable() {
  Shutdown();
}

void GroupTable::Update() {
  kinds_.Load();
  processor_.Update(host_.LocalPlayerIndex());
}

Entry* GroupTable::FindEntry(GroupId id) {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Entry> GroupTable::Replace(GroupId id, std::unique_ptr<Entry> entry) {
  if (id == 0) return nullptr;
  auto it = entries_.find(id);
  if (it == entries_.end()) {
    if (entry) entries_.emplace(id, std::move(entry));
    return nullptr;
  }
  std::unique_ptr<Entry> old = std::move(it->second);
  if (entry) {
    it->second = std::move(entry);
  } else {
    entries_.erase(it);
  }
  return old;
}

void GroupTable::Place(GroupId id, Entry* now, std::unique_ptr<Entry> old) {
  if (now != nullptr && old) {
    now->TakeOver(*this, id, *old);
    return;
  }
  if (now != nullptr) {
    const GroupKindInfo* info = kinds_.Get(now->GetKind());
    std::unique_ptr<SharedWork> shared;
    SharedWork* sharedView = nullptr;
    if (info != nullptr && GroupKindTable::HasSharedWork(*info)) {
      shared = std::make_unique<SharedWork>(*this, id);
      sharedView = shared.get();
    }
    now->Initialize(*this, id, std::move(shared));
    // The control owns the shared work and lives as long as the entry.
    if (sharedView != nullptr && FindEntry(id) == now) sharedView->MarkInitialized();
    return;
  }
  if (old) old->Finalize(*this, id);
}

void GroupTable::ApplyPair(GroupId first, std::unique_ptr<Entry> firstEntry, GroupId second,
                           std::unique_ptr<Entry> secondEntry, const std::vector<GroupId>& removed) {
  Entry* firstNow = first != 0 ? firstEntry.get() : nullptr;
  Entry* secondNow = second != 0 ? secondEntry.get() : nullptr;
  std::unique_ptr<Entry> firstOld = Replace(first, std::move(firstEntry));
  std::unique_ptr<Entry> secondOld = Replace(second, std::move(secondEntry));
  std::vector<std::pair<GroupId, std::unique_ptr<Entry>>> gone;
  for (GroupId id : removed) {
    auto it = entries_.find(id);
    if (it == entries_.end()) continue;
    gone.emplace_back(id, std::move(it->second));
    entries_.erase(it);
  }
  Place(first, firstNow, std::move(firstOld));
  Place(second, secondNow, std::move(secondOld));
  for (auto& [id, entry] : gone) entry->Finalize(*this, id);
}

void GroupTable::ApplyOnlineStatus(const OnlineStatusUpdater& updater) {
  if (Entry* entry = FindEntry(updater.GetGroupId()))
    entry->ApplyOnlineStatus(*this, updater.GetGroupId(), updater);
}

void GroupTable::ApplyMemberInfo(const MemberInfoUpdater& updater) {
  if (Entry* entry = FindEntry(updater.GetGroupId()))
    entry->ApplyMemberInfo(*this, updater.GetGroupId(), updater);
}

void GroupTable::ApplyProperty(const PropertyUpdater& updater) {
  Entry* entry = FindEntry(updater.GetGroupId());
  if (entry == nullptr || !IsVisibleToPlayer(*entry, false)) return;
  entry->ApplyProperty(*this, updater.GetGroupId(), updater);
}

bool GroupTable::IsVisibleToPlayer(const Entry& entry, bool countAsMember) const {
  const GroupKindInfo* info = kinds_.Get(entry.GetKind());
  if (info == nullptr) return false;
  const bool member = countAsMember || entry.ContainsMember(host_.LocalPlayerIndex());
  return member ? GroupKindTable::IsMemberVisible(*info) : GroupKindTable::IsOutsiderVisible(*info);
}

bool GroupTable::IsPartnerVisible(GroupId partner, bool leaving) {
  Entry* entry = FindEntry(partner);
  if (entry == nullptr) entry = processor_.FindReadyEntry(partner);
  if (entry == nullptr) return leaving;
  return IsVisibleToPlayer(*entry, leaving);
}

bool GroupTable::EntryContainsMember(GroupId id, IndividualIndex index) {
  Entry* entry = FindEntry(id);
  if (entry == nullptr) entry = processor_.FindReadyEntry(id);
  return entry != nullptr && entry->ContainsMember(index);
}

void GroupTable::OnActorCreated(IndividualIndex index) {
  for (auto& [id, entry] : entries_) entry->OnActorAppeared(*this, index, id);
}

void GroupTable::OnActorDeleted(IndividualIndex index) {
  processor_.OnActorDeleted(index);
  for (auto& [id, entry] : entries_) entry->OnActorGone(*this, index, id, true);
}

void GroupTable::OnActorRemoved(IndividualIndex index) {
  processor_.OnActorRemoved(index);
  for (auto& [id, entry] : entries_) entry->OnActorGone(*this, index, id, true);
}

void GroupTable::Reset() {
  processor_.DropOpenLists();
  std::vector<GroupId> abandoned;
  const IndividualIndex player = host_.LocalPlayerIndex();
  for (auto& [id, entry] : entries_) {
    const GroupKindInfo* info = kinds_.Get(entry->GetKind());
    if (info != nullptr && GroupKindTable::KeepsEmpty(*info)) continue;
    if (entry->ContainsMember(player) || !entry->HasPresentMember()) abandoned.push_back(id);
  }
  processor_.QueueBreakups(std::move(abandoned), player);
}

void GroupTable::Shutdown() {
  processor_.Shutdown();
  while (!entries_.empty()) {
    auto it = entries_.begin();
    const GroupId id = it->first;
    std::unique_ptr<Entry> entry = std::move(it->second);
    entries_.erase(it);
    entry->Finalize(*this, id);
  }
}

}  // namespace Application::Lua::Script::Client::Group

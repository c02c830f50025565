#include "Application/Lua/Script/Client/Group/PacketProcessor.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Group/GroupHost.h"
#include "Application/Lua/Script/Client/Group/GroupKindTable.h"
#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"

namespace Application::Lua::Script::Client::Group {

namespace {

constexpr std::uint32_t kMoveType = 5;
constexpr std::uint32_t kMoveAllType = 8;
constexpr std::int32_t kMemberInfoIgnored = -1;

bool JoinsAlone(std::uint32_t type) {
  switch (type) {
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
    case 11:
    case 12:
    case OnlineStatusUpdater::kType:
      return true;
    default:
      return false;
  }
}

// Only builders say they are builders.
EntryBuilderBase* AsBuilder(PacketRequestBase* request) {
  return request != nullptr && request->IsBuilder() ? static_cast<EntryBuilderBase*>(request) : nullptr;
}

}  // namespace

PacketProcessor::~PacketProcessor() = default;

bool PacketProcessor::OnMessage(std::uint16_t opcode, std::span<const std::uint8_t> payload) {
  switch (opcode) {
    case kGroupBreakup:
      return OnBreakup(payload);
    case kGroupWorkData:
      return OnWorkData(payload);
    case kGroupHeader:
      return OnGroupHeader(payload);
    case kMemberListBegin:
      return OnMemberListBegin(payload);
    case kMemberListEnd:
      return OnMemberListEnd(payload);
    case kGroupProperty:
      return OnProperty(payload);
    case kMemberInformation:
      return OnMemberInfo(payload);
    default:
      if (opcode >= kNamedMembers8 && opcode <= kNamedMembers64) return OnNamedMembers(opcode, payload);
      if (opcode >= kShortMembers8 && opcode <= kShortMembers64) return OnShortMembers(opcode, payload);
      return false;
  }
}

bool PacketProcessor::OnGroupHeader(std::span<const std::uint8_t> payload) {
  if (shutDown_) return false;
  std::optional<GroupHeaderMessage> header = ReadGroupHeader(payload);
  if (!header) return false;
  const GroupReference& reference = header->reference;
  if (reference.type == OnlineStatusUpdater::kType && HasMemberCount(reference.group, header->memberCount)) {
    auto updater = std::make_unique<OnlineStatusUpdater>(reference.group);
    Open(header->key, updater.get());
    pending_.push_back(std::move(updater));
    return true;
  }
  auto entry = entries_.Make(header->kind, header->name, header->property, header->keys, header->memberCount);
  auto builder = builders_.Make(reference.type, reference.group, reference.Partner(), reference.IsJoin(),
                                std::move(entry));
  builder->RequestName(manager_);
  Open(header->key, builder.get());
  pending_.push_back(std::move(builder));
  return true;
}

PacketProcessor::OpenLists::iterator PacketProcessor::FindOpen(const ListKey& key) {
  return std::find_if(open_.begin(), open_.end(), [&key](const OpenListEntry& e) { return e.first == key; });
}

void PacketProcessor::Open(const ListKey& key, EntryBuilderBase* request) {
  // A second header with the same key takes the key over.
  auto it = FindOpen(key);
  if (it != open_.end()) {
    it->second = request;
  } else {
    open_.emplace_back(key, request);
  }
}

EntryBuilderBase* PacketProcessor::OpenList(const ListKey& key) {
  auto it = FindOpen(key);
  return it == open_.end() ? nullptr : it->second;
}

bool PacketProcessor::OnMemberListBegin(std::span<const std::uint8_t> payload) {
  auto begin = ReadListBegin(payload);
  if (!begin) return false;
  EntryBuilderBase* request = OpenList(begin->first);
  if (request == nullptr) return false;
  request->BeginMembers(begin->second);
  return true;
}

bool PacketProcessor::OnMemberListEnd(std::span<const std::uint8_t> payload) {
  auto key = ReadListEnd(payload);
  if (!key) return false;
  auto it = FindOpen(*key);
  if (it == open_.end()) return false;
  it->second->EndMembers();
  open_.erase(it);
  return true;
}

bool PacketProcessor::AddMembers(std::uint16_t opcode, std::span<const std::uint8_t> payload) {
  const std::optional<MemberRecordsView> records = ViewMemberRecords(opcode, payload);
  if (!records) return false;
  EntryBuilderBase* request = OpenList(records->Key());
  if (request == nullptr) return false;
  // One name record for the message (its text buffer reused), filled only
  // for members whose slots keep their names.
  DisplayNameRecord room;
  for (std::size_t n = 0; n < records->Count(); ++n) {
    const MemberName name(*records, n, room);
    request->AddMember(manager_, records->IndexAt(n), name, records->ValueAt(n), records->OnlineAt(n));
  }
  return true;
}

bool PacketProcessor::OnNamedMembers(std::uint16_t opcode, std::span<const std::uint8_t> payload) {
  return opcode >= kNamedMembers8 && opcode <= kNamedMembers64 && AddMembers(opcode, payload);
}

bool PacketProcessor::OnShortMembers(std::uint16_t opcode, std::span<const std::uint8_t> payload) {
  return opcode >= kShortMembers8 && opcode <= kShortMembers64 && AddMembers(opcode, payload);
}

bool PacketProcessor::OnProperty(std::span<const std::uint8_t> payload) {
  if (shutDown_) return false;
  auto message = ReadProperty(payload);
  if (!message) return false;
  auto updater = properties_.Make(message->group, message->name, message->property);
  updater->RequestName(manager_);
  pending_.push_back(std::move(updater));
  return true;
}

bool PacketProcessor::OnMemberInfo(std::span<const std::uint8_t> payload) {
  if (shutDown_) return false;
  auto message = ReadMemberInfo(payload);
  if (!message || static_cast<std::int32_t>(message->value) == kMemberInfoIgnored) return false;
  auto updater =
      std::make_unique<MemberInfoUpdater>(message->group, message->member, message->name, message->value);
  updater->RequestName(manager_);
  pending_.push_back(std::move(updater));
  return true;
}

bool PacketProcessor::OnBreakup(std::span<const std::uint8_t> payload) {
  if (shutDown_) return false;
  auto reference = ReadBreakup(payload);
  if (!reference) return false;
  pending_.push_back(
      breakups_.Make(reference->type, reference->group, reference->Partner(), reference->IsJoin()));
  return true;
}

bool PacketProcessor::OnWorkData(std::span<const std::uint8_t> payload) {
  auto message = ReadWorkData(payload);
  if (!message) return false;
  Entry* entry = manager_.FindEntry(message->group);
  if (entry == nullptr) return false;
  entry->ApplyWorkData(manager_, message->group, message->data);
  return true;
}

void PacketProcessor::Update(IndividualIndex localPlayer) {
  if (shutDown_ || !open_.empty()) return;
  ProcessPending(localPlayer);
  StartApply();
}

void PacketProcessor::QueueBreakup(GroupId id) {
  const bool queued = std::any_of(pending_.begin(), pending_.end(),
                                  [id](const RequestPtr& request) { return request->GetGroupId() == id; });
  if (!queued) pending_.push_back(breakups_.Make(0, id, 0, true));
}

void PacketProcessor::QueueBreakups(std::vector<GroupId> ids, IndividualIndex localPlayer) {
  const auto consider = [&](PacketRequestBase* request) {
    if (request == nullptr || request->GetKind() == 0) return;
    const GroupKindInfo* info = manager_.GetKindInfo(request->GetKind());
    if (info != nullptr && GroupKindTable::KeepsEmpty(*info)) return;
    if (!request->ContainsMember(localPlayer) && request->HasPresentMember()) return;
    if (std::find(ids.begin(), ids.end(), request->GetGroupId()) == ids.end())
      ids.push_back(request->GetGroupId());
  };
  for (const RequestPtr& request : pending_) consider(request.get());
  for (const Pair& pair : ready_) {
    consider(pair.first.get());
    consider(pair.second.get());
  }
  for (GroupId id : ids) QueueBreakup(id);
}

void PacketProcessor::DropOpenLists() {
  for (const auto& [key, request] : open_) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [request = request](const RequestPtr& p) { return p.get() == request; });
    if (it != pending_.end()) pending_.erase(it);
  }
  open_.clear();
}

void PacketProcessor::QueueRequest(RequestPtr request) {
  if (shutDown_ || !request) return;
  pending_.push_back(std::move(request));
}

void PacketProcessor::OnActorDeleted(IndividualIndex index) {
  for (const RequestPtr& request : pending_) request->OnActorDeleted(manager_, index);
  for (const Pair& pair : ready_) {
    if (pair.first) pair.first->OnActorDeleted(manager_, index);
    if (pair.second) pair.second->OnActorDeleted(manager_, index);
  }
}

void PacketProcessor::OnActorRemoved(IndividualIndex index) {
  for (const RequestPtr& request : pending_) request->OnActorRemoved(manager_, index);
  for (const Pair& pair : ready_) {
    if (pair.first) pair.first->OnActorRemoved(manager_, index);
    if (pair.second) pair.second->OnActorRemoved(manager_, index);
  }
}

Entry* PacketProcessor::FindReadyEntry(GroupId id) {
  for (const Pair& pair : ready_) {
    EntryBuilderBase* builder = AsBuilder(pair.first.get());
    if (builder != nullptr && builder->GetGroupId() == id) return builder->GetEntry();
  }
  return nullptr;
}

bool PacketProcessor::HasMemberCount(GroupId id, std::int32_t count) {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    if ((*it)->GetGroupId() == id && (*it)->GetExpectedCount() >= 0)
      return (*it)->GetExpectedCount() == count;
  }
  for (auto it = ready_.rbegin(); it != ready_.rend(); ++it) {
    for (PacketRequestBase* request : {it->first.get(), it->second.get()}) {
      if (request != nullptr && request->GetGroupId() == id && request->GetExpectedCount() >= 0) {
        return request->GetExpectedCount() == count;
      }
    }
  }
  Entry* entry = manager_.FindEntry(id);
  return entry != nullptr && static_cast<std::int32_t>(entry->MemberCount()) == count;
}

void PacketProcessor::Shutdown() {
  pending_.clear();
  ready_.clear();
  open_.clear();
  shutDown_ = true;
}

PacketProcessor::RequestPtr PacketProcessor::TakePending(std::size_t position) {
  RequestPtr request = std::move(pending_[position]);
  if (position == 0) {
    pending_.pop_front();
  } else {
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(position));
  }
  return request;
}

bool PacketProcessor::ContainsLocal(GroupId id, IndividualIndex localPlayer) {
  return manager_.IsMember(id, localPlayer);
}

void PacketProcessor::ProcessPending(IndividualIndex localPlayer) {
  if (pending_.empty()) return;
  // Every pending request is asked (this upgrades pending members and asks
  // for names); a request once ready stays ready, so the first two answers
  // are kept and only a "no" is asked again below.
  bool ready[2] = {false, false};
  std::size_t position = 0;
  for (const RequestPtr& request : pending_) {
    const bool answer = request->IsReady(manager_);
    if (position < 2) ready[position++] = answer;
  }
  PacketRequestBase& front = *pending_.front();
  const bool frontReady = ready[0] || front.IsReady(manager_);
  if (front.IsJoin() && JoinsAlone(front.GetType())) {
    if (frontReady) ready_.emplace_back(TakePending(0), nullptr);
    return;
  }
  if (frontReady && front.GetPartnerId() != 0) {
    const bool leaving = (front.GetType() == kMoveType || front.GetType() == kMoveAllType) &&
                         !front.IsJoin() && ContainsLocal(front.GetGroupId(), localPlayer) &&
                         !front.ContainsMember(localPlayer);
    if (!manager_.CanRead(front.GetPartnerId(), leaving)) {
      const bool join = front.IsJoin();
      RequestPtr request = TakePending(0);
      if (join) {
        ready_.emplace_back(std::move(request), nullptr);
      } else {
        ready_.emplace_back(nullptr, std::move(request));
      }
      return;
    }
    front.ClearPartnerId();
  }
  if (pending_.size() < 2) return;
  PacketRequestBase& a = *pending_[0];
  PacketRequestBase& b = *pending_[1];
  if (!(frontReady || a.IsReady(manager_)) || !(ready[1] || b.IsReady(manager_))) return;
  if (a.GetType() == b.GetType()) {
    if (a.GetGroupId() == b.GetGroupId()) {
      TakePending(0);  // the later request supersedes
      return;
    }
    if (a.IsJoin() == b.IsJoin()) {
      if (a.GetType() == kMoveAllType && a.IsLeave()) {
        a.FurtherGroups().push_back(b.GetGroupId());
        TakePending(1);
        return;
      }
      RequestPtr first = TakePending(0);
      RequestPtr second = TakePending(0);
      ready_.emplace_back(std::move(first), nullptr);
      ready_.emplace_back(std::move(second), nullptr);
      return;
    }
    RequestPtr first = TakePending(0);
    RequestPtr second = TakePending(0);
    if (!first->IsJoin()) std::swap(first, second);
    ready_.emplace_back(std::move(first), std::move(second));
    return;
  }
  for (std::size_t i = 2; i < pending_.size(); ++i) {
    if (pending_[i]->GetType() == a.GetType()) {
      RequestPtr match = TakePending(i);
      pending_.insert(pending_.begin() + 1, std::move(match));
      return;
    }
  }
  if (pending_.size() > kLookAhead) ready_.emplace_back(TakePending(0), nullptr);
}

void PacketProcessor::StartApply() {
  if (ready_.empty() || waiting_) return;
  const auto pathOf = [this](PacketRequestBase* request, Yorb::Misc::Utf8String& path, bool& loaded) {
    path.Clear();
    loaded = true;
    if (request == nullptr || request->GetKind() == 0) return;
    const GroupKindInfo* info = manager_.GetKindInfo(request->GetKind());
    if (info == nullptr || info->classPath.GetByteLength() == 0) return;
    if (std::find(executed_.begin(), executed_.end(), info->classPath) != executed_.end()) return;
    path = info->classPath;
    loaded = false;
  };
  Pair& front = ready_.front();
  pathOf(front.first.get(), scriptPath1_, loaded1_);
  pathOf(front.second.get(), scriptPath2_, loaded2_);
  if (loaded1_ && loaded2_) {
    ApplyFront();
    return;
  }
  waiting_ = true;
  manager_.Host().ExecuteScript(!loaded1_ ? scriptPath1_ : scriptPath2_, this);
}

void PacketProcessor::Execute(const Yorb::Misc::Utf8String& path) {
  if (std::find(executed_.begin(), executed_.end(), path) == executed_.end()) executed_.push_back(path);
  OnExecuted(path);
}

void PacketProcessor::OnExecuted(const Yorb::Misc::Utf8String& path) {
  if (shutDown_ || !waiting_) return;
  if (!loaded1_ && path == scriptPath1_) {
    scriptPath1_ = Yorb::Misc::Utf8String();
    loaded1_ = true;
    if (!loaded2_) {
      manager_.Host().ExecuteScript(scriptPath2_, this);
      return;
    }
  } else if (!loaded2_ && path == scriptPath2_) {
    scriptPath2_ = Yorb::Misc::Utf8String();
    loaded2_ = true;
  }
  if (loaded1_ && loaded2_) {
    waiting_ = false;
    ApplyFront();
  }
}

void PacketProcessor::ApplyFront() {
  if (ready_.empty()) return;
  Pair pair = std::move(ready_.front());
  ready_.pop_front();
  // Updaters apply themselves; builders hand their entries to the manager.
  if (!pair.second && pair.first && pair.first->Apply(manager_)) return;
  GroupId firstId = 0;
  GroupId secondId = 0;
  std::unique_ptr<Entry> firstEntry;
  std::unique_ptr<Entry> secondEntry;
  std::vector<GroupId> further;
  if (EntryBuilderBase* builder = AsBuilder(pair.first.get())) {
    firstId = builder->GetGroupId();
    firstEntry = builder->ReleaseEntry();
  }
  if (EntryBuilderBase* builder = AsBuilder(pair.second.get())) {
    secondId = builder->GetGroupId();
    secondEntry = builder->ReleaseEntry();
    further = std::move(builder->FurtherGroups());
  }
  pair = Pair();
  manager_.ApplyGroupSet(firstId, std::move(firstEntry), secondId, std::move(secondEntry), further);
}

}  // namespace Application::Lua::Script::Client::Group

#include "Application/Lua/Script/Client/Group/Entry.h"

#include <algorithm>
#include <set>

#include "Application/Lua/Script/Client/Group/GroupKindTable.h"
#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"
#include "Application/Lua/Script/Client/Group/PacketRequests.h"
#include "Application/Lua/Script/Client/Group/WorkSync.h"

namespace Application::Lua::Script::Client::Group {

namespace {

constexpr char kOnInit[] = "_onInit";
constexpr char kOnUpdateGroupInformation[] = "_onUpdateGroupInformation";
constexpr char kOnFinalize[] = "_onFinalize";
constexpr char kOnUpdateMemberInformation[] = "_onUpdateMemberInformation";
constexpr char kOnUpdateMember[] = "_onUpdateMember";
constexpr char kOnUpdateWork[] = "_onUpdateWork";

using ControlKind = GroupHost::ControlKind;

std::string Text(const Yorb::Misc::Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

}  // namespace

Entry::EntryDisplayNameListener::~EntryDisplayNameListener() {
  if (entry_ != nullptr) entry_->ForgetListener(slot_, this);
}

void Entry::EntryDisplayNameListener::OnGetName(const DisplayNameRecord& record) {
  if (entry_ == nullptr) return;
  Entry* entry = entry_;
  entry_ = nullptr;
  entry->OnNameReceived(slot_, record);
  entry->ForgetListener(slot_, this);
}

Entry::Entry(std::uint32_t kind, const DisplayNameRecord& name, std::uint64_t property,
             const std::array<std::uint32_t, 4>& keys, std::uint16_t expectedCount)
    : kind_(kind), name_(name), property_(property), keys_(keys), expected_(expectedCount) {
  members_.reserve(expectedCount);
}

Entry::~Entry() {
  for (auto& [slot, listener] : pendingNames_) listener->Disarm();
  pendingNames_.clear();
}

void Entry::Reuse(std::uint32_t kind, const DisplayNameRecord& name, std::uint64_t property,
                  const std::array<std::uint32_t, 4>& keys, std::uint16_t expectedCount) {
  kind_ = kind;
  name_ = name;
  property_ = property;
  keys_ = keys;
  expected_ = expectedCount;
  complete_ = false;
  controlCreated_ = false;
  members_.reserve(expectedCount);
}

void Entry::Recycle() {
  for (auto& [slot, listener] : pendingNames_) listener->Disarm();
  pendingNames_.clear();
  members_.clear();
  workSync_.reset();
  memberWork_.clear();
}

bool Entry::IsWorkReady() const {
  return workSync_ != nullptr && workSync_->GetState() == WorkSync::kReady;
}

void Entry::RegisterNameListener(GroupManagerInterface& manager, int slot, std::int32_t nameId) {
  auto listener = std::make_unique<EntryDisplayNameListener>(*this, slot);
  auto [it, added] = pendingNames_.try_emplace(slot, listener.get());
  if (!added) {
    it->second->Disarm();
    it->second = listener.get();
  }
  manager.Host().RequestName(nameId, std::move(listener));
}

void Entry::ForgetListener(int slot, EntryDisplayNameListener* listener) {
  auto it = pendingNames_.find(slot);
  if (it != pendingNames_.end() && it->second == listener) pendingNames_.erase(it);
}

void Entry::OnNameReceived(int slot, const DisplayNameRecord& record) {
  if (slot == kGroupNameSlot) {
    name_ = record;
    return;
  }
  const auto position = static_cast<std::size_t>(slot);
  if (position < members_.size() && members_[position].kind == MemberSlot::kAbsent) {
    members_[position].name = record;
  }
}

void Entry::RequestName(GroupManagerInterface& manager) {
  if (!name_.resolved) RegisterNameListener(manager, kGroupNameSlot, name_.RequestId());
}

bool Entry::IsUsable(GroupManagerInterface& manager, IndividualIndex index,
                     const GroupHost::ControlInfo& info) const {
  if (info.kind == ControlKind::kCharacter) {
    // A control without a name of its own has the empty, final one. The
    // ready flag first: the local player is asked of the host only when
    // the control is not ready.
    const bool named = info.name == nullptr || info.name->resolved;
    return named && (info.ready || index == manager.Host().LocalPlayerIndex());
  }
  return info.kind == ControlKind::kDirector && info.ready;
}

void Entry::AddMember(GroupManagerInterface& manager, IndividualIndex index, const MemberName& name,
                      std::uint32_t value, std::uint8_t online) {
  GroupHost& host = manager.Host();
  // Made in place: present members keep no name.
  MemberSlot& slot = members_.emplace_back();
  slot.value = value;
  slot.index = index;
  if (online != 0) {
    const GroupHost::ControlInfo info = host.FindControl(index);
    if (info.kind != ControlKind::kNone) {
      const bool usable = IsUsable(manager, index, info);
      slot.kind = usable ? (info.kind == ControlKind::kCharacter ? MemberSlot::kChara : MemberSlot::kDirector)
                         : MemberSlot::kPending;
      if (!usable) slot.name = name.Get();
      return;
    }
  }
  if (index == host.LocalPlayerIndex()) {
    slot.kind = MemberSlot::kChara;
    return;
  }
  if (online != 0 && host.HasElement(index)) {
    slot.kind = MemberSlot::kPending;
    slot.name = name.Get();
    return;
  }
  slot.kind = MemberSlot::kAbsent;
  slot.name = name.Get();
  slot.online = online;
  slot.listed = 1;
  if (!slot.name.resolved)
    RegisterNameListener(manager, static_cast<int>(members_.size() - 1), slot.name.RequestId());
}

bool Entry::IsReady(GroupManagerInterface& manager) {
  if (complete_) return true;
  if (members_.size() != expected_) return false;
  GroupHost& host = manager.Host();
  for (std::size_t n = 0; n < members_.size(); ++n) {
    MemberSlot& slot = members_[n];
    if (slot.kind == MemberSlot::kChara || slot.kind == MemberSlot::kDirector) continue;
    if (slot.kind == MemberSlot::kAbsent) {
      if (!slot.name.resolved) return false;
      continue;
    }
    const GroupHost::ControlInfo info = host.FindControl(slot.index);
    if (info.kind != ControlKind::kNone) {
      if (!IsUsable(manager, slot.index, info)) return false;
      slot.kind = info.kind == ControlKind::kCharacter ? MemberSlot::kChara : MemberSlot::kDirector;
      continue;
    }
    if (!host.HasElement(slot.index)) {
      slot.kind = MemberSlot::kAbsent;
      slot.online = 1;
      slot.listed = 0;
      if (!slot.name.resolved) RegisterNameListener(manager, static_cast<int>(n), slot.name.RequestId());
    }
    return false;
  }
  if (!name_.resolved) return false;
  complete_ = true;
  return true;
}

bool Entry::ContainsMember(IndividualIndex index) const {
  if (!complete_) return false;
  return std::any_of(members_.begin(), members_.end(),
                     [index](const MemberSlot& s) { return s.index == index; });
}

bool Entry::HasPresentMember() const {
  return std::any_of(members_.begin(), members_.end(),
                     [](const MemberSlot& s) { return s.kind != MemberSlot::kAbsent || s.listed != 0; });
}

IndividualIndex Entry::MemberIndexAt(GroupManagerInterface& manager, std::size_t n) const {
  if (!complete_ || n >= members_.size()) return kInvalidIndex;
  const MemberSlot& slot = members_[n];
  if (slot.kind != MemberSlot::kChara && slot.kind != MemberSlot::kDirector) return kInvalidIndex;
  const GroupHost::ControlInfo info = manager.Host().FindControl(slot.index);
  if (info.kind == ControlKind::kNone) return kInvalidIndex;
  return slot.index == manager.Host().LocalPlayerIndex() || info.ready ? slot.index : kInvalidIndex;
}

DisplayNameRecord Entry::MemberNameAt(GroupManagerInterface& manager, std::size_t n) const {
  if (n >= members_.size()) return EmptyName();
  const MemberSlot& slot = members_[n];
  if (slot.kind == MemberSlot::kAbsent) return slot.name;
  if (slot.kind == MemberSlot::kChara) {
    const GroupHost::ControlInfo info = manager.Host().FindControl(slot.index);
    if (info.kind == ControlKind::kCharacter) return info.Name();
  }
  return EmptyName();
}

bool Entry::IsMemberWithControl(GroupManagerInterface& manager, IndividualIndex index) const {
  for (const MemberSlot& slot : members_) {
    if ((slot.kind == MemberSlot::kChara || slot.kind == MemberSlot::kDirector) && slot.index == index) {
      return manager.Host().FindControl(index).kind != ControlKind::kNone;
    }
  }
  return false;
}

IndividualIndex Entry::IndexAt(std::size_t n) const {
  return n < members_.size() ? members_[n].index : kInvalidIndex;
}

bool Entry::HasControlAt(GroupManagerInterface& manager, std::size_t n) const {
  if (n >= members_.size()) return false;
  const MemberSlot& slot = members_[n];
  const GroupHost::ControlInfo info = manager.Host().FindControl(slot.index);
  switch (slot.kind) {
    case MemberSlot::kChara:
    case MemberSlot::kDirector:
      return info.kind != ControlKind::kNone;
    case MemberSlot::kPending:
      return info.kind != ControlKind::kNone &&
             (slot.index == manager.Host().LocalPlayerIndex() || info.ready);
    default:
      return false;
  }
}

int Entry::KeyPosition(std::uint32_t key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return static_cast<int>(i);
  }
  return -1;
}

MemberWork* Entry::GetMemberWork(std::size_t n) {
  if (n >= members_.size()) return nullptr;
  return &memberWork_[members_[n].index];
}

const MemberWork* Entry::FindMemberWork(IndividualIndex index) const {
  auto it = memberWork_.find(index);
  return it == memberWork_.end() ? nullptr : &it->second;
}

bool Entry::MatchesName(const DisplayNameRecord& record) const {
  if (record.resolved) return name_.resolved && record.name == name_.name;
  return ComparableId(record) == ComparableId(name_);
}

void Entry::Initialize(GroupManagerInterface& manager, GroupId id, std::unique_ptr<SharedWork> shared) {
  workSync_ = manager.MakeWorkSync();
  const GroupKindInfo* info = manager.GetKindInfo(kind_);
  static const Yorb::Misc::Utf8String kNoClass;
  const Yorb::Misc::Utf8String& className = info != nullptr ? GroupKindTable::ClassName(*info) : kNoClass;
  controlCreated_ = manager.Host().CreateGroupControl(id, className, std::move(shared), *workSync_);
  manager.Host().CallGroup(id, kOnInit, {});
  workSync_->MarkUpdated();
  if (workSync_->HasWriters()) workSync_->RequestInitial(manager, id);
}

void Entry::Finalize(GroupManagerInterface& manager, GroupId id) {
  manager.Host().CallGroup(id, kOnFinalize, {});
  if (controlCreated_) manager.Host().ReleaseGroupControl(id);
  controlCreated_ = false;
  workSync_.reset();
}

bool Entry::PassesVisibility(GroupManagerInterface& manager) const {
  const GroupKindInfo* info = manager.GetKindInfo(kind_);
  if (info == nullptr) return false;
  const IndividualIndex player = manager.Host().LocalPlayerIndex();
  const bool member = std::any_of(members_.begin(), members_.end(),
                                  [player](const MemberSlot& s) { return s.index == player; });
  return member ? GroupKindTable::IsMemberVisible(*info) : GroupKindTable::IsOutsiderVisible(*info);
}

void Entry::NotifyMemberChanged(GroupManagerInterface& manager, GroupId id, int position) {
  if (!IsWorkReady() || !PassesVisibility(manager)) return;
  if (position < 0) {
    manager.Host().CallGroup(id, kOnUpdateGroupInformation, {});
  } else {
    manager.Host().CallGroup(id, kOnUpdateMemberInformation, {std::int64_t{position} + 1});
  }
}

bool Entry::MemberArgument(GroupManagerInterface& manager, const MemberSlot& slot, CallArgument& out) const {
  if (slot.kind == MemberSlot::kChara || slot.kind == MemberSlot::kDirector) {
    const GroupHost::ControlInfo info = manager.Host().FindControl(slot.index);
    const bool usable =
        info.kind != ControlKind::kNone && (slot.index == manager.Host().LocalPlayerIndex() || info.ready);
    out = usable ? CallArgument(CallControl{slot.index}) : CallArgument(CallNil{});
    return true;
  }
  if (slot.kind == MemberSlot::kAbsent) {
    if (slot.name.resolved && slot.name.name.GetByteLength() > 0) {
      out = Text(slot.name.name);
    } else {
      out = CallNil{};
    }
    return true;
  }
  return false;
}

void Entry::TakeOver(GroupManagerInterface& manager, GroupId id, Entry& old) {
  workSync_ = std::move(old.workSync_);
  controlCreated_ = old.controlCreated_;
  old.controlCreated_ = false;
  GroupHost& host = manager.Host();

  std::vector<bool> newMatched(members_.size(), false);
  std::vector<bool> oldMatched(old.members_.size(), false);
  const auto moveWork = [&](IndividualIndex from, IndividualIndex to) {
    auto it = old.memberWork_.find(from);
    if (it != old.memberWork_.end()) memberWork_[to] = std::move(it->second);
  };
  for (std::size_t o = 0; o < old.members_.size(); ++o) {
    for (std::size_t n = 0; n < members_.size(); ++n) {
      if (!newMatched[n] && members_[n].index == old.members_[o].index) {
        newMatched[n] = oldMatched[o] = true;
        moveWork(old.members_[o].index, members_[n].index);
        break;
      }
    }
  }
  for (std::size_t o = 0; o < old.members_.size(); ++o) {
    if (oldMatched[o]) continue;
    const MemberSlot& was = old.members_[o];
    if (was.kind == MemberSlot::kChara) {
      const GroupHost::ControlInfo info = host.FindControl(was.index);
      if (info.kind != ControlKind::kCharacter || info.Name().name.GetByteLength() == 0) continue;
      for (std::size_t n = 0; n < members_.size(); ++n) {
        const MemberSlot& now = members_[n];
        if (!newMatched[n] && now.kind == MemberSlot::kAbsent && now.online == 0 &&
            now.name.name == info.Name().name) {
          newMatched[n] = oldMatched[o] = true;
          moveWork(was.index, now.index);
          break;
        }
      }
    } else if (was.kind == MemberSlot::kAbsent && was.online == 0 && was.name.name.GetByteLength() > 0) {
      for (std::size_t n = 0; n < members_.size(); ++n) {
        const MemberSlot& now = members_[n];
        if (newMatched[n] || now.kind != MemberSlot::kChara) continue;
        const GroupHost::ControlInfo info = host.FindControl(now.index);
        if (info.kind == ControlKind::kCharacter && info.Name().name == was.name.name) {
          newMatched[n] = oldMatched[o] = true;
          moveWork(was.index, now.index);
          break;
        }
      }
    }
  }

  if (!IsWorkReady()) return;
  if (property_ != old.property_ || !(name_.name == old.name_.name)) {
    host.CallGroup(id, kOnUpdateGroupInformation, {});
  }
  CallArgument member;
  for (std::size_t n = 0; n < members_.size(); ++n) {
    if (!newMatched[n] && MemberArgument(manager, members_[n], member)) {
      host.CallGroup(id, kOnUpdateMember, {member, true});
    }
  }
  for (std::size_t o = 0; o < old.members_.size(); ++o) {
    if (!oldMatched[o] && MemberArgument(manager, old.members_[o], member)) {
      host.CallGroup(id, kOnUpdateMember, {member, false});
    }
  }
}

void Entry::MakeAbsent(GroupManagerInterface& manager, std::size_t position, const DisplayNameRecord& name,
                       std::uint8_t online) {
  MemberSlot& slot = members_[position];
  slot.kind = MemberSlot::kAbsent;
  slot.name = name;
  slot.online = online;
  slot.listed = 0;
  if (!name.resolved) RegisterNameListener(manager, static_cast<int>(position), name.RequestId());
}

void Entry::OnActorGone(GroupManagerInterface& manager, IndividualIndex index, GroupId id, bool notify) {
  GroupHost& host = manager.Host();
  int last = -1;
  for (std::size_t n = 0; n < members_.size(); ++n) {
    MemberSlot& slot = members_[n];
    if (slot.index != index || slot.kind == MemberSlot::kAbsent) continue;
    const GroupHost::ControlInfo info = host.FindControl(index);
    DisplayNameRecord name = EmptyName();
    if (slot.kind == MemberSlot::kChara) {
      name = info.Name();
    } else if (slot.kind == MemberSlot::kPending) {
      name = info.kind == ControlKind::kCharacter ? info.Name() : slot.name;
    }
    MakeAbsent(manager, n, name, 1);
    last = static_cast<int>(n);
  }
  if (last < 0) return;
  if (notify && complete_ && workSync_ != nullptr) NotifyMemberChanged(manager, id, last);
  const GroupKindInfo* info = manager.GetKindInfo(kind_);
  if (!HasPresentMember() && (info == nullptr || !GroupKindTable::KeepsEmpty(*info)))
    manager.QueueBreakup(id);
}

void Entry::OnActorAppeared(GroupManagerInterface& manager, IndividualIndex index, GroupId id) {
  for (std::size_t n = 0; n < members_.size(); ++n) {
    MemberSlot& slot = members_[n];
    if (slot.kind != MemberSlot::kAbsent || slot.index != index || slot.online == 0 || slot.listed == 0)
      continue;
    const GroupHost::ControlInfo info = manager.Host().FindControl(index);
    if (info.kind == ControlKind::kNone) return;
    if (index != manager.Host().LocalPlayerIndex() && !info.ready) return;
    slot.kind = info.kind == ControlKind::kCharacter ? MemberSlot::kChara : MemberSlot::kDirector;
    NotifyMemberChanged(manager, id, static_cast<int>(n));
    return;
  }
}

void Entry::ApplyOnlineStatus(GroupManagerInterface& manager, GroupId id,
                              const OnlineStatusUpdater& updater) {
  const auto& pairs = updater.Pairs();
  // A list longer than the members has nothing to say about the rest.
  const std::size_t count = std::min(pairs.size(), members_.size());
  std::set<int> changed;
  for (std::size_t i = 0; i < count; ++i) {
    const auto [newIndex, online] = pairs[i];
    MemberSlot& slot = members_[i];
    const IndividualIndex oldIndex = slot.index;
    if (oldIndex != newIndex) {
      auto it = memberWork_.find(oldIndex);
      if (it != memberWork_.end()) {
        MemberWork work = std::move(it->second);
        memberWork_.erase(it);
        memberWork_[newIndex] = std::move(work);
      }
    }
    if (slot.kind == MemberSlot::kAbsent) {
      slot.index = newIndex;
      if (slot.online != online) changed.insert(static_cast<int>(i));
      slot.online = online;
    } else if (online == 0) {
      OnActorGone(manager, oldIndex, id, false);
      members_[i].index = newIndex;
      members_[i].online = 0;
      changed.insert(static_cast<int>(i));
    }
  }
  for (int position : changed) NotifyMemberChanged(manager, id, position);
}

void Entry::ApplyMemberInfo(GroupManagerInterface& manager, GroupId id, const MemberInfoUpdater& updater) {
  const IndividualIndex index = updater.GetMemberIndex();
  for (std::size_t n = 0; n < members_.size(); ++n) {
    MemberSlot& slot = members_[n];
    if (slot.index != index || slot.kind == MemberSlot::kPending) continue;
    bool changed = false;
    if (slot.value != updater.GetMemberValue()) {
      slot.value = updater.GetMemberValue();
      changed = true;
    }
    if (slot.kind == MemberSlot::kAbsent) {
      const DisplayNameRecord& name = updater.GetName();
      if (ComparableId(name) != ComparableId(slot.name) || name.attribute != slot.name.attribute ||
          !(name.name == slot.name.name)) {
        slot.name = name;
        changed = true;
      }
    }
    if (changed) {
      manager.Host().CallGroup(id, kOnUpdateMemberInformation, {static_cast<std::int64_t>(n) + 1});
    }
    return;
  }
  manager.Host().CallGroup(id, kOnUpdateMemberInformation, {std::int64_t{0}});
}

void Entry::ApplyProperty(GroupManagerInterface& manager, GroupId id, const PropertyUpdater& updater) {
  bool changed = false;
  if (updater.GetProperty() != property_) {
    property_ = updater.GetProperty();
    changed = true;
  }
  if (!(updater.GetName().name == name_.name)) {
    name_ = updater.GetName();
    changed = true;
  }
  if (changed && IsWorkReady()) manager.Host().CallGroup(id, kOnUpdateGroupInformation, {});
}

void Entry::ApplyWorkUpdate(GroupManagerInterface& manager, GroupId id, const WorkUpdateRequest& request) {
  if (workSync_ == nullptr) return;
  const bool initial = IsInitialRequest(request);
  if (initial) workSync_->SetReady();
  if (!IsWorkReady()) return;
  CallArguments arguments;
  arguments.reserve(4);
  if (initial) {
    arguments.emplace_back(CallNil{});
  } else {
    arguments.emplace_back(Text(request.firstName));
  }
  arguments.emplace_back(Text(request.secondName));
  if (request.HasValues()) {
    arguments.emplace_back(std::int64_t{request.valueA} + 1);
    arguments.emplace_back(std::int64_t{request.valueB} + 1);
  }
  manager.Host().CallGroup(id, kOnUpdateWork, arguments);
}

void Entry::ApplyWorkData(GroupManagerInterface& manager, GroupId id, std::span<const std::uint8_t> bytes) {
  if (workSync_ != nullptr) workSync_->ApplyData(manager, id, bytes);
}

bool Entry::SendWorkRequest(GroupManagerInterface& manager, GroupId id, const WorkUpdateRequest& request) {
  return workSync_ != nullptr && workSync_->SendRequest(manager, id, request);
}

}  // namespace Application::Lua::Script::Client::Group

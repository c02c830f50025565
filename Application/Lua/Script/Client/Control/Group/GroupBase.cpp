#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"

#include <cstdio>

#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "Component/source/Lua/ParameterType.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

namespace {

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

// A script position (from 1) as an index into the member list; none when it
// lies outside the list, so no member record is touched.
std::optional<std::size_t> MemberPosition(Groups::GroupEntry& entry, std::int64_t position) {
  if (position < 1 || static_cast<std::uint64_t>(position) > entry.CountMembers()) return std::nullopt;
  return static_cast<std::size_t>(position - 1);
}

}  // namespace

Utf8String MakeGroupInstanceName(std::uint64_t groupId) {
  char name[32];
  std::snprintf(name, sizeof name, "_group%llX", static_cast<unsigned long long>(groupId));
  return Utf8String(name);
}

GroupBase* GetGroupControl(GE::LuaGameEngine engine, Groups::GroupRegistry& registry,
                           const Groups::GroupHandle& handle, bool extended) {
  Groups::GroupEntry* entry = registry.IsValid(handle) ? registry.Resolve(handle) : nullptr;
  if (entry == nullptr) return nullptr;
  const std::string className = registry.GetKindClassName(entry->GetKind());
  auto* control = dynamic_cast<GroupBase*>(
      engine.CreateTentative(MakeGroupInstanceName(handle.groupId), Utf8String(className.c_str()),
                             GroupBase::kGroupIndexKind, extended ? 1 : 0));
  if (control != nullptr) control->SetGroup(handle);
  return control;
}

void GroupBase::RegisterMethods(const Context& context) {
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  const GE::ParameterType* boolean = Type(GE::ParameterIndex::Boolean);
  const GE::ParameterType* text = Type(GE::ParameterIndex::String);
  const GE::ParameterType* control = Type(GE::ParameterIndex::Control);
  const GE::ParameterType* index = Type(GE::ParameterIndex::IndividualIndex);
  const GE::ParameterType* variable = Type(GE::ParameterIndex::Variable);
  const GE::ParameterType* member = &GE::Parameter::RegisterStackOperator({control, index, integer});
  const GE::ParameterType* actor = &GE::Parameter::RegisterStackOperator({control, index});
  const GE::ParameterType* positionOrNil =
      &GE::Parameter::RegisterStackOperator({integer, Type(GE::ParameterIndex::Nil)});
  GE::AddMethod<GroupBase>(context, "_getMember", &GroupBase::GetMember, {integer}, {variable});
  GE::AddMethod<GroupBase>(context, "_countMember", &GroupBase::CountMember, {}, {integer});
  GE::AddMethod<GroupBase>(context, "_getKind", &GroupBase::GetKind, {}, {integer});
  GE::AddMethod<GroupBase>(context, "_isExistInClientMember", &GroupBase::IsExistInClientMember, {member},
                           {boolean});
  GE::AddMethod<GroupBase>(context, "_isMember", &GroupBase::IsMember, {actor, positionOrNil}, {boolean});
  GE::AddMethod<GroupBase>(context, "_isExistInWorldMember", &GroupBase::IsExistInWorldMember, {member},
                           {boolean});
  GE::AddMethod<GroupBase>(context, "_getOccupancyGroup", &GroupBase::GetOccupancyGroup, {}, {variable});
  GE::AddMethod<GroupBase>(context, "_getExtendedTemporaryOccupancyGroup",
                           &GroupBase::GetExtendedTemporaryOccupancyGroup, {}, {variable});
  GE::AddMethod<GroupBase>(context, "_getMemberLocation", &GroupBase::GetMemberLocation, {integer},
                           {integer});
  GE::AddMethod<GroupBase>(context, "_getMemberLocalizedDisplayName",
                           &GroupBase::GetMemberLocalizedDisplayName, {integer}, {text});
  GE::AddMethod<GroupBase>(context, "_getMemberDisplayName", &GroupBase::GetMemberDisplayName, {integer},
                           {variable});
  GE::AddMethod<GroupBase>(context, "_getLocalizedDisplayName", &GroupBase::GetLocalizedDisplayName, {},
                           {text});
  GE::AddMethod<GroupBase>(context, "_getDisplayName", &GroupBase::GetDisplayName, {}, {variable});
  GE::AddMethod<GroupBase>(context, "_getProperty", &GroupBase::GetProperty, {integer}, {variable});
  GE::AddMethod<GroupBase>(context, "_updateWork", &GroupBase::UpdateWork,
                           {text, text, positionOrNil, integer}, {});
}

Name::DisplayNameRecord GroupBase::GetDisplayNameRecord() const {
  Groups::GroupEntry* entry = GetEntry();
  return entry != nullptr ? entry->GetDisplayName() : Name::DisplayNameRecord{};
}

void GroupBase::GetMember(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  const auto position = entry != nullptr ? MemberPosition(*entry, p.arguments.GetInteger(0)) : std::nullopt;
  GE::LuaControlBase* member =
      position ? p.engine.FindControl(entry->GetMemberIndex(p.engine, *position)) : nullptr;
  if (member != nullptr)
    GE::ValueAppender::AppendControl(p.results, member);
  else
    GE::ValueAppender::AppendNil(p.results);
}

void GroupBase::CountMember(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  GE::ValueAppender::AppendInteger(p.results,
                                   entry != nullptr ? static_cast<std::int64_t>(entry->CountMembers()) : 0);
}

void GroupBase::GetKind(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  GE::ValueAppender::AppendInteger(p.results, entry != nullptr ? entry->GetKind() : 0);
}

void GroupBase::IsExistInClientMember(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  bool answer = false;
  const GE::Variant& x = p.arguments.Get(0);
  if (entry != nullptr && x.GetKind() == GE::VariantKind::Control) {
    answer = entry->IsClientMember(p.engine, p.engine.GetIndividualIndex(x.GetControl()));
  } else if (entry != nullptr && x.GetKind() == GE::VariantKind::Integer) {
    const auto position = MemberPosition(*entry, x.GetInteger());
    answer = position && p.engine.FindControl(entry->GetMemberIndex(p.engine, *position)) != nullptr;
  }
  GE::ValueAppender::AppendBoolean(p.results, answer);
}

void GroupBase::IsMember(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  std::optional<std::size_t> position;
  const GE::Variant& x = p.arguments.Get(0);
  if (entry != nullptr && x.GetKind() == GE::VariantKind::Control) {
    position = entry->FindMemberPosition(p.engine.GetIndividualIndex(x.GetControl()));
  } else if (entry != nullptr && x.GetKind() == GE::VariantKind::Index) {
    position = entry->FindMemberPosition(x.GetIndex());
  }
  const GE::Variant& n = p.arguments.Get(1);
  const bool answer = position && (n.GetKind() != GE::VariantKind::Integer ||
                                   n.GetInteger() == static_cast<std::int64_t>(*position) + 1);
  GE::ValueAppender::AppendBoolean(p.results, answer);
}

void GroupBase::IsExistInWorldMember(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  std::optional<std::size_t> position;
  const GE::Variant& x = p.arguments.Get(0);
  if (entry != nullptr && x.GetKind() == GE::VariantKind::Integer) {
    position = MemberPosition(*entry, x.GetInteger());
  } else if (entry != nullptr && x.GetKind() == GE::VariantKind::Control) {
    position = entry->FindMemberPosition(p.engine.GetIndividualIndex(x.GetControl()));
  } else if (entry != nullptr && x.GetKind() == GE::VariantKind::Index) {
    // An index value: its upper half first, then its lower half when that is set.
    const std::uint64_t value = x.GetHandleValue();
    position = entry->FindMemberPosition(static_cast<GE::IndividualIndex>(value >> 32));
    const auto lower = static_cast<GE::IndividualIndex>(value);
    if (!position && lower != 0) position = entry->FindMemberPosition(lower);
  }
  GE::ValueAppender::AppendBoolean(p.results, position && entry->IsMemberInWorld(*position));
}

void GroupBase::AppendOccupancyGroup(const Parameters& p, bool extended) {
  Groups::GroupEntry* entry = GetEntry();
  GroupBase* occupancy = entry != nullptr && registry_ != nullptr
                             ? GetGroupControl(p.engine, *registry_,
                                               registry_->GetHandle(entry->GetOccupancyGroupId()), extended)
                             : nullptr;
  if (occupancy != nullptr)
    GE::ValueAppender::AppendControl(p.results, occupancy);
  else
    GE::ValueAppender::AppendNil(p.results);
}

void GroupBase::GetOccupancyGroup(const Parameters& p) {
  AppendOccupancyGroup(p, false);
}

void GroupBase::GetExtendedTemporaryOccupancyGroup(const Parameters& p) {
  AppendOccupancyGroup(p, true);
}

void GroupBase::GetMemberLocation(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  const auto position = entry != nullptr ? MemberPosition(*entry, p.arguments.GetInteger(0)) : std::nullopt;
  GE::ValueAppender::AppendInteger(p.results, position ? entry->GetMemberLocation(*position) : 0);
}

void GroupBase::GetMemberLocalizedDisplayName(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  const auto position = entry != nullptr ? MemberPosition(*entry, p.arguments.GetInteger(0)) : std::nullopt;
  GE::ValueAppender::AppendString(
      p.results, position ? entry->GetMemberDisplayName(p.engine, *position).name : Utf8String());
}

void GroupBase::GetMemberDisplayName(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  const auto position = entry != nullptr ? MemberPosition(*entry, p.arguments.GetInteger(0)) : std::nullopt;
  if (!position) {
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  // A text name gives the text and its attribute, a name id the id and nil.
  Name::AppendDisplayName(p.results, entry->GetMemberDisplayName(p.engine, *position));
}

void GroupBase::GetLocalizedDisplayName(const Parameters& p) {
  GE::ValueAppender::AppendString(p.results, GetDisplayNameRecord().name);
}

void GroupBase::GetDisplayName(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  if (entry == nullptr) {
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  const Name::DisplayNameRecord& record = entry->GetDisplayName();
  if (record.nameId == Name::DisplayNameRecord::kTextName)
    GE::ValueAppender::AppendString(p.results, record.name);
  else
    GE::ValueAppender::AppendInteger(p.results, record.nameId);
}

void GroupBase::GetProperty(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  const Groups::GroupKindRecord* record =
      entry != nullptr && registry_ != nullptr ? registry_->GetKindRecord(entry->GetKind()) : nullptr;
  if (record == nullptr) return;
  const std::int64_t n = p.arguments.GetInteger(0);
  auto number = [&](std::size_t i) {
    if (i < record->numbers.size()) GE::ValueAppender::AppendInteger(p.results, record->numbers[i]);
  };
  auto flag = [&](std::size_t i) {
    if (i < record->flags.size()) GE::ValueAppender::AppendBoolean(p.results, record->flags[i]);
  };
  auto small = [&](std::size_t i) {
    if (i < record->smallNumbers.size()) GE::ValueAppender::AppendInteger(p.results, record->smallNumbers[i]);
  };
  if (n == 0)
    number(0);
  else if (n == 1)
    flag(0);
  else if (n == 3)
    GE::ValueAppender::AppendString(
        p.results, Utf8String(Groups::GroupRegistry::ClassNameOfPath(record->scriptPath).c_str()));
  else if (n == 6)
    small(0);
  else if (n == 7)
    small(1);
  else if (n >= 16 && n <= 19)
    number(static_cast<std::size_t>(n - 15));
  else if (n >= 20 && n <= 23)
    flag(static_cast<std::size_t>(n - 19));
}

void GroupBase::UpdateWork(const Parameters& p) {
  Groups::GroupEntry* entry = GetEntry();
  if (entry == nullptr) return;
  GE::WorkUpdateRequest request(p.arguments.GetString(0), p.arguments.GetString(1));
  if (p.arguments.Get(2).GetKind() == GE::VariantKind::Integer) {
    request.valueA = static_cast<std::uint16_t>(p.arguments.Get(2).GetInteger() - 1);
    request.valueB = static_cast<std::uint16_t>(p.arguments.GetInteger(3) - 1);
    request.flags[0] = 1;
  }
  entry->UpdateWork(request);
}

std::int32_t GroupBase::GetEntryValue(std::size_t n) const {
  Groups::GroupEntry* entry = GetEntry();
  return entry != nullptr ? entry->GetValue(n) : 0;
}

std::uint16_t GroupBase::GetKindValue(Engine, std::size_t n) const {
  Groups::GroupEntry* entry = GetEntry();
  const Groups::GroupKindRecord* record =
      entry != nullptr ? registry_->GetKindRecord(entry->GetKind()) : nullptr;
  return record != nullptr && n < record->values.size() ? record->values[n] : 0;
}

void GroupBase::ToHandle(Engine, const GE::IndividualIndex& index, GE::TentativeId& id) {
  id.high = index;
  id.low = 0;
}

GE::LuaObject* GroupBase::ResolveHandle(Engine engine, const GE::TentativeId& id) {
  Groups::GroupEntry* entry = GetEntry();
  if (entry == nullptr || !entry->IsClientMember(engine, id.high)) return nullptr;
  return engine.FindControl(id.high);
}

}  // namespace Application::Lua::Script::Client::Control

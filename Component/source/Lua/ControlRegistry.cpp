#include "Component/source/Lua/ControlRegistry.h"

#include <algorithm>

#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaState.h"

namespace Component::Lua::GameEngine {

ControlRegistry::ControlRegistry() {
  tentatives_.reserve(kTentativesReserved);
}

void ControlRegistry::Add(ControlInstance* x) {
  switch (x->GetKind()) {
    case ControlKind::NamedInstance:
      namedByIndex_[x->GetIndex()] = x;
      break;
    case ControlKind::TentativeInstance:
      if (std::find(tentatives_.begin(), tentatives_.end(), x) == tentatives_.end()) tentatives_.push_back(x);
      break;
    case ControlKind::GlobalControl:
      if (x->GetIndex() != kInvalidIndividualIndex) {
        globalsByIndex_[x->GetIndex()] = x;
      } else {
        others_.push_back(x);
      }
      break;
    case ControlKind::Class:
      if (!x->GetName().IsEmpty()) {
        byName_[x->GetName()] = x;
      } else {
        others_.push_back(x);
      }
      break;
    case ControlKind::Module:
      others_.push_back(x);
      break;
  }
  all_.push_back(x);
}

void ControlRegistry::Remove(ControlInstance* x) {
  auto eraseIf = [x](auto& map, const auto& key) {
    auto it = map.find(key);
    if (it != map.end() && it->second == x) map.erase(it);
  };
  switch (x->GetKind()) {
    case ControlKind::NamedInstance:
      eraseIf(namedByIndex_, x->GetIndex());
      break;
    case ControlKind::TentativeInstance:
      break;
    case ControlKind::GlobalControl:
      if (x->GetIndex() != kInvalidIndividualIndex) {
        eraseIf(globalsByIndex_, x->GetIndex());
      } else {
        others_.remove(x);
      }
      break;
    case ControlKind::Class:
      if (!x->GetName().IsEmpty()) {
        eraseIf(byName_, x->GetName());
      } else {
        others_.remove(x);
      }
      break;
    case ControlKind::Module:
      others_.remove(x);
      break;
  }
  all_.remove(x);
}

void ControlRegistry::Forget(ControlInstance* x) {
  Remove(x);
  // A destroyed tentative instance must not be found for reuse.
  tentatives_.erase(std::remove(tentatives_.begin(), tentatives_.end(), x), tentatives_.end());
  others_.remove(x);
  for (auto* map : {&globalsByIndex_, &namedByIndex_}) {
    for (auto it = map->begin(); it != map->end();) it = it->second == x ? map->erase(it) : std::next(it);
  }
  for (auto it = byName_.begin(); it != byName_.end();)
    it = it->second == x ? byName_.erase(it) : std::next(it);
}

ControlInstance* ControlRegistry::FindByName(const InternedString& name) const {
  if (name.IsEmpty()) return nullptr;
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  for (ControlInstance* x : all_) {
    if (x->GetName() == name) return x;
  }
  return nullptr;
}

ControlInstance* ControlRegistry::FindGlobalByIndex(IndividualIndex index) const {
  if (index == kInvalidIndividualIndex) return nullptr;
  auto it = globalsByIndex_.find(index);
  return it == globalsByIndex_.end() ? nullptr : it->second;
}

ControlInstance* ControlRegistry::FindNamedByIndex(IndividualIndex index) const {
  if (index == kInvalidIndividualIndex) return nullptr;
  auto it = namedByIndex_.find(index);
  return it == namedByIndex_.end() ? nullptr : it->second;
}

ControlInstance* ControlRegistry::FindTentativeByIndex(IndividualIndex index) const {
  if (index == kInvalidIndividualIndex) return nullptr;
  for (ControlInstance* x : tentatives_) {
    if (x->GetIndex() == index) return x;
  }
  return nullptr;
}

void ControlRegistry::LinkInstances(ControlInstance* classInstance) {
  for (ControlInstance* x : all_) {
    if (x == classInstance || x->GetClassNameField().IsEmpty() ||
        !(x->GetClassNameField() == classInstance->GetName()))
      continue;
    x->SetParent(classInstance);
    classInstance->SetInstanceCount(static_cast<std::uint16_t>(classInstance->GetInstanceCount() + 1));
  }
}

std::vector<ControlInstance*> ControlRegistry::CollectActors() const {
  std::vector<ControlInstance*> actors;
  for (ControlInstance* x : all_) {
    if (x->GetKind() == ControlKind::GlobalControl || x->GetKind() == ControlKind::NamedInstance)
      actors.push_back(x);
  }
  return actors;
}

namespace {
// globals[to] = globals[from], or nil when from is empty.
void CopyGlobal(LuaState& state, const InternedString& to, const InternedString* from) {
  state.PushString(to.GetString());
  if (from) {
    state.PushString(from->GetString());
    state.RawGetGlobal();
  } else {
    state.PushNil();
  }
  state.RawSetGlobal();
}
}  // namespace

void AliasTable::AddAlias(LuaState& state, const InternedString& target, const InternedString& alias) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.alias == alias; });
  if (it == entries_.end()) {
    entries_.push_back(Entry{alias, {}});
    it = entries_.end() - 1;
    CopyGlobal(state, alias, &target);
  }
  it->targets.push_back(target);
}

void AliasTable::RemoveTarget(LuaState& state, const InternedString& name) {
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    auto target = std::find(entry->targets.begin(), entry->targets.end(), name);
    if (target == entry->targets.end()) continue;
    const bool wasFirst = target == entry->targets.begin();
    entry->targets.erase(target);
    if (entry->targets.empty()) {
      CopyGlobal(state, entry->alias, nullptr);
      entries_.erase(entry);
    } else if (wasFirst) {
      CopyGlobal(state, entry->alias, &entry->targets.front());
    }
    return;
  }
}

const std::vector<InternedString>* AliasTable::FindTargets(const InternedString& alias) const {
  for (const Entry& e : entries_) {
    if (e.alias == alias) return &e.targets;
  }
  return nullptr;
}

std::size_t AliasTable::CountTargets(const InternedString& alias) const {
  const auto* targets = FindTargets(alias);
  return targets ? targets->size() : 0;
}

ControlInstance* FindControl(const ControlRegistry& registry, const AliasTable& aliases,
                             const InternedString& name, ErrorHandler* report) {
  if (ControlInstance* found = registry.FindByName(name)) return found;
  const auto* targets = aliases.FindTargets(name);
  ControlInstance* found = targets && !targets->empty() ? registry.FindByName(targets->front()) : nullptr;
  if (!found && report) report->ReportClassNotFound(name.GetString());
  return found;
}

ControlInstance* FindTentative(const ControlRegistry& registry, const IndividualIndexTable& table,
                               IndividualIndex index) {
  return table.IsValid(index) ? registry.FindTentativeByIndex(index) : nullptr;
}

ControlInstance* FindClientControl(const ControlRegistry& registry, const IndividualIndexTable& table,
                                   IndividualIndex index) {
  return table.IsClient(index) ? registry.FindNamedByIndex(index) : nullptr;
}

}  // namespace Component::Lua::GameEngine

#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {

class LuaGameEngineImpl;
class LuaState;

// Every registered control record, found by name, by alias or by index.
// Lists records; owns none.
class ControlRegistry {
 public:
  static constexpr std::size_t kTentativesReserved = 4096;

  ControlRegistry();

  void Add(ControlInstance* instance);
  // Takes the record out of its container and out of the list of all; a
  // tentative instance stays listed for reuse.
  void Remove(ControlInstance* instance);
  // Forgets a record that is being destroyed, wherever it is listed.
  void Forget(ControlInstance* instance);

  ControlInstance* FindByName(const InternedString& name) const;
  ControlInstance* FindGlobalByIndex(IndividualIndex index) const;
  ControlInstance* FindNamedByIndex(IndividualIndex index) const;
  ControlInstance* FindTentativeByIndex(IndividualIndex index) const;
  // Every other record whose class name is the class's name gets the class as parent.
  void LinkInstances(ControlInstance* classInstance);
  std::vector<ControlInstance*> CollectActors() const;
  // Every record, in registration order, loses the functions its scripts
  // defined and asks for its scripts again.
  void ReloadAll(LuaGameEngineImpl& engine) const;

  const std::list<ControlInstance*>& GetAll() const { return all_; }
  const std::vector<ControlInstance*>& GetTentatives() const { return tentatives_; }

 private:
  std::list<ControlInstance*> all_;
  std::unordered_map<InternedString, ControlInstance*, InternedStringHash> byName_;
  std::unordered_map<IndividualIndex, ControlInstance*> globalsByIndex_;
  std::vector<ControlInstance*> tentatives_;
  std::unordered_map<IndividualIndex, ControlInstance*> namedByIndex_;
  std::list<ControlInstance*> others_;
};

// Alias names of controls: each alias lists its target names in the order
// they were added, and its Lua global holds the value of the first target's.
class AliasTable {
 public:
  void AddAlias(LuaState& state, const InternedString& target, const InternedString& alias);
  // Takes the name out of the first alias that lists it; re-points or clears
  // that alias's global.
  void RemoveTarget(LuaState& state, const InternedString& name);
  const std::vector<InternedString>* FindTargets(const InternedString& alias) const;
  std::size_t CountTargets(const InternedString& alias) const;

 private:
  struct Entry {
    InternedString alias;
    std::vector<InternedString> targets;
  };
  std::vector<Entry> entries_;
};

class ErrorHandler;

// The registry's lookup by name that falls back to an alias's first target;
// a name neither knows is reported to the handler when one is given.
ControlInstance* FindControl(const ControlRegistry& registry, const AliasTable& aliases,
                             const InternedString& name, ErrorHandler* report = nullptr);
// A tentative instance by index; null for an index the table does not know.
ControlInstance* FindTentative(const ControlRegistry& registry, const IndividualIndexTable& table,
                               IndividualIndex index);
// A client-created actor by its client index.
ControlInstance* FindClientControl(const ControlRegistry& registry, const IndividualIndexTable& table,
                                   IndividualIndex index);

}  // namespace Component::Lua::GameEngine

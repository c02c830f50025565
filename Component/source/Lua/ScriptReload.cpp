#include <set>
#include <vector>

#include "Component/source/Lua/ControlRegistry.h"
#include "Component/source/Lua/ControlSnapshot.h"
#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

void ControlInstance::RequestScripts(LuaGameEngineImpl& engine) const {
  // A copy: a load that completes at once may record scripts on this record.
  const std::vector<InternedString> scripts = scripts_;
  for (const InternedString& script : scripts) {
    if (LpbLoader* loader = engine.GetLoader()) loader->Forget(script.GetString());
    engine.LoadScript(script.GetString(), true);
  }
}

void ControlRegistry::ReloadAll(LuaGameEngineImpl& engine) const {
  // The records stay (names, indexes, work); only the functions their
  // scripts defined go, until the scripts have run again.
  const std::vector<ControlInstance*> records(all_.begin(), all_.end());
  for (ControlInstance* record : records) {
    engine.StripScriptFunctions(record);
    record->RequestScripts(engine);
  }
}

void LuaGameEngineImpl::RestoreRecord(ControlInstance& record, IndividualIndex index,
                                      std::uint16_t instanceCount, bool instantiable, bool derivable,
                                      bool active, const std::vector<InternedString>& scripts) {
  registry_.Remove(&record);
  record.RestoreState(index, instanceCount, instantiable, derivable, active, scripts);
  // A new actor is dormant until it is started again.
  if (record.IsActor()) record.SetDormant(true);
  registry_.Add(&record);
}

void LuaGameEngineImpl::ResetKeepingControls() {
  if (!workerThread_.Get()) return;
  // The same native objects come back: they are matched with what the
  // schedules held before.
  std::vector<ControlInstance*> looping;
  loopScheduler_.CollectControls(looping);
  std::set<const LuaControlBase*> heldByLoop;
  std::set<const LuaControlBase*> updated;
  for (const ControlInstance* record : looping) heldByLoop.insert(record->GetControl());
  for (const ControlInstance* record : updateList_) updated.insert(record->GetControl());
  heldByLoop.erase(nullptr);
  updated.erase(nullptr);
  ControlSnapshotList snapshots(registry_.GetAll(), rootInstance_);
  Reset();
  for (ControlInstance* record : snapshots.Restore(*this)) {
    if (record->GetKind() == ControlKind::NamedInstance) continue;
    const LuaControlBase* control = record->GetControl();
    if (heldByLoop.count(control) != 0 && !loopScheduler_.Holds(record))
      loopScheduler_.AddControl(record, false);
    if (updated.count(control) != 0) SetUpdateEnabled(record, true);
  }
}

void LuaGameEngineImpl::ReloadAllScripts() {
  if (!workerThread_.Get()) return;
  // In place: the state, its globals, waiting threads and the records stay;
  // every module may load again, and the records' own scripts are asked for
  // again in registration order.
  if (loader_) loader_->ClearAll();
  errorHandler_->ClearPendingError();
  registry_.ReloadAll(*this);
}

void LuaGameEngineImpl::ReloadScript(const Utf8String& name) {
  if (!workerThread_.Get()) return;
  if (loader_) loader_->ClearAll();
  errorHandler_->ClearPendingError();
  ControlInstance* record = FindByName(Intern(name));
  if (!record) return;
  StripScriptFunctions(record);
  record->RequestScripts(*this);
}

void LuaGameEngineImpl::UnloadControl(const Utf8String& name) {
  ControlInstance* record = FindByName(Intern(name));
  if (!record || record == rootInstance_ || !workerThread_.Get()) return;
  ReleaseControl(record);
  if (loader_) loader_->ClearAll();
  errorHandler_->ClearPendingError();
}

void LuaGameEngineImpl::ReloadControl(const Utf8String& name) {
  ControlInstance* record = FindByName(Intern(name));
  if (!record || record == rootInstance_ || record->GetKind() == ControlKind::TentativeInstance) return;
  const bool looping = loopScheduler_.HasEarliestEntry(record);
  ControlSnapshotList snapshot(*record);
  // The emptied record goes as a released one; its name is free again.
  UnloadControl(name);
  snapshot.Restore(*this);
  if (!looping) return;
  if (ControlInstance* again = FindByName(Intern(name))) loopScheduler_.AddControl(again, false);
}

}  // namespace Component::Lua::GameEngine

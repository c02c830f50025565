#include "Component/source/Lua/ControlSnapshot.h"

#include <utility>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

ControlSnapshotList::ControlSnapshotList(const std::list<ControlInstance*>& records,
                                         const ControlInstance* root) {
  snapshots_.reserve(records.size());
  for (ControlInstance* record : std::list<ControlInstance*>(records)) {
    if (record != root) Take(*record);
  }
}

ControlSnapshotList::ControlSnapshotList(ControlInstance& record) {
  Take(record);
}

ControlSnapshotList::~ControlSnapshotList() {
  for (ControlSnapshot& snapshot : snapshots_) {
    // A control is the object itself; a module is the other case.
    if (snapshot.control) {
      delete snapshot.control;
    } else {
      delete snapshot.module;
    }
  }
}

void ControlSnapshotList::Take(ControlInstance& record) {
  ControlSnapshot snapshot;
  snapshot.control = record.GetControl();
  LuaObject* object = record.DetachObject();
  if (!snapshot.control) snapshot.module = object;
  snapshot.workHandle = record.TakeWorkHandle();
  snapshot.workRefs = record.TakeWorkRefs();
  snapshot.index = record.GetIndex();
  snapshot.instanceCount = record.GetInstanceCount();
  snapshot.threadCount = record.GetThreadCount();
  snapshot.isInstance = record.IsInstance();
  snapshot.instantiable = record.IsInstantiable();
  snapshot.derivable = record.IsDerivable();
  snapshot.active = record.IsActive();
  snapshot.nameText = record.GetName().GetString();
  snapshot.classNameText = record.GetClassName().GetString();
  snapshot.scriptTexts.reserve(record.GetScripts().size());
  for (const InternedString& script : record.GetScripts()) snapshot.scriptTexts.push_back(script.GetString());
  snapshot.isActor = record.IsActor();
  snapshots_.push_back(std::move(snapshot));
}

std::vector<ControlInstance*> ControlSnapshotList::Restore(LuaGameEngineImpl& engine) {
  std::vector<ControlInstance*> restored;
  restored.reserve(snapshots_.size());
  std::vector<ControlSnapshot> snapshots;
  snapshots.swap(snapshots_);
  for (ControlSnapshot& snapshot : snapshots) {
    // Registration owns the object from here, or deletes it.
    if (snapshot.control) {
      if (snapshot.isActor) {
        engine.RegisterGlobalControl(snapshot.control, snapshot.nameText, snapshot.classNameText);
      } else {
        engine.RegisterClassOnly(snapshot.control, snapshot.nameText, snapshot.classNameText);
      }
    } else if (snapshot.module) {
      engine.RegisterModule(snapshot.module, snapshot.nameText, snapshot.classNameText);
    }
    snapshot.control = nullptr;
    snapshot.module = nullptr;
    // An unnamed record cannot be found again: it stays as registered.
    ControlInstance* record =
        snapshot.nameText.GetByteLength() > 0 ? engine.FindByName(engine.Intern(snapshot.nameText)) : nullptr;
    if (!record) continue;
    restored.push_back(record);
    record->SetWorkHandle(snapshot.workHandle);
    record->SetWorkRefs(std::move(snapshot.workRefs));
    std::vector<InternedString> scripts;
    scripts.reserve(snapshot.scriptTexts.size());
    for (const Utf8String& text : snapshot.scriptTexts) scripts.push_back(engine.Intern(text));
    engine.RestoreRecord(*record, snapshot.index, snapshot.instanceCount, snapshot.instantiable,
                         snapshot.derivable, snapshot.active, scripts);
    if (snapshot.active) record->SetActive(engine, true);
  }
  // The scripts run again: the new tables hold none of their functions.
  for (ControlInstance* record : restored) record->RequestScripts(engine);
  return restored;
}

}  // namespace Component::Lua::GameEngine

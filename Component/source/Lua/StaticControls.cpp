#include <algorithm>
#include <cstdio>

#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/StaticControlDefinitions.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
Utf8String StaticNameOf(IndividualIndex index) {
  char text[24];
  std::snprintf(text, sizeof text, "_static%X", static_cast<unsigned>(index & kIndexSerialMask));
  return Utf8String(text);
}
}  // namespace

ControlInstance* LuaGameEngineImpl::GetStaticControl(IndividualIndex index, bool fromLoad) {
  if (!workerThread_.Get() || !indexTable_) return nullptr;
  const InternedString className = staticInformation_->GetClassName(index);
  ControlInstance* classRecord = className.IsEmpty() ? nullptr : FindControl(registry_, aliases_, className);
  if (!classRecord) {
    if (fromLoad) {
      // The script loaded but did not define the class: asking again would
      // load it again on every update. Reported; a later request tries anew.
      errorHandler_->ReportClassNotFound(className.GetString());
      return nullptr;
    }
    const Utf8String path = staticInformation_->GetScriptPath(index);
    staticInformation_->AddPending(index, path);
    LoadScriptAsync(path, staticInformation_.get());
    if (indexTable_->IsClient(index)) return FindClientControl(registry_, *indexTable_, index);
    return nullptr;
  }
  if (fromLoad && indexTable_->IsCounting() && indexTable_->ReferenceCount(index) == 0 &&
      heldIndexes_.count(index) != 0) {
    return nullptr;
  }
  if (!PassesClassChecks(classRecord, className.GetString())) return nullptr;
  const Utf8String name = StaticNameOf(index);
  int tableRef = ControlInstance::kNoTableRef;
  ControlCell* cell = NewNamedInstanceTable(ControlKind::NamedInstance, name, &tableRef);
  if (!cell) {
    errorHandler_->ReportNameInUse(name);
    return nullptr;
  }
  ControlInstance* record = FinishInstance(classRecord, cell, tableRef, name, ControlKind::NamedInstance);
  if (!record) return nullptr;
  record->SetKindNamedInstance();
  record->SetIndex(*this, index);
  AddInstance(record, className);
  record->Initialise(*this);
  ThreadStartOptions options;
  options.threadId = LuaThreadManager::kStaticStartThreadId;
  options.kind = 0;
  options.notifyControl = 0;
  if (LuaThread* thread = threadManager_->StartThread(record, options)) {
    FunctionCallValueList values(ParameterTypeList{}, ParameterTypeList{});
    thread->KickFunction(record, initFunctionName_.GetString(), values);
  }
  return record;
}

bool LuaGameEngineImpl::IsStaticControlPending(IndividualIndex index) const {
  return staticInformation_->IsPending(index);
}

void LuaGameEngineImpl::HoldIndex(IndividualIndex index) {
  if (indexTable_ && indexTable_->IsCounting()) heldIndexes_.insert(index);
}

void LuaGameEngineImpl::ReleaseByIndex(IndividualIndex index) {
  if (!indexTable_) return;
  indexTable_->ReleaseKeepSerial(index);
  if (heldIndexes_.count(index) != 0) return;
  if (!indexTable_->IsClient(index)) return;
  ControlInstance* record = FindClientControl(registry_, *indexTable_, index);
  if (record && indexTable_->ReferenceCount(index) == 0) ReleaseControl(record);
}

void LuaGameEngineImpl::ReleaseHeldIndexes() {
  const std::set<IndividualIndex> held = heldIndexes_;
  for (IndividualIndex index : held) {
    if (!indexTable_ || indexTable_->ReferenceCount(index) != 0 || !indexTable_->IsClient(index)) continue;
    if (ControlInstance* record = FindClientControl(registry_, *indexTable_, index)) ReleaseControl(record);
  }
  heldIndexes_.clear();
}

void LuaGameEngineImpl::RemoveInstance(ControlInstance* instance) {
  if (!instance || instance == rootInstance_) return;
  registry_.Remove(instance);
  pendingLoopList_.erase(std::remove(pendingLoopList_.begin(), pendingLoopList_.end(), instance),
                         pendingLoopList_.end());
  loopScheduler_.RemoveControl(instance);
  if (timers_) timers_->RemoveTimersOf(instance);
  if (instance->IsActor()) SetUpdateEnabled(instance, false);
}

std::vector<LuaControlBase*> LuaGameEngineImpl::GetAllInstances() const {
  std::vector<LuaControlBase*> controls;
  for (ControlInstance* instance : registry_.GetAll()) controls.push_back(instance->GetControl());
  return controls;
}

void LuaGameEngineImpl::AddAlias(const Utf8String& target, const Utf8String& alias) {
  if (!workerThread_.Get()) return;
  aliases_.AddAlias(workerThread_, Intern(target), Intern(alias));
}

std::size_t LuaGameEngineImpl::CountAliasTargets(const Utf8String& alias) const {
  return aliases_.CountTargets(stringPool_->Intern(alias));
}

}  // namespace Component::Lua::GameEngine

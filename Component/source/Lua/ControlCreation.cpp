// Registration of native classes, global controls and modules, script
// classes, the creation of instances and their release.

#include <cinttypes>
#include <cstdio>

#include <algorithm>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/StaticControlDefinitions.h"
#include "Component/source/Lua/WorkDeclarationSource.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
constexpr const char kAnonymousRequest[] = "__lge_anonymous";
constexpr std::size_t kAnonymousNameBytes = 32;

void* CreationKeyOf(std::uintptr_t key) {
  return reinterpret_cast<void*>(key);
}

bool IsGoodInstanceName(const Utf8String& name) {
  const char first = name.IsEmpty() ? '\0' : name.GetBuffer()[0];
  return (first >= 'a' && first <= 'z') || first == '_';
}

bool IsActorKind(ControlKind kind) {
  return kind == ControlKind::GlobalControl || kind == ControlKind::TentativeInstance ||
         kind == ControlKind::NamedInstance;
}
}  // namespace

ControlInstance* LuaGameEngineImpl::FindControlReporting(const Utf8String& name) {
  ControlInstance* found = FindByName(Intern(name));
  if (!found) errorHandler_->ReportClassNotFound(name);
  return found;
}

ControlCell* LuaGameEngineImpl::NewNamedInstanceTable(ControlKind kind, const Utf8String& name,
                                                      int* tableRef) {
  lua_State* L = workerThread_.Get();
  const int top = lua_gettop(L);
  if (!name.IsEmpty()) {
    lua_pushstring(L, name.GetBuffer());
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool taken = !lua_isnil(L, -1);
    lua_settop(L, top);
    if (taken) return nullptr;
  }
  ControlCell* cell = NewInstanceTable(workerThread_, kind, tableRef);
  if (!name.IsEmpty()) {
    lua_pushstring(L, name.GetBuffer());
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
  }
  lua_settop(L, top);
  return cell;
}

ControlCell* LuaGameEngineImpl::NewAnonymousInstanceTable(ControlKind kind, Utf8String& name, int* tableRef) {
  // A counter, not the cell's address: names stay distinct whatever the
  // width of a pointer and however memory is reused.
  char text[kAnonymousNameBytes];
  std::snprintf(text, sizeof text, "_anonymous%016" PRIX64, ++anonymousCount_);
  name = Utf8String(text);
  return NewNamedInstanceTable(kind, name, tableRef);
}

void LuaGameEngineImpl::ForgetInstanceTable(ControlInstance* instance) {
  lua_State* L = workerThread_.Get();
  if (!L || !instance->GetCell()) return;
  // Once unfiled the table may be collected and its address reused.
  NoteCellChange();
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, CreationKeyOf(static_cast<std::uintptr_t>(instance->GetKind())));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) {
    lua_pushlightuserdata(L, instance->GetCell());
    lua_pushnil(L);
    lua_rawset(L, -3);
  }
  lua_settop(L, top);
  if (!instance->GetName().IsEmpty()) {
    lua_pushstring(L, instance->GetName().GetString().GetBuffer());
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool own = ToControlInstance(workerThread_, -1) == instance;
    lua_settop(L, top);
    if (own) {
      lua_pushstring(L, instance->GetName().GetString().GetBuffer());
      lua_pushnil(L);
      lua_rawset(L, LUA_GLOBALSINDEX);
    }
  }
  // Without its reference the table can be collected once scripts let go.
  if (instance->GetTableRef() > 0) {
    luaL_unref(L, LUA_REGISTRYINDEX, instance->GetTableRef());
    instance->SetTableRef(ControlInstance::kNoTableRef);
  }
}

void LuaGameEngineImpl::AddInstance(ControlInstance* instance, const InternedString& parentName) {
  instance->SetParent(parentName.IsEmpty() ? nullptr : FindByName(parentName));
  NoteMemberChange(instance);
  if (LuaControlBase* control = instance->GetControl()) {
    control->RegisterMethods(RegistrationContext{GetFacade(), instance});
  }
  registry_.Add(instance);
}

ControlInstance* LuaGameEngineImpl::Register(LuaObject* object, const Utf8String& name,
                                             const Utf8String& parentName, ControlKind kind) {
  if (!workerThread_.Get()) {
    delete object;
    return nullptr;
  }
  int tableRef = ControlInstance::kNoTableRef;
  ControlCell* cell = NewNamedInstanceTable(kind, name, &tableRef);
  if (!cell) {
    errorHandler_->ReportNameInUse(name);
    delete object;
    return nullptr;
  }
  ControlInstance* record = nullptr;
  if (kind == ControlKind::Module) {
    record = ControlInstance::MakeModule(object, cell, Intern(name)).release();
  } else {
    record = new ControlInstance(object, cell, Intern(name), false);
    if (kind == ControlKind::GlobalControl) record->SetKindGlobalControl();
  }
  record->SetTableRef(tableRef);
  // A named parent that is missing is reported; the class is registered
  // as a root class.
  if (!parentName.IsEmpty() && !FindByName(Intern(parentName)))
    errorHandler_->ReportClassNotFound(parentName);
  AddInstance(record, Intern(parentName));
  return record;
}

ControlInstance* LuaGameEngineImpl::RegisterClass(LuaControlBase* control, const Utf8String& name,
                                                  const Utf8String& parentName) {
  ControlInstance* record = Register(control, name, parentName, ControlKind::Class);
  if (record) AddClassDefinition(name);
  return record;
}

ControlInstance* LuaGameEngineImpl::RegisterClassOnly(LuaControlBase* control, const Utf8String& name,
                                                      const Utf8String& parentName) {
  return Register(control, name, parentName, ControlKind::Class);
}

ControlInstance* LuaGameEngineImpl::RegisterGlobalControl(LuaControlBase* control, const Utf8String& name,
                                                          const Utf8String& parentName) {
  return Register(control, name, parentName, ControlKind::GlobalControl);
}

ControlInstance* LuaGameEngineImpl::RegisterModule(LuaObject* module, const Utf8String& name,
                                                   const Utf8String& parentName) {
  ControlInstance* record = Register(module, name, parentName, ControlKind::Module);
  if (record) AddClassDefinition(name);
  return record;
}

ControlInstance* LuaGameEngineImpl::DeriveClass(const Utf8String& name, const Utf8String& baseName) {
  if (!workerThread_.Get()) return nullptr;
  ControlInstance* base = FindControlReporting(baseName);
  if (!base) return nullptr;
  if (base->IsModule()) {
    errorHandler_->ReportDeriveFromModule(baseName);
    return nullptr;
  }
  if (IsActorKind(base->GetKind())) {
    errorHandler_->ReportDeriveFromInstance(baseName);
    return nullptr;
  }
  if (!base->IsDerivable()) {
    errorHandler_->ReportClassNotDerivable(baseName);
    return nullptr;
  }
  lua_State* L = workerThread_.Get();
  const int top = lua_gettop(L);
  lua_pushstring(L, name.GetBuffer());
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_istable(L, -1)) {
    // An existing table is re-parented, not made again.
    ControlInstance* existing = ToControlInstance(workerThread_, -1);
    lua_settop(L, top);
    if (existing) {
      existing->SetParent(base);
      NoteMemberChange(existing);
    }
    return existing;
  }
  lua_settop(L, top);
  int tableRef = ControlInstance::kNoTableRef;
  ControlCell* cell = NewNamedInstanceTable(base->GetKind(), name, &tableRef);
  if (!cell) {
    errorHandler_->ReportNameInUse(name);
    return nullptr;
  }
  std::unique_ptr<ControlInstance> child = base->CreateChildInstance(cell, Intern(name));
  if (!child) {
    // A base without a control of its own: the new class is a record over
    // no object, whose instances cannot be made.
    child = std::make_unique<ControlInstance>(nullptr, cell, Intern(name), false);
  } else {
    // Deriving is not instancing: the base's count stays as it was.
    base->SetInstanceCount(static_cast<std::uint16_t>(base->GetInstanceCount() - 1));
  }
  ControlInstance* record = child.release();
  record->SetTableRef(tableRef);
  AddInstance(record, Intern(baseName));
  return record;
}

ControlInstance* LuaGameEngineImpl::DefineClass(const Utf8String& name, const Utf8String& baseName) {
  ControlInstance* record = DeriveClass(name, baseName);
  if (record) AddClassDefinition(name);
  return record;
}

void LuaGameEngineImpl::DeclareBaseClass(const Utf8String& name) {
  ControlInstance* record = FindControlReporting(name);
  if (record && !record->IsNotClass()) record->SetInstantiable(false);
}

void LuaGameEngineImpl::DeclareClass(const Utf8String& name) {
  ControlInstance* record = FindControlReporting(name);
  if (record && !record->IsNotClass()) record->SetDerivable(false);
}

bool LuaGameEngineImpl::PassesClassChecks(ControlInstance* record, const Utf8String& className) {
  if (record->IsModule()) {
    errorHandler_->ReportInstantiateModule(className);
    return false;
  }
  if (IsActorKind(record->GetKind())) {
    errorHandler_->ReportInstantiateInstance(className);
    return false;
  }
  if (!record->IsInstantiable()) {
    errorHandler_->ReportClassNotInstantiable(className);
    return false;
  }
  return true;
}

ControlInstance* LuaGameEngineImpl::NameTaken(const Utf8String& name) {
  ControlInstance* existing = FindByName(Intern(name));
  if (existing && IsActorKind(existing->GetKind())) {
    errorHandler_->ReportActorNameInUse(name);
    return existing;
  }
  errorHandler_->ReportNameInUse(name);
  return nullptr;
}

ControlInstance* LuaGameEngineImpl::FinishInstance(ControlInstance* classRecord, ControlCell* cell,
                                                   int tableRef, const Utf8String& name, ControlKind kind) {
  std::unique_ptr<ControlInstance> child = classRecord->CreateChildInstance(cell, Intern(name));
  if (!child || !child->GetObject()) {
    // The class's control made no object: the table goes again.
    if (child) classRecord->SetInstanceCount(static_cast<std::uint16_t>(classRecord->GetInstanceCount() - 1));
    ControlInstance placeholder(nullptr, cell, Intern(name), false);
    if (kind == ControlKind::NamedInstance) {
      placeholder.SetKindNamedInstance();
    } else {
      placeholder.SetKindGlobalControl();
    }
    placeholder.SetTableRef(tableRef);
    ForgetInstanceTable(&placeholder);
    cell->instance = nullptr;
    errorHandler_->ReportClassNotInstantiable(classRecord->GetName().GetString());
    return nullptr;
  }
  ControlInstance* record = child.release();
  record->SetTableRef(tableRef);
  return record;
}

ControlInstance* LuaGameEngineImpl::CreateGlobalControl(const Utf8String& instanceName,
                                                        const Utf8String& className, IndividualIndex index) {
  if (!workerThread_.Get()) return nullptr;
  ControlInstance* classRecord = FindControlReporting(className);
  if (!classRecord || !PassesClassChecks(classRecord, className)) return nullptr;
  if (index != kInvalidIndividualIndex) {
    ControlInstance* existing = registry_.FindGlobalByIndex(index);
    if (existing) {
      errorHandler_->ReportIndexInUse(index);
      return existing;
    }
  }
  if (LuaControlBase* control = classRecord->GetControl()) {
    if (dynamic_cast<LuaTentativeControlBase*>(control)) {
      errorHandler_->ReportInstantiateTentativeClass(className);
    } else if (dynamic_cast<LuaGlobalTentativeControlBase*>(control)) {
      errorHandler_->ReportInstantiateGlobalTentativeClass(className);
    }
  }
  Utf8String name = instanceName;
  int tableRef = ControlInstance::kNoTableRef;
  ControlCell* cell = nullptr;
  if (name.IsEmpty()) {
    cell = NewInstanceTable(workerThread_, ControlKind::GlobalControl, &tableRef);
    workerThread_.Pop(1);
  } else if (name.Equals(Utf8String(kAnonymousRequest))) {
    cell = NewAnonymousInstanceTable(ControlKind::GlobalControl, name, &tableRef);
  } else {
    if (!IsGoodInstanceName(name)) errorHandler_->ReportBadInstanceName(name);
    cell = NewNamedInstanceTable(ControlKind::GlobalControl, name, &tableRef);
  }
  if (!cell) return NameTaken(name);
  ControlInstance* record = FinishInstance(classRecord, cell, tableRef, name, ControlKind::GlobalControl);
  if (!record) return nullptr;
  record->SetIndex(*this, index);
  record->SetKindGlobalControl();
  AddInstance(record, Intern(className));
  record->Initialise(*this);
  const int limit = classRecord->GetControl() ? classRecord->GetControl()->GetMaxInstances() : -1;
  if (limit >= 0 && classRecord->GetInstanceCount() > limit) {
    errorHandler_->ReportTooManyInstances(className, limit);
  }
  return record;
}

ControlInstance* LuaGameEngineImpl::CreateNamedInstance(const Utf8String& instanceName,
                                                        const Utf8String& className) {
  if (!workerThread_.Get()) return nullptr;
  ControlInstance* classRecord = FindControlReporting(className);
  if (!classRecord || !PassesClassChecks(classRecord, className)) return nullptr;
  const int limit = classRecord->GetControl() ? classRecord->GetControl()->GetMaxInstances() : -1;
  if (limit >= 0 && classRecord->GetInstanceCount() >= limit) {
    errorHandler_->ReportTooManyInstances(className, limit);
    return nullptr;
  }
  int tableRef = ControlInstance::kNoTableRef;
  ControlCell* cell = NewNamedInstanceTable(ControlKind::NamedInstance, instanceName, &tableRef);
  if (!cell) return NameTaken(instanceName);
  ControlInstance* record =
      FinishInstance(classRecord, cell, tableRef, instanceName, ControlKind::NamedInstance);
  if (!record) return nullptr;
  record->SetKindNamedInstance();
  record->SetIndex(*this, indexTable_->Allocate(kClientIndexKind));
  AddInstance(record, Intern(className));
  record->Initialise(*this);
  return record;
}

void LuaGameEngineImpl::ApplyReferenceMode(LuaThread* thread, ControlInstance* record, std::uint8_t mode) {
  if (!thread) return;
  switch (static_cast<ReferenceMode>(mode)) {
    case ReferenceMode::Caller:
      thread->HoldForCaller(record, false);
      break;
    case ReferenceMode::CallerOfCaller:
      thread->HoldForCaller(record, true);
      break;
    case ReferenceMode::Thread:
      thread->AddPendingControl(record);
      break;
    default:
      break;
  }
}

ControlInstance* LuaGameEngineImpl::CreateTentative(const Utf8String& instanceName,
                                                    const Utf8String& className, std::uint8_t indexKind,
                                                    std::uint8_t referenceMode,
                                                    WorkOperatorInterface* workOperator) {
  if (!workerThread_.Get() || !indexTable_) return nullptr;
  LuaThread* caller = threadManager_->GetCurrentThread();
  ControlInstance* classRecord = FindControlReporting(className);
  if (!classRecord || !PassesClassChecks(classRecord, className)) return nullptr;
  const InternedString name = instanceName.IsEmpty() ? InternedString() : Intern(instanceName);
  const InternedString classInterned = Intern(className);
  // The registry's list keeps tentative records in registration order, so
  // the first match is the same on every run (the kind table's order is the
  // Lua hash's).
  const std::vector<ControlInstance*> tentatives = registry_.GetTentatives();
  if (!name.IsEmpty()) {
    for (ControlInstance* record : tentatives) {
      const IndividualIndex index = record->GetIndex();
      if (!indexTable_->IsValid(index) || indexTable_->IsKindCode(index)) continue;
      if (!IndividualIndexTable::HasKind(index, indexKind) || record->GetName() != name) continue;
      indexTable_->Retain(index);
      ApplyReferenceMode(caller, record, referenceMode);
      return record;
    }
  }
  ControlInstance* record = nullptr;
  for (ControlInstance* pooled : tentatives) {
    const IndividualIndex index = pooled->GetIndex();
    if (!indexTable_->IsKindCode(index) || !IndividualIndexTable::HasKind(index, indexKind)) continue;
    const bool classGone = !pooled->GetParent() || !pooled->ClassExists(*this);
    if (!classGone && pooled->GetClassNameField() != classInterned) continue;
    pooled->SetParent(classRecord);
    NoteMemberChange(pooled);
    record = pooled;
    break;
  }
  if (!record) {
    int tableRef = ControlInstance::kNoTableRef;
    ControlCell* cell = NewInstanceTable(workerThread_, ControlKind::TentativeInstance, &tableRef);
    workerThread_.Pop(1);
    std::unique_ptr<ControlInstance> child = classRecord->CreateChildInstance(cell, InternedString());
    if (!child) {
      child = std::make_unique<ControlInstance>(nullptr, cell, InternedString(), false);
      child->SetParent(classRecord);
    }
    record = child.release();
    record->SetTableRef(tableRef);
    record->SetKindTentative();
    AddInstance(record, classInterned);
    const int limit = classRecord->GetControl() ? classRecord->GetControl()->GetMaxInstances() : -1;
    if (limit >= 0 && classRecord->GetInstanceCount() + 1 > limit) {
      errorHandler_->ReportTooManyInstances(className, limit);
    }
  }
  record->SetName(name);
  record->SetIndex(*this, indexTable_->Allocate(indexKind));
  if (workOperator != nullptr && workDeclarations_ != nullptr)
    workDeclarations_->AdoptWorkOperator(record->GetIndex(), workOperator);
  record->Initialise(*this);
  record->SetActive(*this, true);
  ApplyReferenceMode(caller, record, referenceMode);
  return record;
}

void LuaGameEngineImpl::ReleaseControl(ControlInstance* instance) {
  if (!instance || instance == rootInstance_ || !workerThread_.Get()) return;
  if (instance->GetKind() == ControlKind::TentativeInstance) {
    errorHandler_->ReportDeleteTentative(instance->GetClassName().GetString());
    return;
  }
  if (instance->GetKind() == ControlKind::NamedInstance && indexTable_ &&
      indexTable_->IsValid(instance->GetIndex())) {
    // A static control's index names that control for good: its serial
    // stays taken. Any other named index is free again, whoever still
    // counts it.
    const IndividualIndex index = instance->GetIndex();
    if (staticInformation_ && staticInformation_->HasDefinition(index)) {
      indexTable_->ReleaseKeepSerial(index);
    } else {
      indexTable_->FreeSerial(index);
    }
  }
  RemoveChangedWork(instance->GetIndex());
  if (threadManager_ && instance->GetCell()) threadManager_->ReleaseControlThreads(instance->GetCell());
  instance->Finalise(*this);
  registry_.Forget(instance);
  // A released record names no actor and no work: a named instance's holder
  // stays under its index for the next record of that index, and may go
  // while this record waits for its table to be collected.
  instance->SetIndexValue(kInvalidIndividualIndex);
  instance->TakeWorkHandle();
  SetUpdateEnabled(instance, false);
  pendingLoopList_.erase(std::remove(pendingLoopList_.begin(), pendingLoopList_.end(), instance),
                         pendingLoopList_.end());
  loopScheduler_.RemoveControl(instance);
  if (timers_) timers_->RemoveTimersOf(instance);
  ForgetInstanceTable(instance);
  aliases_.RemoveTarget(workerThread_, instance->GetName());
  // Modules only this record still named are forgotten: loading them again loads them anew.
  if (!instance->IsActor() && loader_) loader_->ForgetUnreferenced();
  // The record stays while a script holds its table (which answers as a
  // dormant control's); its cell's collection destroys it.
  instance->SetDormant(true);
  released_.insert(instance);
}

namespace {

// Removes the entries of the table at the stack index for which the pick
// (key at -2, value at -1; it leaves the stack as it found it) answers true.
// Keys are collected first: a table must not change while it is walked.
template <class Pick>
void RemoveTableEntries(lua_State* L, int table, Pick pick) {
  const int top = lua_gettop(L);
  lua_newtable(L);
  const int keys = lua_gettop(L);
  int count = 0;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    if (pick(L)) {
      lua_pushvalue(L, -2);
      lua_rawseti(L, keys, ++count);
    }
    lua_pop(L, 1);
  }
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, keys, i);
    lua_pushnil(L);
    lua_rawset(L, table);
  }
  lua_settop(L, top);
}

}  // namespace

void LuaGameEngineImpl::StripScriptFunctions(ControlInstance* instance) {
  lua_State* L = workerThread_.Get();
  if (!L || !instance) return;
  const int top = lua_gettop(L);
  if (!PushInstanceTable(workerThread_, instance)) {
    lua_settop(L, top);
    return;
  }
  const int table = lua_gettop(L);
  RemoveTableEntries(L, table, [table](lua_State* state) {
    const bool scripted = lua_isfunction(state, -1) && lua_getupvalue(state, -1, 3) != nullptr &&
                          (lua_isfunction(state, -1) && !lua_iscfunction(state, -1));
    if (lua_gettop(state) > table + 3) lua_pop(state, 1);  // the upvalue read
    return scripted;
  });
  lua_settop(L, top);
}

void LuaGameEngineImpl::ForgetInstanceMembers(ControlInstance* instance) {
  lua_State* L = workerThread_.Get();
  if (!L || !instance) return;
  const int top = lua_gettop(L);
  if (!PushInstanceTable(workerThread_, instance)) {
    lua_settop(L, top);
    return;
  }
  RemoveTableEntries(L, lua_gettop(L), [](lua_State* state) { return lua_type(state, -2) == LUA_TSTRING; });
  lua_settop(L, top);
}

void LuaGameEngineImpl::DefineClassSizes(const Utf8String& name, const ClassSizes& sizes) {
  classDefinitions_[name.GetBuffer()] = sizes;
}

const LuaGameEngineImpl::ClassSizes* LuaGameEngineImpl::FindClassSizes(const Utf8String& name) const {
  const auto found = classDefinitions_.find(name.GetBuffer());
  return found == classDefinitions_.end() ? nullptr : &found->second;
}

}  // namespace Component::Lua::GameEngine

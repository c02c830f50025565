#include "Component/source/Lua/LuaGameEngineImpl.h"

#include <algorithm>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LpbLoader.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/StaticControlDefinitions.h"
#include "Component/source/Lua/WorkDeclarationSource.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
void* EngineKeyOf(std::uintptr_t key) {
  return reinterpret_cast<void*>(key);
}

constexpr ControlKind kAllKinds[] = {ControlKind::Class, ControlKind::GlobalControl,
                                     ControlKind::TentativeInstance, ControlKind::NamedInstance,
                                     ControlKind::Module};

MemoryAllocatorInterface* MakeAllocator(bool special) {
  if (special) return new SpecialMemoryAllocator();
  return new MemoryAllocator();
}
}  // namespace

LuaGameEngineImpl::LuaGameEngineImpl(bool specialAllocator)
    : clock_(&EngineClock::System()),
      allocator_(MakeAllocator(specialAllocator)),
      stateOwner_(std::make_unique<LuaStateOwner>(allocator_.get(), &closing_)),
      stringPool_(std::make_unique<StringPool>()),
      initFunctionName_(stringPool_->Intern(Utf8String("_onInit"))),
      finalizeFunctionName_("_onFinalize"),
      timerFunctionName_("_onTimer"),
      loopScheduler_(clock_, EngineKeyOf(kLoopFunctionKey)),
      errorHandler_(std::make_unique<ErrorHandler>()),
      syncSecond_(clock_->Seconds()),
      handlePool_(std::make_unique<TentativeHandlePool>()),
      userData_(new Yorb::Misc::AnyType::Holder<std::nullptr_t>(nullptr)) {
  clockStart_ = clock_->Microseconds();
  timers_ = std::make_unique<TimerManager>(this);
  staticInformation_ = std::make_unique<GlobalTentativeInformationContainer>(this);
}

LuaGameEngineImpl::~LuaGameEngineImpl() {
  Finalize();
  loader_.reset();
  staticInformation_.reset();
  // Alias names are interned: they go before the string pool.
  aliases_ = AliasTable();
  if (userData_) userData_->Release();
  userData_ = nullptr;
  handlePool_.reset();
  changedWork_.clear();
  workSyncListener_.reset();
  movedGlobals_.clear();
  setupChunks_.clear();
  indexTable_.reset();
  threadManager_.reset();
  heldIndexes_.clear();
  pendingLoopList_.clear();
  updateList_.clear();
  timers_.reset();
  loopScheduler_.Clear();
  errorHandler_.reset();
  initFunctionName_.Release();
  stringPool_.reset();
  mainThread_ = LuaState();
  workerThread_ = LuaState();
  stateOwner_.reset();
  allocator_.reset();
}

void LuaGameEngineImpl::SetClock(EngineClock* clock) {
  clock_ = clock ? clock : &EngineClock::System();
  loopScheduler_.SetClock(clock_);
  syncSecond_ = clock_->Seconds();
  clockStart_ = clock_->Microseconds();
}

void LuaGameEngineImpl::SetErrorHandler(ErrorHandler* handler) {
  if (!handler || handler == errorHandler_.get()) return;
  errorHandler_.reset(handler);
  errorHandler_->SetThreadView(threadManager_.get());
}

void LuaGameEngineImpl::SetUserData(Yorb::Misc::AnyType::HolderInterface* holder) {
  if (!holder || holder == userData_) return;
  holder->Retain();
  if (userData_) userData_->Release();
  userData_ = holder;
}

void LuaGameEngineImpl::SetWorkSyncListener(WorkSyncListener* listener) {
  workSyncListener_.reset(listener);
}

void LuaGameEngineImpl::AddChangedWork(IndividualIndex index) {
  if (std::find(changedWork_.begin(), changedWork_.end(), index) == changedWork_.end())
    changedWork_.push_back(index);
}

void LuaGameEngineImpl::RemoveChangedWork(IndividualIndex index) {
  changedWork_.erase(std::remove(changedWork_.begin(), changedWork_.end(), index), changedWork_.end());
}

void LuaGameEngineImpl::SetLoopFunctionName(const Utf8String& name) {
  if (!mainThread_.Get()) return;
  mainThread_.PushLightUserData(EngineKeyOf(kLoopFunctionKey));
  mainThread_.PushString(name);
  lua_State* L = mainThread_.Get();
  if (loopNameRef_ > 0) {
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, loopNameRef_);
  }
  mainThread_.RawSetRegistry();
}

void LuaGameEngineImpl::Load(const ModuleSource& source) {
  moduleSource_ = source;
  BuildState();
  MakeLoader();
}

void LuaGameEngineImpl::Update() {
  updateMicroseconds_ = clock_->Microseconds();
  if (mainThread_.Get()) allocator_->OnUpdate(mainThread_);
  if (loader_) loader_->Update();
  if (errorHandler_->IsErrorPending()) return;
  if (!updateList_.empty()) {
    const std::vector<ControlInstance*> visit = updateList_;
    for (ControlInstance* instance : visit) instance->CallUpdate(*this);
  }
  StartPendingLoops();
  loopScheduler_.Tick();
  timers_->Update();
  if (workDeclarations_) workDeclarations_->Tick();
  FlushWorkSync();
}

void LuaGameEngineImpl::StartPendingLoops() {
  if (pendingLoopList_.empty() || !workerThread_.Get()) return;
  for (auto it = pendingLoopList_.begin(); it != pendingLoopList_.end();) {
    ControlInstance* instance = *it;
    LuaControlBase* control = instance->GetControl();
    if (control && !control->IsLoopReady(GetFacade())) {
      ++it;
      continue;
    }
    const int top = workerThread_.GetTop();
    if (PushInstanceTable(workerThread_, instance)) {
      workerThread_.PushLightUserData(EngineKeyOf(kLoopFunctionKey));
      workerThread_.RawGetRegistry();
      LookupMember(workerThread_, instance);
      if (workerThread_.IsFunction(-1)) loopScheduler_.AddControl(instance, false);
    }
    workerThread_.SetTop(top);
    it = pendingLoopList_.erase(it);
  }
}

void LuaGameEngineImpl::FlushWorkSync() {
  if (!workSyncListener_) return;
  const std::int64_t second = clock_->Seconds();
  if (second == syncSecond_) return;
  std::vector<std::pair<IndividualIndex, bool>> changes;
  std::vector<IndividualIndex> invalid;
  for (const IndividualIndex index : changedWork_) {
    ControlInstance* instance =
        indexTable_ && indexTable_->IsValid(index) ? registry_.FindGlobalByIndex(index) : nullptr;
    if (!instance || !instance->IsActor() || instance->IsTentativeOrNamed()) {
      invalid.push_back(index);
      continue;
    }
    if (instance->IsDormant() || !instance->IsActive()) continue;
    bool hasChanges = false;
    if (workChangeSource_ && workChangeSource_->FindWorkChanges(index, hasChanges)) {
      changes.emplace_back(index, hasChanges);
    } else {
      invalid.push_back(index);
    }
  }
  for (const IndividualIndex index : invalid) RemoveChangedWork(index);
  if (!changes.empty()) workSyncListener_->OnWorkChanged(GetFacade(), changes);
  syncSecond_ = clock_->Seconds();
}

void LuaGameEngineImpl::DestroyRecords() {
  // Records are destroyed after their cells are gone with the state: they
  // must not write into freed Lua memory.
  const std::list<ControlInstance*> all = registry_.GetAll();
  for (ControlInstance* instance : all) {
    if (instance == rootInstance_) continue;
    ControlInstance::Destroy(*this, instance);
  }
  if (rootInstance_) {
    registry_.Forget(rootInstance_);
    ControlInstance::Destroy(*this, rootInstance_);
  }
  rootInstance_ = nullptr;
  // Released records whose tables outlived them go with the state.
  const std::set<ControlInstance*> released = released_;
  for (ControlInstance* instance : released) ControlInstance::Destroy(*this, instance);
  released_.clear();
  updateList_.clear();
  pendingLoopList_.clear();
  loopScheduler_.Clear();
  if (timers_) timers_->Clear();
}

void LuaGameEngineImpl::CloseState() {
  if (threadManager_) {
    // No thread is left suspended with live frames on its native stack.
    threadManager_->UnwindAllWaits();
  }
  for (ControlInstance* instance : registry_.GetAll()) instance->ForgetCell();
  // Released records still hold their cells too; their memory goes with the state.
  for (ControlInstance* instance : released_) instance->ForgetCell();
  if (rootInstance_) rootInstance_->ForgetCell();
  closing_ = 1;
  stateOwner_.reset();
  functionNames_.Forget();
  heldTexts_.Forget();
  loopNameRef_ = 0;
  // The handler must not look at threads of the closed state.
  errorHandler_->SetThreadView(nullptr);
  mainThread_ = LuaState();
  workerThread_ = LuaState();
  DestroyRecords();
}

void LuaGameEngineImpl::Finalize() {
  if (!stateOwner_) return;
  if (threadManager_) threadManager_->ReleaseAllPendingControls();
  const LuaGameEngine facade = GetFacade();
  for (ControlInstance* instance : std::list<ControlInstance*>(registry_.GetAll())) {
    if (instance->GetKind() != ControlKind::GlobalControl || instance == rootInstance_) continue;
    if (LuaControlBase* control = instance->GetControl()) control->OnFinalize(facade, instance->GetIndex());
    pendingLoopList_.erase(std::remove(pendingLoopList_.begin(), pendingLoopList_.end(), instance),
                           pendingLoopList_.end());
    loopScheduler_.RemoveControl(instance);
    timers_->RemoveTimersOf(instance);
    if (instance->IsActor()) SetUpdateEnabled(instance, false);
  }
  heldIndexes_.clear();
  CloseState();
  indexTable_.reset();
}

void LuaGameEngineImpl::Reset() {
  if (stateOwner_) CloseState();
  allocator_.reset(new MemoryAllocator());
  stateOwner_ = std::make_unique<LuaStateOwner>(allocator_.get(), &closing_);
  ModuleSource source = moduleSource_;
  source.flag = false;
  Load(source);
  for (const auto& moved : std::vector<std::pair<Utf8String, Utf8String>>(movedGlobals_)) {
    MoveGlobal(moved.first, moved.second);
  }
  for (const auto& chunk : setupChunks_) RunChunk(chunk.first.data(), chunk.first.size(), chunk.second);
}

ControlCell* LuaGameEngineImpl::NewInstanceTable(LuaState& state, ControlKind kind, int* tableRef) {
  lua_State* L = state.Get();
  const int top = lua_gettop(L);
  lua_createtable(L, 0, 2);
  const int table = lua_gettop(L);
  lua_createtable(L, 0, 2);
  for (const char* name : {"__index", "__newindex"}) {
    lua_pushstring(L, name);
    lua_pushstring(L, name);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawset(L, -3);
  }
  lua_setmetatable(L, table);
  auto* cell = static_cast<ControlCell*>(lua_newuserdata(L, sizeof(ControlCell)));
  cell->instance = nullptr;
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "__gc");
  lua_pushstring(L, "__gc");
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_rawset(L, -3);
  lua_setmetatable(L, -2);
  lua_pushlightuserdata(L, EngineKeyOf(kEngineKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, table);
  lua_pop(L, 1);
  lua_pushlightuserdata(L, EngineKeyOf(static_cast<std::uintptr_t>(kind)));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) {
    lua_pushlightuserdata(L, cell);
    lua_pushvalue(L, table);
    lua_rawset(L, -3);
  }
  lua_settop(L, top + 1);
  if (tableRef) {
    lua_pushvalue(L, table);
    *tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  return cell;
}

bool LuaGameEngineImpl::PushInstanceTable(LuaState& state, ControlInstance* instance) {
  if (!instance || !instance->GetCell()) return false;
  lua_State* L = state.Get();
  if (instance->GetTableRef() > 0) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, instance->GetTableRef());
    return true;
  }
  const ControlKind own = instance->GetKind();
  for (int pass = 0; pass < 2; ++pass) {
    for (const ControlKind kind : kAllKinds) {
      if ((pass == 0) != (kind == own)) continue;
      lua_pushlightuserdata(L, EngineKeyOf(static_cast<std::uintptr_t>(kind)));
      lua_rawget(L, LUA_REGISTRYINDEX);
      if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, instance->GetCell());
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
          lua_remove(L, -2);
          return true;
        }
        lua_pop(L, 1);
      }
      lua_pop(L, 1);
    }
  }
  return false;
}

void LuaGameEngineImpl::LookupMember(LuaState& state, ControlInstance* start) {
  lua_State* L = state.Get();
  const int key = lua_gettop(L);
  for (ControlInstance* instance = start; instance; instance = instance->GetParent()) {
    if (!PushInstanceTable(state, instance)) continue;
    lua_pushvalue(L, key);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) {
      lua_replace(L, key);
      lua_settop(L, key);
      return;
    }
    lua_pop(L, 2);
  }
  lua_pushnil(L);
  lua_replace(L, key);
}

LuaGameEngineImpl::MethodLookup LuaGameEngineImpl::LookupMethod(LuaState& state, ControlInstance* instance) {
  return LookupMethodAt(state, instance, lua_gettop(state.Get()));
}

LuaGameEngineImpl::MethodLookup LuaGameEngineImpl::LookupMethodAt(LuaState& state, ControlInstance* instance,
                                                                  int key) {
  lua_State* L = state.Get();
  // The record's table by its reference, as PushInstanceTable reads it,
  // without the call.
  const int tableRef = instance != nullptr && instance->GetCell() != nullptr ? instance->GetTableRef() : 0;
  if (tableRef > 0) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, tableRef);
  } else if (!PushInstanceTable(state, instance)) {
    LookupMember(state, instance);
    return MethodLookup::NoTable;
  }
  // [key, table]: most functions called by name are the record's own or
  // its class's; the table stays for the call's self.
  lua_pushvalue(L, key);
  lua_rawget(L, -2);
  int type = lua_type(L, -1);
  if (type == LUA_TNIL && instance->GetParent() != nullptr) {
    lua_pop(L, 1);
    lua_pushvalue(L, key);
    LookupMember(state, instance->GetParent());
    type = lua_type(L, -1);
  }
  if (type == LUA_TFUNCTION) {
    lua_replace(L, key);
    return MethodLookup::Found;
  }
  lua_replace(L, key);
  lua_settop(L, key);
  return MethodLookup::Missing;
}

ControlInstance* LuaGameEngineImpl::ToControlInstance(LuaState& state, int index) {
  lua_State* L = state.Get();
  if (!lua_istable(L, index)) return nullptr;
  return ToControlInstanceOfTable(L, index < 0 ? lua_gettop(L) + index + 1 : index);
}

ControlInstance* LuaGameEngineImpl::ToControlInstanceOfTable(lua_State* L, int absoluteIndex) {
  ControlCell* cell = ToControlCellOfTable(L, absoluteIndex);
  return cell ? cell->instance : nullptr;
}

ControlCell* LuaGameEngineImpl::ToControlCellOfTable(lua_State* L, int absoluteIndex) {
  lua_pushlightuserdata(L, EngineKeyOf(kEngineKey));
  lua_rawget(L, absoluteIndex);
  auto* cell = static_cast<ControlCell*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return cell;
}

ControlInstance* LuaGameEngineImpl::FindByName(const InternedString& name) const {
  return FindControl(registry_, aliases_, name);
}

ControlInstance* LuaGameEngineImpl::FindClass(const InternedString& name) const {
  ControlInstance* instance = FindByName(name);
  return instance && !instance->IsNotClass() ? instance : nullptr;
}

void LuaGameEngineImpl::ReleaseTentative(ControlInstance* instance) {
  if (!instance || !indexTable_) return;
  const IndividualIndex index = instance->GetIndex();
  if (!indexTable_->IsValid(index) || indexTable_->IsKindCode(index)) return;
  // A release of an index nobody holds any more must not free it twice.
  const bool held = indexTable_->ReferenceCount(index) != 0;
  indexTable_->Release(index);
  if (!held || instance->GetKind() != ControlKind::TentativeInstance ||
      indexTable_->ReferenceCount(index) != 0)
    return;
  DropWork(index);
  ForgetInstanceMembers(instance);
  // The serial is free again: the record goes back to the pool before the
  // control hears of it, so that scripts the control runs on its way out
  // cannot find it by name with the freed serial.
  instance->SetIndex(*this, indexTable_->KindCodeOf(index));
  instance->OnIndexFreed(*this);
}

void LuaGameEngineImpl::SetUpdateEnabled(ControlInstance* instance, bool on) {
  const auto found = std::find(updateList_.begin(), updateList_.end(), instance);
  if (on) {
    if (found == updateList_.end()) updateList_.push_back(instance);
  } else if (found != updateList_.end()) {
    updateList_.erase(found);
  }
}

bool LuaGameEngineImpl::HasScriptFunction(ControlInstance* instance, const Utf8String& name) {
  if (!instance || !workerThread_.Get()) return false;
  const int top = workerThread_.GetTop();
  PushFunctionName(workerThread_, name);
  LookupMember(workerThread_, instance);
  const bool found = workerThread_.IsFunction(-1);
  workerThread_.SetTop(top);
  return found;
}

void LuaGameEngineImpl::KeepMiss(ControlInstance* instance, const Utf8String& name) {
  const std::uint64_t stamp = GetMemberStamp();
  if (instance && stamp != 0) instance->KeepMissedMembers().Remember(Intern(name), stamp);
}

void LuaGameEngineImpl::MoveGlobal(const Utf8String& oldName, const Utf8String& newName) {
  if (!workerThread_.Get()) return;
  lua_State* L = workerThread_.Get();
  const int top = lua_gettop(L);
  workerThread_.PushString(oldName);
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_isnil(L, -1)) {
    lua_settop(L, top);
    return;
  }
  workerThread_.PushString(newName);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_GLOBALSINDEX);
  workerThread_.PushString(oldName);
  lua_pushnil(L);
  lua_rawset(L, LUA_GLOBALSINDEX);
  lua_settop(L, top);
  // A later move of the same name replaces the recorded new name.
  for (auto& moved : movedGlobals_) {
    if (moved.first.Equals(oldName)) {
      moved.second = newName;
      return;
    }
  }
  movedGlobals_.emplace_back(oldName, newName);
}

bool LuaGameEngineImpl::RunSetupChunk(const void* bytes, std::size_t size, const Utf8String& name) {
  if (!mainThread_.Get() || bytes == nullptr) return false;
  setupChunks_.emplace_back(std::string(static_cast<const char*>(bytes), size), name);
  return RunChunk(bytes, size, name);
}

bool LuaGameEngineImpl::RunChunk(const void* bytes, std::size_t size, const Utf8String& name) {
  if (!mainThread_.Get()) return false;
  LuaThread* thread = threadManager_->GetMainThread();
  LuaState state = thread->GetState();
  const int top = state.GetTop();
  bool ok = false;
  try {
    state.LoadBuffer(bytes, size, name);
    threadManager_->SetCurrentThread(thread);
    state.Resume(0);
    ok = true;
  } catch (const SyntaxErrorException& failure) {
    errorHandler_->ReportSyntaxError(failure.GetMessage());
  } catch (const MemoryErrorException& failure) {
    errorHandler_->ReportMemoryError(failure.GetMessage());
  } catch (const RuntimeErrorException& failure) {
    errorHandler_->ReportRuntimeError(failure.GetMessage());
  } catch (const ErrorHandlingErrorException& failure) {
    errorHandler_->ReportErrorHandlingError(failure.GetMessage());
  } catch (const Exception&) {
  }
  threadManager_->SetCurrentThread(nullptr);
  if (!state.IsWaitingOnFiber()) state.SetTop(top);
  return ok;
}

void LuaGameEngineImpl::AwaitClientIndex(IndividualIndex index) {
  if (indexTable_ && indexTable_->IsCounting()) awaitedClientIndexes_.insert(index);
}

ControlInstance* LuaGameEngineImpl::AddGlobalControl(const Utf8String& name, LuaControlBase* control) {
  if (!workerThread_.Get()) {
    delete control;
    return nullptr;
  }
  const InternedString interned = Intern(name);
  const int top = workerThread_.GetTop();
  int tableRef = ControlInstance::kNoTableRef;
  ControlCell* cell = NewInstanceTable(workerThread_, ControlKind::GlobalControl, &tableRef);
  workerThread_.PushString(name);
  workerThread_.PushValue(-2);
  workerThread_.RawSetGlobal();
  workerThread_.SetTop(top);
  auto* instance = new ControlInstance(control, cell, interned, true);
  instance->SetTableRef(tableRef);
  instance->SetKindGlobalControl();
  registry_.Add(instance);
  control->RegisterMethods(RegistrationContext{GetFacade(), instance});
  instance->Initialise(*this);
  return instance;
}

void LuaGameEngineImpl::CreateControlThread(ControlInstance& instance) {
  if (!threadManager_) return;
  ThreadStartOptions options;
  options.threadId = kControlThreadId;
  options.kind = 3;
  instance.SetThread(threadManager_->StartThread(&instance, options));
}

void LuaGameEngineImpl::DropInstance(ControlInstance& instance) {
  registry_.Forget(&instance);
  SetUpdateEnabled(&instance, false);
  pendingLoopList_.erase(std::remove(pendingLoopList_.begin(), pendingLoopList_.end(), &instance),
                         pendingLoopList_.end());
  loopScheduler_.RemoveControl(&instance);
  if (timers_) timers_->RemoveTimersOf(&instance);
  if (threadManager_ && instance.GetCell() && !closing_)
    threadManager_->ReleaseControlThreads(instance.GetCell());
  // Threads collected later must not reach the record.
  if (threadManager_ && !closing_) threadManager_->ForgetControl(&instance);
  released_.erase(&instance);
}

bool LuaGameEngineImpl::HoldsClassDefinition(const InternedString& name) {
  return classDefinitions_.count(name.GetString().GetBuffer()) != 0;
}

void LuaGameEngineImpl::RemoveClass(ControlInstance& instance) {
  ControlInstance::Destroy(*this, &instance);
}

bool LuaGameEngineImpl::ResolvesName(const InternedString& name) {
  return FindByName(name) != nullptr;
}

void LuaGameEngineImpl::QueueLoopStart(ControlInstance& instance) {
  if (instance.GetKind() != ControlKind::GlobalControl) return;
  if (std::find(pendingLoopList_.begin(), pendingLoopList_.end(), &instance) == pendingLoopList_.end()) {
    pendingLoopList_.push_back(&instance);
  }
}

bool LuaGameEngineImpl::IsKindCode(IndividualIndex index) {
  return indexTable_ && indexTable_->IsKindCode(index);
}

}  // namespace Component::Lua::GameEngine

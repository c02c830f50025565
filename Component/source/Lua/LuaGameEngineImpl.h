#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Component/source/Lua/AutoReleaseTentative.h"
#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/ControlRegistry.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/FunctionNameCache.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LoopScheduler.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/LuaTimer.h"
#include "Component/source/Lua/MemoryAllocator.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/TentativeHandle.h"
#include "yorb/Misc/AnyType.h"

namespace Component::Resource {
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Lua::GameEngine {

class EngineClock;
class ExecuteScriptListenerInterface;
class GlobalTentativeInformationContainer;
class LpbLoader;
class WorkDeclarationSource;
class WorkOperatorInterface;

// Writes a control's work class level by class level (root-most first):
// the control's name, the level's class name and its save-area size.
class WorkWriter : public LgeBase {
 public:
  virtual ~WorkWriter() = default;
  virtual void WriteClass(const InternedString& controlName, const InternedString& className,
                          std::int32_t saveBytes) = 0;
};
class LuaThread;
class LuaThreadManager;

// Told once a second of the controls whose synchronised work changed.
class WorkSyncListener : public LgeBase {
 public:
  virtual ~WorkSyncListener() = default;
  virtual void OnWorkChanged(LuaGameEngine engine,
                             const std::vector<std::pair<IndividualIndex, bool>>& changes) = 0;
};

// Answers for a control's index whether it has a work handle and whether
// that work changed (the work holders live in a layer above the engine).
class WorkChangeSource {
 public:
  virtual ~WorkChangeSource() = default;
  virtual bool FindWorkChanges(IndividualIndex index, bool& hasChanges) = 0;
};

// Where the module loader reads from; kept for a rebuild of the state.
struct ModuleSource {
  Yorb::Misc::Utf8String source;
  Yorb::Misc::Utf8String root;
  Yorb::Misc::Utf8String compiledExtension;
  bool flag = false;
};

// The script engine: owns the Lua state and every part of the engine, builds
// the state, runs one tick per update, rebuilds and tears down.
class LuaGameEngineImpl : public ControlEngine, public TentativeReleaser {
 public:
  static constexpr std::uintptr_t kEngineKey = 0x10000;
  static constexpr std::uintptr_t kLoopFunctionKey = 0x10001;
  static constexpr std::uintptr_t kCoroutineKey = 0x10002;
  static constexpr std::uintptr_t kWorkKey = 0x10004;
  static constexpr std::uintptr_t kRunLevelKey = 0x10005;
  static constexpr std::uintptr_t kHandleMetatableKey = 0x10006;
  static constexpr std::uintptr_t kThreadTableKey = 0x1000C;
  static constexpr const char* kDefaultLoopFunction = "_onLoop";
  static constexpr std::uint16_t kControlThreadId = 0xFFFD;

  explicit LuaGameEngineImpl(bool specialAllocator);
  LuaGameEngineImpl(const LuaGameEngineImpl&) = delete;
  LuaGameEngineImpl& operator=(const LuaGameEngineImpl&) = delete;
  ~LuaGameEngineImpl() override;

  void Load(const ModuleSource& source);
  void Update();
  void Reset();
  void Finalize();

  // Parts and settings.
  LuaGameEngine GetFacade() override { return LuaGameEngine(this); }
  ErrorHandler& GetErrorHandler() { return *errorHandler_; }
  void SetErrorHandler(ErrorHandler* handler);
  LuaThreadManager* GetThreadManager() const { return threadManager_.get(); }
  IndividualIndexTable* GetIndexTable() const { return indexTable_.get(); }
  LoopScheduler& GetLoopScheduler() { return loopScheduler_; }
  TimerManager& GetTimers() { return *timers_; }
  ControlRegistry& GetRegistry() { return registry_; }
  StringPool& GetStringPool() { return *stringPool_; }
  EngineClock& GetClock() { return *clock_; }
  void SetClock(EngineClock* clock);
  // The clock's reading when it was installed: the start scripts' time
  // counts from.
  std::uint64_t GetClockStart() const { return clockStart_; }
  bool IsClosing() const { return closing_ != 0; }
  const Yorb::Misc::Utf8String& GetWrapperSuffix() const { return wrapperSuffix_; }
  void SetWrapperSuffix(const Yorb::Misc::Utf8String& suffix) { wrapperSuffix_ = suffix; }
  const Yorb::Misc::Utf8String& GetGlobalFunctionClass() const { return globalFunctionClass_; }
  void SetGlobalFunctionClass(const Yorb::Misc::Utf8String& name) { globalFunctionClass_ = name; }
  const InternedString& GetInitFunctionName() const { return initFunctionName_; }
  const Yorb::Misc::Utf8String& GetFinalizeFunctionName() const { return finalizeFunctionName_; }
  const Yorb::Misc::Utf8String& GetTimerFunctionName() const { return timerFunctionName_; }
  InternedString Intern(const Yorb::Misc::Utf8String& text) { return stringPool_->Intern(text); }
  LuaState GetMainThread() const { return mainThread_; }
  LuaState GetWorkerThread() const { return workerThread_; }
  bool HasState() const { return stateOwner_ != nullptr; }
  ControlInstance* GetRootInstance() const { return rootInstance_; }
  void SetUserData(Yorb::Misc::AnyType::HolderInterface* holder);
  Yorb::Misc::AnyType::HolderInterface* GetUserData() const { return userData_; }
  void SetWorkSyncListener(WorkSyncListener* listener);
  void SetWorkChangeSource(WorkChangeSource* source) { workChangeSource_ = source; }
  void AddChangedWork(IndividualIndex index);
  void RemoveChangedWork(IndividualIndex index);
  const std::vector<IndividualIndex>& GetChangedWork() const { return changedWork_; }
  std::uint64_t GetUpdateClock() const { return updateMicroseconds_; }
  void SetLoopFunctionName(const Yorb::Misc::Utf8String& name);
  const std::vector<ControlInstance*>& GetUpdateList() const { return updateList_; }
  const std::vector<ControlInstance*>& GetPendingLoops() const { return pendingLoopList_; }
  const ModuleSource& GetModuleSource() const { return moduleSource_; }
  MemoryAllocatorInterface* GetAllocator() const { return allocator_.get(); }
  TentativeHandlePool* GetHandlePool() const { return handlePool_.get(); }

  // Controls.
  ControlInstance* AddGlobalControl(const Yorb::Misc::Utf8String& name, LuaControlBase* control);
  // Makes an instance table in the kind's table, leaves it on the stack and
  // answers its cell; tableRef gets a registry reference to it.
  ControlCell* NewInstanceTable(LuaState& state, ControlKind kind, int* tableRef = nullptr);
  bool PushInstanceTable(LuaState& state, ControlInstance* instance);
  // [.., name] -> [.., value]: the name looked up raw in the record's table,
  // then in each parent class's table.
  void LookupMember(LuaState& state, ControlInstance* start);
  // How a method lookup ended.
  enum class MethodLookup : std::uint8_t { Found, NoTable, Missing };
  // [.., name] -> [.., function, table] (Found) when the record's chain has
  // a function under the name and the record has its table; otherwise
  // [.., value] with what LookupMember would have found (NoTable: the
  // record has no table, Missing: no function). The record's own table is
  // read once for both.
  MethodLookup LookupMethod(LuaState& state, ControlInstance* instance);
  // The same for a caller that knows the name's index, the stack top.
  MethodLookup LookupMethodAt(LuaState& state, ControlInstance* instance, int key);
  // Pushes a function's name as a Lua string: the names of the calls made
  // by name are kept as the state's strings.
  void PushFunctionName(LuaState& state, const Yorb::Misc::Utf8String& name) {
    functionNames_.Push(state.Get(), name);
  }
  // Whether an error mark (LuaState::RaiseErrorOn) may be on any of the
  // state's threads: until one is left, a thread's end need not read the
  // registry for its mark.
  void NoteErrorMark() { errorMarked_ = true; }
  bool MayHaveErrorMarks() const { return errorMarked_; }
  // Pushes an argument's text (up to its first NUL) on L from the strings
  // held for texts given call after call.
  void PushHeldText(lua_State* L, const Yorb::Misc::Utf8String& text) { heldTexts_.Push(L, text); }
  // The registry reference of the loop function's name (the value kept
  // under kLoopFunctionKey), 0 without a state.
  int GetLoopNameRef() const { return loopNameRef_; }
  // The registry key the loop scheduler reads the name under.
  static void* GetLoopNameKey() { return reinterpret_cast<void*>(kLoopFunctionKey); }
  ControlInstance* ToControlInstance(LuaState& state, int index);
  // The same for a value known to be a table at a positive stack index.
  ControlInstance* ToControlInstanceOfTable(lua_State* L, int absoluteIndex);
  // The cell filed in a table at a positive stack index, or null.
  ControlCell* ToControlCellOfTable(lua_State* L, int absoluteIndex);
  // Grows whenever a table that carried a cell may have gone (its record let
  // go of it) or a script stored raw into a table (which can replace or
  // remove a cell), so that a table address remembered with its cell under
  // an unchanged count still names that table and that cell.
  std::uint64_t GetCellEpoch() const { return cellEpoch_; }
  void NoteCellChange() { ++cellEpoch_; }
  // Grows with every script method closure made, so that a closure address
  // remembered with its record under an unchanged count is still that
  // closure (a closure made since may have taken a collected one's place).
  std::uint64_t GetScriptMethodEpoch() const { return scriptMethodEpoch_; }
  void NoteScriptMethodMade() { ++scriptMethodEpoch_; }
  ControlInstance* InstanceOf(LuaControlBase* control) const {
    return control ? control->GetInstance() : nullptr;
  }
  ControlInstance* FindClass(const InternedString& name) const;
  ControlInstance* FindByName(const InternedString& name) const;
  // Drops one holder of a tentative instance. When the last one goes the
  // control is told (`OnIndexFreed`), its work goes and the record returns
  // to the pool, so a later lookup by name cannot find a serial that another
  // record may have taken since.
  void ReleaseTentative(ControlInstance* instance) override;
  void SetUpdateEnabled(ControlInstance* instance, bool on);
  bool HasScriptFunction(ControlInstance* instance, const Yorb::Misc::Utf8String& name);

  // Missed members. Hooks a script may define are looked up at every event
  // and mostly missing; a miss is kept per record until a member may have
  // come into a table of its chain (a method made or assigned, a raw store,
  // a work object stored), its chain changed or the state was built again.
  // Only a miss on every table of the chain is kept: a member then comes in
  // only through the table's __newindex or one of those stores. Once a
  // script holds a control table's metatable (or the registry) it could let
  // members in unseen, so no miss is known until the state is built again.
  std::uint64_t GetMemberStamp() const { return missesKept_ ? memberStamp_ : 0; }
  // Every record's kept misses end.
  void NoteMemberChange() { ++memberStamp_; }
  // A member may have come into the record's table, or its class changed:
  // its own kept misses end, and every record's when others derive from it.
  void NoteMemberChange(ControlInstance* record) {
    if (record && !record->HasChildren())
      record->ForgetMissedMembers();
    else
      NoteMemberChange();
  }
  void StopKeepingMisses() { missesKept_ = false; }
  bool IsKnownMissing(const ControlInstance* instance, const Yorb::Misc::Utf8String& name) const {
    const MissedMembers* missed = instance ? instance->GetMissedMembers() : nullptr;
    return missed && missed->Knows(name, GetMemberStamp());
  }
  void KeepMiss(ControlInstance* instance, const Yorb::Misc::Utf8String& name);
  void MoveGlobal(const Yorb::Misc::Utf8String& oldName, const Yorb::Misc::Utf8String& newName);
  bool RunChunk(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);
  // Runs the chunk now and again after every rebuild of the state (behind
  // the moved globals), so what it sets up survives a full reload.
  bool RunSetupChunk(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);
  void AwaitClientIndex(IndividualIndex index);
  bool IsAwaitingClientIndex(IndividualIndex index) const { return awaitedClientIndexes_.count(index) != 0; }

  // Script loading. The loader reads through the resource module (not
  // owned); it is made when the state is built and when the module is set.
  void SetResourceModule(Component::Resource::ResourceModuleInterface* module);
  LpbLoader* GetLoader() const { return loader_.get(); }
  // Loads and runs text (or a script container) on the main thread under
  // name + ".lua"; failures are reported. False when it did not run through.
  bool LoadProgramText(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);
  void LoadScript(const Yorb::Misc::Utf8String& name, bool flag);
  void LoadScriptAsync(const Yorb::Misc::Utf8String& name, ExecuteScriptListenerInterface* listener);
  InternedString GetLoadingModuleName(const LuaState& state) const;

  // Work-definition scripts: the control's class chain's work declarations
  // composed into one function, compiled and dumped; run for the control.
  void SetWorkDeclarationSource(WorkDeclarationSource* source) { workDeclarations_ = source; }
  WorkDeclarationSource* GetWorkDeclarationSource() const { return workDeclarations_; }
  std::string ComposeWorkScript(const ControlInstance& record);
  void BuildWorkScript(IndividualIndex index, std::vector<std::uint8_t>& out);
  // Answers the thread that was current before the call.
  LuaThread* DefineWork(IndividualIndex index, const std::vector<std::uint8_t>& bytes);
  void WriteWork(ControlInstance& record, WorkWriter& writer);
  ControlInstance* FindByIndex(IndividualIndex index) const;
  // The record's class name, that class's class name, ... to a root class.
  std::vector<InternedString> CollectClassChain(const ControlInstance& record) const;

  // Static controls: actors named by a fixed index whose class script loads
  // on first use.
  GlobalTentativeInformationContainer& GetStaticInformation() { return *staticInformation_; }
  ControlInstance* GetStaticControl(IndividualIndex index, bool fromLoad);
  bool IsStaticControlPending(IndividualIndex index) const;
  void ReleaseByIndex(IndividualIndex index);
  // The index's static control is not made again while nobody holds it.
  // While the index table does not count, an index is not held: nothing
  // would ever release it, and it would block ReleaseByIndex for good.
  void HoldIndex(IndividualIndex index);
  void ReleaseHeldIndexes();
  void DisableIndexCounting() {
    if (indexTable_) indexTable_->SetCounting(false);
  }
  bool IsIndexHeld(IndividualIndex index) const { return heldIndexes_.count(index) != 0; }
  // Reload in place: the loader forgets its modules, a pending error is
  // cleared, and every record (or the one of that name) loses the functions
  // its scripts assigned and asks for its scripts again. The state, its
  // globals and threads, and the records stay.
  void ReloadAllScripts();
  void ReloadScript(const Yorb::Misc::Utf8String& name);
  // The records' objects and state are carried across a rebuild of the
  // state (all of them) or a re-registration (one control by name).
  void ResetKeepingControls();
  void ReloadControl(const Yorb::Misc::Utf8String& name);
  // Releases the control of that name; the loader forgets its modules and a
  // pending error is cleared. Nothing when no control has the name.
  void UnloadControl(const Yorb::Misc::Utf8String& name);
  // Gives a re-registered record its saved state and files it by its index.
  void RestoreRecord(ControlInstance& record, IndividualIndex index, std::uint16_t instanceCount,
                     bool instantiable, bool derivable, bool active,
                     const std::vector<InternedString>& scripts);
  // Takes the record out of the registry and every schedule (not the root).
  void RemoveInstance(ControlInstance* instance);
  std::vector<LuaControlBase*> GetAllInstances() const;
  void AddAlias(const Yorb::Misc::Utf8String& target, const Yorb::Misc::Utf8String& alias);
  std::size_t CountAliasTargets(const Yorb::Misc::Utf8String& alias) const;

  // Registration, creation and release (names are interned here).
  struct ClassSizes {
    std::int32_t save = -1;
    std::int32_t temporary = -1;
    std::int32_t sync = -1;
  };
  ControlInstance* FindControlReporting(const Yorb::Misc::Utf8String& name);
  ControlInstance* RegisterClass(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                 const Yorb::Misc::Utf8String& parentName);
  ControlInstance* RegisterClassOnly(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                     const Yorb::Misc::Utf8String& parentName);
  ControlInstance* RegisterGlobalControl(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                         const Yorb::Misc::Utf8String& parentName);
  ControlInstance* RegisterModule(LuaObject* module, const Yorb::Misc::Utf8String& name,
                                  const Yorb::Misc::Utf8String& parentName);
  ControlInstance* DeriveClass(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& baseName);
  ControlInstance* DefineClass(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& baseName);
  // Instances of the class may not be made / nothing may derive from it.
  void DeclareBaseClass(const Yorb::Misc::Utf8String& name);
  void DeclareClass(const Yorb::Misc::Utf8String& name);
  ControlInstance* CreateGlobalControl(const Yorb::Misc::Utf8String& instanceName,
                                       const Yorb::Misc::Utf8String& className, IndividualIndex index);
  ControlInstance* CreateNamedInstance(const Yorb::Misc::Utf8String& instanceName,
                                       const Yorb::Misc::Utf8String& className);
  // Who holds a tentative instance made or found for a caller: the
  // innermost call record (0), the one below it (1), the thread until its
  // calls end (3), or nobody (any other value).
  enum class ReferenceMode : std::uint8_t { Caller = 0, CallerOfCaller = 1, Thread = 3, None = 255 };
  // A tentative instance of the class: the live one of that name and index
  // kind, else a pooled record, else a new one. A work operator given (not
  // owned) becomes the work memory of a record made or taken from the pool;
  // the work layer borrows it.
  ControlInstance* CreateTentative(const Yorb::Misc::Utf8String& instanceName,
                                   const Yorb::Misc::Utf8String& className, std::uint8_t indexKind,
                                   std::uint8_t referenceMode, WorkOperatorInterface* workOperator = nullptr);
  void ReleaseControl(ControlInstance* instance);
  // Removes the methods scripts assigned to the record's table (before a
  // reload); native methods stay.
  void StripScriptFunctions(ControlInstance* instance);
  // Removes every string-keyed entry of the record's table: the work
  // objects cached there and the methods scripts assigned, so a record taken
  // from the pool starts like a new one.
  void ForgetInstanceMembers(ControlInstance* instance);
  void AddInstance(ControlInstance* instance, const InternedString& parentName);
  void DefineClassSizes(const Yorb::Misc::Utf8String& name, const ClassSizes& sizes);
  void AddClassDefinition(const Yorb::Misc::Utf8String& name) { DefineClassSizes(name, ClassSizes()); }
  const ClassSizes* FindClassSizes(const Yorb::Misc::Utf8String& name) const;
  // The anonymous names handed out so far (they follow a counter).
  std::uint64_t GetAnonymousCount() const { return anonymousCount_; }

  // ControlEngine.
  void CreateControlThread(ControlInstance& instance) override;
  void DropInstance(ControlInstance& instance) override;
  bool HoldsClassDefinition(const InternedString& name) override;
  void RemoveClass(ControlInstance& instance) override;
  bool ResolvesName(const InternedString& name) override;
  void QueueLoopStart(ControlInstance& instance) override;
  bool IsKindCode(IndividualIndex index) override;
  bool IsRoot(const ControlInstance& instance) override { return &instance == rootInstance_; }
  void DropWork(IndividualIndex index) override;

 private:
  void BuildState();
  void MakeLoader();
  ControlInstance* Register(LuaObject* object, const Yorb::Misc::Utf8String& name,
                            const Yorb::Misc::Utf8String& parentName, ControlKind kind);
  // Null (nothing made) when the name is not empty and its global is taken.
  ControlCell* NewNamedInstanceTable(ControlKind kind, const Yorb::Misc::Utf8String& name, int* tableRef);
  ControlCell* NewAnonymousInstanceTable(ControlKind kind, Yorb::Misc::Utf8String& name, int* tableRef);
  void ForgetInstanceTable(ControlInstance* instance);
  bool PassesClassChecks(ControlInstance* record, const Yorb::Misc::Utf8String& className);
  ControlInstance* NameTaken(const Yorb::Misc::Utf8String& name);
  void ApplyReferenceMode(LuaThread* thread, ControlInstance* record, std::uint8_t mode);
  ControlInstance* FinishInstance(ControlInstance* classRecord, ControlCell* cell, int tableRef,
                                  const Yorb::Misc::Utf8String& name, ControlKind kind);
  void InstallGlobals(LuaState& state);
  void CloseState();
  void DestroyRecords();
  void StartPendingLoops();
  void FlushWorkSync();

  EngineClock* clock_;
  std::unique_ptr<MemoryAllocatorInterface> allocator_;
  std::unique_ptr<LuaStateOwner> stateOwner_;
  LuaState mainThread_;
  LuaState workerThread_;
  FunctionNameCache functionNames_;
  FunctionNameCache heldTexts_{FunctionNameCache::Text::UpToNul};
  // Stays set (also for a later state): marks are then read as before.
  bool errorMarked_ = false;
  int loopNameRef_ = 0;
  std::unique_ptr<StringPool> stringPool_;
  Yorb::Misc::Utf8String wrapperSuffix_;
  Yorb::Misc::Utf8String globalFunctionClass_;
  InternedString initFunctionName_;
  Yorb::Misc::Utf8String finalizeFunctionName_;
  Yorb::Misc::Utf8String timerFunctionName_;
  ControlRegistry registry_;
  LoopScheduler loopScheduler_;
  std::unique_ptr<TimerManager> timers_;
  std::vector<ControlInstance*> updateList_;
  std::vector<ControlInstance*> pendingLoopList_;
  std::set<IndividualIndex> heldIndexes_;
  ControlInstance* rootInstance_ = nullptr;
  std::unique_ptr<LuaThreadManager> threadManager_;
  std::unique_ptr<IndividualIndexTable> indexTable_;
  std::unique_ptr<ErrorHandler> errorHandler_;
  ModuleSource moduleSource_;
  std::vector<std::pair<Yorb::Misc::Utf8String, Yorb::Misc::Utf8String>> movedGlobals_;
  std::vector<std::pair<std::string, Yorb::Misc::Utf8String>> setupChunks_;
  AliasTable aliases_;
  std::unique_ptr<WorkSyncListener> workSyncListener_;
  WorkChangeSource* workChangeSource_ = nullptr;
  std::vector<IndividualIndex> changedWork_;
  std::int64_t syncSecond_ = 0;
  std::uint64_t updateMicroseconds_ = 0;
  std::uint64_t clockStart_ = 0;
  std::unique_ptr<TentativeHandlePool> handlePool_;
  Yorb::Misc::AnyType::HolderInterface* userData_ = nullptr;
  std::set<IndividualIndex> awaitedClientIndexes_;
  std::uint8_t closing_ = 0;
  std::uint64_t memberStamp_ = 1;
  std::uint64_t cellEpoch_ = 1;
  std::uint64_t scriptMethodEpoch_ = 1;
  bool missesKept_ = true;
  // By class name; ordered so that walks over it are deterministic.
  std::map<std::string, ClassSizes> classDefinitions_;
  // Released records whose tables scripts may still hold.
  std::set<ControlInstance*> released_;
  std::uint64_t anonymousCount_ = 0;
  Component::Resource::ResourceModuleInterface* resourceModule_ = nullptr;
  std::unique_ptr<GlobalTentativeInformationContainer> staticInformation_;
  std::unique_ptr<LpbLoader> loader_;
  WorkDeclarationSource* workDeclarations_ = nullptr;
  // The work-definition dumps this engine made: the only byte code it runs.
  std::unordered_set<std::string> ownWorkDumps_;
};

}  // namespace Component::Lua::GameEngine

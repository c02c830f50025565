#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/AnyType.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Lua::GameEngine {

class AutoReleaseTentative;
class ExecuteScriptListenerInterface;
class WorkOperatorInterface;

class ControlInstance;
class EngineClock;
class ErrorHandler;
class CallValueSource;
class FunctionCallValueList;
class LuaControlBase;
class LuaGameEngineImpl;
class LuaState;
class LuaThreadHandle;
class LuaThreadRef;
class LuaTimer;
struct ThreadStartOptions;
class WorkSyncListener;

// The time a class's script function has cost: the engine keeps no
// measurements, so the record is all zero for a function the class has and
// all bits set otherwise.
struct TimeCost {
  std::uint64_t totalMicroseconds = 0;
  std::uint32_t callCount = 0;
};

// The one handle every caller holds on the script engine: a pointer to the
// implementation. Copies own nothing; only the facade on which Create was
// called destroys the engine (Destroy).
class LuaGameEngine {
 public:
  LuaGameEngine() = default;
  explicit LuaGameEngine(LuaGameEngineImpl* impl) : impl_(impl) {}
  LuaGameEngineImpl* GetImpl() const { return impl_; }
  bool IsValid() const { return impl_ != nullptr; }
  LuaGameEngine Clone() const { return LuaGameEngine(impl_); }

  // Lifecycle. Create takes whether the engine's allocator collects fully on
  // every update; a failing creation leaves the facade empty and throws.
  void Create(bool specialAllocator);
  void Destroy();
  void Shutdown() { Destroy(); }
  void Load(const Yorb::Misc::Utf8String& source);
  void Load(const Yorb::Misc::Utf8String& source, const Yorb::Misc::Utf8String& root);
  void Load(const Yorb::Misc::Utf8String& source, const Yorb::Misc::Utf8String& root,
            const Yorb::Misc::Utf8String& compiledExtension, bool flag);
  void SetModuleLoader(const Yorb::Misc::Utf8String& source, const Yorb::Misc::Utf8String& root,
                       const Yorb::Misc::Utf8String& compiledExtension, bool flag) {
    Load(source, root, compiledExtension, flag);
  }
  void Update();
  void Reset();

  // Configuration.
  void SetWrapperSuffix(const Yorb::Misc::Utf8String& suffix);
  void SetCppTag(const Yorb::Misc::Utf8String& suffix) { SetWrapperSuffix(suffix); }
  void SetGlobalFunctionClass(const Yorb::Misc::Utf8String& name);
  void SetGlobalFunctionOwner(const Yorb::Misc::Utf8String& name) { SetGlobalFunctionClass(name); }
  void SetLoopTimeBudget(std::uint16_t milliseconds);
  void SetResumeTimeBudget(std::uint16_t milliseconds);
  // Owns the handler; the previous one is deleted.
  void SetErrorHandler(ErrorHandler* handler);
  ErrorHandler* GetErrorHandler() const;
  void SetUserData(Yorb::Misc::AnyType::HolderInterface* holder);
  Yorb::Misc::AnyType::HolderInterface* GetUserData() const;
  bool HasPendingError() const;
  // Owns the listener; the previous one is deleted.
  void SetWorkSyncListener(WorkSyncListener* listener);
  void AddChangedWork(IndividualIndex index);
  void RemoveChangedWork(IndividualIndex index);
  // Not owned; null goes back to the process's clocks.
  void SetClock(EngineClock* clock);
  // The microsecond clock as read at the last update.
  std::uint64_t GetClock() const;
  void GetLuaState(LuaState& out) const;
  void SetLoopFunctionName(const Yorb::Misc::Utf8String& name);

  // Controls.
  // Registers a global control of the given name over the control (owned).
  LuaControlBase* AddGlobalControl(const Yorb::Misc::Utf8String& name, LuaControlBase* control);
  // Classes: a native class over its prototype control (owned), a script
  // class over its base (work sizes unset), a derivation that keeps them.
  LuaControlBase* DefineClass(LuaControlBase* prototype, const Yorb::Misc::Utf8String& name,
                              const Yorb::Misc::Utf8String& parentName);
  bool DefineScriptClass(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& parentName);
  bool DeriveClass(const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& parentName);
  void SetClassWorkSizes(const Yorb::Misc::Utf8String& name, std::int32_t saveBytes,
                         std::int32_t temporaryBytes, std::int32_t syncBytes);
  void DeclareBaseClass(const Yorb::Misc::Utf8String& name);
  void DeclareClass(const Yorb::Misc::Utf8String& name);
  // Instances: "__lge_anonymous" asks for a generated name.
  LuaControlBase* CreateGlobalControl(const Yorb::Misc::Utf8String& instanceName,
                                      const Yorb::Misc::Utf8String& className);
  LuaControlBase* CreateInstance(const Yorb::Misc::Utf8String& instanceName,
                                 const Yorb::Misc::Utf8String& className, IndividualIndex index);
  LuaControlBase* CreateNamedInstance(const Yorb::Misc::Utf8String& instanceName,
                                      const Yorb::Misc::Utf8String& className);
  // A tentative control of the class (see LuaGameEngineImpl::ReferenceMode
  // for who holds it: 0, 1, 3 or none).
  LuaControlBase* CreateTentative(const Yorb::Misc::Utf8String& instanceName,
                                  const Yorb::Misc::Utf8String& className, std::uint8_t indexKind,
                                  std::uint8_t referenceMode);
  // The same over work memory the caller keeps (not owned; null: the
  // control's own), for controls that stand for one thing under several
  // records over time.
  LuaControlBase* CreateTentative(const Yorb::Misc::Utf8String& instanceName,
                                  const Yorb::Misc::Utf8String& className, std::uint8_t indexKind,
                                  std::uint8_t referenceMode, WorkOperatorInterface* workOperator);
  // The same held only by the guard answered, whose end releases it.
  AutoReleaseTentative CreateTemporaryTentative(const Yorb::Misc::Utf8String& instanceName,
                                                const Yorb::Misc::Utf8String& className,
                                                std::uint8_t indexKind, WorkOperatorInterface* workOperator);
  // Drops one holder of a tentative control (one made for nobody, say);
  // the last holder's release frees it.
  void ReleaseTentative(LuaControlBase* control);
  // The thread's calling script function (or, with callerOfCaller, the one
  // below it) takes over a holder of the tentative control: it is released
  // when that function returns. Used by resume checkers that hand a control
  // they made to the resumed call.
  void HoldForCaller(LuaThreadRef thread, LuaControlBase* control, bool callerOfCaller);
  // The same for the thread: released when its calls end.
  void HoldForThread(LuaThreadRef thread, LuaControlBase* control);
  void ReleaseControl(LuaControlBase* control);
  bool HasInstance(const Yorb::Misc::Utf8String& name) const;
  // Reports a missing name.
  LuaControlBase* GetControlByName(const Yorb::Misc::Utf8String& name) const;
  bool IsInstanceOf(LuaControlBase* control, const Yorb::Misc::Utf8String& className) const;
  Yorb::Misc::Utf8String GetClassName(LuaControlBase* control) const;
  Yorb::Misc::Utf8String GetInstanceName(LuaControlBase* control) const;
  LuaControlBase* FindControl(const Yorb::Misc::Utf8String& name) const;
  LuaControlBase* FindControl(IndividualIndex index) const;
  // The controls of every record, in registration order.
  std::vector<LuaControlBase*> GetAllControls() const;
  IndividualIndex GetIndividualIndex(LuaControlBase* control) const;
  bool IsControlActive(LuaControlBase* control) const;
  void SetControlActive(LuaControlBase* control, bool on);
  bool IsCallable(LuaControlBase* control) const;
  void SetCallable(LuaControlBase* control, bool on);
  // A control whose record is gone or dormant, or a tentative control that
  // is no longer in use.
  bool IsControlStale(LuaControlBase* control) const;
  void SetUpdateEnabled(LuaControlBase* control, bool on);
  void AddLoopInterval(LuaControlBase* control, std::uint16_t interval);
  void RestartLoop(LuaControlBase* control);
  void RestartLoopInTens(LuaControlBase* control);
  // Owns the timer.
  void AddTimer(LuaControlBase* control, LuaTimer* timer);
  bool HasScriptFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name) const;
  TimeCost GetTimeCost(const Yorb::Misc::Utf8String& className,
                       const Yorb::Misc::Utf8String& functionName) const;

  // Script calls and threads.
  std::uint8_t CallFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                            FunctionCallValueList& values);
  // CallFunction when the control has the function: the source fills the
  // values only then, and a missing function is no fault (0).
  std::uint8_t CallDefinedFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                   FunctionCallValueList& values, const CallValueSource& source);
  // Whether an earlier CallDefinedFunction found the function on no table
  // of the control's class chain and nothing since may have brought it in:
  // a caller can then skip making the call's values. False when unsure.
  bool IsKnownMissing(LuaControlBase* control, const Yorb::Misc::Utf8String& name) const;
  // The control's thread of that id, made when missing; starts nothing.
  LuaThreadHandle KickFunction(LuaControlBase* control, const ThreadStartOptions& options);
  // The control's thread of that id when it has one (an invalid handle
  // otherwise); makes nothing.
  LuaThreadHandle FindThread(LuaControlBase* control, std::uint16_t threadId) const;
  void StopControlThreads(LuaControlBase* control, bool includeCurrent);
  void ReportScriptError(const Yorb::Misc::Utf8String& text);
  bool IsScriptCallActive() const;

  // Loading.
  // Loads a chunk (text or script container) under the name and runs it;
  // failures go to the error handler. False when it did not run through.
  bool RunChunk(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);
  // The same, and run again after every rebuild of the state (`Reset`,
  // `ResetKeepingControls`): set-up a new state must have as well.
  bool RunSetupChunk(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);
  bool LoadBuffer(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name) {
    return RunChunk(bytes, size, name);
  }
  void MoveGlobal(const Yorb::Misc::Utf8String& oldName, const Yorb::Misc::Utf8String& newName);
  void RenameGlobal(const Yorb::Misc::Utf8String& oldName, const Yorb::Misc::Utf8String& newName) {
    MoveGlobal(oldName, newName);
  }

  // Modules are read through the resource module (not owned).
  void SetResourceModule(Component::Resource::ResourceModuleInterface* module);
  // Runs text the client holds under name + ".lua"; false when it failed.
  bool LoadProgramText(const void* bytes, std::size_t size, const Yorb::Misc::Utf8String& name);
  void LoadScript(const Yorb::Misc::Utf8String& name, bool flag);
  void LoadScriptAsync(const Yorb::Misc::Utf8String& name, ExecuteScriptListenerInterface* listener);
  static Yorb::Misc::Utf8String ProgramNameFromPath(const Yorb::Misc::Utf8String& path);
  static Yorb::Misc::Utf8String MakeResourceName(const Yorb::Misc::Utf8String& root,
                                                 const Yorb::Misc::Utf8String& name,
                                                 const Yorb::Misc::Utf8String& extension);

  // Reloads every script, or those of the control of that name, in place:
  // the state, its globals, waiting threads and the records (names, indexes,
  // flags, work) stay; the functions the scripts assigned are replaced when
  // the scripts have run again.
  void ReloadAllScripts();
  void ReloadScript(const Yorb::Misc::Utf8String& name);
  // Rebuilds the state (`Reset`); controls keep their objects, indexes,
  // counts, flags, work and loop and update registrations, and their scripts
  // run again in the new state.
  void ResetKeepingControls();
  // Re-registers the control of that name, keeping its work and its loop.
  void ReloadControl(const Yorb::Misc::Utf8String& name);
  // Releases the control of that name (nothing when there is none).
  void UnloadControl(const Yorb::Misc::Utf8String& name);

  // Static controls.
  void AddStaticDefinition(IndividualIndex index, const Yorb::Misc::Utf8String& scriptPath);
  IndividualIndex GetStaticIndex(const Yorb::Misc::Utf8String& className) const;
  LuaControlBase* GetStaticControl(IndividualIndex index);
  bool IsStaticControlPending(IndividualIndex index) const;
  void ReleaseByIndex(IndividualIndex index);
  void HoldIndex(IndividualIndex index);
  void ReleaseHeldIndexes();
  // Switches the index table's reference counting off (it starts on).
  void DisableIndexCounting();

  // Records and aliases.
  void RemoveInstance(LuaControlBase* control);
  std::vector<LuaControlBase*> GetAllInstances() const;
  void AddAlias(const Yorb::Misc::Utf8String& target, const Yorb::Misc::Utf8String& alias);
  std::size_t CountAliasTargets(const Yorb::Misc::Utf8String& alias) const;

  // Client indexes.
  void AwaitClientIndex(IndividualIndex index);
  bool IsAwaitingClientIndex(IndividualIndex index) const;
  // Called after an event's post callback; nothing to do yet.
  void AfterEvent() {}

 private:
  LuaGameEngineImpl* impl_ = nullptr;
};

}  // namespace Component::Lua::GameEngine

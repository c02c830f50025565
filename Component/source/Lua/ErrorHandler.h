#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LgeBase.h"
#include "yorb/Misc/Utf8String.h"

struct lua_State;

namespace Component::Lua::GameEngine {

// What the error handler needs of the script threads: the thread whose code
// runs now (or the main thread), its position and its trace.
class ScriptThreadView {
 public:
  virtual ~ScriptThreadView() = default;
  // The current thread's Lua state; null when there is none.
  virtual lua_State* GetCurrentState() = 0;
  virtual Yorb::Misc::Utf8String GetCurrentFunctionName() = 0;
  // The traceback, program listing and name of the current thread.
  virtual Yorb::Misc::Utf8String BuildStackTrace() = 0;
  virtual bool IsInsideCall() = 0;
  virtual bool IsReleasing() = 0;
  // Ends the current thread's binding to its control and makes the main
  // thread current; answers the thread that was current.
  virtual void* EndCurrentBinding() = 0;
  // The end of that thread is no longer announced to its control.
  virtual void StopNotifyingControl(void* thread) = 0;
  // The state of the root thread, whose error mark a new start clears.
  virtual lua_State* GetRootState() = 0;
};

// The single sink of the engine's faults: one virtual operation per kind,
// each doing nothing here; the client installs a subclass that presents
// them. The Report operations gather the facts (script location, function
// name, for fatal kinds a stack trace) and call the kind's operation. The
// six fatal kinds set the pending-error flag, which stops script calls until
// it is cleared.
class ErrorHandler : public LgeBase {
 public:
  using Utf8String = Yorb::Misc::Utf8String;

  ErrorHandler() = default;
  ErrorHandler(const ErrorHandler&) = delete;
  ErrorHandler& operator=(const ErrorHandler&) = delete;
  virtual ~ErrorHandler() = default;

  virtual void OnPanic(const Utf8String& /*text*/) {}
  virtual void OnMemoryError(const Utf8String& /*text*/) {}
  virtual void OnSyntaxError(const Utf8String& /*text*/) {}
  virtual void OnFileNotFound(const Utf8String& /*text*/) {}
  virtual void OnRuntimeError(const Utf8String& /*text*/) {}
  virtual void OnErrorHandlingError(const Utf8String& /*text*/) {}
  virtual void OnArgumentTypeError(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value*/,
                                   const Utf8String& /*name*/) {}
  virtual void OnReserved7(const Utf8String& /*where*/, const Utf8String& /*function*/, double /*value*/) {}
  virtual void OnReserved8(const Utf8String& /*where*/, const Utf8String& /*function*/, double /*value*/) {}
  virtual void OnReserved9(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value1*/,
                           int /*value2*/) {}
  virtual void OnMissingValue(const Utf8String& /*where*/, const Utf8String& /*function*/,
                              const Utf8String& /*name*/, int /*value*/) {}
  virtual void OnTooManyArguments(const Utf8String& /*where*/, const Utf8String& /*function*/,
                                  int /*value*/) {}
  virtual void OnTooManyResults(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value*/) {}
  virtual void OnReserved13(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value*/) {}
  virtual void OnReserved14(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value1*/,
                            int /*value2*/, int /*value3*/) {}
  virtual void OnReserved15(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value1*/,
                            int /*value2*/) {}
  virtual void OnReserved16(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value1*/,
                            int /*value2*/) {}
  virtual void OnReserved17(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnReserved18(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnReserved19(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnMissingSelf(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnClassAsSelf(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnDeriveFromModule(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnInstantiateModule(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnDeriveFromInstance(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnInstantiateInstance(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnClassNotInstantiable(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnClassNotDerivable(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnClassNotFound(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnTooManyInstances(const Utf8String& /*where*/, const Utf8String& /*name*/, int /*value*/) {}
  virtual void OnTooManyThreads(const Utf8String& /*where*/, std::uint16_t /*threadId*/, int /*value*/) {}
  virtual void OnActorNameInUse(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnIndexInUse(const Utf8String& /*where*/, IndividualIndex /*index*/) {}
  virtual void OnBadInstanceName(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnNameInUse(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnReserved35(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnReserved36(const Utf8String& /*where*/, int /*value1*/, int /*value2*/) {}
  virtual void OnReserved37(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnWrongSelfClass(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnFunctionNotFound(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnUnknownMember(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnKickWhileSuspended(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnValueOutOfRange(const Utf8String& /*where*/, int /*value1*/, int /*value2*/) {}
  virtual void OnReserved43(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value*/) {}
  virtual void OnInstantiateTentativeClass(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnDeleteTentative(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnStoreTentativeActor(const Utf8String& /*where*/) {}
  virtual void OnInstantiateGlobalTentativeClass(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnReserved48(const Utf8String& /*where*/, int /*value*/) {}
  virtual void OnUnregisteredActorStored(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnActorStoredFromThread(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnReserved51(const Utf8String& /*where*/, int /*value1*/, int /*value2*/) {}
  virtual void OnReserved52(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value1*/,
                            int /*value2*/) {}
  virtual void OnReserved53(const Utf8String& /*where*/, int /*value*/) {}
  virtual void OnReserved54(const Utf8String& /*where*/, const Utf8String& /*function*/, int /*value1*/,
                            int /*value2*/) {}
  virtual void OnCompareDormant(const Utf8String& /*where*/, int /*value*/) {}
  virtual void OnDormantAccess(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnYieldModeViolation(const Utf8String& /*where*/) {}
  virtual void OnReserved58(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnReserved59(const Utf8String& /*where*/, const Utf8String& /*function*/) {}
  virtual void OnReserved60(const Utf8String& /*where*/, const Utf8String& /*text1*/,
                            const Utf8String& /*text2*/, const Utf8String& /*text3*/,
                            const Utf8String& /*text4*/) {}
  virtual void OnReserved61(const Utf8String& /*where*/, const Utf8String& /*text1*/,
                            const Utf8String& /*text2*/, const Utf8String& /*text3*/,
                            const Utf8String& /*text4*/) {}
  virtual void OnReserved62(const Utf8String& /*where*/, const Utf8String& /*name*/) {}
  virtual void OnReserved63(const Utf8String& /*where*/, int /*value*/) {}
  virtual void OnReserved64(const Utf8String& /*where*/, int /*value*/) {}
  virtual void OnReserved65() {}
  virtual void OnReserved66() {}
  virtual void OnWarning(const Utf8String& /*text*/) {}

  // Fatal reports.
  void ReportPanic(const Utf8String& text);
  void ReportMemoryError(const Utf8String& text);
  void ReportSyntaxError(const Utf8String& text);
  void ReportFileNotFound(const Utf8String& text);
  void ReportRuntimeError(const Utf8String& text);
  void ReportErrorHandlingError(const Utf8String& text);
  // Raises the text as a Lua error in the running script, or reports it as
  // a run-time error when no script call can take it.
  void ReportScriptError(const Utf8String& text);
  // Raises the text and the trace as a Lua error in the current thread.
  // Does not return: the caller must hold no object with a destructor.
  [[noreturn]] void RaiseScriptError(const Utf8String& text);
  // Pushes the text, a line feed and the trace: what RaiseScriptError
  // raises, for a caller that raises it itself once its objects are gone.
  void PushScriptErrorText(lua_State* L, const Utf8String& text) const;
  void ReportWarning(const Utf8String& text) { OnWarning(text); }

  void ReportArgumentTypeError(const Utf8String& function, int value, const Utf8String& name);
  void ReportReserved7(const Utf8String& function, double value);
  void ReportReserved8(const Utf8String& function, double value);
  void ReportReserved9(const Utf8String& function, int value1, int value2);
  void ReportMissingValue(const Utf8String& function, const Utf8String& name, int value);
  void ReportTooManyArguments(const Utf8String& function, int value);
  void ReportTooManyResults(const Utf8String& function, int value);
  void ReportReserved13(const Utf8String& function, int value);
  void ReportReserved14(const Utf8String& function, int value1, int value2, int value3);
  void ReportReserved15(const Utf8String& function, int value1, int value2);
  void ReportReserved16(const Utf8String& function, int value1, int value2);
  void ReportReserved17(const Utf8String& function);
  void ReportReserved18(const Utf8String& function);
  void ReportReserved19(const Utf8String& function);
  void ReportMissingSelf(const Utf8String& function);
  void ReportClassAsSelf(const Utf8String& function);
  void ReportDeriveFromModule(const Utf8String& name);
  void ReportInstantiateModule(const Utf8String& name);
  void ReportDeriveFromInstance(const Utf8String& name);
  void ReportInstantiateInstance(const Utf8String& name);
  void ReportClassNotInstantiable(const Utf8String& name);
  void ReportClassNotDerivable(const Utf8String& name);
  void ReportClassNotFound(const Utf8String& name);
  void ReportTooManyInstances(const Utf8String& name, int value);
  void ReportTooManyThreads(std::uint16_t threadId, int value);
  void ReportActorNameInUse(const Utf8String& name);
  void ReportIndexInUse(IndividualIndex index);
  void ReportBadInstanceName(const Utf8String& name);
  void ReportNameInUse(const Utf8String& name);
  void ReportReserved35(const Utf8String& function);
  void ReportReserved36(int value1, int value2);
  void ReportReserved37(const Utf8String& function);
  void ReportWrongSelfClass(const Utf8String& function);
  void ReportFunctionNotFound(const Utf8String& name);
  void ReportUnknownMember(const Utf8String& name);
  void ReportKickWhileSuspended(const Utf8String& name);
  void ReportValueOutOfRange(int value1, int value2);
  void ReportReserved43(const Utf8String& function, int value);
  void ReportInstantiateTentativeClass(const Utf8String& name);
  void ReportDeleteTentative(const Utf8String& name);
  void ReportStoreTentativeActor();
  void ReportInstantiateGlobalTentativeClass(const Utf8String& name);
  void ReportReserved48(int value);
  void ReportUnregisteredActorStored(const Utf8String& name);
  void ReportActorStoredFromThread(const Utf8String& name);
  void ReportReserved51(int value1, int value2);
  void ReportReserved52(const Utf8String& function, int value1, int value2);
  void ReportReserved53(int value);
  void ReportReserved54(const Utf8String& function, int value1, int value2);
  void ReportCompareDormant(int value);
  void ReportDormantAccess(const Utf8String& name);
  void ReportYieldModeViolation();
  void ReportReserved58(const Utf8String& function);
  void ReportReserved59(const Utf8String& function);
  void ReportReserved60(const Utf8String& text1, const Utf8String& text2, const Utf8String& text3,
                        const Utf8String& text4);
  void ReportReserved61(const Utf8String& text1, const Utf8String& text2, const Utf8String& text3,
                        const Utf8String& text4);
  void ReportReserved62(const Utf8String& name);
  void ReportReserved63(int value);
  void ReportReserved64(int value);
  void ReportReserved65();
  void ReportReserved66();

  void ClearPendingError();
  bool IsScriptCallActive() const;
  bool IsErrorPending() const { return errorPending_ != 0; }
  void SetThreadView(ScriptThreadView* view) { threadView_ = view; }
  ScriptThreadView* GetThreadView() const { return threadView_; }

  // The first non-empty script location of levels 0 to 15 of the current thread.
  Utf8String Where() const;

 private:
  enum class FatalKind { Panic, Memory, Syntax, FileNotFound, Runtime, ErrorHandling };
  Utf8String FunctionName(const Utf8String& given) const;
  Utf8String StackTrace() const;
  void ReportFatal(FatalKind kind, const Utf8String& text);

  ScriptThreadView* threadView_ = nullptr;
  std::uint8_t errorPending_ = 0;
};

// The engine's installed handler: owns it, deletes the one it replaces
// (unless it is the same object) and links each to the script threads.
class ErrorHandlerSlot {
 public:
  explicit ErrorHandlerSlot(ScriptThreadView* view);
  void Install(ErrorHandler* handler);
  ErrorHandler& Get() const { return *handler_; }

 private:
  ScriptThreadView* view_;
  std::unique_ptr<ErrorHandler> handler_;
};

}  // namespace Component::Lua::GameEngine

#include "Component/source/Lua/ErrorHandler.h"

#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {

namespace {
constexpr int kWhereLevels = 16;
constexpr const char kStackTraceHead[] = "stack trace:\n";
constexpr const char kDummySuffix[] = ":__dummy__";
}  // namespace

using Yorb::Misc::Utf8String;

Utf8String ErrorHandler::Where() const {
  lua_State* L = threadView_ ? threadView_->GetCurrentState() : nullptr;
  if (!L) return Utf8String();
  for (int level = 0; level < kWhereLevels; ++level) {
    luaL_where(L, level);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    Utf8String where;
    if (text) where.AssignBytes(text, static_cast<std::uint32_t>(length));
    lua_settop(L, -2);
    if (!where.IsEmpty()) return where;
  }
  return Utf8String();
}

Utf8String ErrorHandler::FunctionName(const Utf8String& given) const {
  if (!given.IsEmpty() || !threadView_) return given;
  return threadView_->GetCurrentFunctionName();
}

Utf8String ErrorHandler::StackTrace() const {
  Utf8String trace(kStackTraceHead);
  if (threadView_) trace += threadView_->BuildStackTrace();
  return trace;
}

void ErrorHandler::ReportFatal(FatalKind kind, const Utf8String& text) {
  errorPending_ = 1;
  Utf8String message = text;
  if (kind != FatalKind::Runtime || text.Find(Utf8String(kStackTraceHead)) < 0) {
    message += "\n";
    message += StackTrace();
  }
  void* thread = threadView_ ? threadView_->EndCurrentBinding() : nullptr;
  switch (kind) {
    case FatalKind::Panic:
      OnPanic(message);
      return;
    case FatalKind::Memory:
      OnMemoryError(message);
      break;
    case FatalKind::Syntax:
      OnSyntaxError(message);
      break;
    case FatalKind::FileNotFound:
      OnFileNotFound(message);
      break;
    case FatalKind::Runtime:
      OnRuntimeError(message);
      break;
    case FatalKind::ErrorHandling:
      OnErrorHandlingError(message);
      break;
  }
  if (threadView_) threadView_->StopNotifyingControl(thread);
}

void ErrorHandler::ReportPanic(const Utf8String& text) {
  ReportFatal(FatalKind::Panic, text);
}
void ErrorHandler::ReportMemoryError(const Utf8String& text) {
  ReportFatal(FatalKind::Memory, text);
}
void ErrorHandler::ReportSyntaxError(const Utf8String& text) {
  ReportFatal(FatalKind::Syntax, text);
}
void ErrorHandler::ReportFileNotFound(const Utf8String& text) {
  ReportFatal(FatalKind::FileNotFound, text);
}
void ErrorHandler::ReportRuntimeError(const Utf8String& text) {
  ReportFatal(FatalKind::Runtime, text);
}
void ErrorHandler::ReportErrorHandlingError(const Utf8String& text) {
  ReportFatal(FatalKind::ErrorHandling, text);
}

void ErrorHandler::ReportScriptError(const Utf8String& text) {
  lua_State* L = nullptr;
  {
    Utf8String message = text;
    message += "\n";
    message += StackTrace();
    errorPending_ = 1;
    L = threadView_ ? threadView_->GetCurrentState() : nullptr;
    const bool canRaise =
        L && threadView_->IsInsideCall() && !threadView_->IsReleasing() && lua_status(L) != LUA_YIELD;
    if (!canRaise) {
      // The trace is in the message already: no second one is added.
      ReportFatal(FatalKind::Runtime, message);
      return;
    }
    lua_pushlstring(L, message.GetBuffer(), message.GetByteLength());
  }
  // Nothing with a destructor is alive in this frame any more.
  LuaState::RaiseErrorOn(L);
}

void ErrorHandler::RaiseScriptError(const Utf8String& text) {
  lua_State* L = threadView_ ? threadView_->GetCurrentState() : nullptr;
  if (!L) std::abort();  // no script runs: nothing can take the error
  PushScriptErrorText(L, text);
  LuaState::RaiseErrorOn(L);
}

void ErrorHandler::PushScriptErrorText(lua_State* L, const Utf8String& text) const {
  Utf8String message = text;
  message += "\n";
  message += StackTrace();
  lua_pushlstring(L, message.GetBuffer(), message.GetByteLength());
}

void ErrorHandler::ClearPendingError() {
  if (!errorPending_) return;
  errorPending_ = 0;
  lua_State* root = threadView_ ? threadView_->GetRootState() : nullptr;
  if (!root) return;
  lua_pushlightuserdata(root, root);
  lua_pushnil(root);
  lua_rawset(root, LUA_REGISTRYINDEX);
}

bool ErrorHandler::IsScriptCallActive() const {
  return threadView_ && threadView_->IsInsideCall() && !threadView_->IsReleasing();
}

void ErrorHandler::ReportArgumentTypeError(const Utf8String& function, int value, const Utf8String& name) {
  OnArgumentTypeError(Where(), FunctionName(function), value, name);
}

void ErrorHandler::ReportReserved7(const Utf8String& function, double value) {
  OnReserved7(Where(), FunctionName(function), value);
}

void ErrorHandler::ReportReserved8(const Utf8String& function, double value) {
  OnReserved8(Where(), FunctionName(function), value);
}

void ErrorHandler::ReportReserved9(const Utf8String& function, int value1, int value2) {
  OnReserved9(Where(), FunctionName(function), value1, value2);
}

void ErrorHandler::ReportMissingValue(const Utf8String& function, const Utf8String& name, int value) {
  OnMissingValue(Where(), FunctionName(function), name, value);
}

void ErrorHandler::ReportTooManyArguments(const Utf8String& function, int value) {
  OnTooManyArguments(Where(), FunctionName(function), value);
}

void ErrorHandler::ReportTooManyResults(const Utf8String& function, int value) {
  OnTooManyResults(Where(), FunctionName(function), value);
}

void ErrorHandler::ReportReserved13(const Utf8String& function, int value) {
  OnReserved13(Where(), FunctionName(function), value);
}

void ErrorHandler::ReportReserved14(const Utf8String& function, int value1, int value2, int value3) {
  OnReserved14(Where(), FunctionName(function), value1, value2, value3);
}

void ErrorHandler::ReportReserved15(const Utf8String& function, int value1, int value2) {
  OnReserved15(Where(), FunctionName(function), value1, value2);
}

void ErrorHandler::ReportReserved16(const Utf8String& function, int value1, int value2) {
  OnReserved16(Where(), FunctionName(function), value1, value2);
}

void ErrorHandler::ReportReserved17(const Utf8String& function) {
  OnReserved17(Where(), FunctionName(function));
}

void ErrorHandler::ReportReserved18(const Utf8String& function) {
  OnReserved18(Where(), FunctionName(function));
}

void ErrorHandler::ReportReserved19(const Utf8String& function) {
  OnReserved19(Where(), FunctionName(function));
}

void ErrorHandler::ReportMissingSelf(const Utf8String& function) {
  OnMissingSelf(Where(), FunctionName(function));
}

void ErrorHandler::ReportClassAsSelf(const Utf8String& function) {
  OnClassAsSelf(Where(), FunctionName(function));
}

void ErrorHandler::ReportDeriveFromModule(const Utf8String& name) {
  OnDeriveFromModule(Where(), name);
}

void ErrorHandler::ReportInstantiateModule(const Utf8String& name) {
  OnInstantiateModule(Where(), name);
}

void ErrorHandler::ReportDeriveFromInstance(const Utf8String& name) {
  OnDeriveFromInstance(Where(), name);
}

void ErrorHandler::ReportInstantiateInstance(const Utf8String& name) {
  OnInstantiateInstance(Where(), name);
}

void ErrorHandler::ReportClassNotInstantiable(const Utf8String& name) {
  OnClassNotInstantiable(Where(), name);
}

void ErrorHandler::ReportClassNotDerivable(const Utf8String& name) {
  OnClassNotDerivable(Where(), name);
}

void ErrorHandler::ReportClassNotFound(const Utf8String& name) {
  OnClassNotFound(Where(), name);
}

void ErrorHandler::ReportTooManyInstances(const Utf8String& name, int value) {
  OnTooManyInstances(Where(), name, value);
}

void ErrorHandler::ReportTooManyThreads(std::uint16_t threadId, int value) {
  OnTooManyThreads(Where(), threadId, value);
}

void ErrorHandler::ReportActorNameInUse(const Utf8String& name) {
  OnActorNameInUse(Where(), name);
}

void ErrorHandler::ReportIndexInUse(IndividualIndex index) {
  OnIndexInUse(Where(), index);
}

void ErrorHandler::ReportBadInstanceName(const Utf8String& name) {
  OnBadInstanceName(Where(), name);
}

void ErrorHandler::ReportNameInUse(const Utf8String& name) {
  OnNameInUse(Where(), name);
}

void ErrorHandler::ReportReserved35(const Utf8String& function) {
  OnReserved35(Where(), FunctionName(function));
}

void ErrorHandler::ReportReserved36(int value1, int value2) {
  OnReserved36(Where(), value1, value2);
}

void ErrorHandler::ReportReserved37(const Utf8String& function) {
  OnReserved37(Where(), FunctionName(function));
}

void ErrorHandler::ReportWrongSelfClass(const Utf8String& function) {
  OnWrongSelfClass(Where(), FunctionName(function));
}

void ErrorHandler::ReportFunctionNotFound(const Utf8String& name) {
  OnFunctionNotFound(Where(), name);
}

void ErrorHandler::ReportUnknownMember(const Utf8String& name) {
  OnUnknownMember(Where(), name);
}

void ErrorHandler::ReportKickWhileSuspended(const Utf8String& name) {
  OnKickWhileSuspended(Where(), name);
}

void ErrorHandler::ReportValueOutOfRange(int value1, int value2) {
  OnValueOutOfRange(Where(), value1, value2);
}

void ErrorHandler::ReportReserved43(const Utf8String& function, int value) {
  OnReserved43(Where(), FunctionName(function), value);
}

void ErrorHandler::ReportInstantiateTentativeClass(const Utf8String& name) {
  OnInstantiateTentativeClass(Where(), name);
}

void ErrorHandler::ReportDeleteTentative(const Utf8String& name) {
  OnDeleteTentative(Where(), name);
}

void ErrorHandler::ReportStoreTentativeActor() {
  OnStoreTentativeActor(Where());
}

void ErrorHandler::ReportInstantiateGlobalTentativeClass(const Utf8String& name) {
  OnInstantiateGlobalTentativeClass(Where(), name);
}

void ErrorHandler::ReportReserved48(int value) {
  OnReserved48(Where(), value);
}

void ErrorHandler::ReportUnregisteredActorStored(const Utf8String& name) {
  OnUnregisteredActorStored(Where(), name);
}

void ErrorHandler::ReportActorStoredFromThread(const Utf8String& name) {
  OnActorStoredFromThread(Where(), name);
}

void ErrorHandler::ReportReserved51(int value1, int value2) {
  OnReserved51(Where(), value1, value2);
}

void ErrorHandler::ReportReserved52(const Utf8String& function, int value1, int value2) {
  OnReserved52(Where(), FunctionName(function), value1, value2);
}

void ErrorHandler::ReportReserved53(int value) {
  OnReserved53(Where(), value);
}

void ErrorHandler::ReportReserved54(const Utf8String& function, int value1, int value2) {
  OnReserved54(Where(), FunctionName(function), value1, value2);
}

void ErrorHandler::ReportCompareDormant(int value) {
  OnCompareDormant(Where(), value);
}

void ErrorHandler::ReportDormantAccess(const Utf8String& name) {
  OnDormantAccess(Where(), name);
}

void ErrorHandler::ReportYieldModeViolation() {
  OnYieldModeViolation(Where());
}

void ErrorHandler::ReportReserved58(const Utf8String& function) {
  if (EndsWith(function, Utf8String(kDummySuffix))) return;
  OnReserved58(Where(), FunctionName(function));
}

void ErrorHandler::ReportReserved59(const Utf8String& function) {
  if (EndsWith(function, Utf8String(kDummySuffix))) return;
  OnReserved59(Where(), FunctionName(function));
}

void ErrorHandler::ReportReserved60(const Utf8String& text1, const Utf8String& text2, const Utf8String& text3,
                                    const Utf8String& text4) {
  OnReserved60(Where(), text1, text2, text3, text4);
}

void ErrorHandler::ReportReserved61(const Utf8String& text1, const Utf8String& text2, const Utf8String& text3,
                                    const Utf8String& text4) {
  OnReserved61(Where(), text1, text2, text3, text4);
}

void ErrorHandler::ReportReserved62(const Utf8String& name) {
  OnReserved62(Where(), name);
}

void ErrorHandler::ReportReserved63(int value) {
  OnReserved63(Where(), value);
}

void ErrorHandler::ReportReserved64(int value) {
  OnReserved64(Where(), value);
}

void ErrorHandler::ReportReserved65() {
  OnReserved65();
}

void ErrorHandler::ReportReserved66() {
  OnReserved66();
}

ErrorHandlerSlot::ErrorHandlerSlot(ScriptThreadView* view)
    : view_(view), handler_(std::make_unique<ErrorHandler>()) {
  handler_->SetThreadView(view_);
}

void ErrorHandlerSlot::Install(ErrorHandler* handler) {
  if (!handler || handler == handler_.get()) return;
  handler_.reset(handler);
  handler_->SetThreadView(view_);
}

}  // namespace Component::Lua::GameEngine

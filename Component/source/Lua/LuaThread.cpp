#include "Component/source/Lua/LuaThread.h"

#include <algorithm>
#include <functional>
#include <utility>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/CoroutineRun.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
enum EndNotice { kEnded = 0, kTerminated = 1, kAborted = 2 };
enum HookKind { kCallStarting, kCallsEnded, kTerminatedHook, kReleased, kReleasedAtClose };
constexpr std::uint16_t kStaticStartThreadId = 0xFFFE;
constexpr double kMillisecondsPerSecond = 1000.0;

// Always ends the wait.
class CancelResumeChecker final : public ResumeCheckerInterface {
 public:
  void Check(std::int32_t& status, LuaGameEngine, LuaThreadRef) override {
    status = static_cast<std::int32_t>(ResumeStatus::End);
  }
};
}  // namespace

std::uint16_t LuaThreadRef::GetThreadId() const {
  return thread_->GetThreadId();
}

IndividualIndex LuaThreadRef::GetControlIndex() const {
  ControlInstance* control = thread_->GetControl();
  return control ? control->GetIndex() : kInvalidIndividualIndex;
}

const ValueVector& LuaThreadRef::GetResults() const {
  return thread_->GetResults();
}

LuaThread::LuaThread(const LuaState& state, LuaGameEngineImpl* engine, ControlInstance* control,
                     const std::uint16_t& threadId, ThreadAnchor* anchor, const Utf8String& name)
    : state_(state),
      engine_(engine),
      control_(control),
      threadId_(threadId),
      anchor_(anchor),
      name_(name),
      calls_(engine) {
  if (anchor_) anchor_->thread = this;
}

LuaThread::~LuaThread() {
  if (anchor_) anchor_->thread = nullptr;
  anchor_ = nullptr;
  endCallbacks_.clear();
  endListeners_.clear();
  pendingControls_.clear();
  results_.clear();
  delete waitChecker_;
  waitChecker_ = nullptr;
  calls_.CloseAll();
  engine_ = nullptr;
  control_ = nullptr;
}

void LuaThread::Release(const LuaState& collecting) {
  anchor_ = nullptr;
  const LuaState previous = state_;
  state_ = collecting;
  releasing_ = 1;
  LuaThreadManager* manager = engine_->GetThreadManager();
  if (manager) {
    if (manager->GetCurrentThread() == this) manager->SetCurrentThread(nullptr);
    manager->Forget(previous);
  }
  if (control_) control_->RemoveThread();
  if (notifyControl_ && control_ && !calls_.IsEmpty()) {
    CallHook(engine_->IsClosing() ? kReleasedAtClose : kReleased);
  }
  delete this;
}

void LuaThread::CallHook(int hook) {
  if (!notifyControl_ || !control_ || !control_->GetControl()) return;
  LuaControlBase* control = control_->GetControl();
  const LuaGameEngine facade = engine_->GetFacade();
  switch (hook) {
    case kCallStarting:
      control->OnThreadCallStarting(facade, this);
      break;
    case kCallsEnded:
      control->OnThreadCallsEnded(facade, this);
      break;
    case kTerminatedHook:
      control->OnThreadTerminated(facade, this);
      break;
    case kReleased:
      control->OnThreadReleased(facade, this);
      break;
    default:
      control->OnThreadReleasedAtClose(facade, this);
      break;
  }
}

bool LuaThread::FindSuspended() const {
  if (!run_ && state_.Get()) run_ = state_.GetRun(false);
  if (run_) runWaiting_ = LuaState::WaitFlagOf(run_);
  return LuaState::IsRunWaiting(run_);
}

CoroutineRun* LuaThread::FiberRun() {
  if (!run_) {
    run_ = state_.GetRun(true);
    if (run_) runWaiting_ = LuaState::WaitFlagOf(run_);
  }
  return run_;
}

int LuaThread::WaitHere() {
  return LuaState::YieldRun(state_.Get(), FiberRun());
}

[[gnu::always_inline]] inline bool LuaThread::PrepareCallOn(ControlInstance* control,
                                                            const Utf8String& name) {
  return !control->TryReleaseTentative(*engine_) || PrepareReleasedCall(name, control);
}

bool LuaThread::PrepareReleasedCall(const Utf8String& name, ControlInstance* control) {
  if (engine_->Intern(name) != engine_->GetInitFunctionName()) {
    engine_->GetErrorHandler().ReportDormantAccess(name);
    return false;
  }
  control->SetDormant(false);
  return true;
}

[[gnu::always_inline]] inline bool LuaThread::FindFunction(ControlInstance* control, const Utf8String& name) {
  if (!PrepareCallOn(control, name)) return false;
  const int top = state_.GetTop();
  engine_->PushFunctionName(state_, name);
  const LuaGameEngineImpl::MethodLookup found = engine_->LookupMethodAt(state_, control, top + 1);
  // [function, table]
  if (found == LuaGameEngineImpl::MethodLookup::Found) return true;
  state_.SetTop(top);
  // A record without its table has nothing to call, and nothing to report.
  if (found == LuaGameEngineImpl::MethodLookup::NoTable) return false;
  Utf8String qualified = control->GetClassName().GetString();
  qualified += ":";
  qualified += name;
  engine_->GetErrorHandler().ReportFunctionNotFound(qualified);
  return false;
}

bool LuaThread::FindBaseFunction(ControlInstance* control, const Utf8String& name) {
  ErrorHandler& errors = engine_->GetErrorHandler();
  if (control->TryReleaseTentative(*engine_)) {
    errors.ReportDormantAccess(name);
    return false;
  }
  const int top = state_.GetTop();
  state_.PushNil();
  if (!engine_->PushInstanceTable(state_, control)) {
    state_.SetTop(top);
    return false;
  }
  ControlInstance* start = control;
  const InternedString outer = calls_.GetOuterClassName();
  if (!outer.IsEmpty()) {
    if (ControlInstance* outerClass = engine_->FindClass(outer)) start = outerClass;
  }
  ControlInstance* parent = start->GetParent();
  if (!parent) {
    state_.SetTop(top);
    Utf8String qualified = start->GetName().GetString();
    qualified += ":";
    qualified += name;
    errors.ReportFunctionNotFound(qualified);
    return false;
  }
  state_.PushString(name);
  engine_->LookupMember(state_, parent);
  if (!state_.IsFunction(-1)) {
    state_.SetTop(top);
    Utf8String qualified = start->GetClassName().GetString();
    qualified += ":";
    qualified += name;
    errors.ReportFunctionNotFound(qualified);
    return false;
  }
  // [nil, table, function] -> [function, table]
  state_.Replace(top + 1);
  return true;
}

bool LuaThread::ReportFailure(const Exception& failure) {
  if (terminating_) return false;
  ErrorHandler& errors = engine_->GetErrorHandler();
  if (dynamic_cast<const RuntimeErrorException*>(&failure)) {
    errors.ReportRuntimeError(failure.GetMessage());
  } else if (dynamic_cast<const MemoryErrorException*>(&failure)) {
    errors.ReportMemoryError(failure.GetMessage());
  } else if (dynamic_cast<const ErrorHandlingErrorException*>(&failure)) {
    errors.ReportErrorHandlingError(failure.GetMessage());
  } else if (const auto* argument = dynamic_cast<const ValueListGetValueException*>(&failure)) {
    errors.ReportArgumentTypeError(currentNames_.QualifiedName().GetString(), argument->GetArgumentNumber(),
                                   argument->GetMessage());
  }
  return false;
}

[[gnu::always_inline]] inline bool LuaThread::ResumeReporting(int nargs, InPlaceCarrier* carrier,
                                                              bool* detached, int functionIndex) {
  // Only the outermost resume of the coroutine starts or resumes its run:
  // with one in progress, the fiber is running and the resume is refused.
  const bool outermost = executing_ == 0;
  // A script method's closure taken off the base leaves no empty function
  // to look for.
  const bool mayBeEmpty = !(outermost && !notifyControl_ && calls_.IsEmpty() && !IsSuspended() &&
                            EnterBaseMethod(nargs, functionIndex));
  ++executing_;
  bool ok = true;
  try {
    if (carrier == nullptr) {
      state_.ResumeRun(FiberRun(), nargs, mayBeEmpty);
    } else if (state_.RunInPlace(FiberRun(), *carrier, nargs, mayBeEmpty)) [[unlikely]] {
      // Waited and ended by whoever resumed it, which also left what this
      // call had entered.
      *detached = true;
      return true;
    }
  } catch (const Exception& failure) {
    // A run refused before it started (no fiber to lend) never entered the
    // closure: its context goes again.
    if (outermost && baseMethod_ && !LuaState::HasRunFailed(run_)) {
      baseMethod_ = false;
      LeaveBoundCall();
    }
    ok = ReportFailure(failure);
  }
  --executing_;
  // A run made in place that is back here did not wait (one that waited
  // left above).
  if (outermost && baseMethod_ && (carrier != nullptr || !IsSuspended())) {
    // A failed run leaves its contexts to the unwinding, as the closure
    // does when its script function raises.
    baseMethod_ = false;
    if (ok) LeaveBoundCall();
  }
  return ok;
}

ScriptMethodRecord* LuaThread::FindBaseRecord(int function, const void* closure) {
  const std::uint64_t epoch = engine_->GetScriptMethodEpoch();
  if (baseEpoch_ != epoch) {
    baseClosures_.fill(nullptr);
    baseEpoch_ = epoch;
  }
  // The other remembered closure (the main thread's hook calls take turns
  // between two methods).
  if (closure == baseClosures_[baseLast_ ^ 1u]) {
    baseLast_ ^= 1u;
    return baseRecords_[baseLast_];
  }
  lua_State* L = state_.Get();
  lua_getupvalue(L, function, 1);
  auto* const* slot = static_cast<ScriptMethodRecord* const*>(lua_touserdata(L, -1));
  lua_settop(L, -2);
  ScriptMethodRecord* record = slot ? *slot : nullptr;
  if (!record || record->engine != engine_) return nullptr;
  // The closure not found last gives way.
  baseLast_ ^= 1u;
  baseClosures_[baseLast_] = closure;
  baseRecords_[baseLast_] = record;
  return record;
}

// Compiled into each run's start: a loop call starts the same method every
// time, so the remembered record and table are the common case.
[[gnu::always_inline]] inline bool LuaThread::EnterBaseMethod(int nargs, int functionIndex) {
  lua_State* L = state_.Get();
  const int function = functionIndex > 0 ? functionIndex : lua_gettop(L) - nargs;
  if (nargs < 1 || lua_tocfunction(L, function) != &ScriptMethodClosure) return false;
  // A thread mostly starts one of the same two methods again: a closure
  // remembered names its record while no script method closure was made
  // since (the record lives as long as its closure).
  const void* closure = lua_topointer(L, function);
  ScriptMethodRecord* record = baseRecords_[baseLast_];
  if (closure != baseClosures_[baseLast_] || baseEpoch_ != engine_->GetScriptMethodEpoch()) [[unlikely]] {
    record = FindBaseRecord(function, closure);
    if (record == nullptr) return false;
  }
  // A loop or thread start mostly comes with the table its record saw last.
  const ControlCell* cell = record->self.Remembered(lua_topointer(L, function + 1), engine_->GetCellEpoch());
  if (cell == nullptr) [[unlikely]] {
    bool isTable = true;
    cell = record->self.Find(L, *engine_, isTable, function + 1);
  }
  ControlInstance* instance = cell ? cell->instance : nullptr;
  // Whatever the closure would refuse (and report) is left to it.
  if (!instance || instance->GetKind() == ControlKind::Class) return false;
  EnterBoundCall(instance, record->callNames);
  engine_->GetThreadManager()->SetCurrentThread(this);
  lua_getupvalue(L, function, 3);
  lua_replace(L, function);
  baseMethod_ = true;
  return true;
}

// One copy shared by the thread starts and the synchronous calls: compiled
// into each, the run put about 20 more code lines on an event's path (a
// start and two hook calls), whose instruction-cache conflicts cost more
// than the call saves.
[[gnu::noinline]] bool LuaThread::Run(FunctionCallValueList& values, bool nested) {
  // Most starts bring no values: nothing to push, no call to make.
  const int n =
      values.arguments.empty() || values.argumentTypes.empty() ? 0 : values.PushArguments(state_, engine_);
  resultBase_ = values.resultTypes.empty() ? -1 : n + 2;
  if (!nested) return ResumeReporting(n + 1);
  ++executing_;
  bool ok = true;
  try {
    state_.PCall(n + 1, LUA_MULTRET);
  } catch (const Exception& failure) {
    ok = ReportFailure(failure);
  }
  --executing_;
  return ok;
}

void LuaThread::ReadResults(const ParameterTypeList& types, int firstIndex, ValueVector& out, bool& ok) {
  out.clear();
  if (!types.empty()) {
    ReadDeclaredResults(types, firstIndex, out, ok);
    return;
  }
  // Most calls declare no results: nothing to read, only a surplus to tell.
  const int surplus = lua_gettop(state_.Get()) - firstIndex + 1;
  if (surplus > 0) ReportSurplus(surplus);
}

void LuaThread::ReportSurplus(int surplus) {
  engine_->GetErrorHandler().ReportTooManyResults(currentNames_.QualifiedName().GetString(), surplus);
}

void LuaThread::ReadDeclaredResults(const ParameterTypeList& types, int firstIndex, ValueVector& out,
                                    bool& ok) {
  out.reserve(types.size());
  try {
    int index = firstIndex;
    for (const ParameterType* type : types) type->ReadValue(state_, index, out);
  } catch (const Exception& failure) {
    ReportFailure(failure);
    ok = false;
    return;
  }
  const int available = state_.GetTop() - firstIndex + 1;
  const int surplus = available - static_cast<int>(types.size());
  if (surplus > 0) ReportSurplus(surplus);
}

bool LuaThread::CallWithValues(ControlInstance* control, FunctionCallValueList& values) {
  LuaThreadManager* manager = engine_->GetThreadManager();
  LuaThread* previous = manager->GetCurrentThread();
  manager->SetCurrentThread(this);
  const bool released = control->TryReleaseTentative(*engine_);
  const bool nested = !calls_.IsEmpty();
  const int functionIndex = state_.GetTop() - 1;
  bool ok = Run(values, nested);
  if (ok && !released) ReadResults(values.resultTypes, functionIndex, values.results, ok);
  FinishRun();
  manager->SetCurrentThread(previous);
  return ok;
}

std::uint8_t LuaThread::CallFunction(ControlInstance* control, const Utf8String& name,
                                     FunctionCallValueList& values) {
  if (engine_->GetErrorHandler().IsErrorPending() || !control) return 0;
  if (!control->IsCallable()) {
    values.FillDefaults();
    return 0;
  }
  const int top = state_.GetTop();
  return CallFound(control, name, values, top, FindFunction(control, name));
}

std::uint8_t LuaThread::CallDefinedFunction(ControlInstance* control, const Utf8String& name,
                                            FunctionCallValueList& values, const CallValueSource& source) {
  if (engine_->GetErrorHandler().IsErrorPending() || !control) return 0;
  // Most such functions are hooks a script leaves out: a miss is kept, and
  // the lookup comes before anything else.
  if (engine_->IsKnownMissing(control, name)) return 0;
  const int top = state_.GetTop();
  engine_->PushFunctionName(state_, name);
  if (engine_->LookupMethodAt(state_, control, top + 1) != LuaGameEngineImpl::MethodLookup::Found) {
    if (state_.IsNil(-1)) engine_->KeepMiss(control, name);
    state_.SetTop(top);
    return 0;
  }
  // [function, table]
  source.Fill(values);
  if (!control->IsCallable()) {
    values.FillDefaults();
    state_.SetTop(top);
    return 0;
  }
  if (!PrepareCallOn(control, name)) {
    state_.SetTop(top);
    return 0;
  }
  return CallFound(control, name, values, top, true);
}

std::uint8_t LuaThread::CallFound(ControlInstance* control, const Utf8String& name,
                                  FunctionCallValueList& values, int top, bool found) {
  const bool ok = found && CallWithValues(control, values);
  if (!IsSuspended()) state_.SetTop(top);
  if (control->GetKind() == ControlKind::TentativeInstance) {
    if (engine_->Intern(name) == engine_->GetInitFunctionName()) {
      control->RetainClass();
    } else if (name.Equals(engine_->GetFinalizeFunctionName())) {
      control->DropClass(*engine_);
    }
  }
  return ok ? 1 : 0;
}

std::uint8_t LuaThread::CallBaseFunction(ControlInstance* control, const Utf8String& name,
                                         FunctionCallValueList& values) {
  if (engine_->GetErrorHandler().IsErrorPending() || !control) return 0;
  if (!control->IsCallable()) {
    values.FillDefaults();
    return 0;
  }
  const int top = state_.GetTop();
  bool ok = false;
  if (FindBaseFunction(control, name)) ok = CallWithValues(control, values);
  if (!IsSuspended()) state_.SetTop(top);
  return ok ? 1 : 0;
}

void LuaThread::KickFunction(ControlInstance* control, const Utf8String& name,
                             FunctionCallValueList& values) {
  if (engine_->GetErrorHandler().IsErrorPending() || !control || !control->IsCallable()) return;
  if (IsSuspended()) {
    // The running wait is left alone.
    LuaThreadManager* manager = engine_->GetThreadManager();
    LuaThread* previous = manager->GetCurrentThread();
    manager->SetCurrentThread(this);
    engine_->GetErrorHandler().ReportKickWhileSuspended(calls_.GetTopQualifiedName().GetString());
    manager->SetCurrentThread(previous);
    return;
  }
  const int top = state_.GetTop();
  if (FindFunction(control, name)) {
    runBase_ = top;
    StartWithValues(control, values);
  }
  if (!IsSuspended()) state_.SetTop(top);
}

[[gnu::always_inline]] inline void LuaThread::StartWithValues(ControlInstance* control,
                                                              FunctionCallValueList& values) {
  LuaThreadManager* manager = engine_->GetThreadManager();
  manager->SetCurrentThread(this);
  const bool released = control->TryReleaseTentative(*engine_);
  bool ok = Run(values, false);
  results_.clear();
  if (IsSuspended()) {
    if (!resultTypes_.empty() || !values.resultTypes.empty()) resultTypes_ = values.resultTypes;
    manager->SetCurrentThread(nullptr);
    return;
  }
  if (ok && calls_.IsEmpty() && !released) ReadResults(values.resultTypes, runBase_ + 1, results_, ok);
  FinishRun();
  manager->SetCurrentThread(nullptr);
}

bool LuaThread::StartPushedCall(int nargs) {
  LuaThreadManager* manager = engine_->GetThreadManager();
  runBase_ = state_.GetTop() - nargs - 1;
  manager->SetCurrentThread(this);
  const bool ok = ResumeReporting(nargs);
  results_.clear();
  if (IsSuspended()) {
    resultTypes_.clear();
    manager->SetCurrentThread(nullptr);
    return ok;
  }
  FinishRun();
  state_.SetTop(runBase_);
  manager->SetCurrentThread(nullptr);
  return ok;
}

void LuaThread::CallLoopFunction(ControlInstance* control, void* registryKey, const std::uint16_t& interval) {
  CallLoop(control, registryKey, interval, nullptr);
}

bool LuaThread::CallLoopFunctionInPlace(ControlInstance* control, void* registryKey, std::uint16_t interval,
                                        InPlaceCarrier& carrier) {
  return CallLoop(control, registryKey, interval, &carrier);
}

[[gnu::always_inline]] inline bool LuaThread::CallLoop(ControlInstance* control, void* registryKey,
                                                       std::uint16_t interval, InPlaceCarrier* carrier) {
  if (engine_->GetErrorHandler().IsErrorPending() || !control || !control->IsCallable() || IsWaiting() ||
      IsSuspended()) {
    return false;
  }
  lua_State* L = state_.Get();
  const int top = lua_gettop(L);
  // The engine's own loop name is also kept by reference, read by index.
  const int nameRef = engine_->GetLoopNameRef();
  if (nameRef > 0 && registryKey == engine_->GetLoopNameKey()) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, nameRef);
  } else {
    lua_pushlightuserdata(L, registryKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
  }
  // [function, table]: the control's table read once, for the look-up and
  // as self.
  if (engine_->LookupMethod(state_, control) != LuaGameEngineImpl::MethodLookup::Found) {
    lua_settop(L, top);
    return false;
  }
  lua_pushnumber(L, static_cast<double>(interval & kIntervalMask) / kMillisecondsPerSecond);
  runBase_ = top;
  LuaThreadManager* manager = engine_->GetThreadManager();
  LuaThread* previous = manager->GetCurrentThread();
  manager->SetCurrentThread(this);
  if (carrier != nullptr) {
    carrier->thread = this;
    carrier->previousThread = previous;
    bool detached = false;
    ResumeReporting(2, carrier, &detached, top + 1);
    if (detached) return true;
  } else {
    ResumeReporting(2, nullptr, nullptr, top + 1);
  }
  // A call made in place that comes back here has ended: had it waited,
  // it would have left above.
  if (carrier != nullptr || !IsSuspended()) {
    FinishLoopRun();
    lua_settop(L, top);
  }
  manager->SetCurrentThread(previous);
  return false;
}

void LuaThread::LeaveWaitingLoopCall(LuaThread* previous) {
  --executing_;
  engine_->GetThreadManager()->SetCurrentThread(previous);
}

std::uint8_t LuaThread::PushCall(ControlInstance* control, const InternedString& className,
                                 const InternedString& methodName, const InternedString& qualifiedName,
                                 std::int32_t line) {
  return PushCall(control, CallNamesRef::Make(className, methodName, qualifiedName), line);
}

std::uint8_t LuaThread::PushCall(ControlInstance* control, const CallNamesRef& names, std::int32_t line) {
  if (notifyControl_ && calls_.IsEmpty()) CallHook(kCallStarting);
  currentNames_ = names;
  calls_.Push(control, names, line);
  engine_->GetThreadManager()->SetCurrentThread(this);
  return 1;
}

void LuaThread::EndCall() {
  // The ended call stays the current function until the next one starts.
  if (EndPlainCall()) return;
  currentNames_ = calls_.GetTopNames();
  if (!endCallbacks_.empty()) {
    const InternedString& ended = currentNames_.QualifiedName();
    const std::uint32_t key = ended.GetHash();
    const auto range = endCallbacks_.equal_range(key);
    std::vector<std::unique_ptr<FunctionEndCallbackInterface>> due;
    for (auto it = range.first; it != range.second;) {
      if (it->second.first == ended) {
        due.push_back(std::move(it->second.second));
        it = endCallbacks_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& callback : due) callback->OnFunctionEnd(engine_->GetFacade());
  }
  if (resultBase_ > 0 && calls_.GetDepth() == 1) {
    IndividualIndexTable* table = engine_->GetIndexTable();
    for (int i = resultBase_; i <= state_.GetTop(); ++i) {
      ControlInstance* instance = engine_->ToControlInstance(state_, i);
      if (!instance || instance->GetKind() != ControlKind::TentativeInstance) continue;
      if (table && table->IsKindCode(instance->GetIndex())) continue;
      if (table) table->Retain(instance->GetIndex());
      AddPendingControl(instance);
    }
  }
  calls_.Pop();
}

void LuaThread::UnwindToProtectedCall() {
  while (!calls_.IsEmpty() && !calls_.IsTopBoundary()) EndCall();
  if (calls_.IsEmpty()) return;
  engine_->GetErrorHandler().ClearPendingError();
  calls_.ClearTopBoundary();
}

void LuaThread::AbortCalls() {
  if (calls_.IsEmpty()) return;
  if (!engine_->IsClosing()) {
    TellEndListeners(kAborted);
    ReleasePendingList();
  }
  calls_.ReleaseAllHolds();
}

void LuaThread::ReleasePendingControls() {
  calls_.ReleaseAllHolds();
  ReleasePendingList();
}

void LuaThread::ReleasePendingList() {
  if (pendingControls_.empty()) return;
  std::vector<ControlInstance*> pending;
  pending.swap(pendingControls_);
  for (ControlInstance* instance : pending) engine_->ReleaseTentative(instance);
}

void LuaThread::TellEndListener(LuaThreadEndListenerInterface* listener, int which,
                                const EndNoticeFacts& facts) {
  switch (which) {
    case kEnded:
      listener->OnRunEnded(facts.facade, facts.control, facts.index, LuaThreadRef(this));
      break;
    case kTerminated:
      listener->OnRunTerminated(facts.facade, facts.control, facts.index, threadId_);
      break;
    default:
      listener->OnRunAborted(facts.facade, facts.control, facts.index, threadId_);
      break;
  }
}

void LuaThread::TellEndListeners(int which) {
  if (endListeners_.empty()) return;
  const EndNoticeFacts facts{engine_->GetFacade(), control_ ? control_->GetControl() : nullptr,
                             control_ ? control_->GetIndex() : kInvalidIndividualIndex};
  if (endListeners_.size() == 1) {
    // Taken out first, its block left in place: the listener may start the
    // next run, which keeps its own there.
    LuaThreadEndListenerInterface* listener = endListeners_.front();
    endListeners_.clear();
    TellEndListener(listener, which, facts);
    return;
  }
  // Taken out first: a listener may start the next run, which keeps its own.
  std::vector<LuaThreadEndListenerInterface*> listeners;
  listeners.swap(endListeners_);
  for (LuaThreadEndListenerInterface* listener : listeners) TellEndListener(listener, which, facts);
  // The block serves the next run unless one started meanwhile.
  if (endListeners_.empty()) {
    listeners.clear();
    endListeners_.swap(listeners);
  }
}

void LuaThread::RemoveOwnSlot() {
  if (control_) engine_->GetThreadManager()->RemoveThreadSlot(control_->GetCell(), threadId_);
}

bool LuaThread::CanRetire() const {
  lua_State* L = state_.Get();
  if (L == nullptr || anchor_ == nullptr || !calls_.IsEmpty() || executing_ != 0 || terminating_ ||
      releasing_ != 0 || waitChecker_ != nullptr || waitingEntries_ != 0 || !endListeners_.empty() ||
      !endCallbacks_.empty() || !pendingControls_.empty() || IsSuspended())
    return false;
  if (lua_status(L) != 0 || lua_gethook(L) != nullptr) return false;
  // A clean state has no marks to read.
  if (!engine_->MayHaveErrorMarks()) return true;
  LuaState coroutine(L);
  return !coroutine.IsInError();
}

void LuaThread::Rebind(ControlInstance* control, std::uint16_t threadId) {
  control_ = control;
  threadId_ = threadId;
  lostSlot_ = false;
  currentNames_.Reset();
  waitResultTypes_.clear();
  results_.clear();
  resultTypes_.clear();
  resultBase_ = -1;
  runBase_ = 0;
  yieldMode_ = YieldMode::Free;
  endsWithControl_ = 0;
  notifyControl_ = 0;
  lua_State* L = state_.Get();
  lua_settop(L, 0);
  // A script may have given its thread globals of its own (setfenv(0, t)):
  // the new thread starts on the shared ones, as a new coroutine would.
  // Mostly they are the shared ones still, and stay as they are.
  lua_State* main = engine_->GetMainThread().Get();
  if (lua_topointer(L, LUA_GLOBALSINDEX) == lua_topointer(main, LUA_GLOBALSINDEX)) return;
  lua_pushvalue(main, LUA_GLOBALSINDEX);
  lua_xmove(main, L, 1);
  lua_replace(L, LUA_GLOBALSINDEX);
}

[[gnu::always_inline]] inline void LuaThread::FinishLoopRun() {
  // Nothing to tell, restart, release or drop: what FinishRun leaves of
  // such a run but the current thread, which the loop call sets itself.
  if (calls_.IsEmpty() && !notifyControl_ && endListeners_.empty() && pendingControls_.empty() &&
      endsWithControl_ == 0 && !(control_ && threadId_ == kStaticStartThreadId)) [[likely]] {
    // Mostly all empty already.
    if (!results_.empty()) results_.clear();
    if (!resultTypes_.empty()) resultTypes_.clear();
    if (currentNames_) currentNames_.Reset();
    if (!waitResultTypes_.empty()) waitResultTypes_.clear();
    return;
  }
  FinishRun();
}

void LuaThread::FinishRun() {
  if (calls_.IsEmpty()) {
    // Most runs have no hooks, listeners or pending controls: the checks
    // stay here rather than in each call.
    if (notifyControl_) CallHook(kCallsEnded);
    if (control_ && threadId_ == kStaticStartThreadId) control_->Restart(*engine_);
    if (!endListeners_.empty()) TellEndListeners(kEnded);
    if (!pendingControls_.empty()) ReleasePendingList();
    const bool endSlot = endsWithControl_ != 0;
    results_.clear();
    resultTypes_.clear();
    engine_->GetThreadManager()->SetCurrentThread(nullptr);
    // Last: dropping the slot may let the collector release this thread.
    currentNames_.Reset();
    waitResultTypes_.clear();
    if (endSlot && !(control_ && engine_->GetThreadManager()->RetireThreadSlot(this))) RemoveOwnSlot();
    return;
  }
  currentNames_.Reset();
  waitResultTypes_.clear();
}

void LuaThread::SetWaitChecker(ResumeCheckerInterface* checker) {
  engine_->GetThreadManager()->AddWaiting(state_, this);
  if (checker != waitChecker_) delete waitChecker_;
  waitChecker_ = checker;
}

ResumeStatus LuaThread::CheckResume() {
  if (!waitChecker_) return ResumeStatus::End;
  std::int32_t status = static_cast<std::int32_t>(ResumeStatus::Resume);
  waitChecker_->Check(status, engine_->GetFacade(), LuaThreadRef(this));
  if (status == static_cast<std::int32_t>(ResumeStatus::KeepWaiting)) return ResumeStatus::KeepWaiting;
  if (status == static_cast<std::int32_t>(ResumeStatus::End)) return ResumeStatus::End;
  return ResumeStatus::Resume;
}

void LuaThread::Cancel() {
  if (IsWaiting()) {
    delete waitChecker_;
    waitChecker_ = new CancelResumeChecker;
  } else {
    SetWaitChecker(new CancelResumeChecker);
  }
}

int LuaThread::SuspendForWait(lua_State* L) {
  return LuaState::YieldOn(L);
}

void LuaThread::UnwindWait() {
  if (!IsSuspended()) return;
  terminating_ = true;
  ++executing_;
  state_.ResumeUnwindingRun(run_);
  --executing_;
  terminating_ = false;
  // The unwinding passed the base method's context, as an error does.
  if (!IsSuspended()) baseMethod_ = false;
  if (!IsSuspended()) state_.SetTop(runBase_);
}

void LuaThread::Resume() {
  int pushed = 0;
  {
    // The waiting method's results, in a list kept from one resume to the
    // next; a resume begun while it is in use (by a checker's results)
    // makes its own.
    ValueVector own;
    const bool borrowed = !resumeScratchBusy_;
    ValueVector& values = borrowed ? resumeScratch_ : own;
    if (values.capacity() == 0) values.reserve(kResumeValuesReserved);
    struct GiveBack {
      ValueVector& values;
      bool& busy;
      bool borrowed;
      ~GiveBack() {
        values.clear();
        if (borrowed) busy = false;
      }
    } giveBack{values, resumeScratchBusy_, borrowed};
    if (borrowed) resumeScratchBusy_ = true;
    if (waitChecker_) {
      ReturnValueList list(&values);
      waitChecker_->PushResults(engine_->GetFacade(), LuaThreadRef(this), list);
    }
    delete waitChecker_;
    waitChecker_ = nullptr;
    if (!EndPlainCall()) EndCall();
    std::size_t used = 0;
    try {
      for (std::size_t t = 0; t < waitResultTypes_.size() && used < values.size(); ++t) {
        pushed += waitResultTypes_[t]->ToStack(state_, values, used);
      }
      if (used < values.size()) {
        engine_->GetErrorHandler().ReportTooManyResults(currentNames_.QualifiedName().GetString(),
                                                        pushed + 1);
        throw Exception(Utf8String("too many results"));
      }
    } catch (const std::exception&) {
      // A result of a kind its type does not take ends the wait as a fault.
      state_.Pop(pushed);
      UnwindWait();
      calls_.CloseAll();
      RemoveOwnSlot();
      return;
    }
  }
  ResumeReporting(pushed);
  if (IsSuspended()) return;
  bool ok = true;
  if (calls_.IsEmpty() && !resultTypes_.empty()) ReadResults(resultTypes_, runBase_ + 1, results_, ok);
  FinishRun();
  state_.SetTop(runBase_);
}

void LuaThread::Terminate() {
  delete waitChecker_;
  waitChecker_ = nullptr;
  // The coroutine leaves its wait through an error raised there, so its
  // native stack is unwound before the records go.
  UnwindWait();
  EndCall();
  calls_.CloseAll();
  TellEndListeners(kTerminated);
  ReleasePendingList();
  currentNames_.Reset();
  waitResultTypes_.clear();
  if (control_) {
    if (threadId_ == kStaticStartThreadId) control_->Restart(*engine_);
    CallHook(kTerminatedHook);
    RemoveOwnSlot();
  }
}

void LuaThread::AddEndListener(LuaThreadEndListenerInterface* listener) {
  // A call started without a listener passes none.
  if (listener == nullptr) return;
  // Mostly the run's only listener, into the block the last run kept.
  if (endListeners_.empty()) {
    endListeners_.push_back(listener);
    return;
  }
  const auto at = std::lower_bound(endListeners_.begin(), endListeners_.end(), listener, std::less<>());
  if (at == endListeners_.end() || *at != listener) endListeners_.insert(at, listener);
}

void LuaThread::AddEndCallback(FunctionEndCallbackInterface* callback) {
  std::unique_ptr<FunctionEndCallbackInterface> owned(callback);
  const InternedString name = calls_.GetCallingFunction();
  if (name.IsEmpty()) return;
  endCallbacks_.emplace(name.GetHash(), std::make_pair(name, std::move(owned)));
}

FunctionEndCallbackInterface* LuaThread::FindEndCallback(
    const FunctionEndCallbackFinderInterface& finder) const {
  const InternedString name = calls_.GetCallingFunction();
  const auto range = endCallbacks_.equal_range(name.GetHash());
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.first == name && finder.Matches(it->second.second.get())) return it->second.second.get();
  }
  return nullptr;
}

void LuaThread::AddPendingControl(ControlInstance* control) {
  if (pendingControls_.capacity() == 0) pendingControls_.reserve(kPendingReserved);
  pendingControls_.push_back(control);
}

}  // namespace Component::Lua::GameEngine

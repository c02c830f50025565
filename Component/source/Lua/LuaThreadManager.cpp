#include "Component/source/Lua/LuaThreadManager.h"

#include <algorithm>
#include <iterator>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
void* ThreadKeyOf(std::uintptr_t key) {
  return reinterpret_cast<void*>(key);
}
}  // namespace

LuaThreadManager::LuaThreadManager(const LuaState& root, const LuaState& main, LuaGameEngineImpl* engine)
    : rootState_(root), mainState_(main), engine_(engine) {
  rootThread_ =
      std::make_unique<LuaThread>(rootState_, engine, nullptr, kRootThreadId, nullptr, Utf8String());
  mainThread_ =
      std::make_unique<LuaThread>(mainState_, engine, nullptr, kMainThreadId, nullptr, Utf8String());
  mainThread_->SetYieldMode(YieldMode::Synchronous);
  currentThread_ = mainThread_.get();
}

LuaThreadManager::~LuaThreadManager() {
  mainThread_.reset();
  rootThread_.reset();
  waiting_.clear();
  // The remaining threads belong to their anchors.
  threads_.clear();
}

void LuaThreadManager::PushControlThreads(ControlCell* key) {
  lua_State* L = mainState_.Get();
  lua_pushlightuserdata(L, ThreadKeyOf(kThreadTableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_pushnil(L);
    return;
  }
  lua_pushlightuserdata(L, key);
  lua_rawget(L, -2);
  lua_remove(L, -2);
}

LuaThread* LuaThreadManager::StartThread(ControlInstance* control, const ThreadStartOptions& options) {
  void* key = control->GetCell();
  if (parked_.thread != nullptr && parked_.cell == key && parked_.threadId == options.threadId) {
    // The slot's own retired thread serves the new start as it is: the slot
    // is still in place, since every removal of a slot ends the parking.
    LuaThread* thread = parked_.thread;
    parked_ = Parked{};
    thread->Rebind(control, options.threadId);
    control->AddThread();
    return ConfigureStarted(thread, control, options);
  }
  lua_State* L = mainState_.Get();
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, ThreadKeyOf(kThreadTableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return nullptr;
  }
  const int threadTable = lua_gettop(L);
  lua_pushlightuserdata(L, key);
  lua_rawget(L, threadTable);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_createtable(L, 0, 0);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, threadTable);
  }
  const int controlTable = lua_gettop(L);
  lua_rawgeti(L, controlTable, options.threadId);
  LuaThread* thread = nullptr;
  bool added = false;
  // A retired thread parked in another slot becomes a spare for this one.
  if (!lua_istable(L, -1) && parked_.thread != nullptr) SettleParked(threadTable);
  if (!lua_istable(L, -1) && !spares_.empty()) {
    lua_pop(L, 1);
    thread = ReuseSpare(control, threadTable, controlTable, options.threadId);
    added = true;
  } else {
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_createtable(L, 0, 2);
      lua_pushvalue(L, -1);
      lua_rawseti(L, controlTable, options.threadId);
    }
    const int slot = lua_gettop(L);
    lua_pushlightuserdata(L, ThreadKeyOf(kCoroutineKey));
    lua_rawget(L, slot);
    ThreadAnchor* anchor = nullptr;
    const bool created = !lua_isthread(L, -1);
    if (created) {
      lua_pop(L, 1);
      anchor = static_cast<ThreadAnchor*>(lua_newuserdata(L, sizeof(ThreadAnchor)));
      anchor->thread = nullptr;
      PushAnchorMetatable();
      lua_setmetatable(L, -2);
      lua_pushlightuserdata(L, anchor);
      lua_pushvalue(L, -2);
      lua_rawset(L, slot);
      lua_pop(L, 1);
      lua_newthread(L);
      lua_pushlightuserdata(L, ThreadKeyOf(kCoroutineKey));
      lua_pushvalue(L, -2);
      lua_rawset(L, slot);
    }
    const LuaState coroutine(lua_tothread(L, -1));
    lua_settop(L, top);
    if (created) {
      const auto old = threads_.find(coroutine.Get());
      if (old != threads_.end()) {
        LuaThread* stale = old->second;
        stale->SetFiled(false);
        if (currentThread_ == stale) currentThread_ = mainThread_.get();
        threads_.erase(old);
        Forget(coroutine);
        delete stale;
      }
      thread = new LuaThread(coroutine, engine_, control, options.threadId, anchor, Utf8String());
      threads_[coroutine.Get()] = thread;
      thread->SetFiled(true);
      control->AddThread();
      added = true;
    } else {
      thread = FindThread(coroutine);
      if (thread != nullptr && thread == parked_.thread) {
        // The slot's own retired thread serves the new start as it is.
        parked_ = Parked{};
        thread->Rebind(control, options.threadId);
        control->AddThread();
        added = true;
      }
    }
  }
  lua_settop(L, top);
  if (!thread) return nullptr;
  if (!added) return ConfigureThread(thread, options);
  return ConfigureStarted(thread, control, options);
}

LuaThread* LuaThreadManager::ConfigureStarted(LuaThread* thread, ControlInstance* control,
                                              const ThreadStartOptions& options) {
  LuaControlBase* object = control->GetControl();
  const int limit = object ? object->GetMaxThreads() : -1;
  if (limit >= 0 && limit < static_cast<int>(control->GetThreadCount())) {
    engine_->GetErrorHandler().ReportTooManyThreads(options.threadId, limit);
  }
  return ConfigureThread(thread, options);
}

LuaThread* LuaThreadManager::ConfigureThread(LuaThread* thread, const ThreadStartOptions& options) {
  const bool freeKind = options.kind == 0 || options.kind == 1 || options.kind == 3;
  thread->SetYieldMode(freeKind ? YieldMode::Free : YieldMode::Synchronous);
  thread->SetEndsWithControl(options.kind >= 0 && options.kind <= 2);
  thread->SetNotifyControl(options.notifyControl == 1);
  return thread;
}

namespace {
// Pushes the registry's table under the tag's address, made (with room for
// `records` fields) when missing; true when it was just made.
bool PushTaggedTable(lua_State* L, const char* tag, int records) {
  lua_pushlightuserdata(L, const_cast<char*>(tag));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) return false;
  lua_pop(L, 1);
  lua_createtable(L, 0, records);
  lua_pushlightuserdata(L, const_cast<char*>(tag));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return true;
}
}  // namespace

void LuaThreadManager::PushAnchorMetatable() {
  static const char tag = 0;
  lua_State* L = mainState_.Get();
  if (!PushTaggedTable(L, &tag, 1)) return;
  lua_pushstring(L, "__gc");
  lua_pushcfunction(L, &LuaThreadManager::ReleaseAnchor);
  lua_rawset(L, -3);
}

bool LuaThreadManager::RetireThreadSlot(LuaThread* thread) {
  ControlInstance* control = thread->GetControl();
  // A thread whose slot was taken off its control during the run has no
  // slot to give (the control's table may hold another thread's there).
  if (!control || thread->HasLostSlot() || !thread->CanRetire()) return false;
  if (parked_.thread != nullptr) {
    lua_State* L = mainState_.Get();
    const int top = lua_gettop(L);
    lua_pushlightuserdata(L, ThreadKeyOf(kThreadTableKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) SettleParked(lua_gettop(L));
    lua_settop(L, top);
    parked_ = Parked{};
  }
  // Parked: the slot stays in the control's table, where no lookup sees it,
  // until the next start takes it back or moves it to the spares.
  parked_ = Parked{thread, control->GetCell(), thread->GetThreadId()};
  control->RemoveThread();
  thread->Retire();
  return true;
}

void LuaThreadManager::SettleParked(int threadTable) {
  const Parked parked = parked_;
  parked_ = Parked{};
  lua_State* L = mainState_.Get();
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, parked.cell);
  lua_rawget(L, threadTable);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return;
  }
  const int controlTable = lua_gettop(L);
  lua_rawgeti(L, controlTable, parked.threadId);
  if (!lua_istable(L, -1) || !SlotHolds(lua_gettop(L), parked.thread)) {
    lua_settop(L, top);
    return;
  }
  // The slot moves to a free spare key of the thread table; with every
  // spare taken it is only dropped (the thread goes with its coroutine).
  if (spares_.size() < kSpareThreads) {
    const int key = FreeSpareKey();
    lua_pushvalue(L, -1);
    lua_rawseti(L, threadTable, key);
    spares_.push_back(Spare{parked.thread, key});
  }
  lua_pushnil(L);
  lua_rawseti(L, controlTable, parked.threadId);
  lua_settop(L, top);
}

void LuaThreadManager::LoseSlot(LuaThread* thread) {
  if (thread == nullptr) return;
  thread->LoseSlot();
  if (thread == parked_.thread) parked_ = Parked{};
}

int LuaThreadManager::FreeSpareKey() const {
  for (int key = 1;; ++key) {
    const bool taken =
        std::any_of(spares_.begin(), spares_.end(), [key](const Spare& s) { return s.key == key; });
    if (!taken) return key;
  }
}

LuaThread* LuaThreadManager::ReuseSpare(ControlInstance* control, int threadTable, int controlTable,
                                        std::uint16_t threadId) {
  lua_State* L = mainState_.Get();
  const Spare spare = spares_.back();
  spares_.pop_back();
  LuaThread* thread = spare.thread;
  lua_rawgeti(L, threadTable, spare.key);
  lua_rawseti(L, controlTable, threadId);
  lua_pushnil(L);
  lua_rawseti(L, threadTable, spare.key);
  thread->Rebind(control, threadId);
  control->AddThread();
  return thread;
}

LuaThread* LuaThreadManager::FindSlotThread(ControlInstance* control, std::uint16_t threadId) {
  lua_State* L = mainState_.Get();
  const int top = lua_gettop(L);
  PushControlThreads(control->GetCell());
  LuaThread* thread = nullptr;
  if (lua_istable(L, -1)) {
    lua_rawgeti(L, -1, threadId);
    if (lua_istable(L, -1)) thread = ThreadOfSlot(lua_gettop(L));
  }
  lua_settop(L, top);
  // A parked slot belongs to no thread of the control.
  return thread == parked_.thread ? nullptr : thread;
}

bool LuaThreadManager::SlotHolds(int slotIndex, const LuaThread* thread) {
  lua_State* L = mainState_.Get();
  lua_pushlightuserdata(L, ThreadKeyOf(kCoroutineKey));
  lua_rawget(L, slotIndex);
  const bool holds = lua_tothread(L, -1) == thread->GetState().Get();
  lua_pop(L, 1);
  return holds;
}

LuaThread* LuaThreadManager::FindFiledThread(const LuaState& state) const {
  if (state == mainState_) return mainThread_.get();
  const auto found = threads_.find(state.Get());
  if (found != threads_.end()) return found->second;
  if (state == rootState_) return rootThread_.get();
  return nullptr;
}

LuaThread* LuaThreadManager::SetCurrentThreadByState(const LuaState& state) {
  LuaThread* found = FindThread(state);
  currentThread_ = found ? found : mainThread_.get();
  return found;
}

void LuaThreadManager::AddWaiting(const LuaState& state) {
  AddWaiting(state, FindThread(state));
}

void LuaThreadManager::AddWaiting(const LuaState& state, LuaThread* thread) {
  waiting_.push_back(state);
  if (thread) {
    thread->CountWaitingEntry(1);
    // Only a thread the search would find is remembered for it.
    if (thread->IsFiled()) lastWaiting_ = LastWaiting{state.Get(), thread};
  }
}

void LuaThreadManager::RemoveWaitingEntries(const LuaState& state, LuaThread* thread) {
  // A thread counts its entries, so the search stops at the last one: in a
  // pass that is usually the front entry. An entry without a thread is one.
  std::uint32_t left = thread ? thread->GetWaitingEntries() : 1u;
  if (thread) thread->CountWaitingEntry(-static_cast<int>(left));
  while (left > 0 && !waiting_.empty() && waiting_.front() == state) {
    waiting_.pop_front();
    --left;
  }
  if (left == 0) return;
  for (auto it = waiting_.begin(); it != waiting_.end() && left > 0;) {
    if (*it == state) {
      it = waiting_.erase(it);
      --left;
    } else {
      ++it;
    }
  }
}

void LuaThreadManager::Forget(const LuaState& state) {
  if (lastWaiting_.state == state.Get()) lastWaiting_ = LastWaiting{};
  const auto found = threads_.find(state.Get());
  if (found != threads_.end()) {
    LuaThread* forgotten = found->second;
    if (forgotten == parked_.thread) parked_ = Parked{};
    spares_.erase(std::remove_if(spares_.begin(), spares_.end(),
                                 [forgotten](const Spare& spare) { return spare.thread == forgotten; }),
                  spares_.end());
    forgotten->SetFiled(false);
    threads_.erase(found);
  }
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (*it == state) {
      waiting_.erase(it);
      break;
    }
  }
}

LuaThread* LuaThreadManager::ThreadOfSlot(int slotIndex) {
  lua_State* L = mainState_.Get();
  lua_pushlightuserdata(L, ThreadKeyOf(kCoroutineKey));
  lua_rawget(L, slotIndex);
  LuaThread* thread = lua_isthread(L, -1) ? FindThread(LuaState(lua_tothread(L, -1))) : nullptr;
  lua_pop(L, 1);
  return thread;
}

void LuaThreadManager::RemoveThreadSlot(ControlCell* key, std::uint16_t threadId) {
  lua_State* L = mainState_.Get();
  const int top = lua_gettop(L);
  PushControlThreads(key);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return;
  }
  const int controlTable = lua_gettop(L);
  lua_rawgeti(L, controlTable, threadId);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return;
  }
  LuaThread* thread = ThreadOfSlot(lua_gettop(L));
  lua_pushnil(L);
  lua_rawseti(L, controlTable, threadId);
  lua_settop(L, top);
  LoseSlot(thread);
  if (thread) {
    // Dropped for good: a wait in progress is unwound, never resumed.
    if (thread->IsSuspended() && thread != currentThread_) thread->UnwindWait();
    thread->AbortCalls();
  }
}

void LuaThreadManager::ForgetControl(const ControlInstance* control) {
  for (const auto& entry : threads_) {
    if (entry.second && entry.second->GetControl() == control) entry.second->ForgetControl();
  }
}

void LuaThreadManager::ReleaseControlThreads(ControlCell* key) {
  lua_State* L = mainState_.Get();
  const int top = lua_gettop(L);
  PushControlThreads(key);
  if (lua_isnil(L, -1)) {
    lua_settop(L, top);
    return;
  }
  std::vector<LuaThread*> threads;
  if (lua_isthread(L, -1)) {
    if (LuaThread* thread = FindThread(LuaState(lua_tothread(L, -1)))) threads.push_back(thread);
  } else if (lua_istable(L, -1)) {
    const int controlTable = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, controlTable) != 0) {
      if (lua_istable(L, -1)) {
        if (LuaThread* thread = ThreadOfSlot(lua_gettop(L))) {
          if (thread->IsRunning() && !thread->IsWaiting()) thread->Cancel();
          threads.push_back(thread);
        }
      }
      lua_pop(L, 1);
    }
  }
  lua_settop(L, top);
  lua_pushlightuserdata(L, ThreadKeyOf(kThreadTableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1)) {
    lua_pushlightuserdata(L, key);
    lua_pushnil(L);
    lua_rawset(L, -3);
  }
  lua_settop(L, top);
  for (LuaThread* thread : threads) LoseSlot(thread);
  for (LuaThread* thread : threads) {
    if (thread->IsSuspended() && thread != currentThread_) thread->UnwindWait();
    thread->AbortCalls();
  }
}

void LuaThreadManager::StopControlThreads(ControlCell* key, bool includeCurrent) {
  lua_State* L = mainState_.Get();
  const int top = lua_gettop(L);
  PushControlThreads(key);
  if (!lua_istable(L, -1)) {
    lua_settop(L, top);
    return;
  }
  LuaThread* current = currentThread_;
  std::vector<LuaThread*> stopped;
  stopped.reserve(kStoppedReserved);
  const int controlTable = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, controlTable) != 0) {
    if (lua_istable(L, -1)) {
      LuaThread* thread = ThreadOfSlot(lua_gettop(L));
      if (thread && (includeCurrent || thread != current) && thread->EndsWithControl()) {
        stopped.push_back(thread);
        // Assigning nil to an existing field is allowed during traversal.
        lua_pushvalue(L, -2);
        lua_pushnil(L);
        lua_rawset(L, controlTable);
        Forget(thread->GetState());
      }
    }
    lua_pop(L, 1);
  }
  lua_settop(L, top);
  for (LuaThread* thread : stopped) LoseSlot(thread);
  for (LuaThread* thread : stopped) {
    if (thread->IsSuspended() && thread != currentThread_) thread->UnwindWait();
    thread->AbortCalls();
  }
}

void LuaThreadManager::ReleaseAllPendingControls() {
  for (auto& entry : threads_) entry.second->ReleasePendingControls();
  mainThread_->ReleasePendingControls();
  rootThread_->ReleasePendingControls();
}

void LuaThreadManager::UnwindAllWaits() {
  std::vector<LuaThread*> suspended;
  for (auto& entry : threads_) {
    if (entry.second->IsSuspended()) suspended.push_back(entry.second);
  }
  for (LuaThread* thread : suspended) thread->UnwindWait();
  for (auto& entry : threads_)
    entry.second->CountWaitingEntry(-static_cast<int>(entry.second->GetWaitingEntries()));
  waiting_.clear();
}

[[gnu::always_inline]] inline bool LuaThreadManager::PassEntry(const LuaState& entry, EngineClock& clock,
                                                               std::uint32_t start) {
  LuaThread* thread = lastWaiting_.state == entry.Get() ? lastWaiting_.thread : FindThread(entry);
  if (!thread) {
    // Its thread is gone: nothing can ever resume this entry.
    RemoveWaitingEntries(entry, nullptr);
    return true;
  }
  if (!thread->IsWaiting() && !thread->IsSuspended()) {
    RemoveWaitingEntries(entry, thread);
    return true;
  }
  ControlInstance* control = thread->GetControl();
  if (control && control->TryReleaseTentative(*engine_)) {
    if (thread->EndsWithControl()) {
      RemoveWaitingEntries(entry, thread);
      RemoveThreadSlot(control->GetCell(), thread->GetThreadId());
    }
    return true;
  }
  if (control && !thread->EndsWithControl() && !control->IsCallable()) return true;
  currentThread_ = thread;
  const ResumeStatus status = thread->CheckResume();
  if (status == ResumeStatus::KeepWaiting) {
    currentThread_ = mainThread_.get();
    return true;
  }
  RemoveWaitingEntries(entry, thread);
  try {
    if (status == ResumeStatus::End) {
      thread->Terminate();
    } else {
      thread->Resume();
    }
  } catch (...) {
    currentThread_ = mainThread_.get();
    throw;
  }
  currentThread_ = mainThread_.get();
  // The budget is looked at only after a resume or termination.
  return resumeBudgetMs_ == 0 || MillisecondsBetween(start, clock.Milliseconds()) <= resumeBudgetMs_;
}

void LuaThreadManager::ResumeWaitingThreads() {
  if (waiting_.empty()) return;
  EngineClock& clock = engine_->GetClock();
  const std::uint32_t start = clock.Milliseconds();
  if (std::next(waiting_.begin()) == waiting_.end()) {
    // Most passes find one waiting thread: its entry is copied alone, as
    // the list below would be, so waits begun during the pass wait for the
    // next one.
    const LuaState entry = waiting_.front();
    PassEntry(entry, clock, start);
    return;
  }
  std::vector<LuaState> pass;
  pass.swap(passScratch_);
  pass.assign(waiting_.begin(), waiting_.end());
  struct GiveBack {
    std::vector<LuaState>& pass;
    std::vector<LuaState>& scratch;
    ~GiveBack() {
      pass.clear();
      scratch.swap(pass);
    }
  } giveBack{pass, passScratch_};
  for (const LuaState& entry : pass) {
    if (!PassEntry(entry, clock, start)) return;
  }
}

lua_State* LuaThreadManager::GetCurrentState() {
  return currentThread_ ? currentThread_->GetState().Get() : nullptr;
}

Utf8String LuaThreadManager::GetCurrentFunctionName() {
  return currentThread_ ? currentThread_->GetCurrentFunction().GetString() : Utf8String();
}

Utf8String LuaThreadManager::BuildStackTrace() {
  if (!currentThread_) return Utf8String();
  LuaState state = currentThread_->GetState();
  CallRecordStack& calls = currentThread_->GetCalls();
  Utf8String trace = calls.GetTraceback(state);
  const Utf8String listing = calls.GetProgramListing(state);
  trace += listing;
  const Utf8String name = currentThread_->GetName();
  if (!name.Equals(listing)) trace += name;
  return trace;
}

bool LuaThreadManager::IsInsideCall() {
  return currentThread_ && (currentThread_->IsRunning() || currentThread_->IsExecuting());
}

bool LuaThreadManager::IsReleasing() {
  return currentThread_ && currentThread_->IsReleasing();
}

void* LuaThreadManager::EndCurrentBinding() {
  LuaThread* thread = currentThread_;
  currentThread_ = mainThread_.get();
  return thread;
}

void LuaThreadManager::StopNotifyingControl(void* thread) {
  if (thread) static_cast<LuaThread*>(thread)->SetNotifyControl(false);
}

lua_State* LuaThreadManager::GetRootState() {
  return rootState_.Get();
}

int LuaThreadManager::ReleaseAnchor(lua_State* L) {
  auto* anchor = static_cast<ThreadAnchor*>(lua_touserdata(L, 1));
  if (!anchor || !anchor->thread) return 0;
  LuaThread* thread = anchor->thread;
  // A control whose own thread goes (its slot ended with a termination)
  // keeps no pointer to it: its loop calls stop instead of reaching freed
  // memory.
  if (ControlInstance* control = thread->GetControl(); control && control->GetThread() == thread) {
    control->SetThread(nullptr);
  }
  thread->Release(LuaState(L));
  return 0;
}

}  // namespace Component::Lua::GameEngine

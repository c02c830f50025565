#include "Component/source/Lua/LuaTimer.h"

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"

namespace Component::Lua::GameEngine {

LuaTimer::LuaTimer(const TimerKind& kind, const std::uint64_t& intervalMs, const std::uint8_t& mode)
    : intervalMs_(intervalMs), kind_(static_cast<std::uint8_t>(kind.value & 0xFFu)), mode_(mode) {
  Start(EngineClock::System());
}

void LuaTimer::Start(EngineClock& clock) {
  startMs_ = clock.Milliseconds();
  startMicroseconds_ = clock.Microseconds();
}

void LuaTimer::ValidateKind(LuaGameEngineImpl& engine) const {
  if (kind_ < kFirstKind || kind_ > kLastKind)
    engine.GetErrorHandler().ReportValueOutOfRange(kFirstKind, kLastKind);
}

bool LuaTimer::Tick(LuaGameEngine engine, ControlInstance* control, EngineClock& clock) {
  const std::uint64_t elapsed = MillisecondsBetween(startMs_, clock.Milliseconds());
  if (elapsed < intervalMs_) return false;
  OnTime(engine, control ? control->GetControl() : nullptr);
  if (mode_ == kOnce) return true;
  Start(clock);
  return false;
}

TimerManager::TimerManager(LuaGameEngineImpl* engine) : engine_(engine), cursor_(timers_.end()) {}

TimerManager::~TimerManager() {
  Clear();
}

void TimerManager::AddTimer(ControlInstance* control, LuaTimer* timer) {
  timer->ValidateKind(*engine_);
  // Started on the engine's clock (the constructor could only read the process clock).
  timer->Start(engine_->GetClock());
  const auto range = timers_.equal_range(control);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->GetKind() != timer->GetKind()) continue;
    retired_.insert(it->second);
    if (cursor_ == it) ++cursor_;
    timers_.erase(it);
    break;
  }
  timers_.emplace(control, timer);
}

void TimerManager::RemoveTimersOf(ControlInstance* control) {
  const auto range = timers_.equal_range(control);
  bool cursorInside = false;
  for (auto it = range.first; it != range.second; ++it) {
    if (it == cursor_) cursorInside = true;
    retired_.insert(it->second);
  }
  if (cursorInside) cursor_ = range.second;
  timers_.erase(range.first, range.second);
}

void TimerManager::Update() {
  if (timers_.empty()) return;
  const LuaGameEngine facade = engine_->GetFacade();
  EngineClock& clock = engine_->GetClock();
  cursor_ = timers_.begin();
  while (cursor_ != timers_.end()) {
    ControlInstance* control = cursor_->first;
    LuaTimer* timer = cursor_->second;
    const bool done = timer->Tick(facade, control, clock);
    if (cursor_ == timers_.end()) break;
    if (cursor_->first != control || cursor_->second != timer) continue;
    if (done) {
      retired_.insert(timer);
      cursor_ = timers_.erase(cursor_);
    } else {
      ++cursor_;
    }
  }
  cursor_ = timers_.end();
  for (LuaTimer* timer : retired_) delete timer;
  retired_.clear();
}

void TimerManager::Clear() {
  for (auto& entry : timers_) retired_.insert(entry.second);
  timers_.clear();
  cursor_ = timers_.end();
  for (LuaTimer* timer : retired_) delete timer;
  retired_.clear();
}

}  // namespace Component::Lua::GameEngine

#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/LuaControl.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class EngineClock;
class LuaGameEngineImpl;

// The kind a timer takes its kind byte from.
struct TimerKind {
  std::uint32_t value;
};

// A native timer on a control: fires after its interval, once (mode 1) or
// again every interval, counted from the moment it fired.
class LuaTimer : public LgeBase {
 public:
  static constexpr std::uint8_t kFirstKind = 1;
  static constexpr std::uint8_t kLastKind = 8;
  static constexpr std::uint8_t kOnce = 1;

  LuaTimer(const TimerKind& kind, const std::uint64_t& intervalMs, const std::uint8_t& mode);
  LuaTimer(const LuaTimer&) = delete;
  LuaTimer& operator=(const LuaTimer&) = delete;
  virtual ~LuaTimer() = default;

  virtual void OnTime(LuaGameEngine engine, LuaControlBase* control) = 0;

  void ValidateKind(LuaGameEngineImpl& engine) const;
  // Answers true when the timer is done.
  bool Tick(LuaGameEngine engine, ControlInstance* control, EngineClock& clock);
  std::uint8_t GetKind() const { return kind_; }
  // Takes the start time from the clock (done when the manager adds it).
  void Start(EngineClock& clock);

 private:
  std::uint64_t intervalMs_;
  std::uint32_t startMs_ = 0;
  std::uint64_t startMicroseconds_ = 0;
  std::uint8_t kind_;
  std::uint8_t mode_;
};

// The engine's timers by control; ticks them once per update. A timer that
// leaves during a pass is deleted when the pass ends.
class TimerManager {
 public:
  explicit TimerManager(LuaGameEngineImpl* engine);
  TimerManager(const TimerManager&) = delete;
  TimerManager& operator=(const TimerManager&) = delete;
  ~TimerManager();

  // Owns the timer; replaces the control's timer of the same kind.
  void AddTimer(ControlInstance* control, LuaTimer* timer);
  void RemoveTimersOf(ControlInstance* control);
  void Update();
  void Clear();
  std::size_t GetCount() const { return timers_.size(); }
  std::size_t GetRetiredCount() const { return retired_.size(); }

 private:
  using TimerMap = std::multimap<ControlInstance*, LuaTimer*>;

  LuaGameEngineImpl* engine_;
  TimerMap timers_;
  TimerMap::iterator cursor_;
  std::set<LuaTimer*> retired_;
};

}  // namespace Component::Lua::GameEngine

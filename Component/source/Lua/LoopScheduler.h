#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace Component::Lua::GameEngine {

class ControlInstance;
class EngineClock;
struct FiberPool;
struct InPlaceCarrier;

// One periodic loop call: the control and its interval (low 15 bits), with
// bit 15 set when the interval counts in tens of milliseconds.
struct LoopEntry {
  ControlInstance* control;
  std::uint16_t info;
};

// Keeps every control's loop calls with the time each is due next; a tick
// fires the due ones in time order and re-arms each one interval after its
// call ended, within a time budget.
class LoopScheduler {
 public:
  static constexpr std::uint16_t kNoLoop = 0x7FFF;
  static constexpr std::uint16_t kDefaultInterval = 100;
  static constexpr std::uint16_t kIntervalMask = 0x7FFF;
  static constexpr std::uint16_t kTenfoldFlag = 0x8000;
  static constexpr std::uint64_t kTenfold = 10;

  LoopScheduler(EngineClock* clock, void* loopNameKey);
  // It remembers a position in its own schedule.
  LoopScheduler(const LoopScheduler&) = delete;
  LoopScheduler& operator=(const LoopScheduler&) = delete;

  void SetClock(EngineClock* clock) {
    clock_ = clock;
    started_ = false;
  }
  void SetBudget(std::uint16_t milliseconds) { budgetMs_ = milliseconds; }
  // A tick's calls run one after the other on one lent fiber, each on the
  // stack it was called on, and only a call that waits keeps a fiber (on);
  // or each on its own fiber (off: the general path, for comparison).
  void SetCallsInPlace(bool on) { callsInPlace_ = on; }
  std::uint16_t GetBudget() const { return budgetMs_; }
  void Clear();
  void Schedule(std::uint64_t now, std::uint16_t interval, ControlInstance* control, bool tenfold);
  void AddControl(ControlInstance* control, bool tenfold);
  void RemoveControl(ControlInstance* control);
  void RestartControl(ControlInstance* control, bool tenfold);
  void CollectControls(std::vector<ControlInstance*>& out) const;
  bool HasEarliestEntry(ControlInstance* control) const;
  bool Holds(ControlInstance* control) const;
  void Tick();
  // The millisecond timer widened to 64 bits: it keeps counting across the
  // 32-bit timer's wrap, so due times stay in order.
  std::uint64_t Now();

  const std::map<std::uint64_t, std::vector<LoopEntry>>& GetSchedule() const { return schedule_; }
  // The calls of the tick in progress that have not run yet, in order.
  std::span<const LoopEntry> GetDue() const { return {due_.data() + dueHead_, due_.size() - dueHead_}; }

 private:
  EngineClock* clock_;
  void* loopNameKey_;
  using ScheduleMap = std::map<std::uint64_t, std::vector<LoopEntry>>;
  // Erases a group of the schedule (and what remembers it).
  ScheduleMap::iterator EraseGroup(ScheduleMap::iterator group) {
    if (group == lastGroup_) lastGroup_ = schedule_.end();
    return schedule_.erase(group);
  }

  // The due calls, in order, until the budget is used up; with a carrier
  // on its fiber. Returns at once when a call that waited ends later.
  void RunDue(InPlaceCarrier* carrier);
  // RunDue on lent fibers; false when no fiber could be had.
  bool RunDueInPlace();
  static void RunCarried(void* carrier);
  // After a call: re-arms its entry unless the call removed it; true when
  // the budget is used up. One clock reading serves both.
  bool AfterCall(const LoopEntry& entry);
  // Now() from a reading of the millisecond timer.
  std::uint64_t Advance(std::uint32_t tick);
  // Schedule of an entry again, from its own info: the calls of one tick
  // mostly land in the group the one before them made.
  void Rearm(std::uint64_t now, const LoopEntry& entry);
  bool NoneDue() const { return dueHead_ == due_.size(); }
  // The first due call has run (or gone): the next one is first.
  void DropFirstDue() {
    if (++dueHead_ == due_.size()) {
      due_.clear();
      dueHead_ = 0;
    }
  }

  ScheduleMap schedule_;
  // The group the last entry was appended to: the calls of one tick mostly
  // re-arm at the same time, so the next one is appended without a search.
  ScheduleMap::iterator lastGroup_ = schedule_.end();
  // The due calls from dueHead_ on: a tick whose list is empty takes the
  // due group's block as it is, and a call leaves by a step of the head.
  std::vector<LoopEntry> due_;
  std::size_t dueHead_ = 0;
  // An empty block kept from a group that fell due, for the next new group.
  std::vector<LoopEntry> spareGroup_;
  std::uint16_t budgetMs_ = 0;
  // The tick in progress: its start, and the entry of the call running in
  // place (which the fiber's resumer finishes when the call waits).
  std::uint32_t tickStart_ = 0;
  LoopEntry carried_{nullptr, 0};
  bool ticking_ = false;
  bool callsInPlace_ = true;
  // Where the tick's fibers come from: the pool of the controls' state.
  std::shared_ptr<FiberPool> fibers_;
  std::uint64_t now_ = 0;
  std::uint32_t lastTick_ = 0;
  bool started_ = false;
};

}  // namespace Component::Lua::GameEngine

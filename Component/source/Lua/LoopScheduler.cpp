#include "Component/source/Lua/LoopScheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/CoroutineRun.h"
#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/LuaThread.h"

namespace Component::Lua::GameEngine {

LoopScheduler::LoopScheduler(EngineClock* clock, void* loopNameKey)
    : clock_(clock), loopNameKey_(loopNameKey) {}

std::uint64_t LoopScheduler::Now() {
  return Advance(clock_->Milliseconds());
}

std::uint64_t LoopScheduler::Advance(std::uint32_t tick) {
  if (!started_) {
    started_ = true;
    now_ = tick;
  } else {
    now_ += MillisecondsBetween(lastTick_, tick);
  }
  lastTick_ = tick;
  return now_;
}

void LoopScheduler::Clear() {
  schedule_.clear();
  spareGroup_ = std::vector<LoopEntry>();
  lastGroup_ = schedule_.end();
  due_.clear();
  dueHead_ = 0;
  if (!ticking_) fibers_.reset();
}

void LoopScheduler::Schedule(std::uint64_t now, std::uint16_t interval, ControlInstance* control,
                             bool tenfold) {
  if (interval == kNoLoop) return;
  const std::uint64_t step = static_cast<std::uint64_t>(interval & kIntervalMask) * (tenfold ? kTenfold : 1u);
  const std::uint16_t info = tenfold ? static_cast<std::uint16_t>(interval | kTenfoldFlag) : interval;
  const std::uint64_t due = now + step;
  if (lastGroup_ == schedule_.end() || lastGroup_->first != due) {
    const auto [group, made] = schedule_.try_emplace(due);
    // A new group takes the block of the last one that fell due, which
    // usually held as many entries.
    if (made) group->second.swap(spareGroup_);
    lastGroup_ = group;
  }
  lastGroup_->second.push_back({control, info});
}

void LoopScheduler::AddControl(ControlInstance* control, bool tenfold) {
  const std::uint64_t now = Now();
  const std::vector<std::uint16_t>& intervals = control->GetLoopIntervals();
  if (!intervals.empty()) {
    for (const std::uint16_t interval : intervals) Schedule(now, interval, control, tenfold);
  } else if (control->UsesDefaultLoop()) {
    Schedule(now, kDefaultInterval, control, tenfold);
  }
}

void LoopScheduler::RemoveControl(ControlInstance* control) {
  for (auto group = schedule_.begin(); group != schedule_.end();) {
    auto& entries = group->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [control](const LoopEntry& e) { return e.control == control; }),
                  entries.end());
    group = group->second.empty() ? EraseGroup(group) : std::next(group);
  }
  due_.erase(std::remove_if(due_.begin() + static_cast<std::ptrdiff_t>(dueHead_), due_.end(),
                            [control](const LoopEntry& e) { return e.control == control; }),
             due_.end());
  if (NoneDue()) {
    due_.clear();
    dueHead_ = 0;
  }
}

void LoopScheduler::RestartControl(ControlInstance* control, bool tenfold) {
  RemoveControl(control);
  AddControl(control, tenfold);
}

void LoopScheduler::CollectControls(std::vector<ControlInstance*>& out) const {
  out.clear();
  for (const auto& group : schedule_) {
    for (const LoopEntry& entry : group.second) {
      if (std::find(out.begin(), out.end(), entry.control) == out.end()) out.push_back(entry.control);
    }
  }
}

bool LoopScheduler::HasEarliestEntry(ControlInstance* control) const {
  if (schedule_.empty()) return false;
  const std::vector<LoopEntry>& first = schedule_.begin()->second;
  return std::any_of(first.begin(), first.end(),
                     [control](const LoopEntry& e) { return e.control == control; });
}

bool LoopScheduler::Holds(ControlInstance* control) const {
  for (const auto& group : schedule_) {
    for (const LoopEntry& entry : group.second) {
      if (entry.control == control) return true;
    }
  }
  const std::span<const LoopEntry> due = GetDue();
  return std::any_of(due.begin(), due.end(), [control](const LoopEntry& e) { return e.control == control; });
}

void LoopScheduler::Tick() {
  if (schedule_.empty()) return;
  const std::uint64_t now = Now();
  while (!schedule_.empty() && schedule_.begin()->first <= now) {
    std::vector<LoopEntry>& group = schedule_.begin()->second;
    if (NoneDue()) {
      // Taken whole: the list's empty block goes back with the group.
      due_.clear();
      dueHead_ = 0;
      due_.swap(group);
    } else {
      due_.insert(due_.end(), group.begin(), group.end());
    }
    group.clear();
    if (group.capacity() > spareGroup_.capacity()) spareGroup_.swap(group);
    EraseGroup(schedule_.begin());
  }
  tickStart_ = clock_->Milliseconds();
  if (callsInPlace_ && !ticking_ && RunDueInPlace()) return;
  RunDue(nullptr);
}

[[gnu::always_inline]] inline void LoopScheduler::Rearm(std::uint64_t now, const LoopEntry& entry) {
  const auto interval = static_cast<std::uint16_t>(entry.info & kIntervalMask);
  const bool tenfold = (entry.info & kTenfoldFlag) != 0;
  const std::uint64_t due = now + static_cast<std::uint64_t>(interval) * (tenfold ? kTenfold : 1u);
  // Schedule would store the same info: the interval with the tenfold flag.
  if (interval != kNoLoop && lastGroup_ != schedule_.end() && lastGroup_->first == due) [[likely]] {
    lastGroup_->second.push_back(entry);
    return;
  }
  Schedule(now, interval, entry.control, tenfold);
}

bool LoopScheduler::AfterCall(const LoopEntry& entry) {
  const std::uint32_t tick = clock_->Milliseconds();
  if (!NoneDue() && due_[dueHead_].control == entry.control) {
    DropFirstDue();
    Rearm(Advance(tick), entry);
  }
  return budgetMs_ != 0 && MillisecondsBetween(tickStart_, tick) > budgetMs_;
}

void LoopScheduler::RunDue(InPlaceCarrier* carrier) {
  while (!NoneDue()) {
    const LoopEntry entry = due_[dueHead_];
    if (carrier != nullptr) {
      carried_ = entry;
      // As CallLoop does, without its frame. A call that waited comes back
      // here only when its run has ended, long after this tick: this frame
      // only returns to the fiber's base.
      LuaThread* thread = entry.control->IsDormant() ? nullptr : entry.control->GetThread();
      if (thread && thread->CallLoopFunctionInPlace(entry.control, loopNameKey_, entry.info, *carrier))
        return;
    } else {
      entry.control->CallLoop(loopNameKey_, entry.info);
    }
    if (AfterCall(entry)) return;
  }
}

namespace {
struct CarriedTick {
  LoopScheduler* scheduler;
  InPlaceCarrier carrier;
};
}  // namespace

void LoopScheduler::RunCarried(void* argument) {
  auto* tick = static_cast<CarriedTick*>(argument);
  InPlaceCarrier* carrier = &tick->carrier;
  try {
    tick->scheduler->RunDue(carrier);
  } catch (...) {
    // Nothing may leave a fiber's routine: the resumer throws it again.
    carrier->failure = std::current_exception();
  }
}

bool LoopScheduler::RunDueInPlace() {
  if (NoneDue()) return true;
  if (!fibers_) {
    LuaThread* thread = due_[dueHead_].control->GetThread();
    if (!thread) return false;
    fibers_ = thread->GetState().GetFiberPool();
    if (!fibers_) return false;
  }
  const std::shared_ptr<FiberPool> pool = fibers_;
  ticking_ = true;
  struct Ticking {
    bool& on;
    ~Ticking() { on = false; }
  } ticking{ticking_};
  while (!NoneDue()) {
    CarriedTick tick{this, {}};
    tick.carrier.lent = pool->Take();
    if (!tick.carrier.lent) return false;
    tick.carrier.lent->task = &RunCarried;
    tick.carrier.lent->taskArgument = &tick;
    tick.carrier.lent->fiber.Resume();
    if (tick.carrier.lent) {
      // The routine ended: the due calls ran, or the budget is used up.
      pool->Give(std::move(tick.carrier.lent));
      if (tick.carrier.failure) std::rethrow_exception(tick.carrier.failure);
      return true;
    }
    // A call waited: the fiber is its run's now. What the call would have
    // done next is done here, and the tick goes on on another fiber.
    tick.carrier.run->detached = true;
    tick.carrier.thread->LeaveWaitingLoopCall(tick.carrier.previousThread);
    if (AfterCall(carried_)) return true;
  }
  return true;
}

}  // namespace Component::Lua::GameEngine

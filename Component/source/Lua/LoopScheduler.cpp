#include "Component/source/Lua/LoopScheduler.h"

#include <algorithm>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/EngineClock.h"

namespace Component::Lua::GameEngine {

LoopScheduler::LoopScheduler(EngineClock* clock, void* loopNameKey)
    : clock_(clock), loopNameKey_(loopNameKey) {}

std::uint64_t LoopScheduler::Now() {
  const std::uint32_t tick = clock_->Milliseconds();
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
  due_.erase(std::remove_if(due_.begin(), due_.end(),
                            [control](const LoopEntry& e) { return e.control == control; }),
             due_.end());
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
  return std::any_of(due_.begin(), due_.end(),
                     [control](const LoopEntry& e) { return e.control == control; });
}

void LoopScheduler::Tick() {
  if (schedule_.empty()) return;
  const std::uint64_t now = Now();
  while (!schedule_.empty() && schedule_.begin()->first <= now) {
    std::vector<LoopEntry>& group = schedule_.begin()->second;
    due_.insert(due_.end(), group.begin(), group.end());
    group.clear();
    if (group.capacity() > spareGroup_.capacity()) spareGroup_.swap(group);
    EraseGroup(schedule_.begin());
  }
  const std::uint32_t start = clock_->Milliseconds();
  while (!due_.empty()) {
    const LoopEntry entry = due_.front();
    entry.control->CallLoop(loopNameKey_, entry.info);
    if (!due_.empty() && due_.front().control == entry.control) {
      due_.pop_front();
      Schedule(Now(), static_cast<std::uint16_t>(entry.info & kIntervalMask), entry.control,
               (entry.info & kTenfoldFlag) != 0);
    }
    if (budgetMs_ != 0 && MillisecondsBetween(start, clock_->Milliseconds()) > budgetMs_) return;
  }
}

}  // namespace Component::Lua::GameEngine

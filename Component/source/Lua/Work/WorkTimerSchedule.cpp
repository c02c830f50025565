#include "Component/source/Lua/Work/WorkTimerSchedule.h"

#include <algorithm>

namespace Component::Lua::GameEngine::Work {

WorkTimerSchedule::WorkTimerSchedule(EngineClock& clock, std::uint64_t processStart, TimerTarget* target)
    : clock_(&clock), processStart_(processStart), target_(target) {
  ReadClock();
}

void WorkTimerSchedule::ReadClock() {
  const std::uint64_t reading = clock_->Microseconds();
  now_ = reading >= processStart_ ? reading - processStart_ : 0;
}

WorkTime WorkTimerSchedule::TimeAfter(double seconds) const {
  return FromSeconds(static_cast<double>(now_) / kMicrosecondsPerSecond + seconds);
}

double WorkTimerSchedule::RemainingSeconds(const WorkTime& t) const {
  const double left = ToSeconds(t) - static_cast<double>(now_) / kMicrosecondsPerSecond;
  return left < 0.0 ? 0.0 : left;
}

void WorkTimerSchedule::Change(const WorkTime& oldTime, const WorkTime& newTime, const TimerEntry& entry) {
  if (ticking_) {
    // The walk must not see its lists change; applied when it ends.
    if (pending_.empty()) pending_.reserve(kPendingReserve);
    pending_.push_back(PendingChange{oldTime, newTime, entry});
    return;
  }
  ApplyChange(oldTime, newTime, entry);
}

void WorkTimerSchedule::ApplyChange(const WorkTime& oldTime, const WorkTime& newTime,
                                    const TimerEntry& entry) {
  const std::uint64_t oldMs = ToMilliseconds(oldTime);
  if (oldMs != 0) {
    auto it = schedule_.find(oldMs);
    if (it != schedule_.end()) {
      auto& list = it->second;
      list.erase(std::remove(list.begin(), list.end(), entry), list.end());
      if (list.empty()) schedule_.erase(it);
    }
  }
  const std::uint64_t newMs = ToMilliseconds(newTime);
  if (newMs != 0) schedule_[newMs].push_back(entry);
}

void WorkTimerSchedule::InvalidateControl(IndividualIndex control) {
  for (auto& [expiry, list] : schedule_) {
    for (auto& entry : list) {
      if (entry.control == control) entry.control = kInvalidIndividualIndex;
    }
  }
}

void WorkTimerSchedule::Tick() {
  ReadClock();
  if (schedule_.empty()) return;
  ticking_ = true;
  const std::uint64_t nowMs = now_ / 1000u;
  for (auto it = schedule_.begin(); it != schedule_.end() && it->first <= nowMs;) {
    auto& list = it->second;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!Fire(list[i])) {
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
      }
    }
    list.resize(kept);
    it = list.empty() ? schedule_.erase(it) : std::next(it);
  }
  ticking_ = false;
  // Changes made by the timer functions, in order.
  std::vector<PendingChange> changes;
  changes.swap(pending_);
  for (const auto& change : changes) ApplyChange(change.oldTime, change.newTime, change.entry);
  if (pending_.empty()) {
    changes.clear();
    pending_.swap(changes);
  }
}

bool WorkTimerSchedule::Fire(const TimerEntry& entry) {
  if (entry.control == kInvalidIndividualIndex || target_ == nullptr) return true;
  ArgumentsOf(entry, arguments_);
  switch (target_->CallTimerFunction(entry.control, arguments_)) {
    case TimerTarget::Answer::NotCallable:
      return false;
    case TimerTarget::Answer::Called:
    case TimerTarget::Answer::Gone:
      break;
  }
  return true;
}

void WorkTimerSchedule::ArgumentsOf(const TimerEntry& entry, std::vector<TimerArgument>& out) {
  out.clear();
  out.push_back(TimerArgument{&entry.workName, 0});
  if (!entry.ownerName.IsEmpty()) out.push_back(TimerArgument{&entry.ownerName, 0});
  if (entry.ownerIndex != -1) out.push_back(TimerArgument{nullptr, entry.ownerIndex + 1});
  out.push_back(TimerArgument{&entry.variableName, 0});
  if (entry.index != -1) out.push_back(TimerArgument{nullptr, entry.index + 1});
  if (entry.index2 != -1) out.push_back(TimerArgument{nullptr, entry.index2 + 1});
}

std::size_t WorkTimerSchedule::ScheduledCount() const {
  std::size_t n = 0;
  for (const auto& [expiry, list] : schedule_) n += list.size();
  return n;
}

void WorkTimerSchedule::SetClassBytes(const InternedString& className, std::uint8_t a, std::uint8_t b) {
  classBytes_[className] = {a, b};
}

std::pair<std::uint8_t, std::uint8_t> WorkTimerSchedule::GetClassBytes(
    const InternedString& className) const {
  auto it = classBytes_.find(className);
  return it == classBytes_.end() ? std::pair<std::uint8_t, std::uint8_t>{0, 0} : it->second;
}

}  // namespace Component::Lua::GameEngine::Work

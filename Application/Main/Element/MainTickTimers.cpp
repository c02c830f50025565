#include "Application/Main/Element/MainTickTimers.h"

#include <algorithm>

#include "Application/Main/Element/TimerEx.h"

namespace Application::Main::Element {

MainTickTimers::~MainTickTimers() {
  for (Entry& entry : entries_) {
    if (entry.timer != nullptr) entry.timer->ForgetMainTickTimers();
  }
}

MainTickTimers::ClockTime MainTickTimers::GetNow() const {
  return Tovi::Threading::ClockTimeFromFrameTicks(
      YORB::Ulka::Engine::Common::FrameTicks(static_cast<std::int64_t>(steps_) * kTickLength.GetTicks()));
}

std::size_t MainTickTimers::GetTimerCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const Entry& entry) { return entry.timer != nullptr; }));
}

MainTickTimers::Entry* MainTickTimers::Find(const TimerEx& timer) {
  for (Entry& entry : entries_) {
    if (entry.timer == &timer) return &entry;
  }
  return nullptr;
}

void MainTickTimers::Join(TimerEx& timer) {
  if (Find(timer) != nullptr) return;
  Entry entry;
  entry.timer = &timer;
  entries_.push_back(entry);
}

void MainTickTimers::Leave(TimerEx& timer) {
  Entry* entry = Find(timer);
  if (entry == nullptr) return;
  if (stepping_) {
    entry->timer = nullptr;
    entry->running = false;
    cleared_ = true;
    return;
  }
  entries_.erase(entries_.begin() + (entry - entries_.data()));
}

void MainTickTimers::Start(TimerEx& timer, ClockTime delay, ClockTime period) {
  Entry* entry = Find(timer);
  if (entry == nullptr) return;
  entry->delay = delay;
  entry->period = period;
  entry->running = delay != Tovi::Threading::kNoTime;
  entry->armed = false;
}

void MainTickTimers::Stop(TimerEx& timer) {
  if (Entry* entry = Find(timer)) entry->running = false;
}

void MainTickTimers::Step() {
  ++steps_;
  const ClockTime now = GetNow();
  stepping_ = true;
  // By index: a tick may make a timer join (the vector grows) or leave.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (entry.timer == nullptr || !entry.running) continue;
    if (!entry.armed) {
      entry.armed = true;
      entry.firstPending = true;
      entry.lastTick = now;
      entry.due = Tovi::Threading::AddClockTime(now, entry.delay);
    }
    const bool due = entry.firstPending
                         ? now >= entry.due
                         : entry.period != Tovi::Threading::kNoTime &&
                               now >= Tovi::Threading::AddClockTime(entry.lastTick, entry.period);
    if (!due) continue;
    entry.lastTick = now;
    entry.firstPending = false;
    // Last: the tick may start, stop or destroy its own timer, or make the
    // list grow (the entry is not touched again).
    entry.timer->Fire(0);
  }
  stepping_ = false;
  if (cleared_) {
    std::erase_if(entries_, [](const Entry& entry) { return entry.timer == nullptr; });
    cleared_ = false;
  }
}

}  // namespace Application::Main::Element

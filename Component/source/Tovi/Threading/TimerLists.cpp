#include "Component/source/Tovi/Threading/TimerLists.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"

namespace Tovi::Threading {

namespace {

constexpr ThreadContextSlotId kSlot = ThreadContextSlotId::kTimers;
// How many entries ahead the walk asks for a timer's memory.
constexpr std::size_t kPrefetchAhead = 4;
// The cache line size the prefetches step by.
constexpr std::uintptr_t kLine = 64;
// A new or re-listed entry is looked at by the next walk whatever the clock.
constexpr ClockTime kLookNow = 0;
// The scan passes a removed entry by (and a look at it, with the clock at
// all ones, skips it too).
constexpr ClockTime kNever = kNoTime;

// Pass numbers are unique in the process, not per list: a timer that moves
// to another thread's lists (a merge) or outlives its context never meets
// its old number again. Only an atomic counter, no shared timer state.
std::uint64_t NextPassNumber() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

TimerLists* TimerLists::Find() {
  ThreadContext* context = GetThreadContext();
  // Only this library sets the slot, so its type is known.
  return context == nullptr ? nullptr : static_cast<TimerLists*>(context->GetSlot(kSlot));
}

TimerLists& TimerLists::ForThread() {
  ThreadContext& context = InstallThreadContext();
  if (context.GetSlot(kSlot) == nullptr) {
    context.SetSlot(kSlot, std::make_unique<TimerLists>());
  }
  return static_cast<TimerLists&>(*context.GetSlot(kSlot));
}

void TimerLists::MergeFrom(ThreadContextSlot& other) {
  auto& worker = static_cast<TimerLists&>(other);
  // Into the pending list, never the active one: a merge may come from a
  // callback while this thread's pass walks its active list.
  for (const auto* list : {&worker.active_, &worker.pending_}) {
    for (const Entry& entry : *list) {
      if (!entry.removed) {
        pending_.push_back({entry.timer, kLookNow, false});
      }
    }
  }
  worker.active_.clear();
  worker.pending_.clear();
  worker.removedCount_ = 0;
}

void TimerLists::Append(Timer& timer) {
  pending_.push_back({&timer, kLookNow, false});
}

void TimerLists::AppendUnlessListed(Timer& timer) {
  const auto isTimer = [&timer](const Entry& entry) { return entry.timer == &timer; };
  if (std::any_of(pending_.begin(), pending_.end(), isTimer)) {
    return;
  }
  Entry* stopped = nullptr;
  for (Entry& entry : active_) {
    if (entry.timer != &timer) {
      continue;
    }
    if (!entry.removed) {
      entry.wake = kLookNow;
      return;
    }
    stopped = &entry;
  }
  if (stopped != nullptr) {
    // Stopped earlier and its entry not yet dropped: the entry takes it back
    // where it stands in the list, so a pass that already looked at it does
    // not look again.
    stopped->removed = false;
    stopped->wake = kLookNow;
    --removedCount_;
    return;
  }
  Append(timer);
}

void TimerLists::Remove(const Timer& timer) {
  for (Entry& entry : active_) {
    if (entry.timer == &timer && !entry.removed) {
      entry.removed = true;
      entry.wake = kNever;
      ++removedCount_;
    }
  }
  std::erase_if(pending_, [&timer](const Entry& entry) { return entry.timer == &timer; });
}

std::size_t TimerLists::CountListed(const Timer& timer) const {
  const auto isLive = [&timer](const Entry& entry) { return entry.timer == &timer && !entry.removed; };
  return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), isLive) +
                                  std::count_if(pending_.begin(), pending_.end(), isLive));
}

void TimerLists::Process(ClockTime now) {
  currentTime_ = now;
  passNumber_ = NextPassNumber();
  active_.insert(active_.end(), pending_.begin(), pending_.end());
  std::size_t first = 0;
  for (;;) {
    pending_.clear();
    Walk(first, now);
    if (removedCount_ != 0) {
      std::erase_if(active_, [](const Entry& entry) { return entry.removed; });
      removedCount_ = 0;
    }
    if (pending_.empty()) {
      lastPassTime_ = now;
      return;
    }
    // Timers the callbacks made or started: armed, and fired when due, in
    // this same pass at the same clock value.
    first = active_.size();
    active_.insert(active_.end(), pending_.begin(), pending_.end());
  }
}

std::size_t TimerLists::NextAwake(std::size_t from, ClockTime now) const {
  // The pass's hot loop: most entries are idle, and this reads nothing but
  // their wake values.
  const Entry* entries = active_.data();
  const std::size_t size = active_.size();
  while (from < size && now < entries[from].wake) {
    ++from;
  }
  return from;
}

void TimerLists::Walk(std::size_t first, ClockTime now) {
  // By index, re-reading the list after every look: callbacks only mark
  // entries or add to the pending list, but the list must stay safe to walk
  // whatever they do.
  for (std::size_t i = NextAwake(first, now); i < active_.size(); i = NextAwake(i + 1, now)) {
    // The timers live apart in their owners: asking for a later entry's
    // timer now lets its memory arrive while this one fires (a pass over
    // many due timers waited on each timer's first read). A prefetch never
    // faults, whatever the entry holds by then.
    // The lines on either side come too: owners that keep what a firing
    // reads first just before and after the timer (the animation timelines
    // keep their clock before it and a group's children after it) find
    // those waiting as well.
    if (i + kPrefetchAhead < active_.size()) {
      // As addresses: the neighbouring lines lie outside the timer object.
      const auto later = reinterpret_cast<std::uintptr_t>(active_[i + kPrefetchAhead].timer);
      const std::uintptr_t last = later + sizeof(Timer) - 1;
      for (const std::uintptr_t address : {later - kLine, later, last, last + kLine}) {
        __builtin_prefetch(reinterpret_cast<const void*>(address));
      }
    }
    Entry& entry = active_[i];
    if (entry.removed) {
      continue;
    }
    Timer* timer = entry.timer;
    TimerCallbackBase* callback = timer->Step(now, passNumber_, entry.wake);
    if (callback != nullptr) {
      callback->OnTimer(timer->GetUserData());
    }
  }
}

// Defined beside the pass, its only caller, so the compiler can inline it
// into the walk.
TimerCallbackBase* Timer::Step(ClockTime now, std::uint64_t pass, ClockTime& wake) {
  if (startTime_ == kNoTime) {
    startTime_ = now;
    if (due_ != kNoTime) {
      due_ = startTime_ = AddClockTime(now, due_);
      lastFire_ = now;
      firstPending_ = true;
    }
  }
  if (callback_ == nullptr || due_ == kNoTime) {
    wake = kNoTime;
    return nullptr;
  }
  if (firstPending_) {
    if (now < due_) {
      wake = due_;
      return nullptr;
    }
  } else {
    if (period_ == kNoTime) {
      wake = kNoTime;
      return nullptr;
    }
    const ClockTime next = AddClockTime(lastFire_, period_);
    if (now < next) {
      wake = next;
      return nullptr;
    }
  }
  if (firedPass_ == pass) {
    // Re-listed by its own or a later callback after firing in this pass
    // (Restart): with a period of 0 it would fire again and again, and the
    // pass would never end.
    wake = kLookNow;
    return nullptr;
  }
  firedPass_ = pass;
  lastFire_ = now;
  firstPending_ = false;
  wake = period_ == kNoTime ? kNoTime : AddClockTime(now, period_);
  return callback_;
}

}  // namespace Tovi::Threading

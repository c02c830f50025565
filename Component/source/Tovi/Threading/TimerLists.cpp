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
// How many entries ahead the walk asks for a timer's line, then for its
// callback's first line, then lets the callback ask for its own lines, then
// for what those lead to. Each step reads only what an earlier one asked
// for, so no step waits on memory; one firing of a timeline takes far
// longer than a memory read, so a step apart is enough.
constexpr std::size_t kPrefetchTimer = 4;
constexpr std::size_t kPrefetchCallback = 3;
constexpr std::size_t kPrefetchStage0 = 2;
constexpr std::size_t kPrefetchStage1 = 1;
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
        pending_.push_back({entry.timer, kLookNow, false, entry.lookAhead});
      }
    }
  }
  worker.active_.clear();
  worker.pending_.clear();
  worker.removedCount_ = 0;
}

void TimerLists::Append(Timer& timer) {
  const TimerCallbackBase* callback = timer.callback_;
  pending_.push_back({&timer, kLookNow, false, callback != nullptr && callback->PrefetchesForFiring()});
  ++timer.liveEntries_;
}

void TimerLists::AppendUnlessListed(Timer& timer) {
  if (timer.liveEntries_ == 0 && removedCount_ == 0) {
    // No live entry anywhere and no marked one to take back.
    Append(timer);
    return;
  }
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
    ++timer.liveEntries_;
    return;
  }
  Append(timer);
}

void TimerLists::Remove(Timer& timer) {
  if (timer.liveEntries_ == 0) {
    return;
  }
  // Where the pass last saw the timer, that is its entry (stopping every
  // timer of a torn-down window, or of many storyboards, would otherwise
  // scan the list once per timer). A timer has one live entry, so the scan
  // below runs only when the hint is stale.
  if (timer.activeHint_ < active_.size()) {
    Entry& hinted = active_[timer.activeHint_];
    if (hinted.timer == &timer && !hinted.removed) {
      hinted.removed = true;
      hinted.wake = kNever;
      ++removedCount_;
      if (--timer.liveEntries_ == 0) {
        return;
      }
    }
  }
  for (Entry& entry : active_) {
    if (entry.timer == &timer && !entry.removed) {
      entry.removed = true;
      entry.wake = kNever;
      ++removedCount_;
      if (timer.liveEntries_ != 0) {
        --timer.liveEntries_;
      }
    }
  }
  if (!pending_.empty()) {
    const std::size_t erased =
        std::erase_if(pending_, [&timer](const Entry& entry) { return entry.timer == &timer; });
    timer.liveEntries_ =
        static_cast<std::uint16_t>(timer.liveEntries_ - std::min<std::size_t>(erased, timer.liveEntries_));
  }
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

inline void TimerLists::PrefetchAhead(std::size_t index, ClockTime now) const {
  // Hints only: a prefetch never faults, whatever address an entry leads
  // to. What is read to find the addresses is live: an entry marked removed
  // is passed by (its timer may be gone), and a timer's callback pointer is
  // cleared when the callback is destroyed.
  const Entry* entries = active_.data();
  const std::size_t size = active_.size();
  if (index + kPrefetchTimer >= size) {
    return;
  }
  // The lines on either side come too: a plain callback made with its
  // timer, or an owner keeping what a firing reads next to its timer, sits
  // there.
  const auto timer = reinterpret_cast<std::uintptr_t>(entries[index + kPrefetchTimer].timer);
  const std::uintptr_t last = timer + sizeof(Timer) - 1;
  for (const std::uintptr_t address : {timer - kLine, timer, last, last + kLine}) {
    __builtin_prefetch(reinterpret_cast<const void*>(address));
  }
  // The later steps only for the callbacks that asked: a plain timer's
  // entry costs them one test each.
  const auto looksAhead = [&](std::size_t at) {
    return entries[at].lookAhead && !entries[at].removed && now >= entries[at].wake;
  };
  if (looksAhead(index + kPrefetchCallback)) {
    if (const TimerCallbackBase* callback = entries[index + kPrefetchCallback].timer->callback_) {
      __builtin_prefetch(callback);
    }
  }
  if (looksAhead(index + kPrefetchStage0)) {
    const TimerCallbackBase* callback = entries[index + kPrefetchStage0].timer->callback_;
    if (callback != nullptr && callback->PrefetchesForFiring()) {
      callback->PrefetchForFiring(0);
    }
  }
  if (looksAhead(index + kPrefetchStage1)) {
    const TimerCallbackBase* callback = entries[index + kPrefetchStage1].timer->callback_;
    if (callback != nullptr && callback->PrefetchesForFiring()) {
      callback->PrefetchForFiring(1);
    }
  }
}

// Defined before the pass, its only caller, and inline, so the compiler
// inlines it into the walk.
inline TimerCallbackBase* Timer::Step(ClockTime now, std::uint64_t pass, ClockTime& wake) {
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

void TimerLists::Walk(std::size_t first, ClockTime now) {
  // By index, re-reading the list after every look: callbacks only mark
  // entries or add to the pending list, but the list must stay safe to walk
  // whatever they do.
  for (std::size_t i = NextAwake(first, now); i < active_.size(); i = NextAwake(i + 1, now)) {
    PrefetchAhead(i, now);
    Entry& entry = active_[i];
    if (entry.removed) {
      continue;
    }
    Timer* timer = entry.timer;
    if (i <= UINT32_MAX) {
      timer->activeHint_ = static_cast<std::uint32_t>(i);
    }
    TimerCallbackBase* callback = timer->Step(now, passNumber_, entry.wake);
    if (callback != nullptr) {
      callback->OnTimer(timer->GetUserData());
    }
  }
}

}  // namespace Tovi::Threading

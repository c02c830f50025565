#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Component/source/Tovi/ThreadContextSlot.h"
#include "Component/source/Tovi/Threading/ToolkitClock.h"

namespace Tovi::Threading {

class Timer;

// One UI thread's timers and clock, kept in its toolkit context: the active
// list the pass walks, the pending list of timers made or started since, and
// the clock values of the running and of the last completed pass. Only the
// owning thread touches them, so they take no lock, and two UI threads'
// passes never share a clock.
class TimerLists final : public ThreadContextSlot {
 public:
  struct Entry {
    Timer* timer;
    // Earliest clock value at which the timer can fire or needs arming; the
    // pass looks at an entry only once the clock has reached it (never once
    // removed).
    ClockTime wake;
    bool removed;
    // The timer's callback asked for the pass's look ahead when the entry
    // was made (see TimerCallbackBase::PrefetchForFiring): the look ahead
    // tests this bit alone for every other entry.
    bool lookAhead;
  };

  // The calling thread's lists, or null when it has none yet.
  static TimerLists* Find();
  // The calling thread's lists, made (with its toolkit context) when missing.
  static TimerLists& ForThread();

  // A worker's timers join this thread's pending list (its clock stays).
  void MergeFrom(ThreadContextSlot& other) override;

  // Appends the timer to the pending list.
  void Append(Timer& timer);
  // Appends it unless it is already listed; an active entry that was marked
  // removed takes it back instead. The next look at it arms it afresh.
  void AppendUnlessListed(Timer& timer);
  // Marks its active entries removed and erases its pending entries; reads
  // no list for a timer that is not listed, and tries the entry the pass
  // last saw it at before scanning the active list.
  void Remove(Timer& timer);
  void Process(ClockTime now);

  const std::vector<Entry>& GetActive() const { return active_; }
  const std::vector<Entry>& GetPending() const { return pending_; }
  // The timer's live entries over both lists (removed marks not counted).
  std::size_t CountListed(const Timer& timer) const;

  ClockTime GetCurrentTime() const { return currentTime_; }
  ClockTime GetLastPassTime() const { return lastPassTime_; }

 private:
  // Looks at the active entries from `first` on: arms, fires.
  void Walk(std::size_t first, ClockTime now);
  // The first active entry from `from` on whose wake the clock has reached.
  std::size_t NextAwake(std::size_t from, ClockTime now) const;
  // Asks for the memory the firing of the awake entries a few places after
  // `index` will read, each a step further the closer it comes.
  // Inlined into the walk, its only caller: it runs for every awake entry.
  [[gnu::always_inline]] inline void PrefetchAhead(std::size_t index, ClockTime now) const;

  std::vector<Entry> active_;
  std::vector<Entry> pending_;
  ClockTime currentTime_ = 0;
  ClockTime lastPassTime_ = 0;
  // The running or last pass's number, unique in the process (never 0), so
  // a timer can tell it has fired in the running one.
  std::uint64_t passNumber_ = 0;
  // Active entries marked removed; the pass compacts the list only then.
  std::size_t removedCount_ = 0;
};

}  // namespace Tovi::Threading

#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Threading/TimerCallback.h"
#include "Component/source/Tovi/Threading/ToolkitClock.h"

namespace Tovi::Threading {

// A timer that fires on its UI thread, inside that thread's timer pass
// (ProcessTimers, the first step of the toolkit's frame). A timer is made,
// started, stopped and destroyed on that thread; it is listed there from
// construction (or, made unlisted, from its first Start) to destruction. The first firing comes `delay` after
// the pass that arms it, later ones every `period` measured from the pass that fired: at most one firing per
// pass, no catch-up after a long frame.
class Timer final {
 public:
  // Borrows the callback (which may be null: the timer then never fires).
  // The timer is live at once; kNoTime for both times makes it idle.
  Timer(TimerCallbackBase* callback, int userData, ClockTime delay, ClockTime period);
  // Made off and not listed: the thread's passes never look at it until
  // Start lists it, so an owner that is idle most of the time (an
  // animation's clock inside a group) costs them nothing meanwhile.
  struct Unlisted {};
  Timer(TimerCallbackBase* callback, int userData, Unlisted);
  // Owns the callback (or none) and deletes it with itself.
  Timer(std::unique_ptr<TimerCallbackBase> callback, int userData, ClockTime delay, ClockTime period);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  // (Re)starts the countdown: the next pass arms the timer afresh with
  // these times. A timer that is listed is not listed twice. kNoTime for
  // both turns it off without unlisting it. Always true.
  bool Start(ClockTime delay, ClockTime period);
  // Takes the timer out of its thread's lists until Start or Restart; a
  // pass that is running skips it from now on and never touches it again.
  void Stop();
  // Stop, then lists the timer again, keeping its times and arming.
  void Restart();
  // The time since the first due time: 0 while the timer is off or not
  // armed, and until that time has come.
  ClockTime GetElapsed() const;
  // The time from the first due time to the last firing: inside the
  // timer's own callback what GetElapsed answers (the firing is at the
  // running pass's clock value), without looking up the thread's clock.
  ClockTime GetElapsedAtLastFiring() const;

  // The calling thread's timer pass at clock value `now`: arms the timers
  // started since the last pass, fires those that are due, in list order,
  // and arms and fires in the same pass the timers their callbacks make or
  // start.
  static void ProcessTimers(ClockTime now);
  // The calling thread's clock: the value of its running or last pass, and
  // the value of its last completed pass (0 before the first).
  static ClockTime GetCurrentTime();
  static ClockTime GetLastPassTime();

  TimerCallbackBase* GetCallback() const { return callback_; }
  int GetUserData() const { return userData_; }

 private:
  friend class TimerCallbackBase;
  friend class TimerLists;

  void Adopt(TimerCallbackBase* callback, bool owned);
  void ForgetCallback(const TimerCallbackBase& callback);
  // One look of the pass: arms the timer when it is not armed and, when it
  // is due, records the firing and answers the callback to call (null
  // otherwise). `wake` becomes the earliest clock value at which it can
  // fire next (kNoTime: never), so later passes skip it until then. The
  // pass calls the callback afterwards: the timer may be gone when that
  // returns. `pass` numbers the thread's passes: a timer that fired in this
  // pass does not fire again in it, even when re-listed meanwhile.
  // Defined beside the pass, its only user.
  inline TimerCallbackBase* Step(ClockTime now, std::uint64_t pass, ClockTime& wake);

  // No virtual table: the timer fills one 64-byte line, which its owners
  // align it to, so a pass's look at a timer reads one line.
  TimerCallbackBase* callback_ = nullptr;
  int userData_;
  // Where the pass last saw the timer in its thread's active list: Stop
  // tries that entry first, so stopping (or destroying) many timers is not
  // a scan of the list each. A hint only: a list compaction moves entries.
  std::uint32_t activeHint_ = 0;
  ClockTime due_;
  ClockTime period_;
  ClockTime lastFire_;
  ClockTime startTime_ = kNoTime;
  // The number of the pass that fired the timer last; 0 is none.
  std::uint64_t firedPass_ = 0;
  bool firstPending_ = true;
  // The timer's live entries over every list: 0 after Stop until it is
  // listed again, so stopping a timer that is not listed (an idle animation
  // clock, a stopped timer destroyed) reads no list at all. A timer is
  // listed once on its own thread; the count keeps Stop right even if
  // that were broken.
  std::uint16_t liveEntries_ = 0;
};

static_assert(sizeof(Timer) <= 64, "a timer fits one cache line");

}  // namespace Tovi::Threading

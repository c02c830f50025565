#pragma once

namespace Tovi::Threading {

class Timer;

// What a timer calls when it fires. Linked to at most one timer: whichever
// side goes first unlinks the other, so neither is left pointing at a
// destroyed object.
class TimerCallbackBase {
 public:
  TimerCallbackBase() = default;
  TimerCallbackBase(const TimerCallbackBase&) = delete;
  TimerCallbackBase& operator=(const TimerCallbackBase&) = delete;
  // Leaves the timer without a callback (it stays listed and never fires).
  virtual ~TimerCallbackBase();

  virtual void OnTimer(int userData) = 0;
  // Called by the timer pass shortly before a firing it may make, once per
  // stage: 0 a little earlier, 1 just before. An override only asks for
  // memory its firing will read (prefetches, which never fault): in stage 0
  // its own lines, in stage 1 what those lines lead to. It changes nothing
  // and may be called without a firing following. The default asks for
  // nothing; the pass calls it only for a callback that asked for it
  // (SetPrefetchesForFiring), so a plain callback costs it nothing.
  virtual void PrefetchForFiring(int stage) const { static_cast<void>(stage); }
  bool PrefetchesForFiring() const { return prefetches_; }

  Timer* GetTimer() const { return timer_; }
  bool IsOwnedByTimer() const { return ownedByTimer_; }

 protected:
  void SetPrefetchesForFiring(bool prefetches) { prefetches_ = prefetches; }

 private:
  friend class Timer;
  Timer* timer_ = nullptr;
  bool ownedByTimer_ = false;
  bool prefetches_ = false;
};

// A member function of an object, called with the timer's user data.
template <class Owner>
class TimerCallback final : public TimerCallbackBase {
 public:
  using Member = void (Owner::*)(int);

  TimerCallback(Owner* object, Member member) : object_(object), member_(member) {}

  void OnTimer(int userData) override { (object_->*member_)(userData); }

 private:
  Owner* object_;
  Member member_;
};

}  // namespace Tovi::Threading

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

  Timer* GetTimer() const { return timer_; }
  bool IsOwnedByTimer() const { return ownedByTimer_; }

 private:
  friend class Timer;
  Timer* timer_ = nullptr;
  bool ownedByTimer_ = false;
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

#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/Templates/Animatable.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Threading/TimerCallback.h"

namespace Tovi::Templates {

// Times handed to Timeline::Update, in milliseconds of the toolkit clock.
struct TimelineProgress {
  // Position within the current forward-and-back pair of iterations.
  std::int64_t pairTime = 0;
  // Position within the current iteration (runs down during a reversed one).
  std::int64_t time = 0;
  std::int64_t pairLength = 0;
  std::int64_t iterationLength = 0;
  // The scaled time since the begin offset, or the boundary just reached.
  std::int64_t position = 0;

  bool operator==(const TimelineProgress&) const = default;
};

// What a timeline's inline step reads and writes (see Timeline::Tick): a
// base of its own, so it follows the timer callback's table pointer (the
// one Update is called through) in the object's first line, and a step
// inside an iteration reads that line only. The window is kept in clock
// values: inside it the elapsed time moves with the clock, so a step
// stores the clock alone and every position is a difference from it.
struct TimelineStepState {
  std::int64_t lastClock_ = 0;
  // The clock value at the start of the window's iteration: the window is
  // the clock values from one after it up to it plus the span, inclusive,
  // and a span of 0 is no window.
  std::int64_t fastStart_ = 0;
  // The clock value at which the position since the begin offset is 0.
  std::int64_t fastOrigin_ = 0;
  std::uint32_t fastSpan_ = 0;
  // The window's pair of iterations (twice its iteration with auto-reverse).
  std::uint32_t fastPair_ = 0;
  // The window's iteration runs backward (an odd one with auto-reverse).
  bool fastReversed_ = false;
};

// The base of every animation object: a clock that, once begun, measures
// toolkit time and applies the begin delay, speed, iteration length,
// repetition and auto-reverse, handing the derived position to Update. A
// root timeline runs on its own frame timer; a timeline inside a group is
// ticked by the group with the group's position as its clock. Nothing a
// timeline wrote is undone when it stops or completes.
//
// A timeline is its own timer callback: the callback's virtual table pointer
// then shares the object's first line with the one Update is called
// through, so a frame's firing reads one line less of it.
class Timeline : public Threading::TimerCallbackBase,
                 private TimelineStepState,
                 public SharedItem,
                 public Animatable {
 public:
  enum PropertyId : std::int32_t {
    kRepeatBehaviorId = 0,
    kAutoReverseId = 1,
    kDurationId = 2,
    kBeginTimeId = 3,
    kSpeedRatioId = 4,
  };
  // All bits set: a length or period without end.
  static constexpr std::int64_t kUnbounded = -1;
  static constexpr std::int64_t kForeverLimit = 2147483647;

  Timeline();
  // Forgets the timeline's animation target.
  ~Timeline() override;

  // The group or begin-storyboard action holding the timeline.
  DependencyObject* GetParent() const override { return parent_; }
  DependencyObject* GetChild(int /*index*/) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }
  // The animation-target names reach the target table, then the base.
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

  // Prepares the timeline when it has a target and starts its timer: the
  // next timer pass ticks it at 0, later passes once per frame.
  virtual void Begin();
  virtual void Stop();
  virtual void Pause() {
    CloseFastWindow();
    paused_ = true;
  }
  virtual void Resume() { paused_ = false; }
  virtual void OnRestart(bool reversed) { OnIteration(reversed); }
  // Copies the properties into the run state and answers the active period.
  virtual std::int64_t Prepare();
  virtual void Update(const TimelineProgress& progress) { static_cast<void>(progress); }
  virtual void OnCompleted() {}
  // Stops, tells OnCompleted, then the owner group of every collection
  // holding the timeline.
  virtual void Complete(Timeline* who);
  virtual void OnIteration(bool reversed) { static_cast<void>(reversed); }
  // A collection of this timeline's children changed.
  virtual void OnChildrenChanged(std::int32_t change) { static_cast<void>(change); }

  // One step of the clock at `progress.time`. Inline for the common step: a
  // clock running forward inside the window the last step opened (the
  // current iteration, away from its start) is a subtraction and the
  // update; every other step takes the whole algebra.
  void Tick(const TimelineProgress& progress) {
    using U64 = std::uint64_t;
    const std::int64_t now = progress.time;
    const U64 sinceStart = U64(now) - U64(fastStart_);
    if (sinceStart - 1 < fastSpan_ && now >= lastClock_) {
      lastClock_ = now;
      // The window exists only for lengths below 2^32: no sum wraps.
      const auto position = static_cast<std::int64_t>(sinceStart);
      const auto iteration = static_cast<std::int64_t>(fastSpan_) + 1;
      const auto t = static_cast<std::int64_t>(U64(now) - U64(fastOrigin_));
      if (fastReversed_) {
        Update({position + iteration, iteration - position, fastPair_, iteration, t});
      } else {
        Update({position, position, fastPair_, iteration, t});
      }
      return;
    }
    TickSlow(progress);
  }
  // The timer pass's look ahead: stage 0 asks for the target cache's line
  // (with a derived class's run state) and the next; a derived class adds
  // what those lead to in stage 1.
  void PrefetchForFiring(int stage) const override;
  // The lines a tick and an update of this timeline read first: the
  // object's first (the virtual table pointer and the step's state) and the
  // target cache's (with a derived class's run state).
  using HotLines = const void* [2];
  void GetHotLines(HotLines& lines) const {
    lines[0] = this;
    lines[1] = &targetCache_;
  }
  // Starts the run over at the start (or, reversed, at the end).
  void Restart(bool reversed);

  // --- properties ---
  const RepeatBehavior& GetRepeatBehavior() const { return repeatBehavior_.Get(); }
  bool GetAutoReverse() const { return autoReverse_.Get(); }
  TimeSpan GetDuration() const { return duration_.Get(); }
  TimeSpan GetBeginTime() const { return beginTime_.Get(); }
  float GetSpeedRatio() const { return speedRatio_.Get(); }
  bool SetRepeatBehavior(const RepeatBehavior& value, ValueSource source = Local) {
    return repeatBehavior_.Set(value, source);
  }
  bool SetAutoReverse(bool value, ValueSource source = Local) { return autoReverse_.Set(value, source); }
  bool SetDuration(TimeSpan value, ValueSource source = Local) { return duration_.Set(value, source); }
  bool SetBeginTime(TimeSpan value, ValueSource source = Local) { return beginTime_.Set(value, source); }
  bool SetSpeedRatio(float value, ValueSource source = Local) { return speedRatio_.Set(value, source); }

  // --- run state ---
  void SetParent(DependencyObject* parent) { parent_ = parent; }
  bool IsRunning() const { return running_; }
  bool IsPaused() const { return paused_; }
  std::int64_t GetActivePeriod() const { return activePeriod_; }
  void SetActivePeriod(std::int64_t period) {
    CloseFastWindow();
    activePeriod_ = period;
  }
  std::int64_t GetIterationLength() const { return iterationLength_; }
  std::int64_t GetPairLength() const { return PairLength(); }
  std::int64_t GetLimit() const { return limit_; }
  std::int64_t GetElapsed() const { return HasFastWindow() ? ElapsedInWindow() : elapsed_; }
  std::int64_t GetForwardIterations() const { return forwardIterations_; }
  std::int64_t GetBackwardIterations() const { return backwardIterations_; }
  Threading::Timer& GetTimer() { return timer_; }
  StoryboardTargetCache& GetTargetCache() { return targetCache_; }
  // The property name the target cache was filled with.
  Yorb::Misc::Utf8String& GetCachedTargetProperty() { return cachedTargetProperty_; }
  // Whether the next forward step inside the current iteration takes the
  // inline path.
  bool HasFastWindow() const { return fastSpan_ != 0; }

 protected:
  // The timer's firing: a progress record with every field at the timer's
  // elapsed time.
  void OnTimer(int userData) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  // The elapsed time while the window is open, where only the clock is
  // kept up to date.
  std::int64_t ElapsedInWindow() const {
    return static_cast<std::int64_t>(std::uint64_t(lastClock_) - std::uint64_t(fastOrigin_) +
                                     std::uint64_t(beginOffset_));
  }
  // Brings the elapsed time up to date and closes the window.
  void CloseFastWindow() {
    if (fastSpan_ != 0) {
      elapsed_ = ElapsedInWindow();
      fastSpan_ = 0;
    }
  }
  // Every step but the inline one.
  void TickSlow(const TimelineProgress& progress);
  // Opens the inline step's window over the current iteration when the
  // state allows one: not paused, speed 1, an iteration of 1 ms to 2^32 ms
  // left before the limit, begin time not negative, the active period not
  // ending inside it, positions a double holds exactly. A function of the
  // state only, so it may run at any point of a step; every change of that
  // state outside a step closes the window.
  void OpenFastWindow();
  void TickForward(std::int64_t t);
  // The rest of a forward tick: boundaries passed, completion. Out of line,
  // so the common tick inside an iteration saves and restores little.
  [[gnu::noinline]] void TickForwardAcross(std::int64_t t);
  void TickBackward(std::int64_t t);

  PropertyRepeatBehavior repeatBehavior_;
  PropertyBool autoReverse_;
  PropertyTimeSpan duration_;
  PropertyTimeSpan beginTime_;
  PropertyFloat speedRatio_;

  // A pair of iterations: twice the iteration with auto-reverse.
  std::int64_t PairLength() const {
    return iterationLength_ == kUnbounded
               ? kUnbounded
               : static_cast<std::int64_t>(static_cast<std::uint64_t>(iterationLength_) *
                                           (reverse_ ? 2u : 1u));
  }

  DependencyObject* parent_ = nullptr;
  // What the target cache was filled with, apart from it: only a write by
  // name reads it.
  Yorb::Misc::Utf8String cachedTargetProperty_;
  // The rest of the clock, the timer and the target cache come last, each
  // starting a cache line, and a derived class's own hot state follows the
  // cache in its line (an animation's run state) or begins the next (a
  // group's children): a frame of many timelines touches little else of
  // each but the first line. The timer pass asks for those lines ahead of a
  // firing.
  //
  // One line: the rest of the clock, which only the full step reads.
  alignas(64) std::int64_t iterationLength_ = 0;
  // Behind the clock while the window is open (see GetElapsed).
  std::int64_t elapsed_ = 0;
  std::int64_t beginOffset_ = 0;
  // Counters are wider than a repeat count, so a forever-running timeline
  // never wraps them.
  std::int64_t forwardIterations_ = 1;
  std::int64_t limit_ = 1;
  std::int64_t backwardIterations_ = 0;
  std::int64_t activePeriod_ = 0;
  float speed_ = 1.0f;
  bool paused_ = false;
  bool forever_ = false;
  bool running_ = false;
  bool reverse_ = false;
  // Listed only from Begin: most timelines are ticked by their group and
  // never by a timer of their own.
  alignas(64) Threading::Timer timer_{this, 0, Threading::Timer::Unlisted{}};
  // Last: a derived class's first members share its line.
  alignas(64) StoryboardTargetCache targetCache_;
};

}  // namespace Tovi::Templates

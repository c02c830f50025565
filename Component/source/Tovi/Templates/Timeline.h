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
class Timeline : public Threading::TimerCallbackBase, public SharedItem, public Animatable {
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
  virtual void Pause() { paused_ = true; }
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

  // One step of the clock at `progress.time`.
  void Tick(const TimelineProgress& progress);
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
  void SetActivePeriod(std::int64_t period) { activePeriod_ = period; }
  std::int64_t GetIterationLength() const { return iterationLength_; }
  std::int64_t GetPairLength() const { return PairLength(); }
  std::int64_t GetLimit() const { return limit_; }
  std::int64_t GetElapsed() const { return elapsed_; }
  std::int64_t GetForwardIterations() const { return forwardIterations_; }
  std::int64_t GetBackwardIterations() const { return backwardIterations_; }
  Threading::Timer& GetTimer() { return timer_; }
  StoryboardTargetCache& GetTargetCache() { return targetCache_; }

 protected:
  // The timer's firing: a progress record with every field at the timer's
  // elapsed time.
  void OnTimer(int userData) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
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

  std::int64_t backwardIterations_ = 0;
  std::int32_t count_ = 1;
  DependencyObject* parent_ = nullptr;
  // The target cache, the fields every tick reads and the timer come last,
  // each starting a cache line, where a derived class's own state follows
  // (a group's children, an animation's run state): a frame of many
  // timelines touches little else of each, and the timer pass asks for the
  // lines on both sides of a timer ahead of its firing, which are then a
  // root group's clock and its children.
  alignas(64) StoryboardTargetCache targetCache_;
  // One line: the clock, the run's lengths and counters, speed and flags.
  alignas(64) std::int64_t lastClock_ = 0;
  std::int64_t elapsed_ = 0;
  std::int64_t beginOffset_ = 0;
  std::int64_t activePeriod_ = 0;
  std::int64_t iterationLength_ = 0;
  // Counters are wider than a repeat count, so a forever-running timeline
  // never wraps them.
  std::int64_t forwardIterations_ = 1;
  std::int64_t limit_ = 1;
  float speed_ = 1.0f;
  bool paused_ = false;
  bool forever_ = false;
  bool reverse_ = false;
  bool running_ = false;
  // Listed only from Begin: most timelines are ticked by their group and
  // never by a timer of their own.
  alignas(64) Threading::Timer timer_{this, 0, Threading::Timer::Unlisted{}};
};

}  // namespace Tovi::Templates

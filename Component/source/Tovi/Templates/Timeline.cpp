#include "Component/source/Tovi/Templates/Timeline.h"

#include <cmath>
#include <vector>

#include "Component/source/Tovi/AttachedPropertyTable.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Templates/TimelineCollection.h"

namespace Tovi::Templates {

namespace {

using U64 = std::uint64_t;

const DependencyProperty kTimelineRepeatBehavior{"Timeline.RepeatBehavior", Timeline::kRepeatBehaviorId, 0};
const DependencyProperty kTimelineAutoReverse{"Timeline.AutoReverse", Timeline::kAutoReverseId, 0};
const DependencyProperty kTimelineDuration{"Timeline.Duration", Timeline::kDurationId, 0};
const DependencyProperty kTimelineBeginTime{"Timeline.BeginTime", Timeline::kBeginTimeId, 0};
const DependencyProperty kTimelineSpeedRatio{"Timeline.SpeedRatio", Timeline::kSpeedRatioId, 0};
const DependencyProperty* const kTimelineRecords[] = {&kTimelineRepeatBehavior, &kTimelineAutoReverse,
                                                      &kTimelineDuration, &kTimelineBeginTime,
                                                      &kTimelineSpeedRatio};

const DependencyPropertyInfo<Timeline>& TimelineTable(DependencyPropertyInfo<Timeline>::Getter getter,
                                                      DependencyPropertyInfo<Timeline>::Setter setter) {
  static const DependencyPropertyInfo<Timeline> table(kTimelineRecords, getter, setter);
  return table;
}

// A double truncated toward zero into 64 bits; out of range saturates and
// NaN reads 0, where the plain conversion would be undefined.
std::int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= 9223372036854775807.0) {
    return INT64_MAX;
  }
  if (value <= -9223372036854775808.0) {
    return INT64_MIN;
  }
  return static_cast<std::int64_t>(value);
}

// a % b, dividing in 32 bits when both fit: the 64-bit division was most
// of a tick's time, and clock positions almost always fit.
U64 Remainder(U64 a, U64 b) {
  if (((a | b) >> 32) == 0) {
    return static_cast<std::uint32_t>(a) % static_cast<std::uint32_t>(b);
  }
  return a % b;
}

bool IsOdd(std::int64_t value) {
  return (value & 1) != 0;
}

}  // namespace

Timeline::Timeline()
    : repeatBehavior_(*this, kTimelineRepeatBehavior),
      autoReverse_(*this, kTimelineAutoReverse, false),
      duration_(*this, kTimelineDuration),
      beginTime_(*this, kTimelineBeginTime),
      speedRatio_(*this, kTimelineSpeedRatio, 1.0f) {
  BuildTypePath<Timeline>("Timeline");
  AddPropertyData(this, TimelineTable(&Timeline::GetOwnValue, &Timeline::SetOwnValue));
  SetPrefetchesForFiring(true);
}

Timeline::~Timeline() {
  StoryboardTargetTable::Forget(*this);
}

void Timeline::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  if (args.property == &GetAttachedPropertyRecord(AttachedPropertyId::StoryboardTargetName)) {
    Yorb::Misc::Utf8String name;
    if (GetValueAsString(args.property->name, name)) {
      StoryboardTargetTable::SetTarget(
          *this,
          StoryboardTargetTable::ResolveName(
              *this, std::string_view(name.GetBuffer(), static_cast<std::size_t>(name.GetByteLength()))));
    }
  } else if (args.property == &GetAttachedPropertyRecord(AttachedPropertyId::StoryboardTargetProperty)) {
    Yorb::Misc::Utf8String property;
    if (GetValueAsString(args.property->name, property)) {
      StoryboardTargetTable::SetTargetProperty(*this, property);
    }
  }
  DependencyObject::OnPropertyChanged(args);
}

void Timeline::Begin() {
  if (StoryboardTargetTable::GetTarget(*this) != nullptr) {
    activePeriod_ = Prepare();
  }
  // The next timer pass fires it with an elapsed time of 0; later passes
  // once per frame.
  timer_.Start(0, 1);
}

void Timeline::Stop() {
  timer_.Stop();
  running_ = false;
}

std::int64_t Timeline::Prepare() {
  const RepeatBehavior& repeat = repeatBehavior_.Get();
  const std::int32_t count = repeat.count;
  forever_ = repeat.forever;
  reverse_ = autoReverse_.Get();
  speed_ = speedRatio_.Get();
  iterationLength_ = duration_.Get().GetMilliseconds();
  beginOffset_ = beginTime_.Get().GetMilliseconds();
  elapsed_ = 0;
  lastClock_ = 0;
  forwardIterations_ = 0;
  backwardIterations_ = 0;
  paused_ = false;
  running_ = true;
  fastSpan_ = 0;
  const std::int64_t passes = reverse_ ? 2 : 1;
  limit_ = forever_ ? kForeverLimit : static_cast<std::int64_t>(count) * passes;
  const std::int64_t pairLength = PairLength();
  if (forever_ || pairLength == kUnbounded) {
    return kUnbounded;
  }
  const U64 active = U64(static_cast<std::int64_t>(count)) * U64(pairLength) + U64(beginOffset_);
  return TruncateToInt64(static_cast<double>(static_cast<std::int64_t>(active)) /
                         static_cast<double>(speed_));
}

void Timeline::Complete(Timeline* who) {
  static_cast<void>(who);
  timer_.Stop();
  running_ = false;
  // The owner groups hear first and OnCompleted comes last: a storyboard's
  // completed command may destroy the storyboard (a window closing after its
  // fade), and nothing of it is touched after that. The toolkit's groups
  // ignore a child's completion, so the order changes nothing else. A copy:
  // a group told of the completion may change the holders.
  const std::vector<SharedItemContainerBase*> holders = GetContainers();
  for (SharedItemContainerBase* holder : holders) {
    if (auto* collection = dynamic_cast<TimelineCollection*>(holder)) {
      if (Timeline* group = collection->GetParentTimeline()) {
        group->Complete(this);
      }
    }
  }
  OnCompleted();
}

void Timeline::Restart(bool reversed) {
  elapsed_ = reversed ? activePeriod_ : 0;
  lastClock_ = elapsed_;
  forwardIterations_ = 0;
  backwardIterations_ = 0;
  running_ = true;
  fastSpan_ = 0;
  OnRestart(reversed);
}

void Timeline::OnTimer(int userData) {
  static_cast<void>(userData);
  // Called by the timer pass right after the timer fired, so the firing's
  // time is the pass's clock value.
  const auto now = static_cast<std::int64_t>(timer_.GetElapsedAtLastFiring());
  Tick({now, now, now, now, now});
}

void Timeline::PrefetchForFiring(int stage) const {
  // The pass asked for the first line (the step's state) and the timer's
  // already.
  if (stage == 0) {
    __builtin_prefetch(&targetCache_);
    // A derived class's state beyond the cache's line (a group's children).
    __builtin_prefetch(reinterpret_cast<const char*>(&targetCache_) + 64);
  }
}

void Timeline::OpenFastWindow() {
  fastSpan_ = 0;
  constexpr U64 kMaxLength = U64{1} << 32;
  constexpr U64 kMaxIterations = U64{1} << 31;
  // A speed-1 position equals the elapsed time only while a double holds
  // it exactly (see TickSlow).
  constexpr U64 kExactInDouble = U64{1} << 53;
  if (paused_ || speed_ != 1.0f || beginOffset_ < 0 || U64(iterationLength_) - 1 >= kMaxLength - 1 ||
      forwardIterations_ < 0 || forwardIterations_ >= limit_ || U64(forwardIterations_) >= kMaxIterations ||
      U64(beginOffset_) >= kExactInDouble) {
    return;
  }
  const U64 length = U64(iterationLength_);
  const U64 start = U64(beginOffset_) + U64(forwardIterations_) * length;
  const U64 end = start + length;
  // The step's own checks, done once here: the elapsed time it starts from
  // and every one inside the window are within the active period, unless
  // the timeline runs forever.
  if (end >= kExactInDouble ||
      (!forever_ && (U64(elapsed_) > U64(activePeriod_) || end - 1 > U64(activePeriod_)))) {
    return;
  }
  // The pair's length goes into a 32-bit field.
  const U64 pairLength = U64(PairLength());
  if (pairLength >= kMaxLength) {
    return;
  }
  // Inside the window the elapsed time is the clock plus a constant
  // (every step adds the clock's move to both), so the window's bounds and
  // origin are kept as clock values.
  const U64 clockToElapsed = U64(elapsed_) - U64(lastClock_);
  fastStart_ = static_cast<std::int64_t>(start - clockToElapsed);
  fastOrigin_ = static_cast<std::int64_t>(U64(beginOffset_) - clockToElapsed);
  fastPair_ = static_cast<std::uint32_t>(pairLength);
  // A length of 1 leaves no time inside the iteration: no window.
  fastSpan_ = static_cast<std::uint32_t>(length - 1);
  fastReversed_ = reverse_ && IsOdd(forwardIterations_);
}

void Timeline::TickSlow(const TimelineProgress& progress) {
  CloseFastWindow();
  const std::int64_t now = progress.time;
  const std::int64_t delta = now - lastClock_;
  lastClock_ = now;
  if (paused_) {
    // The clock still moved on: the paused interval is skipped on resume.
    return;
  }
  const std::int64_t previous = elapsed_;
  elapsed_ += delta;
  // At speed 1 an elapsed time a double holds exactly scales to itself.
  constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;
  std::int64_t scaled = speed_ == 1.0f && elapsed_ < kExactInDouble && elapsed_ > -kExactInDouble
                            ? elapsed_
                            : TruncateToInt64(static_cast<double>(speed_) * static_cast<double>(elapsed_));
  if (delta < 0 && U64(scaled) < U64(beginOffset_)) {
    elapsed_ = beginOffset_;
    scaled = beginOffset_;
  }
  if (U64(scaled) < U64(beginOffset_)) {
    return;
  }
  if (U64(previous) > U64(activePeriod_) && !forever_) {
    return;
  }
  const std::int64_t t = scaled - beginOffset_;
  if (iterationLength_ == kUnbounded) {
    Update({t, t, kUnbounded, kUnbounded, t});
    return;
  }
  if (!forever_ && forwardIterations_ >= limit_) {
    return;
  }
  if (delta >= 0) {
    TickForward(t);
  } else {
    TickBackward(t);
  }
}

void Timeline::TickForward(std::int64_t t) {
  const std::int64_t pairLength = PairLength();
  // Most ticks stay inside the current iteration, away from its start: no
  // boundary, no completion, the position a difference. The bounds keep
  // the product of the counter and the length from wrapping.
  const U64 length = U64(iterationLength_);
  if (forwardIterations_ < limit_ && U64(forwardIterations_) < (U64{1} << 31) &&
      length - 1 < (U64{1} << 32) - 1) {
    const U64 start = U64(forwardIterations_) * length;
    const U64 rest = U64(t) - start;
    if (U64(t) > start && rest < length) {
      const auto position = static_cast<std::int64_t>(rest);
      // Before the update, which must be the last thing a step touches
      // here.
      OpenFastWindow();
      if (reverse_ && IsOdd(forwardIterations_)) {
        Update({static_cast<std::int64_t>(rest + length), iterationLength_ - position, pairLength,
                iterationLength_, t});
      } else {
        Update({position, position, pairLength, iterationLength_, t});
      }
      return;
    }
  }
  TickForwardAcross(t);
}

void Timeline::TickForwardAcross(std::int64_t t) {
  const std::int64_t pairLength = PairLength();
  // A forever-repeating timeline of length 0 would pass a boundary on every
  // turn: it completes at most one such iteration per tick.
  bool zeroLengthDone = false;
  while (forever_ || forwardIterations_ < limit_) {
    const U64 end = U64(forwardIterations_ + 1) * U64(iterationLength_);
    if (U64(t) < end || (iterationLength_ == 0 && zeroLengthDone)) {
      break;
    }
    const auto boundary = static_cast<std::int64_t>(end);
    if (iterationLength_ == 0) {
      Update({0, 0, pairLength, 0, boundary});
      zeroLengthDone = forever_;
    } else if (reverse_ && IsOdd(forwardIterations_)) {
      Update({pairLength, 0, pairLength, iterationLength_, boundary});
    } else {
      Update({iterationLength_, iterationLength_, pairLength, iterationLength_, boundary});
    }
    ++forwardIterations_;
    if (forwardIterations_ < limit_) {
      OnIteration(reverse_ && IsOdd(forwardIterations_));
    }
  }
  if ((forever_ || forwardIterations_ < limit_) && iterationLength_ != 0) {
    // The loop leaves t below the end of the current iteration; when it is
    // also past its start (time only ran forward), the remainders are
    // differences and no division is needed.
    const U64 length = U64(iterationLength_);
    const U64 start = U64(forwardIterations_) * length;
    const bool inIteration = U64(forwardIterations_) < (U64{1} << 31) && length < (U64{1} << 32) &&
                             U64(t) >= start && U64(t) - start < length;
    const auto rest = static_cast<std::int64_t>(inIteration ? U64(t) - start : Remainder(U64(t), length));
    OpenFastWindow();
    if (rest != 0) {
      if (reverse_ && IsOdd(forwardIterations_)) {
        const auto pairTime = static_cast<std::int64_t>(inIteration ? U64(t) - (start - length)
                                                                    : Remainder(U64(t), U64(pairLength)));
        Update({pairTime, iterationLength_ - rest, pairLength, iterationLength_, t});
      } else {
        Update({rest, rest, pairLength, iterationLength_, t});
      }
    }
  }
  if (forwardIterations_ >= limit_) {
    Complete(this);
  }
}

void Timeline::TickBackward(std::int64_t t) {
  const std::int64_t pairLength = PairLength();
  bool zeroLengthDone = false;
  while (backwardIterations_ < limit_) {
    const U64 x = U64(limit_ - backwardIterations_ - 1) * U64(iterationLength_);
    if (U64(t) > x || (iterationLength_ == 0 && zeroLengthDone)) {
      break;
    }
    const auto boundary = static_cast<std::int64_t>(U64(backwardIterations_) * U64(iterationLength_));
    if (iterationLength_ == 0) {
      Update({0, 0, pairLength, 0, 0});
      zeroLengthDone = forever_;
    } else if (reverse_ && !IsOdd(backwardIterations_)) {
      Update({iterationLength_, iterationLength_, pairLength, iterationLength_, boundary});
    } else {
      Update({0, 0, pairLength, iterationLength_, boundary});
    }
    ++backwardIterations_;
    if (backwardIterations_ < limit_) {
      // The forward counter decides, as it does not move in this loop.
      OnIteration(reverse_ && !IsOdd(forwardIterations_));
    }
  }
  if (backwardIterations_ < limit_ && iterationLength_ != 0) {
    const auto rest = static_cast<std::int64_t>(Remainder(U64(t), U64(iterationLength_)));
    if (rest != 0) {
      if (reverse_ && !IsOdd(backwardIterations_)) {
        const auto pairTime = static_cast<std::int64_t>(Remainder(U64(t), U64(pairLength)));
        Update({pairTime, iterationLength_ - rest, pairLength, iterationLength_, t});
      } else {
        Update({rest, rest, pairLength, iterationLength_, t});
      }
    }
  }
  if (backwardIterations_ >= limit_) {
    Complete(this);
  }
}

bool Timeline::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kRepeatBehaviorId:
      repeatBehavior_.GetText(out);
      return true;
    case kAutoReverseId:
      autoReverse_.GetText(out);
      return true;
    case kDurationId:
      duration_.GetText(out);
      return true;
    case kBeginTimeId:
      beginTime_.GetText(out);
      return true;
    case kSpeedRatioId:
      speedRatio_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Timeline::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kRepeatBehaviorId:
      return repeatBehavior_.SetFromText(text, source);
    case kAutoReverseId:
      return autoReverse_.SetFromText(text, source);
    case kDurationId:
      return duration_.SetFromText(text, source);
    case kBeginTimeId:
      return beginTime_.SetFromText(text, source);
    case kSpeedRatioId:
      return speedRatio_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates

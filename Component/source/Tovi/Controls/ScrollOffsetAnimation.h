#pragma once

#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Threading/TimerCallback.h"
#include "Component/source/Tovi/Threading/ToolkitClock.h"

namespace Tovi::Controls {

class ScrollViewer;

// Moves a scroll viewer's "VerticalOffset" to where its vertical bar now
// stands. The viewer starts it whenever the bar's Value changes; a new
// start replaces a move in progress, beginning where the offset is now.
class ScrollOffsetAnimation {
 public:
  ScrollOffsetAnimation() = default;
  ScrollOffsetAnimation(const ScrollOffsetAnimation&) = delete;
  ScrollOffsetAnimation& operator=(const ScrollOffsetAnimation&) = delete;
  virtual ~ScrollOffsetAnimation() = default;

  virtual void Start(float target) = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

// The default move: linear on the thread's frame timers, from the offset
// at the start to the target, which it writes once, `kDuration` after the
// timer pass that took the start. Without a timer pass (no host clock) the
// offset does not move.
class LinearOffsetAnimation final : public ScrollOffsetAnimation {
 public:
  static constexpr Threading::ClockTime kDuration = 200;

  explicit LinearOffsetAnimation(ScrollViewer& viewer);
  ~LinearOffsetAnimation() override;

  void Start(float target) override;
  void Stop() override;
  bool IsRunning() const override { return running_; }

 private:
  void OnTimer(int userData);

  ScrollViewer& viewer_;
  Threading::TimerCallback<LinearOffsetAnimation> callback_{this, &LinearOffsetAnimation::OnTimer};
  Threading::Timer timer_{&callback_, 0, Threading::kNoTime, Threading::kNoTime};
  float from_ = 0.0f;
  float to_ = 0.0f;
  Threading::ClockTime start_ = Threading::kNoTime;
  bool running_ = false;
};

}  // namespace Tovi::Controls

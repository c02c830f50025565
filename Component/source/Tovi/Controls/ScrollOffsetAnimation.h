#pragma once

#include <cstdint>

#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"
#include "Component/source/Tovi/Templates/Storyboard.h"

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

// The default move: the scroll viewer's own storyboard, begun on each start
// from where the offset is: one DoubleAnimation of the viewer's
// "VerticalOffset" over `kDuration` ms, slowing down towards the target
// ("ToAccelType" SlowDown), whose "To" follows the bar. The viewer is the
// target of the storyboard and of the animation. It runs on the thread's
// frame timers; without a timer pass (no host clock) the offset does not
// move.
class StoryboardOffsetAnimation final : public ScrollOffsetAnimation {
 public:
  static constexpr std::int64_t kDuration = 200;

  explicit StoryboardOffsetAnimation(ScrollViewer& viewer);
  ~StoryboardOffsetAnimation() override;

  void Start(float target) override;
  void Stop() override;
  bool IsRunning() const override { return storyboard_->IsRunning(); }

  Templates::Storyboard& GetStoryboard() { return *storyboard_; }
  Templates::DoubleAnimation& GetAnimation() { return *animation_; }

 private:
  Templates::BeginStoryboard begin_;
  // Owned by the action and the storyboard.
  Templates::Storyboard* storyboard_;
  Templates::DoubleAnimation* animation_;
};

}  // namespace Tovi::Controls

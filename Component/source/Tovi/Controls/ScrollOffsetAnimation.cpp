#include "Component/source/Tovi/Controls/ScrollOffsetAnimation.h"

#include "Component/source/Tovi/Controls/ScrollViewer.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"

namespace Tovi::Controls {

StoryboardOffsetAnimation::StoryboardOffsetAnimation(ScrollViewer& viewer)
    : storyboard_(new Templates::Storyboard()), animation_(new Templates::DoubleAnimation()) {
  begin_.AddTimeline(storyboard_);
  storyboard_->AddChild(animation_);
  animation_->SetDuration(TimeSpan(kDuration));
  animation_->SetToAccelType(AccelType::SlowDown);
  Templates::StoryboardTargetTable::SetTarget(*storyboard_, &viewer);
  Templates::StoryboardTargetTable::SetTarget(*animation_, &viewer);
  Templates::StoryboardTargetTable::SetTargetProperty(*animation_, Yorb::Misc::Utf8String("VerticalOffset"));
}

StoryboardOffsetAnimation::~StoryboardOffsetAnimation() {
  begin_.Stop();
}

void StoryboardOffsetAnimation::Start(float target) {
  animation_->SetTo(target);
  RoutedEventArgs args;
  Templates::TriggerCollection triggers;
  begin_.Apply(args, triggers);
}

void StoryboardOffsetAnimation::Stop() {
  begin_.Stop();
}

}  // namespace Tovi::Controls

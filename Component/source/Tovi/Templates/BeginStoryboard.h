#pragma once

#include "Component/source/Tovi/Templates/TimelineCollection.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

// The action that starts a storyboard: it holds one storyboard (a second
// replaces the first) and applies each run operation to it.
class BeginStoryboard : public TriggerAction {
 public:
  BeginStoryboard();
  // The storyboard goes first (deleted unless held elsewhere).
  ~BeginStoryboard() override;

  // Takes the storyboard; the one held before is let go.
  void SetStoryboard(Timeline* storyboard) { timelines_.Add(storyboard); }
  Timeline* GetStoryboard() const { return timelines_.At(0); }
  TimelineCollection& GetTimelines() { return timelines_; }

  void Apply(RoutedEventArgs& args, TriggerCollection& triggers) override;
  void Stop() override;
  void Pause() override;
  void Resume() override;

 private:
  template <class Operation>
  void ForEachTimeline(Operation operation);

  TimelineCollection timelines_;
};

}  // namespace Tovi::Templates

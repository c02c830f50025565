#pragma once

#include "Component/source/Tovi/Templates/TimelineCollection.h"
#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

// The action that starts storyboards: it owns its timelines (any number,
// in the order added) and applies each run operation to all of them. Its
// name is what the pause, resume and stop actions look for.
class BeginStoryboard : public TriggerAction {
 public:
  BeginStoryboard();
  // The timelines go first (deleted unless held elsewhere).
  ~BeginStoryboard() override;

  // As a dependency object its children are its timelines.
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override { return static_cast<int>(timelines_.Size()); }

  // Takes the timeline (owned), after those held already.
  void AddTimeline(Timeline* timeline) { timelines_.Add(timeline); }
  // The first timeline, or null.
  Timeline* GetStoryboard() const { return timelines_.At(0); }
  TimelineCollection& GetTimelines() { return timelines_; }

  // Begins every timeline, in order: running ones start over.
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

#pragma once

#include <cstdint>

#include "Component/source/Tovi/Templates/Timeline.h"
#include "Component/source/Tovi/Templates/TimelineCollection.h"

namespace Tovi::Templates {

// A timeline that drives child timelines with its own clock: it lasts as
// long as its longest prepared child, ticks every child with its position,
// starts them over at each of its iterations (at their end when the
// iteration runs backward) and completes by its own clock only.
class TimelineGroup : public Timeline {
 public:
  TimelineGroup();
  ~TimelineGroup() override;

  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override { return static_cast<int>(children_.Size()); }

  // Takes the child (owned), after those held already.
  void AddChild(Timeline* child) { children_.Add(child); }
  TimelineCollection& GetChildren() { return children_; }

  // Children first, in order, then the group's own.
  void Stop() override;
  void Pause() override;
  void Resume() override;
  std::int64_t Prepare() override;
  void Update(const TimelineProgress& progress) override;
  void Complete(Timeline* who) override;
  void OnIteration(bool reversed) override;
  // Stage 1 of the timer pass's look ahead: the children's storage and the
  // first child's lines.
  void PrefetchForFiring(int stage) const override;

 private:
  template <class Operation>
  void ForEachChild(Operation operation);

  // The lines of the first child the last update reached (see
  // Timeline::GetHotLines), in the line of the target cache: addresses for
  // prefetches only, never read through, so they may be stale.
  Timeline::HotLines firstChildLines_{};
  // On a cache line of its own: a frame's walk of the children reads the
  // list and its walk mark together.
  alignas(64) TimelineCollection children_;
};

// All children of a group run side by side on the group's clock.
class ParallelTimeline : public TimelineGroup {
 public:
  ParallelTimeline();
  ~ParallelTimeline() override;
};

}  // namespace Tovi::Templates

#include "Component/source/Tovi/Templates/TimelineGroup.h"

#include <vector>

#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"

namespace Tovi::Templates {

TimelineGroup::TimelineGroup() : children_(this, this, false) {
  BuildTypePath<TimelineGroup>("TimelineGroup");
}

TimelineGroup::~TimelineGroup() = default;

DependencyObject* TimelineGroup::GetChild(int index) const {
  return index >= 0 ? children_.At(static_cast<std::size_t>(index)) : nullptr;
}

template <class Operation>
void TimelineGroup::ForEachChild(Operation operation) {
  TimelineCollection::Walk walk(children_);
  while (Timeline* child = walk.Next()) {
    operation(*child);
  }
}

void TimelineGroup::Stop() {
  ForEachChild([](Timeline& child) { child.Stop(); });
  Timeline::Stop();
}

void TimelineGroup::Pause() {
  ForEachChild([](Timeline& child) { child.Pause(); });
  Timeline::Pause();
}

void TimelineGroup::Resume() {
  ForEachChild([](Timeline& child) { child.Resume(); });
  Timeline::Resume();
}

std::int64_t TimelineGroup::Prepare() {
  // Unsigned comparison: an unbounded child (all bits set) makes the group
  // unbounded. Children without a target are not prepared and count 0.
  std::uint64_t longest = 0;
  ForEachChild([&longest](Timeline& child) {
    if (StoryboardTargetTable::GetTarget(child) == nullptr) {
      return;
    }
    child.SetActivePeriod(child.Prepare());
    const auto period = static_cast<std::uint64_t>(child.GetActivePeriod());
    if (period > longest) {
      longest = period;
    }
  });
  SetDuration(TimeSpan(static_cast<std::int64_t>(longest)), Local);
  return Timeline::Prepare();
}

void TimelineGroup::Update(const TimelineProgress& progress) {
  TimelineCollection::Walk walk(children_);
  Timeline* child = walk.Next();
  if (child != nullptr && firstChildLines_[0] != child) {
    child->GetHotLines(firstChildLines_);
  }
  while (child != nullptr) {
    child->Tick(progress);
    child = walk.Next();
  }
}

void TimelineGroup::PrefetchForFiring(int stage) const {
  Timeline::PrefetchForFiring(stage);
  if (stage != 1) {
    return;
  }
  // Stage 0 asked for the lines read here.
  const std::vector<Timeline*>& items = children_.GetItems();
  if (!items.empty()) {
    __builtin_prefetch(items.data());
  }
  for (const void* line : firstChildLines_) {
    __builtin_prefetch(line);
  }
}

void TimelineGroup::Complete(Timeline* who) {
  // A child's completion does not end the group: it ends by its own clock.
  if (who == this) {
    Timeline::Complete(who);
  }
}

void TimelineGroup::OnIteration(bool reversed) {
  ForEachChild([reversed](Timeline& child) { child.Restart(reversed); });
}

ParallelTimeline::ParallelTimeline() {
  BuildTypePath<ParallelTimeline>("ParallelTimeline");
}

ParallelTimeline::~ParallelTimeline() = default;

}  // namespace Tovi::Templates

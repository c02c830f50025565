#include "Component/source/Tovi/Templates/BeginStoryboard.h"

namespace Tovi::Templates {

BeginStoryboard::BeginStoryboard() : TriggerAction(true, 0), timelines_(nullptr, this, false) {
  BuildTypePath<BeginStoryboard>("BeginStoryboard");
}

BeginStoryboard::~BeginStoryboard() = default;

DependencyObject* BeginStoryboard::GetChild(int index) const {
  return index >= 0 ? timelines_.At(static_cast<std::size_t>(index)) : nullptr;
}

template <class Operation>
void BeginStoryboard::ForEachTimeline(Operation operation) {
  TimelineCollection::Walk walk(timelines_);
  while (Timeline* timeline = walk.Next()) {
    operation(*timeline);
  }
}

void BeginStoryboard::Apply(RoutedEventArgs& /*args*/, TriggerCollection& /*triggers*/) {
  ForEachTimeline([](Timeline& timeline) { timeline.Begin(); });
}

void BeginStoryboard::Stop() {
  ForEachTimeline([](Timeline& timeline) { timeline.Stop(); });
}

void BeginStoryboard::Pause() {
  ForEachTimeline([](Timeline& timeline) { timeline.Pause(); });
}

void BeginStoryboard::Resume() {
  ForEachTimeline([](Timeline& timeline) { timeline.Resume(); });
}

}  // namespace Tovi::Templates

#include "Component/source/Tovi/Templates/MultiTrigger.h"

#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Templates {

MultiTrigger::MultiTrigger(FrameworkTemplate* templ, FrameworkElement* owner)
    : EventTrigger(templ, owner), conditions_(this) {
  BuildTypePath<MultiTrigger>("MultiTrigger");
  SetRoutedEvent(RoutedEvents::Get(RoutedEventId::DependencyPropertyChanged));
}

MultiTrigger::~MultiTrigger() = default;

DependencyObject* MultiTrigger::GetChild(int index) const {
  const int actions = EventTrigger::GetChildrenCount();
  if (index < actions) {
    return EventTrigger::GetChild(index);
  }
  return conditions_.At(static_cast<std::size_t>(index - actions));
}

int MultiTrigger::GetChildrenCount() const {
  return EventTrigger::GetChildrenCount() + static_cast<int>(conditions_.Size());
}

bool MultiTrigger::Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers) {
  if (args.routedEvent == nullptr ||
      args.routedEvent->GetId() != static_cast<std::uint8_t>(RoutedEventId::DependencyPropertyChanged)) {
    return false;
  }
  for (const Condition* condition : conditions_.GetItems()) {
    if (!condition->Holds(element)) {
      return false;
    }
  }
  return EventTrigger::Evaluate(element, args, triggers);
}

}  // namespace Tovi::Templates

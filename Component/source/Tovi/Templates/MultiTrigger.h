#pragma once

#include "Component/source/Tovi/Templates/Condition.h"
#include "Component/source/Tovi/Templates/EventTrigger.h"

namespace Tovi::Templates {

// The trigger of every property change of the element while all of its
// conditions hold on the element's current values: it fires again on each
// further change (whichever property changed) as long as they hold. As an
// object its children are its actions, then its conditions.
class MultiTrigger final : public EventTrigger {
 public:
  MultiTrigger() : MultiTrigger(nullptr, nullptr) {}
  MultiTrigger(FrameworkTemplate* templ, FrameworkElement* owner);
  ~MultiTrigger() override;

  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override;

  bool Evaluate(DependencyObject& element, RoutedEventArgs& args, TriggerCollection& triggers) override;

  ConditionCollection& GetConditions() { return conditions_; }
  const ConditionCollection& GetConditions() const { return conditions_; }

 private:
  ConditionCollection conditions_;
};

}  // namespace Tovi::Templates

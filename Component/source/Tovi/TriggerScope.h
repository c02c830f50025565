#pragma once

namespace Tovi {

class FrameworkElement;
struct RoutedEventArgs;

// A style as the element sees its triggers. The element holds its style as
// a plain dependency object (the style class lives above the core); the
// style answers for its triggers through this face.
class ITriggerScope {
 public:
  // Offers the event that reached `element` to the triggers in order; true
  // when one fired.
  virtual bool EvaluateTriggers(FrameworkElement& element, RoutedEventArgs& args) = 0;
  virtual bool HasTriggers() const = 0;

 protected:
  ITriggerScope() = default;
  ITriggerScope(const ITriggerScope&) = default;
  ITriggerScope& operator=(const ITriggerScope&) = default;
  ~ITriggerScope() = default;
};

}  // namespace Tovi

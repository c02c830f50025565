#pragma once

namespace Tovi {

class FrameworkElement;
struct RoutedEventArgs;

// A style as the element sees it. The element holds its style as a plain
// dependency object (the style class lives above the core); the style
// answers for its markup and its triggers through this face.
class IElementStyle {
 public:
  // Applies the style's markup to `owner` once (later calls do nothing):
  // the element asks when it is initialised and when it joins a tree, since
  // the markup is looked up in the dictionaries of its ancestors.
  virtual void ApplyMarkup(FrameworkElement& owner) = 0;
  // Offers the event that reached `element` to the triggers in order; true
  // when one fired.
  virtual bool EvaluateTriggers(FrameworkElement& element, RoutedEventArgs& args) = 0;
  virtual bool HasTriggers() const = 0;

 protected:
  IElementStyle() = default;
  IElementStyle(const IElementStyle&) = default;
  IElementStyle& operator=(const IElementStyle&) = default;
  ~IElementStyle() = default;
};

}  // namespace Tovi

#pragma once

#include "Component/source/Tovi/DependencyProperty.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Turns a "{Binding ...}" property text into a binding attached to the
// target. The bindings install one in the thread context; until then such a
// text is not written and the write answers false.
class BindingExpressionFactory {
 public:
  virtual ~BindingExpressionFactory() = default;
  // True when the binding was created and attached.
  virtual bool CreateBinding(DependencyObject& target, const DependencyProperty& property,
                             const Yorb::Misc::Utf8String& expression) = 0;
  // False for a text that only starts like a binding ("{BindingX"): the
  // property's own setter takes it as a value.
  virtual bool IsBindingExpression(const Yorb::Misc::Utf8String& text) const {
    static_cast<void>(text);
    return true;
  }

  // The element hooks, called only for an element marked as having
  // bindings (`DependencyObject::MarkHasBindings`).
  // A property of the element changed (and the change propagates).
  virtual void NotifyBindings(DependencyObject& element, const DependencyPropertyChangedEventArgs& args) {
    static_cast<void>(element);
    static_cast<void>(args);
  }
  // The element was initialised: its bindings take their first values and
  // its pending ones are resolved (or dropped).
  virtual void InitializeBindings(DependencyObject& element) { static_cast<void>(element); }
  // The element is being destroyed: its bindings leave both of their
  // elements.
  virtual void ReleaseBindings(DependencyObject& element) { static_cast<void>(element); }
};

}  // namespace Tovi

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
};

}  // namespace Tovi

#pragma once

namespace Tovi {

// The toolkit's element base. It carries run-time type information, so a
// typed downcast (dynamic_cast) of an element to one of its classes answers
// null for an element of another class.
class FrameworkElement {
 public:
  FrameworkElement() = default;
  FrameworkElement(const FrameworkElement&) = delete;
  FrameworkElement& operator=(const FrameworkElement&) = delete;
  virtual ~FrameworkElement() = default;
};

}  // namespace Tovi

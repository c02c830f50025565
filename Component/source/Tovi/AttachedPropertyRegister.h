#pragma once

namespace Tovi {

// One attached property's register ("Canvas.Left"): it keeps the values the
// property has on the objects that carry it. The thread's context finds the
// registers by their full names (RegisterAttachedProperty).
class AttachedPropertyRegister {
 public:
  AttachedPropertyRegister() = default;
  AttachedPropertyRegister(const AttachedPropertyRegister&) = delete;
  AttachedPropertyRegister& operator=(const AttachedPropertyRegister&) = delete;
  virtual ~AttachedPropertyRegister() = default;

  // The full name: owner, '.', property.
  virtual const char* GetFullName() const = 0;
};

}  // namespace Tovi

#pragma once

#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/Object.h"

namespace Tovi {

// A property record as a toolkit object, so that a trigger or a setter can
// hold a property and pass it on by reference text.
class DependencyPropertyObject : public Object {
 public:
  explicit DependencyPropertyObject(const DependencyProperty& property) : property_(&property) {
    BuildTypePath<DependencyPropertyObject>("DependencyPropertyObject");
  }

  const DependencyProperty& GetProperty() const { return *property_; }

 private:
  const DependencyProperty* property_;
};

}  // namespace Tovi

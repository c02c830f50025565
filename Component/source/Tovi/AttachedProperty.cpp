#include "Component/source/Tovi/AttachedProperty.h"

namespace Tovi {

AttachedPropertyBase::AttachedPropertyBase(DependencyObject& target, const DependencyProperty& record)
    : target_(&target), record_(&record) {
  BuildTypePath<AttachedPropertyBase>("AttachedPropertyBase");
  MarkAttachedHolder();
}

void AttachedPropertyBase::ForwardChange(std::uintptr_t target,
                                         const DependencyPropertyChangedEventArgs& args) {
  reinterpret_cast<DependencyObject*>(target)->OnPropertyChanged(args);
}

}  // namespace Tovi

#pragma once

#include <vector>

#include "Component/source/Tovi/PropertyValueCore.h"

namespace Tovi {

// A read-only view, with the state byte and write rule, over a list of
// pointers that the owner keeps as a member (a window's owned windows). The
// owner changes the list itself; a write through the value is accepted only
// at the inherited level or above, as for every read-only value.
template <class T>
class PropertyReadOnly final : public PropertyValueCore {
 public:
  PropertyReadOnly(DependencyObject& owner, const DependencyProperty& property, std::vector<T*>& storage)
      : PropertyValueCore(owner, property, "ElementList", true), storage_(storage) {}

  const std::vector<T*>& Get() const { return storage_; }

  // Replaces the list with a copy of `list`; a local write is refused, an
  // equal list is neither stored nor notified.
  bool CopyFrom(const std::vector<T*>& list, ValueSource source, bool notify = true) {
    DropPending();
    if (!Admit(source)) {
      return false;
    }
    if (list == storage_) {
      return true;
    }
    storage_ = list;
    Changed(notify);
    return true;
  }

 private:
  std::vector<T*>& storage_;
};

}  // namespace Tovi

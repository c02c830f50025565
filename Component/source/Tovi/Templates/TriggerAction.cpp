#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

TriggerAction::TriggerAction(bool owned, std::uintptr_t context)
    : SharedItem(owned ? SharedItem::kFlagOwned : 0), context_(context) {
  BuildTypePath<TriggerAction>("TriggerAction");
}

TriggerAction::~TriggerAction() = default;

TriggerActionCollection::~TriggerActionCollection() {
  // The base lets the actions go; those that outlive the list (held
  // elsewhere) must not keep pointing at its owner.
  LeaveAllParents();
}

void TriggerActionCollection::Clear() {
  LeaveAllParents();
  SharedItemContainer<TriggerAction>::Clear();
}

void TriggerActionCollection::LeaveParent(TriggerAction& action) const {
  if (action.GetParent() == owner_) {
    action.SetParent(nullptr);
  }
}

void TriggerActionCollection::LeaveAllParents() const {
  for (TriggerAction* action : GetItems()) {
    LeaveParent(*action);
  }
}

}  // namespace Tovi::Templates

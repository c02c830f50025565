#include "Component/source/Tovi/SharedItem.h"

#include <algorithm>

namespace Tovi {

SharedItem::~SharedItem() {
  // Copy first: each container erases its entries of this item.
  const std::vector<SharedItemContainerBase*> holders = containers_;
  containers_.clear();
  for (SharedItemContainerBase* container : holders) {
    container->ForgetItem(*this);
  }
}

void SharedItem::JoinContainer(SharedItemContainerBase& container) {
  containers_.push_back(&container);
  ++holderCount_;
}

void SharedItem::LeaveContainer(SharedItemContainerBase& container) {
  // The list always follows the holders: a destroyed item tells every
  // container on it, so a stale entry would point at a freed container.
  const auto found = std::find(containers_.begin(), containers_.end(), &container);
  if (found != containers_.end()) {
    containers_.erase(found);
  }
  if (holderCount_ > 0) {
    --holderCount_;
  }
  if (holderCount_ == 0 && (flags_ & kFlagOwned) != 0) {
    delete this;
  }
}

}  // namespace Tovi

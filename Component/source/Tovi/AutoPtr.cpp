#include "Component/source/Tovi/AutoPtr.h"

namespace Tovi {

void AutoPtrBase::Enlist() {
  if (!listed_) {
    registry_.Add(this);
  }
}

void ReleaseAllAutoPtrs() {
  AutoPtrRegistry::GetProcessRegistry().ReleaseAll();
}

void AutoPtrRegistry::Add(AutoPtrBase* pointer) {
  const std::lock_guard lock(mutex_);
  if (pointer->listed_) {
    return;
  }
  pointer->previous_ = last_;
  pointer->next_ = nullptr;
  if (last_ != nullptr) {
    last_->next_ = pointer;
  } else {
    first_ = pointer;
  }
  last_ = pointer;
  pointer->listed_ = true;
  ++count_;
}

void AutoPtrRegistry::Remove(AutoPtrBase* pointer) {
  const std::lock_guard lock(mutex_);
  if (!pointer->listed_) {
    return;
  }
  if (pointer->previous_ != nullptr) {
    pointer->previous_->next_ = pointer->next_;
  } else {
    first_ = pointer->next_;
  }
  if (pointer->next_ != nullptr) {
    pointer->next_->previous_ = pointer->previous_;
  } else {
    last_ = pointer->previous_;
  }
  pointer->previous_ = nullptr;
  pointer->next_ = nullptr;
  pointer->listed_ = false;
  --count_;
}

void AutoPtrRegistry::ReleaseAll() {
  const std::lock_guard lock(mutex_);
  for (;;) {
    AutoPtrBase* owner = first_;
    while (owner != nullptr && owner->Get() == nullptr) {
      owner = owner->next_;
    }
    if (owner == nullptr) {
      return;
    }
    owner->Reset();
  }
}

std::size_t AutoPtrRegistry::GetCount() const {
  const std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace Tovi

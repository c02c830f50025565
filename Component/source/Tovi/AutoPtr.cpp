#include "Component/source/Tovi/AutoPtr.h"

namespace Tovi {

void AutoPtrBase::Enlist() {
  if (!listed_) {
    registry_.Add(this);
  }
}

void AutoPtrBase::TakeListing(AutoPtrBase& other) {
  if (listed_) {
    return;
  }
  if (&other.registry_ == &registry_) {
    registry_.Replace(&other, this);
  } else {
    registry_.Add(this);
  }
}

void ReleaseAllAutoPtrs() {
  AutoPtrRegistry::GetProcessRegistry().ReleaseAll();
}

void AutoPtrRegistry::Add(AutoPtrBase* pointer) {
  const std::lock_guard lock(mutex_);
  AddLocked(pointer);
}

void AutoPtrRegistry::AddLocked(AutoPtrBase* pointer) {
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

void AutoPtrRegistry::Replace(AutoPtrBase* listed, AutoPtrBase* pointer) {
  const std::lock_guard lock(mutex_);
  if (pointer->listed_) {
    return;
  }
  if (!listed->listed_) {
    AddLocked(pointer);
    return;
  }
  pointer->previous_ = listed->previous_;
  pointer->next_ = listed->next_;
  if (pointer->previous_ != nullptr) {
    pointer->previous_->next_ = pointer;
  } else {
    first_ = pointer;
  }
  if (pointer->next_ != nullptr) {
    pointer->next_->previous_ = pointer;
  } else {
    last_ = pointer;
  }
  pointer->listed_ = true;
  listed->previous_ = nullptr;
  listed->next_ = nullptr;
  listed->listed_ = false;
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

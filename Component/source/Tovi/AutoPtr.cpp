#include "Component/source/Tovi/AutoPtr.h"

#include <algorithm>

namespace Tovi {

AutoPtrBase::AutoPtrBase(AutoPtrRegistry& registry) : registry_(registry) {
  registry_.Add(this);
}

AutoPtrBase::~AutoPtrBase() {
  registry_.Remove(this);
}

AutoPtrRegistry& AutoPtrRegistry::GetProcessRegistry() {
  static AutoPtrRegistry registry;
  return registry;
}

void ReleaseAllAutoPtrs() {
  AutoPtrRegistry::GetProcessRegistry().ReleaseAll();
}

void AutoPtrRegistry::Add(AutoPtrBase* pointer) {
  const std::lock_guard lock(mutex_);
  pointers_.push_back(pointer);
}

void AutoPtrRegistry::Remove(AutoPtrBase* pointer) {
  const std::lock_guard lock(mutex_);
  const auto it = std::find(pointers_.begin(), pointers_.end(), pointer);
  if (it != pointers_.end()) {
    pointers_.erase(it);
  }
}

void AutoPtrRegistry::ReleaseAll() {
  const std::lock_guard lock(mutex_);
  for (;;) {
    AutoPtrBase* owner = nullptr;
    for (AutoPtrBase* pointer : pointers_) {
      if (pointer->Get() != nullptr) {
        owner = pointer;
        break;
      }
    }
    if (owner == nullptr) {
      return;
    }
    owner->Reset();
  }
}

std::size_t AutoPtrRegistry::GetCount() const {
  const std::lock_guard lock(mutex_);
  return pointers_.size();
}

}  // namespace Tovi

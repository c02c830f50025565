#include "Component/source/Tovi/PropertyRegistry.h"

namespace Tovi {

PropertyRegistry& PropertyRegistry::Get() {
  static PropertyRegistry registry;
  return registry;
}

bool PropertyRegistry::Register(std::span<const DependencyProperty* const> records) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!open_.load(std::memory_order_relaxed)) {
    return false;
  }
  for (const DependencyProperty* record : records) {
    if ((record->flags & MetaInheritable) != 0) {
      names_.emplace_back(record->name);
    }
  }
  return true;
}

void PropertyRegistry::Close() {
  const std::lock_guard<std::mutex> lock(mutex_);
  names_.shrink_to_fit();
  open_.store(false, std::memory_order_release);
}

std::vector<std::string> PropertyRegistry::GetInheritableNames() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return names_;
}

const std::vector<std::string>& PropertyRegistry::GetClosedInheritableNames() const {
  static const std::vector<std::string> kNone;
  // Once closed the list never changes again, so it is read without the lock.
  return IsOpen() ? kNone : names_;
}

}  // namespace Tovi

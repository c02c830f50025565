#include "Component/source/Tovi/ClassTables.h"

namespace Tovi {

namespace {

std::size_t IndexOf(ClassTable slot) {
  return static_cast<std::size_t>(slot);
}

}  // namespace

ClassTableDirectory& ClassTableDirectory::Get() {
  static ClassTableDirectory directory;
  return directory;
}

bool ClassTableDirectory::Enter(ClassTable slot, const DependencyPropertyInfoBase& table) {
  const DependencyPropertyInfoBase* expected = nullptr;
  return slots_[IndexOf(slot)].compare_exchange_strong(expected, &table, std::memory_order_acq_rel);
}

void ClassTableDirectory::Remove(ClassTable slot, const DependencyPropertyInfoBase& table) {
  const DependencyPropertyInfoBase* expected = &table;
  slots_[IndexOf(slot)].compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

const DependencyPropertyInfoBase* ClassTableDirectory::Find(ClassTable slot) const {
  return slots_[IndexOf(slot)].load(std::memory_order_acquire);
}

bool ClassTableDirectory::IsEmpty() const {
  for (const auto& slot : slots_) {
    if (slot.load(std::memory_order_acquire) != nullptr) {
      return false;
    }
  }
  return true;
}

}  // namespace Tovi

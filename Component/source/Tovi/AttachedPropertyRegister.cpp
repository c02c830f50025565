#include "Component/source/Tovi/AttachedPropertyRegister.h"

#include <cstring>

namespace Tovi {

AttachedPropertyRegisterBase::AttachedPropertyRegisterBase(AttachedPropertyRecords records)
    : records_(records), fullName_(records[0]->name) {
  if (const char* dot = std::strchr(records[0]->name, '.')) {
    shortName_.Assign(dot + 1);
  }
}

AttachedPropertyRegisterBase::~AttachedPropertyRegisterBase() {
  ReleaseAllHolders();
}

AttachedPropertyBase& AttachedPropertyRegisterBase::GetHolder(const DependencyObject& element) {
  const auto it = holders_.find(&element);
  if (it != holders_.end()) {
    return *it->second;
  }
  DependencyObject& owner = const_cast<DependencyObject&>(element);
  owner.MarkHasAttachedValues();
  std::unique_ptr<AttachedPropertyBase> holder = CreateHolder(owner, records_);
  AttachedPropertyBase& created = *holder;
  holders_.emplace(&element, std::move(holder));
  return created;
}

AttachedPropertyBase* AttachedPropertyRegisterBase::FindHolder(const DependencyObject& element) const {
  const auto it = holders_.find(&element);
  return it == holders_.end() ? nullptr : it->second.get();
}

bool AttachedPropertyRegisterBase::ReleaseHolder(const DependencyObject& element) {
  // The entry leaves the map before the holder is destroyed: the holder's
  // own teardown asks every register about itself.
  auto node = holders_.extract(&element);
  if (node.empty()) {
    return false;
  }
  node.mapped().reset();
  return true;
}

void AttachedPropertyRegisterBase::ReleaseAllHolders() {
  while (!holders_.empty()) {
    auto node = holders_.extract(holders_.begin());
    node.mapped().reset();
  }
}

void AttachedPropertyRegisterBase::TakeHoldersFrom(AttachedPropertyRegisterBase& other) {
  if (&other == this) {
    return;
  }
  while (!other.holders_.empty()) {
    auto node = other.holders_.extract(other.holders_.begin());
    auto result = holders_.insert(std::move(node));
    if (!result.inserted) {
      result.node.mapped().reset();
    }
  }
}

}  // namespace Tovi

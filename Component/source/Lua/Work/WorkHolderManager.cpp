#include "Component/source/Lua/Work/WorkHolderManager.h"

#include <utility>

namespace Component::Lua::GameEngine {

WorkHolderManager::~WorkHolderManager() {
  // Destroying one holder may release an operator whose bindings call back
  // into this manager, so each holder leaves its table before it is destroyed.
  while (!byIndex_.empty()) {
    std::unique_ptr<WorkHolder> holder = std::move(byIndex_.begin()->second);
    byIndex_.erase(byIndex_.begin());
    holder->Destroy(engine_);
  }
  while (!byOperator_.empty()) {
    OperatorEntry entry = std::move(byOperator_.begin()->second);
    byOperator_.erase(byOperator_.begin());
    entry.holder->Destroy(engine_);
    if (entry.binding != nullptr) entry.binding->manager = nullptr;
  }
}

WorkHolder* WorkHolderManager::FindByOperator(Work::Memory::Operator* op) const {
  auto it = byOperator_.find(op);
  return it == byOperator_.end() ? nullptr : it->second.holder.get();
}

WorkHolder* WorkHolderManager::CreateForOperator(WorkOperatorInterface* op,
                                                 std::unique_ptr<SharedWorkInterface> binder) {
  auto* workOperator = dynamic_cast<Work::Memory::Operator*>(op);
  if (workOperator == nullptr) return nullptr;
  auto holder = std::make_unique<WorkHolder>(workOperator, std::move(binder));
  WorkHolder* raw = holder.get();
  auto binding = std::make_unique<Work::Memory::WorkBinding>(Work::Memory::WorkBinding{nullptr, this, 1});
  Work::Memory::WorkBinding* bindingRaw = binding.get();
  workOperator->AddBinding(std::move(binding));
  OperatorEntry& entry = byOperator_[workOperator];
  if (entry.holder) entry.holder->Destroy(engine_);
  entry.holder = std::move(holder);
  entry.binding = bindingRaw;
  return raw;
}

WorkHolder* WorkHolderManager::GetOrCreateByIndex(IndividualIndex index) {
  std::unique_ptr<WorkHolder>& slot = byIndex_[index];
  if (!slot) {
    slot = std::make_unique<WorkHolder>(Work::Memory::CreateWorkOperator());
    slot->SetOwnerIndex(index);
  }
  return slot.get();
}

WorkHolder* WorkHolderManager::FindByIndex(IndividualIndex index) const {
  auto it = byIndex_.find(index);
  return it == byIndex_.end() ? nullptr : it->second.get();
}

void WorkHolderManager::RegisterBound(IndividualIndex index, std::unique_ptr<WorkHolder> holder) {
  DropByIndex(index);
  holder->SetOwnerIndex(index);
  Work::Memory::Operator* op = holder->GetOperator();
  if (op != nullptr && !op->HasSync()) {
    op->AddBinding(
        std::make_unique<Work::Memory::WorkBinding>(Work::Memory::WorkBinding{holder.get(), this, 0}));
  }
  byIndex_[index] = std::move(holder);
}

void WorkHolderManager::DropByIndex(IndividualIndex index) {
  auto it = byIndex_.find(index);
  if (it == byIndex_.end()) return;
  std::unique_ptr<WorkHolder> holder = std::move(it->second);
  byIndex_.erase(it);
  holder->Destroy(engine_);
}

void WorkHolderManager::DropByOperator(Work::Memory::Operator* op) {
  auto it = byOperator_.find(op);
  if (it == byOperator_.end()) return;
  OperatorEntry entry = std::move(it->second);
  byOperator_.erase(it);
  entry.holder->Destroy(engine_);
  if (entry.binding != nullptr) entry.binding->manager = nullptr;
}

void WorkHolderManager::Unbind(WorkHolder* holder) {
  if (holder != nullptr) holder->Unbind(engine_);
}

}  // namespace Component::Lua::GameEngine

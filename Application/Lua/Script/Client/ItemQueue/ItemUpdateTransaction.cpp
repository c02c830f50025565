#include "Application/Lua/Script/Client/ItemQueue/ItemUpdateTransaction.h"

namespace Application::Lua::Script::Client::ItemQueue {

void ItemUpdateTransaction::Add(std::unique_ptr<ItemCommandBase> command) {
  commands_.push_back(std::move(command));
}

void ItemUpdateTransaction::AddPackageUpdateStart(std::unique_ptr<ItemPackageUpdateStartCommand> command) {
  if (command->GetPackage() == ItemPackageUpdateStartCommand::kTradingPackage) packageRedirect_ = true;
  commands_.push_back(std::move(command));
}

template <class Command, class Record>
void ItemUpdateTransaction::AddBatch(const std::vector<Record>& batch) {
  if (!commands_.empty()) {
    if (auto* last = dynamic_cast<Command*>(commands_.back().get()); last != nullptr && last->AcceptsMore()) {
      last->Merge(batch);
      return;
    }
  }
  commands_.push_back(std::make_unique<Command>(batch));
}

void ItemUpdateTransaction::AddItemUpdate(const std::vector<ItemRecord>& batch) {
  AddBatch<ItemUpdateCommand>(batch);
}
void ItemUpdateTransaction::AddItemLinkUpdate(const std::vector<LinkRecord>& batch) {
  AddBatch<ItemLinkUpdateCommand>(batch);
}
void ItemUpdateTransaction::AddItemClear(const std::vector<ClearRecord>& batch) {
  AddBatch<ItemClearCommand>(batch);
}

void ItemUpdateTransaction::End() {
  commands_.push_back(std::make_unique<UpdateEndCommand>());
  ended_ = true;
}

bool ItemUpdateTransaction::RedirectTradingPackage() {
  for (const auto& command : commands_) {
    if (command->GetKind() != ItemCommandKind::kPackageUpdateStart) continue;
    auto& start = static_cast<ItemPackageUpdateStartCommand&>(*command);
    if (start.GetPackage() == ItemPackageUpdateStartCommand::kTradingPackage) {
      start.SetPackage(ItemPackageUpdateStartCommand::kPartnerPackage);
      return true;
    }
  }
  return false;
}

bool ItemUpdateTransaction::CanApply(const ItemTarget& target) const {
  return !applied_ && ended_ && target.IsItemTargetActive() && target.IsItemManagerIdle();
}

void ItemUpdateTransaction::Apply(ItemTarget& target) {
  applied_ = true;
  target.TakeItemCommands(std::move(commands_));
  commands_.clear();
}

}  // namespace Application::Lua::Script::Client::ItemQueue

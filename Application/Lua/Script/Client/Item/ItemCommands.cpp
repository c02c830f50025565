#include "Application/Lua/Script/Client/Item/ItemCommands.h"

#include "Application/Lua/Script/Client/Item/ItemManager.h"

namespace Application::Lua::Script::Client::Item {

void UpdateStartCommand::Execute(ItemManager& manager) {
  manager.BeginUpdate(mode_);
}

void ItemPackageUpdateStartCommand::Execute(ItemManager& manager) {
  manager.BeginPackageUpdate(record_);
}

void ItemUpdateCommand::AppendItemRecords(const std::vector<ItemRecord>& records) {
  records_.insert(records_.end(), records.begin(), records.end());
}

void ItemUpdateCommand::Execute(ItemManager& manager) {
  manager.ApplyItemUpdates(records_);
}

void ItemLinkUpdateCommand::AppendLinkRecords(const std::vector<ItemLinkRecord>& records) {
  records_.insert(records_.end(), records.begin(), records.end());
}

void ItemLinkUpdateCommand::Execute(ItemManager& manager) {
  manager.ApplyLinkUpdates(records_);
}

void ItemClearCommand::AppendClearSlots(const std::vector<std::uint16_t>& slots) {
  slots_.insert(slots_.end(), slots.begin(), slots.end());
}

void ItemClearCommand::Execute(ItemManager& manager) {
  manager.ApplyClears(slots_);
}

void UpdateWorkCommand::Execute(ItemManager& manager) {
  SharedItemWorkRegistry* store = manager.GetContext().normalStore;
  if (store != nullptr) store->UpdateWork(static_cast<std::int64_t>(record_.uniqueId), record_.data);
}

void UpdateEndCommand::Execute(ItemManager& manager) {
  manager.EndUpdate();
}

void ItemCommandBatch::Append(std::unique_ptr<ItemCommandBase> command) {
  if (command) commands_.push_back(std::move(command));
}

std::size_t ItemCommandBatch::Run(ItemManager& manager) {
  std::size_t run = 0;
  while (!commands_.empty() && (limit_ == 0 || run < limit_)) {
    std::unique_ptr<ItemCommandBase> command = std::move(commands_.front());
    commands_.pop_front();
    command->Execute(manager);
    ++run;
  }
  return run;
}

bool ItemCommandBatch::RenameOfferToPartner() {
  bool renamed = false;
  for (const auto& command : commands_) {
    PackageRecord* record = command->GetPackageRecord();
    if (record != nullptr && record->packageId == kTradePackage) {
      record->packageId = static_cast<std::uint8_t>(kPartnerPackage);
      renamed = true;
    }
  }
  return renamed;
}

}  // namespace Application::Lua::Script::Client::Item

#pragma once

// The commands of one item batch, run by the character's item manager at
// most 16 per update, each forwarding its records to one manager operation.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Item/ItemRecords.h"

namespace Application::Lua::Script::Client::Item {

class ItemManager;

class ItemCommandBase {
 public:
  ItemCommandBase() = default;
  virtual ~ItemCommandBase() = default;
  ItemCommandBase(const ItemCommandBase&) = delete;
  ItemCommandBase& operator=(const ItemCommandBase&) = delete;

  virtual bool IsItemUpdate() const { return false; }
  virtual bool IsLinkUpdate() const { return false; }
  virtual bool IsClear() const { return false; }
  virtual void AppendItemRecords(const std::vector<ItemRecord>&) {}
  virtual void AppendLinkRecords(const std::vector<ItemLinkRecord>&) {}
  virtual void AppendClearSlots(const std::vector<std::uint16_t>&) {}
  virtual bool IsPackageUpdateStart() const { return false; }
  virtual PackageRecord* GetPackageRecord() { return nullptr; }
  virtual void Execute(ItemManager& manager) = 0;
};

class UpdateStartCommand final : public ItemCommandBase {
 public:
  explicit UpdateStartCommand(std::uint8_t mode) : mode_(mode) {}
  void Execute(ItemManager& manager) override;

 private:
  std::uint8_t mode_;
};

class ItemPackageUpdateStartCommand final : public ItemCommandBase {
 public:
  explicit ItemPackageUpdateStartCommand(const PackageRecord& record) : record_(record) {}
  bool IsPackageUpdateStart() const override { return true; }
  PackageRecord* GetPackageRecord() override { return &record_; }
  void Execute(ItemManager& manager) override;

 private:
  PackageRecord record_;
};

class ItemUpdateCommand final : public ItemCommandBase {
 public:
  explicit ItemUpdateCommand(std::vector<ItemRecord> records) : records_(std::move(records)) {}
  bool IsItemUpdate() const override { return true; }
  void AppendItemRecords(const std::vector<ItemRecord>& records) override;
  void Execute(ItemManager& manager) override;
  const std::vector<ItemRecord>& GetRecords() const { return records_; }

 private:
  std::vector<ItemRecord> records_;
};

class ItemLinkUpdateCommand final : public ItemCommandBase {
 public:
  explicit ItemLinkUpdateCommand(std::vector<ItemLinkRecord> records) : records_(std::move(records)) {}
  bool IsLinkUpdate() const override { return true; }
  void AppendLinkRecords(const std::vector<ItemLinkRecord>& records) override;
  void Execute(ItemManager& manager) override;
  const std::vector<ItemLinkRecord>& GetRecords() const { return records_; }

 private:
  std::vector<ItemLinkRecord> records_;
};

class ItemClearCommand final : public ItemCommandBase {
 public:
  explicit ItemClearCommand(std::vector<std::uint16_t> slots) : slots_(std::move(slots)) {}
  bool IsClear() const override { return true; }
  void AppendClearSlots(const std::vector<std::uint16_t>& slots) override;
  void Execute(ItemManager& manager) override;
  const std::vector<std::uint16_t>& GetSlots() const { return slots_; }

 private:
  std::vector<std::uint16_t> slots_;
};

// Loads the work data into the normal item's shared work, then tells its
// first copy; an id without an entry does nothing.
class UpdateWorkCommand final : public ItemCommandBase {
 public:
  explicit UpdateWorkCommand(ItemWorkRecord record) : record_(std::move(record)) {}
  void Execute(ItemManager& manager) override;

 private:
  ItemWorkRecord record_;
};

class UpdateEndCommand final : public ItemCommandBase {
 public:
  void Execute(ItemManager& manager) override;
};

// One batch's commands in order; a run executes at most the limit (0: all).
class ItemCommandBatch {
 public:
  static constexpr std::size_t kCommandsPerUpdate = 16;

  explicit ItemCommandBatch(std::size_t limit = kCommandsPerUpdate) : limit_(limit) {}
  void Append(std::unique_ptr<ItemCommandBase> command);
  // The number of commands run.
  std::size_t Run(ItemManager& manager);
  bool IsEmpty() const { return commands_.empty(); }
  std::size_t GetCount() const { return commands_.size(); }
  ItemCommandBase* GetLast() const { return commands_.empty() ? nullptr : commands_.back().get(); }
  ItemCommandBase* GetAt(std::size_t index) const { return commands_.at(index).get(); }
  // A batch of another actor that offers package 253 is the local player's
  // package 252: every such package record is renamed; true when one was.
  bool RenameOfferToPartner();

 private:
  std::size_t limit_;
  std::deque<std::unique_ptr<ItemCommandBase>> commands_;
};

}  // namespace Application::Lua::Script::Client::Item

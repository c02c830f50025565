#pragma once

// The item commands one update transaction carries. Their execution belongs
// to the character's item manager; here they are only the records the
// server sent, in arrival order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Application::Lua::Script::Client::ItemQueue {

inline constexpr std::size_t kItemRecordSize = 48;
inline constexpr std::size_t kLinkRecordSize = 6;
inline constexpr std::size_t kClearRecordSize = 2;

// One item as the server describes it (kept as sent; the item manager reads
// its fields).
struct ItemRecord {
  std::array<std::uint8_t, kItemRecordSize> bytes{};
  bool operator==(const ItemRecord&) const = default;
};
// One slot that refers to another package's slot.
struct LinkRecord {
  std::array<std::uint8_t, kLinkRecordSize> bytes{};
  bool operator==(const LinkRecord&) const = default;
};
// One slot to empty.
struct ClearRecord {
  std::uint16_t slot = 0;
  bool operator==(const ClearRecord&) const = default;
};

enum class ItemCommandKind : std::uint8_t {
  kUpdateStart,
  kUpdateEnd,
  kPackageUpdateStart,
  kUpdateWork,
  kItemUpdate,
  kLinkUpdate,
  kClear,
};

class ItemCommandBase {
 public:
  explicit ItemCommandBase(ItemCommandKind kind) : kind_(kind) {}
  virtual ~ItemCommandBase() = default;
  ItemCommandBase(const ItemCommandBase&) = delete;
  ItemCommandBase& operator=(const ItemCommandBase&) = delete;

  ItemCommandKind GetKind() const { return kind_; }

 private:
  ItemCommandKind kind_;
};

using ItemCommandList = std::vector<std::unique_ptr<ItemCommandBase>>;

// A command made from an opaque record (start, work data).
class RecordCommand : public ItemCommandBase {
 public:
  RecordCommand(ItemCommandKind kind, std::vector<std::uint8_t> record)
      : ItemCommandBase(kind), record_(std::move(record)) {}
  const std::vector<std::uint8_t>& GetRecord() const { return record_; }

 private:
  std::vector<std::uint8_t> record_;
};

class UpdateStartCommand : public RecordCommand {
 public:
  explicit UpdateStartCommand(std::vector<std::uint8_t> record)
      : RecordCommand(ItemCommandKind::kUpdateStart, std::move(record)) {}
};

class UpdateEndCommand : public ItemCommandBase {
 public:
  UpdateEndCommand() : ItemCommandBase(ItemCommandKind::kUpdateEnd) {}
};

class UpdateWorkCommand : public RecordCommand {
 public:
  explicit UpdateWorkCommand(std::vector<std::uint8_t> workData)
      : RecordCommand(ItemCommandKind::kUpdateWork, std::move(workData)) {}
};

// The start of one package's update; package 253 is the actor's own trading
// package, which the player keeps as the partner package 252.
class ItemPackageUpdateStartCommand : public ItemCommandBase {
 public:
  static constexpr std::uint8_t kTradingPackage = 253;
  static constexpr std::uint8_t kPartnerPackage = 252;

  ItemPackageUpdateStartCommand(std::uint8_t package, std::vector<std::uint8_t> record)
      : ItemCommandBase(ItemCommandKind::kPackageUpdateStart),
        package_(package),
        record_(std::move(record)) {}
  std::uint8_t GetPackage() const { return package_; }
  void SetPackage(std::uint8_t package) { package_ = package; }
  const std::vector<std::uint8_t>& GetRecord() const { return record_; }

 private:
  std::uint8_t package_;
  std::vector<std::uint8_t> record_;
};

// An item, link or clear update: one batch, to which later batches of the
// same kind are merged while it has room. The room is the largest packet's
// batch; what the item manager does with the records is its own business.
template <class Record, ItemCommandKind Kind>
class BatchCommand : public ItemCommandBase {
 public:
  static constexpr std::size_t kMergeLimit = 64;

  explicit BatchCommand(std::vector<Record> records) : ItemCommandBase(Kind), records_(std::move(records)) {}
  bool AcceptsMore() const { return records_.size() < kMergeLimit; }
  void Merge(const std::vector<Record>& more) { records_.insert(records_.end(), more.begin(), more.end()); }
  const std::vector<Record>& GetRecords() const { return records_; }

 private:
  std::vector<Record> records_;
};

using ItemUpdateCommand = BatchCommand<ItemRecord, ItemCommandKind::kItemUpdate>;
using ItemLinkUpdateCommand = BatchCommand<LinkRecord, ItemCommandKind::kLinkUpdate>;
using ItemClearCommand = BatchCommand<ClearRecord, ItemCommandKind::kClear>;

}  // namespace Application::Lua::Script::Client::ItemQueue

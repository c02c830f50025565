#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"

#include <optional>
#include <vector>

namespace Application::Lua::Script::Client::Item {
namespace {

constexpr std::uint16_t kFormsPerRecordKind = 5;
constexpr std::size_t kFixedCounts[] = {16, 32, 64};

// How many records a message form holds and where: single, counted (count
// byte after eight records), or a fixed count. None when the payload is too
// short or the count byte is out of range.
template <class Record, class Reader>
std::optional<std::vector<Record>> ReadRecords(std::uint16_t form, Bytes payload, std::size_t fields,
                                               std::size_t stride, Reader read) {
  std::size_t count = 0;
  std::size_t step = stride;
  if (form == 0) {
    count = 1;
    step = fields;
  } else if (form == 1) {
    const std::size_t countAt = stride * kMaxCountedRecords;
    if (payload.size() <= countAt) return std::nullopt;
    const auto signedCount = static_cast<std::int8_t>(payload[countAt]);
    if (signedCount < 0 || signedCount > kMaxCountedRecords) return std::nullopt;
    count = static_cast<std::size_t>(signedCount);
  } else {
    count = kFixedCounts[form - 2];
  }
  if (form != 0 && payload.size() < count * stride) return std::nullopt;
  if (form == 0 && payload.size() < fields) return std::nullopt;
  std::vector<Record> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<Record> record = read(payload.subspan(i * step));
    if (!record) return std::nullopt;
    records.push_back(std::move(*record));
  }
  return records;
}

std::optional<std::uint16_t> ReadClearSlot(Bytes payload) {
  if (payload.size() < kClearRecordSize) return std::nullopt;
  return ReadU16(payload.data());
}

}  // namespace

bool ItemBatchAssembler::IsItemMessage(std::uint16_t kind) {
  return kind == kPackageStartMessage || kind == kUpdateStartMessage || kind == kUpdateEndMessage ||
         kind == kItemWorkMessage || (kind >= kItemMessage && kind < kClearMessage + kFormsPerRecordKind);
}

ItemCommandBatch& ItemBatchAssembler::Open() {
  if (!open_) open_ = std::make_unique<ItemCommandBatch>();
  return *open_;
}

void ItemBatchAssembler::Close() {
  if (open_) closed_.push_back(std::move(open_));
}

std::unique_ptr<ItemCommandBatch> ItemBatchAssembler::TakeClosed() {
  if (closed_.empty()) return nullptr;
  std::unique_ptr<ItemCommandBatch> batch = std::move(closed_.front());
  closed_.pop_front();
  return batch;
}

void ItemBatchAssembler::Start(std::uint8_t mode) {
  Open().Append(std::make_unique<UpdateStartCommand>(mode));
}

void ItemBatchAssembler::AddPackageStart(const PackageRecord& record) {
  Open().Append(std::make_unique<ItemPackageUpdateStartCommand>(record));
}

void ItemBatchAssembler::AddItems(std::vector<ItemRecord> records) {
  ItemCommandBatch& batch = Open();
  if (ItemCommandBase* last = batch.GetLast(); last != nullptr && last->IsItemUpdate())
    last->AppendItemRecords(records);
  else
    batch.Append(std::make_unique<ItemUpdateCommand>(std::move(records)));
}

void ItemBatchAssembler::AddLinks(std::vector<ItemLinkRecord> records) {
  ItemCommandBatch& batch = Open();
  if (ItemCommandBase* last = batch.GetLast(); last != nullptr && last->IsLinkUpdate())
    last->AppendLinkRecords(records);
  else
    batch.Append(std::make_unique<ItemLinkUpdateCommand>(std::move(records)));
}

void ItemBatchAssembler::AddClears(std::vector<std::uint16_t> slots) {
  ItemCommandBatch& batch = Open();
  if (ItemCommandBase* last = batch.GetLast(); last != nullptr && last->IsClear())
    last->AppendClearSlots(slots);
  else
    batch.Append(std::make_unique<ItemClearCommand>(std::move(slots)));
}

void ItemBatchAssembler::End() {
  Open().Append(std::make_unique<UpdateEndCommand>());
  Close();
}

void ItemBatchAssembler::AddWork(ItemWorkRecord record, std::uint8_t mode) {
  auto batch = std::make_unique<ItemCommandBatch>();
  batch->Append(std::make_unique<UpdateStartCommand>(mode));
  batch->Append(std::make_unique<UpdateWorkCommand>(std::move(record)));
  batch->Append(std::make_unique<UpdateEndCommand>());
  closed_.push_back(std::move(batch));
}

ItemBatchAssembler::Result ItemBatchAssembler::Feed(std::uint16_t kind, Bytes payload) {
  if (kind == kUpdateStartMessage) {
    if (payload.empty()) return Result::kRefused;
    Start(payload[0]);
    return Result::kTaken;
  }
  if (kind == kPackageStartMessage) {
    const std::optional<PackageRecord> record = ReadPackageRecord(payload);
    if (!record) return Result::kRefused;
    AddPackageStart(*record);
    return Result::kTaken;
  }
  if (kind == kUpdateEndMessage) {
    End();
    return Result::kClosed;
  }
  if (kind == kItemWorkMessage) {
    std::optional<ItemWorkRecord> record = ReadItemWorkRecord(payload);
    if (!record) return Result::kRefused;
    AddWork(std::move(*record));
    return Result::kClosed;
  }
  if (kind >= kItemMessage && kind < kItemMessage + kFormsPerRecordKind) {
    auto records = ReadRecords<ItemRecord>(kind - kItemMessage, payload, kItemRecordFields, kItemRecordStride,
                                           ReadItemRecord);
    if (!records) return Result::kRefused;
    AddItems(std::move(*records));
    return Result::kTaken;
  }
  if (kind >= kLinkMessage && kind < kLinkMessage + kFormsPerRecordKind) {
    auto records = ReadRecords<ItemLinkRecord>(kind - kLinkMessage, payload, kLinkRecordFields,
                                               kLinkRecordStride, ReadLinkRecord);
    if (!records) return Result::kRefused;
    AddLinks(std::move(*records));
    return Result::kTaken;
  }
  if (kind >= kClearMessage && kind < kClearMessage + kFormsPerRecordKind) {
    auto slots = ReadRecords<std::uint16_t>(kind - kClearMessage, payload, kClearRecordSize, kClearRecordSize,
                                            ReadClearSlot);
    if (!slots) return Result::kRefused;
    AddClears(std::move(*slots));
    return Result::kTaken;
  }
  return Result::kRefused;
}

}  // namespace Application::Lua::Script::Client::Item

#include "tools/ItemBatch/ItemBatchWriter.h"

#include <algorithm>

namespace Tools::ItemBatch {
namespace {

constexpr std::size_t kItemFields = 44;
constexpr std::size_t kLinkFields = 5;
constexpr std::size_t kCounted = 8;
constexpr std::size_t kFixedCounts[] = {16, 32, 64};
constexpr std::size_t kWorkBytes = 96;
constexpr std::size_t kEndBytes = 4;

void Put16(Bytes& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Put64(Bytes& out, std::size_t at, std::uint64_t value) {
  Put32(out, at, static_cast<std::uint32_t>(value));
  Put32(out, at + 4, static_cast<std::uint32_t>(value >> 32));
}

Message Records(std::uint16_t base, std::size_t stride, std::size_t fields,
                const std::vector<Bytes>& records) {
  const std::uint16_t form = FormFor(records.size());
  Message message{static_cast<std::uint16_t>(base + form), {}};
  if (form == 0) {
    message.payload = records.empty() ? Bytes(fields, 0) : records.front();
    message.payload.resize(fields);
    return message;
  }
  const std::size_t slots = form == 1 ? kCounted : kFixedCounts[form - 2];
  message.payload.assign(slots * stride + (form == 1 ? 1 : 0), 0);
  for (std::size_t i = 0; i < records.size() && i < slots; ++i)
    std::copy(records[i].begin(), records[i].end(),
              message.payload.begin() + static_cast<std::ptrdiff_t>(i * stride));
  if (form == 1) message.payload[kCounted * stride] = static_cast<std::uint8_t>(records.size());
  return message;
}

}  // namespace

Message UpdateStart(std::uint8_t mode) {
  return {kUpdateStart, {mode}};
}

Message PackageStart(std::uint32_t ownerIndex, std::uint16_t capacity, std::uint8_t packageId) {
  Message message{kPackageStart, Bytes(7, 0)};
  Put32(message.payload, 0, ownerIndex);
  Put16(message.payload, 4, capacity);
  message.payload[6] = packageId;
  return message;
}

Message UpdateEnd() {
  return {kUpdateEnd, Bytes(kEndBytes, 0)};
}

Message ItemWork(std::uint64_t uniqueId, const Bytes& work) {
  Message message{kItemWork, Bytes(8 + kWorkBytes, 0)};
  Put64(message.payload, 0, uniqueId);
  std::copy_n(work.begin(), std::min(work.size(), kWorkBytes), message.payload.begin() + 8);
  return message;
}

std::uint16_t FormFor(std::size_t count) {
  if (count <= 1) return 0;
  if (count <= kCounted) return 1;
  if (count <= 16) return 2;
  if (count <= 32) return 3;
  return 4;
}

Bytes EncodeItem(const Item& item) {
  Bytes out(kItemFields, 0);
  Put64(out, 0, item.uniqueId);
  Put32(out, 8, item.stackCount);
  Put32(out, 12, item.catalogId);
  Put16(out, 16, item.slot);
  out[18] = item.nameIndex;
  out[19] = item.dealingKind;
  out[20] = item.dealingPackage;
  Put32(out, 24, item.dealingSlot);
  Put32(out, 28, item.dealingThird);
  Put32(out, 32, item.tradeValue);
  std::copy_n(item.codes, 4, out.begin() + 36);
  std::copy_n(item.values, 4, out.begin() + 40);
  return out;
}

Bytes EncodeLink(const Link& link) {
  Bytes out(kLinkFields, 0);
  Put16(out, 0, link.slot);
  Put16(out, 2, link.targetSlot);
  out[4] = link.targetPackage;
  return out;
}

Message Items(const std::vector<Item>& items) {
  std::vector<Bytes> records;
  for (const Item& item : items) records.push_back(EncodeItem(item));
  return Records(kItems, kItemStride, kItemFields, records);
}

Message Links(const std::vector<Link>& links) {
  std::vector<Bytes> records;
  for (const Link& link : links) records.push_back(EncodeLink(link));
  return Records(kLinks, kLinkStride, kLinkFields, records);
}

Message Clears(const std::vector<std::uint16_t>& slots) {
  std::vector<Bytes> records;
  for (const std::uint16_t slot : slots)
    records.push_back(Bytes{static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(slot >> 8)});
  return Records(kClears, kClearStride, kClearStride, records);
}

Bytes Stream(const std::vector<Message>& messages) {
  Bytes out;
  for (const Message& message : messages) {
    const auto length = static_cast<std::uint16_t>(message.payload.size());
    out.push_back(static_cast<std::uint8_t>(message.kind));
    out.push_back(static_cast<std::uint8_t>(message.kind >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.insert(out.end(), message.payload.begin(), message.payload.begin() + length);
  }
  return out;
}

std::vector<Message> SampleBatch(std::uint8_t packageId, std::uint16_t capacity, std::size_t items) {
  constexpr std::uint32_t kCatalogIds = 4;
  constexpr std::size_t kMostPerMessage = 64;
  std::vector<Message> messages{UpdateStart(0), PackageStart(0x11, capacity, packageId)};
  std::vector<Item> batch;
  for (std::size_t i = 0; i < items; ++i) {
    Item item;
    item.uniqueId = 0x1000 + i;
    item.catalogId = 1 + static_cast<std::uint32_t>(i % kCatalogIds);
    item.slot = static_cast<std::uint16_t>(i);
    batch.push_back(item);
    if (batch.size() == kMostPerMessage) {
      messages.push_back(Items(batch));
      batch.clear();
    }
  }
  if (!batch.empty()) messages.push_back(Items(batch));
  messages.push_back(Links({{static_cast<std::uint16_t>(capacity > 0 ? capacity - 1 : 0), 0, packageId}}));
  messages.push_back(Clears({0}));
  messages.push_back(UpdateEnd());
  return messages;
}

Message CountedWithCount(std::uint16_t base, std::size_t stride, std::int8_t count) {
  Message message{static_cast<std::uint16_t>(base + 1), Bytes(kCounted * stride + 1, 0)};
  message.payload[kCounted * stride] = static_cast<std::uint8_t>(count);
  return message;
}

}  // namespace Tools::ItemBatch

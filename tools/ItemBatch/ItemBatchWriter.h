#pragma once

// Payloads of the item batch messages, little-endian as the server sends
// them: update start (a mode byte), package start (owner index, capacity,
// package id), update end (4 unread bytes), item work (unique id, 96 bytes),
// and the item, link and clear messages in their single, up-to-8 (count
// byte after eight records) and 16, 32, 64 forms.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tools::ItemBatch {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint16_t kPackageStart = 326;
inline constexpr std::uint16_t kItems = 328;
inline constexpr std::uint16_t kLinks = 333;
inline constexpr std::uint16_t kClears = 338;
inline constexpr std::uint16_t kUpdateStart = 365;
inline constexpr std::uint16_t kUpdateEnd = 366;
inline constexpr std::uint16_t kItemWork = 374;

inline constexpr std::size_t kItemStride = 48;
inline constexpr std::size_t kLinkStride = 6;
inline constexpr std::size_t kClearStride = 2;

struct Item {
  std::uint64_t uniqueId = 0;
  std::uint32_t stackCount = 1;
  std::uint32_t catalogId = 0;
  std::uint16_t slot = 0;
  std::uint8_t nameIndex = 0;
  std::uint8_t dealingKind = 0;
  std::uint8_t dealingPackage = 0;
  std::uint32_t dealingSlot = 0;
  std::uint32_t dealingThird = 0;
  std::uint32_t tradeValue = 0;
  std::uint8_t codes[4] = {0, 0, 0, 0};
  std::uint8_t values[4] = {0, 0, 0, 0};
};

struct Link {
  std::uint16_t slot = 0;
  std::uint16_t targetSlot = 0;
  std::uint8_t targetPackage = 0;
};

// One message: its kind and payload.
struct Message {
  std::uint16_t kind = 0;
  Bytes payload;
};

Message UpdateStart(std::uint8_t mode);
Message PackageStart(std::uint32_t ownerIndex, std::uint16_t capacity, std::uint8_t packageId);
Message UpdateEnd();
// `work` fills the 96 bytes after the id (missing bytes zero).
Message ItemWork(std::uint64_t uniqueId, const Bytes& work);

// The form that holds the records: single for one (0), up-to-8 for two to
// eight (1), else the smallest fixed form (2: 16, 3: 32, 4: 64); at most 64.
std::uint16_t FormFor(std::size_t count);
Message Items(const std::vector<Item>& items);
Message Links(const std::vector<Link>& links);
Message Clears(const std::vector<std::uint16_t>& slots);
// The up-to-8 form with any count byte, for refusal tests.
Message CountedWithCount(std::uint16_t base, std::size_t stride, std::int8_t count);

// Messages one after another as the fuzz target reads them: the kind and
// the payload length (both 16-bit little-endian), then the payload.
Bytes Stream(const std::vector<Message>& messages);

// A whole batch: start, one package of `capacity` slots with `items` items
// of catalog ids 1 to 4 in turn, a link and a clear in it, end.
std::vector<Message> SampleBatch(std::uint8_t packageId, std::uint16_t capacity, std::size_t items);

Bytes EncodeItem(const Item& item);
Bytes EncodeLink(const Link& link);

}  // namespace Tools::ItemBatch

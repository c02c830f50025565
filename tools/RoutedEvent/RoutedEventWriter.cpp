#include "tools/RoutedEvent/RoutedEventWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Tools::RoutedEvent {
namespace {

class Out {
 public:
  explicit Out(std::size_t size) : bytes_(size, 0) {}
  Out& U8(std::size_t at, std::uint8_t v) { return Put(at, v, 1); }
  Out& U16(std::size_t at, std::uint16_t v) { return Put(at, v, 2); }
  Out& U32(std::size_t at, std::uint32_t v) { return Put(at, v, 4); }
  Out& F32(std::size_t at, float v) { return Put(at, std::bit_cast<std::uint32_t>(v), 4); }
  // A fixed field: the text cut at the field, zeros after it.
  Out& Field(std::size_t at, const std::string& text, std::size_t size) {
    Grow(at + size);
    std::memcpy(bytes_.data() + at, text.data(), std::min(size, text.size()));
    return *this;
  }
  // A trailing name: the text and its terminator.
  Out& Name(std::size_t at, const std::string& text) { return Field(at, text + '\0', text.size() + 1); }
  Out& Block(std::size_t at, const Bytes& block, std::size_t size) {
    Grow(at + size);
    std::copy_n(block.begin(), std::min(size, block.size()),
                bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
  }
  Bytes Take() { return std::move(bytes_); }

 private:
  void Grow(std::size_t size) {
    if (bytes_.size() < size) bytes_.resize(size, 0);
  }
  Out& Put(std::size_t at, std::uint64_t v, int n) {
    Grow(at + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
  }
  Bytes bytes_;
};

constexpr std::size_t kField = 32;
constexpr std::size_t kBlock = 64;

}  // namespace

Bytes EventCondition(std::uint8_t priority, std::uint8_t blockKind, const std::string& name) {
  return Out(2).U8(0, priority).U8(1, blockKind).Name(2, name).Take();
}

Bytes EventStatus(std::uint8_t status, std::uint8_t kind, const std::string& name) {
  return Out(5).U8(0, status).U8(4, kind).Name(5, name).Take();
}

Bytes EmoteCondition(std::uint8_t priority, std::uint8_t blockKind, std::uint16_t emote,
                     const std::string& name) {
  return Out(4).U8(0, priority).U8(1, blockKind).U16(2, emote).Name(4, name).Take();
}

Bytes PushCircle(float a, float b, std::uint8_t flags, std::uint8_t priority, std::uint8_t blockKind,
                 const std::string& name) {
  return Out(19).F32(0, a).F32(8, b).U8(16, flags).U8(17, priority).U8(18, blockKind).Name(19, name).Take();
}

Bytes PushFan(float a, float b, float c, float d, std::uint8_t flags, std::uint8_t priority,
              std::uint8_t blockKind, const std::string& name) {
  return Out(27)
      .F32(0, a)
      .F32(4, c)
      .F32(8, d)
      .F32(16, b)
      .U8(24, flags)
      .U8(25, priority)
      .U8(26, blockKind)
      .Name(27, name)
      .Take();
}

Bytes PushTriggerBox(std::uint32_t mapObjectId, std::uint16_t subId, std::uint8_t flags,
                     std::uint8_t priority, std::uint8_t blockKind, const std::string& name,
                     std::uint32_t triggerKey) {
  return Out(60)
      .U32(0, mapObjectId)
      .U16(4, subId)
      .U8(20, flags)
      .U8(21, priority)
      .U8(22, blockKind)
      .Field(23, name, 56 - 23)
      .U32(56, triggerKey)
      .Take();
}

Bytes KickClientOrder(std::uint32_t owner, std::uint32_t second, std::uint8_t kind, const std::string& name,
                      const Bytes& block) {
  return Out(41 + kBlock)
      .U32(0, owner)
      .U32(4, second)
      .U8(8, kind)
      .Field(9, name, kField)
      .Block(41, block, kBlock)
      .Take();
}

Bytes StartServerOrder(std::uint32_t player, std::uint32_t target, std::uint8_t kind,
                       const std::string& eventName, const std::string& functionName, const Bytes& block) {
  return Out(73 + kBlock)
      .U32(0, player)
      .U32(4, target)
      .U8(8, kind)
      .Field(9, eventName, kField)
      .Field(41, functionName, kField)
      .Block(73, block, kBlock)
      .Take();
}

Bytes EndClientOrder(std::uint32_t owner, std::uint8_t reason, std::uint8_t kind, const std::string& name) {
  return Out(9).U32(0, owner).U8(4, reason).U8(8, kind).Name(9, name).Take();
}

Bytes UserData(const Bytes& block) {
  return Out(192).Block(0, block, 192).Take();
}

Bytes SyncMemory(const Bytes& data) {
  const std::size_t count = std::min<std::size_t>(data.size(), 255);
  return Out(1 + count).U8(0, static_cast<std::uint8_t>(count)).Block(1, data, count).Take();
}

Bytes TargetTime(std::uint32_t seconds, std::uint32_t milliseconds, std::uint16_t first,
                 std::int16_t second) {
  const std::uint32_t packed = first | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16);
  return Out(12).U32(0, seconds).U32(4, milliseconds).U32(8, packed).Take();
}

Bytes DisplayName(std::int32_t nameId, const std::string& text, std::uint8_t attribute) {
  return Out(37).U32(0, static_cast<std::uint32_t>(nameId)).Field(4, text, kField).U8(36, attribute).Take();
}

Bytes SendLog(std::uint32_t type, const SendLogFields& fields) {
  if (type < 343 || type > 362) return {};
  const std::uint32_t family = (type - 343) / 5;
  const std::uint32_t variant = (type - 343) % 5;
  Out out(0);
  std::size_t blockAt = 12;
  if (family == 0 || family == 2) {
    out.U32(0, fields.sourceValue).U32(4, fields.textOwner).U16(8, fields.row).U8(10, fields.category);
  } else {
    out.U32(0, fields.textOwner).U16(4, fields.row).U8(6, fields.category);
    blockAt = 8;
    if (family == 1) {
      out.Field(8, fields.sourceText, kField);
      blockAt = 40;
    }
  }
  static constexpr std::size_t kSizes[] = {0, 8, 16, 32, 64};
  if (variant == 1) {
    const std::size_t count = std::min<std::size_t>(fields.block.size(), 8);
    out.Block(blockAt, fields.block, 8);
    out.U8(blockAt + 8,
           static_cast<std::uint8_t>(fields.lengthByte >= 0 ? fields.lengthByte : static_cast<int>(count)));
  } else if (variant > 1) {
    out.Block(blockAt, fields.block, kSizes[variant]);
  }
  return out.Take();
}

std::vector<std::uint32_t> SampleTypes() {
  std::vector<std::uint32_t> types = {302, 303, 304, 305, 306, 307, 310, 311,
                                      312, 317, 363, 364, 367, 368, 373};
  for (std::uint32_t t = 343; t <= 362; ++t) types.push_back(t);
  std::sort(types.begin(), types.end());
  return types;
}

Bytes Sample(std::uint32_t type) {
  // An empty packed parameter block: its end marker.
  const Bytes emptyBlock = {10};
  switch (type) {
    case 302:
    case 306:
    case 363:
      return EventCondition(3, 0, "talk_a");
    case 303:
      return KickClientOrder(0xA0100001u, 0xA0200002u, 1, "order", emptyBlock);
    case 304:
      return StartServerOrder(0xA0100001u, 0xA0200002u, 1, "event", "_onServerOrder", emptyBlock);
    case 305:
      return EndClientOrder(0xA0100001u, 0, 1, "order");
    case 307:
      return UserData(emptyBlock);
    case 310:
      return EventStatus(1, 1, "talk_a");
    case 311:
      return SyncMemory({1, 2, 3, 4});
    case 312:
      return TargetTime(1000, 250, 7, -3);
    case 317:
      return DisplayName(-1, "Corvane", 2);
    case 364:
      return EmoteCondition(2, 1, 4095, "emote_a");
    case 367:
      return PushCircle(1.5f, 3.0f, 0x10, 1, 0, "circle");
    case 368:
      return PushFan(1.0f, 2.0f, 0.5f, 0.25f, 0x01, 1, 0, "fan");
    case 373:
      return PushTriggerBox(77, 3, 0x10, 1, 0, "box", 9);
    default:
      break;
  }
  if (type >= 343 && type <= 362) {
    SendLogFields fields;
    fields.sourceValue = 0xA0100001u;
    fields.sourceText = "source";
    fields.textOwner = 0xA0200002u;
    fields.row = 12;
    fields.category = 31;
    fields.block = emptyBlock;
    return SendLog(type, fields);
  }
  return {};
}

}  // namespace Tools::RoutedEvent

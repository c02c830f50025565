#include "Application/Main/Element/CharaCommands.h"

#include <cstring>
#include <utility>

namespace Application::Main::Element {

namespace {

constexpr std::size_t kServerHeaderSize = 40;
// One entry's bytes across the parallel arrays: target, value E, notify,
// value F, value G, group.
constexpr std::size_t kServerEntryBytes = 4 + 2 + 2 + 4 + 1 + 1;
constexpr std::uint32_t kKindFirstQueue = 111;
constexpr std::uint32_t kKindSecondQueue = 112;

template <typename T>
void PutCommandField(std::vector<std::uint8_t>& out, std::size_t at, T value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

template <typename T>
T CommandField(const std::uint8_t* body, std::size_t at) {
  T value{};
  std::memcpy(&value, body + at, sizeof value);
  return value;
}

}  // namespace

std::vector<std::uint8_t> CommandRecord::Encode() const {
  std::vector<std::uint8_t> out(kHeaderSize + kEntrySize * entries.size(), 0);
  PutCommandField(out, 0, sequence);
  PutCommandField(out, 4, category);
  PutCommandField(out, 8, origin);
  PutCommandField(out, 12, actor);
  PutCommandField(out, 16, commandId);
  PutCommandField(out, 20, valueA);
  PutCommandField(out, 24, valueB);
  for (std::size_t i = 0; i < position.size(); ++i) PutCommandField(out, 28 + 4 * i, position[i]);
  PutCommandField(out, 44, valueC);
  PutCommandField(out, 48, static_cast<std::uint16_t>(entries.size()));
  PutCommandField(out, 50, notify);
  PutCommandField(out, 52, valueD);
  PutCommandField(out, 54, bits);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = kHeaderSize + kEntrySize * i;
    PutCommandField(out, at, entries[i].target);
    PutCommandField(out, at + 4, entries[i].valueE);
    PutCommandField(out, at + 8, entries[i].valueF);
    PutCommandField(out, at + 12, entries[i].notify);
    PutCommandField(out, at + 14, entries[i].valueG);
    PutCommandField(out, at + 15, entries[i].group);
  }
  return out;
}

std::uint32_t CommandCategoryOf(std::uint32_t commandId, std::uint32_t defaultCategory,
                                const CommandKindTable& table) {
  const std::uint32_t kind = commandId >> 24;
  if (kind == kKindFirstQueue) return 7;
  if (kind == kKindSecondQueue) return 8;
  switch (table.ClassOf(kind)) {
    case 1:
      return 10;
    case 2:
      return 11;
    case 3:
      return 12;
    case 4:
      return 13;
    case 5:
      return 14;
    case 8:
      return 9;
    default:
      return defaultCategory;
  }
}

int ServerCommandSlots(std::uint16_t opcode) {
  switch (opcode) {
    case 313:
      return 1;
    case 314:
      return 10;
    case 315:
      return 18;
    case 316:
      return 0;
    default:
      return -1;
  }
}

std::size_t ServerCommandBodySize(std::uint16_t opcode) {
  const int slots = ServerCommandSlots(opcode);
  return slots < 0 ? 0 : kServerHeaderSize + kServerEntryBytes * static_cast<std::size_t>(slots);
}

bool ReadServerCommand(std::uint16_t opcode, const std::uint8_t* body, std::size_t size, CommandRecord& out) {
  const int slotCount = ServerCommandSlots(opcode);
  if (slotCount < 0 || body == nullptr || size < ServerCommandBodySize(opcode)) return false;
  const auto slots = static_cast<std::size_t>(slotCount);
  const auto count = CommandField<std::uint16_t>(body, 32);
  if (count > slots) return false;
  CommandRecord record;
  record.actor = CommandField<std::uint32_t>(body, 0);
  record.commandId = CommandField<std::uint32_t>(body, 4);
  record.valueA = CommandField<std::uint32_t>(body, 8);
  record.valueB = CommandField<std::uint32_t>(body, 12);
  for (std::size_t i = 0; i < 3; ++i) record.position[i] = CommandField<float>(body, 16 + 4 * i);
  record.position[3] = 1.0f;
  record.valueC = CommandField<float>(body, 28);
  record.notify = CommandField<std::uint16_t>(body, 34);
  record.valueD = CommandField<std::uint16_t>(body, 36);
  record.bits = CommandField<std::uint16_t>(body, 38);
  // The parallel arrays, each as long as the opcode's slots.
  const std::size_t targets = kServerHeaderSize;
  const std::size_t valuesE = targets + 4 * slots;
  const std::size_t notifies = valuesE + 2 * slots;
  const std::size_t valuesF = notifies + 2 * slots;
  const std::size_t valuesG = valuesF + 4 * slots;
  const std::size_t groups = valuesG + slots;
  record.entries.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    CommandEntry& entry = record.entries[i];
    entry.target = CommandField<std::uint32_t>(body, targets + 4 * i);
    entry.valueE = CommandField<std::uint16_t>(body, valuesE + 2 * i);
    entry.notify = CommandField<std::uint16_t>(body, notifies + 2 * i);
    entry.valueF = CommandField<std::uint32_t>(body, valuesF + 4 * i);
    entry.valueG = body[valuesG + i];
    entry.group = body[groups + i];
  }
  out = std::move(record);
  return true;
}

}  // namespace Application::Main::Element

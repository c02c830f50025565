#include "tools/NetMessage/ZoneElementMessages.h"

#include <algorithm>
#include <cstring>

namespace Tools::NetMessage {

namespace {

constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kNameBytes = 32;
constexpr std::size_t kTextBytes = 256;

template <typename T>
void PutZoneField(Bytes& bytes, std::size_t offset, T value) {
  if (bytes.size() < offset + sizeof(T)) bytes.resize(offset + sizeof(T), 0);
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

void PutZonePoint(Bytes& bytes, std::size_t offset, ZonePoint point) {
  PutZoneField(bytes, offset, point.x);
  PutZoneField(bytes, offset + 4, point.y);
  PutZoneField(bytes, offset + 8, point.z);
}

// A text cut to leave its terminator inside the field.
void PutZoneText(Bytes& bytes, std::size_t offset, std::size_t field, const std::string& text) {
  if (bytes.size() < offset + field) bytes.resize(offset + field, 0);
  std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), field - 1));
}

std::uint8_t CountByte(std::size_t given, int declared) {
  return static_cast<std::uint8_t>(declared >= 0 ? declared : static_cast<int>(given));
}

}  // namespace

Bytes ZoneBody(std::uint16_t opcode, const Bytes& body) {
  return ZoneMessage(true, opcode, body);
}

Bytes ZonePlayerCharacter() {
  return ZoneBody(2, {});
}

Bytes ZoneChatLine(const std::string& sender, std::uint16_t row, const std::string& text) {
  Bytes body;
  PutZoneText(body, 0, kNameBytes, sender);
  PutZoneField(body, 32, row);
  PutZoneText(body, 36, kTextBytes, text);
  return ZoneBody(3, body);
}

Bytes ZoneChange() {
  return ZoneBody(4, {});
}

Bytes ZoneActorStatesClear() {
  return ZoneBody(6, {});
}

Bytes ZoneActorListSync() {
  return ZoneBody(7, {});
}

Bytes ZoneActorStates(std::uint16_t opcode, const std::vector<std::pair<std::uint32_t, std::uint8_t>>& pairs,
                      int declaredCount) {
  Bytes body;
  std::size_t slots = 8;
  std::size_t ids = 4;
  if (opcode == 9) slots = 16;
  if (opcode == 10) slots = 32;
  if (opcode == 11) slots = 64;
  if (opcode != 8) ids = 0;
  if (opcode == 8) PutZoneField(body, 0, CountByte(pairs.size(), declaredCount));
  const std::size_t values = ids + 4 * slots;
  for (std::size_t i = 0; i < std::min(pairs.size(), slots); ++i) {
    PutZoneField(body, ids + 4 * i, pairs[i].first);
    PutZoneField(body, values + i, pairs[i].second);
  }
  return ZoneBody(opcode, body);
}

Bytes ZoneMusic(std::uint16_t music, std::uint8_t mode) {
  Bytes body;
  PutZoneField(body, 0, music);
  PutZoneField(body, 2, mode);
  return ZoneBody(12, body);
}

Bytes ZoneLeaveGame() {
  return ZoneBody(14, {});
}

Bytes ZoneServerActor(std::uint32_t kind) {
  Bytes body;
  PutZoneField(body, 0, kind);
  return ZoneBody(202, body);
}

Bytes ZoneDeleteActor() {
  return ZoneBody(203, {});
}

Bytes ZoneCharaTransform(std::uint32_t force, ZonePoint position, float direction, ZonePoint offset,
                         std::uint16_t kind, std::uint16_t parameter) {
  Bytes body;
  PutZoneField(body, 4, force);
  PutZonePoint(body, 8, position);
  PutZoneField(body, 20, direction);
  PutZonePoint(body, 24, offset);
  PutZoneField(body, 36, kind);
  PutZoneField(body, 38, parameter);
  return ZoneBody(206, body);
}

Bytes ZoneCharaPlace(ZonePoint position, float value, std::uint16_t motion, ZonePoint offset) {
  Bytes body;
  PutZonePoint(body, 8, position);
  PutZoneField(body, 20, value);
  PutZoneField(body, 24, motion);
  PutZonePoint(body, 32, offset);
  return ZoneBody(207, body);
}

Bytes ZoneSpeedTable(const std::vector<std::pair<float, std::uint16_t>>& entries, int declaredCount) {
  constexpr std::size_t kSlots = 16;
  Bytes body(kSlots * 8 + 1, 0);
  for (std::size_t i = 0; i < std::min(entries.size(), kSlots); ++i) {
    PutZoneField(body, 8 * i, entries[i].first);
    PutZoneField(body, 8 * i + 4, entries[i].second);
  }
  body[kSlots * 8] = CountByte(entries.size(), declaredCount);
  return ZoneBody(208, body);
}

Bytes ZoneServerDirection(float direction, std::uint16_t b, std::uint16_t a) {
  Bytes body;
  PutZoneField(body, 0, direction);
  PutZoneField(body, 4, b);
  PutZoneField(body, 6, a);
  return ZoneBody(212, body);
}

Bytes ZoneAppearance(std::uint16_t opcode, const std::vector<std::pair<std::uint32_t, std::uint8_t>>& entries,
                     int declaredCount) {
  const std::size_t slots = opcode == 214 ? 32 : 16;
  Bytes body(slots * 8 + 1, 0);
  for (std::size_t i = 0; i < std::min(entries.size(), slots); ++i) {
    PutZoneField(body, 8 * i, entries[i].first);
    body[8 * i + 4] = entries[i].second;
  }
  body[slots * 8] = CountByte(entries.size(), declaredCount);
  return ZoneBody(opcode, body);
}

Bytes ZoneMapObject(std::uint32_t key, std::uint16_t number) {
  Bytes body;
  PutZoneField(body, 0, key);
  PutZoneField(body, 4, number);
  return ZoneBody(216, body);
}

Bytes ZoneLookAtTarget(std::uint16_t opcode, std::uint32_t target, float blend) {
  Bytes body;
  PutZoneField(body, 0, target);
  if (opcode == 219) PutZoneField(body, 4, blend);
  return ZoneBody(opcode, body);
}

Bytes ZoneScheduler(std::uint16_t opcode, std::uint32_t command, std::uint32_t target,
                    std::uint16_t parameter) {
  Bytes body;
  PutZoneField(body, 0, command);
  if (opcode != 218) PutZoneField(body, 4, target);
  if (opcode == 225) PutZoneField(body, 8, parameter);
  return ZoneBody(opcode, body);
}

Bytes ZoneMainStatus(std::uint32_t status) {
  Bytes body;
  PutZoneField(body, 0, status);
  return ZoneBody(308, body);
}

Bytes ZoneTargetList(std::uint32_t valueA, std::uint32_t valueB, std::uint32_t valueC, std::uint32_t target) {
  Bytes body;
  PutZoneField(body, 0, valueA);
  PutZoneField(body, 8, valueB);
  PutZoneField(body, 16, valueC);
  PutZoneField(body, 20, target);
  return ZoneBody(309, body);
}

Bytes ZoneSubStatus(std::uint32_t status, std::uint16_t mode, std::uint16_t motionPack) {
  Bytes body;
  PutZoneField(body, 0, status);
  PutZoneField(body, 4, mode);
  PutZoneField(body, 6, motionPack);
  return ZoneBody(324, body);
}

Bytes ZoneValue325(std::uint32_t value) {
  Bytes body;
  PutZoneField(body, 0, value);
  return ZoneBody(325, body);
}

Bytes ZoneStatusValue(std::uint8_t index, std::uint16_t value) {
  Bytes body;
  PutZoneField(body, 0, index);
  PutZoneField(body, 2, value);
  return ZoneBody(375, body);
}

Bytes ZoneStatusValues(const std::array<std::uint16_t, 20>& values) {
  Bytes body;
  for (std::size_t i = 0; i < values.size(); ++i) PutZoneField(body, 2 * i, values[i]);
  return ZoneBody(377, body);
}

Bytes ZoneServerCommand(std::uint16_t opcode, const ZoneCommand& command, int declaredCount) {
  std::size_t slots = 0;
  if (opcode == 313) slots = 1;
  if (opcode == 314) slots = 10;
  if (opcode == 315) slots = 18;
  Bytes body(40 + 14 * slots, 0);
  PutZoneField(body, 0, command.actor);
  PutZoneField(body, 4, command.commandId);
  PutZoneField(body, 8, command.valueA);
  PutZoneField(body, 12, command.valueB);
  PutZonePoint(body, 16, command.position);
  PutZoneField(body, 28, command.valueC);
  PutZoneField(body, 32,
               static_cast<std::uint16_t>(declaredCount >= 0 ? declaredCount
                                                             : static_cast<int>(command.entries.size())));
  PutZoneField(body, 34, command.notify);
  PutZoneField(body, 36, command.valueD);
  PutZoneField(body, 38, command.bits);
  const std::size_t targets = 40;
  const std::size_t valuesE = targets + 4 * slots;
  const std::size_t notifies = valuesE + 2 * slots;
  const std::size_t valuesF = notifies + 2 * slots;
  const std::size_t valuesG = valuesF + 4 * slots;
  const std::size_t groups = valuesG + slots;
  for (std::size_t i = 0; i < std::min(command.entries.size(), slots); ++i) {
    const ZoneCommandEntry& entry = command.entries[i];
    PutZoneField(body, targets + 4 * i, entry.target);
    PutZoneField(body, valuesE + 2 * i, entry.valueE);
    PutZoneField(body, notifies + 2 * i, entry.notify);
    PutZoneField(body, valuesF + 4 * i, entry.valueF);
    body[valuesG + i] = entry.valueG;
    body[groups + i] = entry.group;
  }
  return ZoneBody(opcode, body);
}

Bytes ChatSay(const std::string& sender, const std::string& text) {
  Bytes record(kHeaderBytes, 0);
  record[0] = 0x14;
  PutZoneField<std::uint16_t>(record, 2, 200);
  PutZoneText(record, 16, kNameBytes, sender);
  PutZoneText(record, 48, kTextBytes, text);
  return record;
}

Bytes ChatChannel(std::uint32_t channel, const std::string& sender, const std::string& text) {
  Bytes record(kHeaderBytes, 0);
  record[0] = 0x14;
  PutZoneField<std::uint16_t>(record, 2, 201);
  PutZoneField(record, 16, channel);
  PutZoneText(record, 20, kNameBytes, sender);
  PutZoneText(record, 52, kTextBytes, text);
  return record;
}

}  // namespace Tools::NetMessage

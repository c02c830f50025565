#pragma once

// The zone messages a game server sends to the element container and to the
// character elements (the bodies after the 16-byte header, each field at its
// offset, zero-filled to the kind's size), and the two chat records. A
// declared count may differ from the entries given, so that tests and seeds
// can also write the malformed forms a reader must refuse.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/NetMessage/NetMessageWriter.h"

namespace Tools::NetMessage {

struct ZonePoint {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Container opcodes.
Bytes ZonePlayerCharacter();                                                                // 2
Bytes ZoneChatLine(const std::string& sender, std::uint16_t row, const std::string& text);  // 3
Bytes ZoneChange();                                                                         // 4
Bytes ZoneActorStatesClear();                                                               // 6
Bytes ZoneActorListSync();                                                                  // 7
// 8 (up to 8 pairs and a count), 9, 10, 11 (16, 32, 64 pairs, unused ones 0).
Bytes ZoneActorStates(std::uint16_t opcode, const std::vector<std::pair<std::uint32_t, std::uint8_t>>& pairs,
                      int declaredCount = -1);
Bytes ZoneMusic(std::uint16_t music, std::uint8_t mode);  // 12
Bytes ZoneLeaveGame();                                    // 14
Bytes ZoneServerActor(std::uint32_t kind);                // 202
Bytes ZoneDeleteActor();                                  // 203

// Character opcodes.
Bytes ZoneCharaTransform(std::uint32_t force, ZonePoint position, float direction, ZonePoint offset,
                         std::uint16_t kind, std::uint16_t parameter);                          // 206
Bytes ZoneCharaPlace(ZonePoint position, float value, std::uint16_t motion, ZonePoint offset);  // 207
Bytes ZoneSpeedTable(const std::vector<std::pair<float, std::uint16_t>>& entries,
                     int declaredCount = -1);                                  // 208
Bytes ZoneServerDirection(float direction, std::uint16_t b, std::uint16_t a);  // 212
// 214 (32 slots) or 215 (16 slots): (value, appearance index) pairs.
Bytes ZoneAppearance(std::uint16_t opcode, const std::vector<std::pair<std::uint32_t, std::uint8_t>>& entries,
                     int declaredCount = -1);
Bytes ZoneMapObject(std::uint32_t key, std::uint16_t number);                     // 216
Bytes ZoneLookAtTarget(std::uint16_t opcode, std::uint32_t target, float blend);  // 211 (blend unused), 219
Bytes ZoneScheduler(std::uint16_t opcode, std::uint32_t command, std::uint32_t target = 0,
                    std::uint16_t parameter = 0);  // 218, 224, 225
Bytes ZoneMainStatus(std::uint32_t status);        // 308
Bytes ZoneTargetList(std::uint32_t valueA, std::uint32_t valueB, std::uint32_t valueC,
                     std::uint32_t target);                                               // 309
Bytes ZoneSubStatus(std::uint32_t status, std::uint16_t mode, std::uint16_t motionPack);  // 324
Bytes ZoneValue325(std::uint32_t value);                                                  // 325
Bytes ZoneStatusValue(std::uint8_t index, std::uint16_t value);                           // 375
Bytes ZoneStatusValues(const std::array<std::uint16_t, 20>& values);                      // 377

struct ZoneCommandEntry {
  std::uint32_t target = 0;
  std::uint16_t valueE = 0;
  std::uint16_t notify = 0;
  std::uint32_t valueF = 0;
  std::uint8_t valueG = 0;
  std::uint8_t group = 0;
};

struct ZoneCommand {
  std::uint32_t actor = 0;
  std::uint32_t commandId = 0;
  std::uint32_t valueA = 0;
  std::uint32_t valueB = 0;
  ZonePoint position;
  float valueC = 0.0f;
  std::uint16_t notify = 0;
  std::uint16_t valueD = 0;
  std::uint16_t bits = 0;
  std::vector<ZoneCommandEntry> entries;
};

// 313 (1 slot), 314 (10), 315 (18), 316 (none): the entries as parallel
// arrays after the 40-byte header; entries past the slots are not written.
Bytes ZoneServerCommand(std::uint16_t opcode, const ZoneCommand& command, int declaredCount = -1);

// Any zone message with a raw body (zero-filled to the kind's size).
Bytes ZoneBody(std::uint16_t opcode, const Bytes& body);

// Chat records: 200 (sender at 16, text at 48) and 201 (channel at 16,
// sender at 20, text at 52).
Bytes ChatSay(const std::string& sender, const std::string& text);
Bytes ChatChannel(std::uint32_t channel, const std::string& sender, const std::string& text);

}  // namespace Tools::NetMessage

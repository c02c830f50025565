#pragma once

// Writes the payloads of the routed events that carry server commands to
// script actors (302 to 379), as the zone server lays them out: integers
// little-endian, names zero-terminated, 32-byte text fields cut and
// zero-filled, packed parameter blocks copied and zero-padded.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools::RoutedEvent {

using Bytes = std::vector<std::uint8_t>;

// 302 (talk), 306 (initial record), 363 (notice).
Bytes EventCondition(std::uint8_t priority, std::uint8_t blockKind, const std::string& name);
// 310.
Bytes EventStatus(std::uint8_t status, std::uint8_t kind, const std::string& name);
// 364.
Bytes EmoteCondition(std::uint8_t priority, std::uint8_t blockKind, std::uint16_t emote,
                     const std::string& name);
// 367.
Bytes PushCircle(float a, float b, std::uint8_t flags, std::uint8_t priority, std::uint8_t blockKind,
                 const std::string& name);
// 368.
Bytes PushFan(float a, float b, float c, float d, std::uint8_t flags, std::uint8_t priority,
              std::uint8_t blockKind, const std::string& name);
// 373 (the name has 33 bytes of room before the trigger key).
Bytes PushTriggerBox(std::uint32_t mapObjectId, std::uint16_t subId, std::uint8_t flags,
                     std::uint8_t priority, std::uint8_t blockKind, const std::string& name,
                     std::uint32_t triggerKey);
// 303.
Bytes KickClientOrder(std::uint32_t owner, std::uint32_t second, std::uint8_t kind, const std::string& name,
                      const Bytes& block);
// 304.
Bytes StartServerOrder(std::uint32_t player, std::uint32_t target, std::uint8_t kind,
                       const std::string& eventName, const std::string& functionName, const Bytes& block);
// 305.
Bytes EndClientOrder(std::uint32_t owner, std::uint8_t reason, std::uint8_t kind, const std::string& name);
// 307: the block padded to 192 bytes.
Bytes UserData(const Bytes& block);
// 311: length byte and data (at most 255 bytes are written).
Bytes SyncMemory(const Bytes& data);
// 312: the pair packs the first value in the low 16 bits.
Bytes TargetTime(std::uint32_t seconds, std::uint32_t milliseconds, std::uint16_t first, std::int16_t second);
// 317.
Bytes DisplayName(std::int32_t nameId, const std::string& text, std::uint8_t attribute);

// 343 to 362: the type picks the source and the block's size; the block is
// padded or cut to it (344, 349, 354, 359: up to 8 bytes and the length
// byte, which `lengthByte` overrides when not negative).
struct SendLogFields {
  std::uint32_t sourceValue = 0;  // index (343-347) or name id (353-357)
  std::string sourceText;         // 348-352
  std::uint32_t textOwner = 0;
  std::uint16_t row = 0;
  std::uint8_t category = 0;
  Bytes block;
  int lengthByte = -1;
};
Bytes SendLog(std::uint32_t type, const SendLogFields& fields);

// One small valid payload of each server-command type this writer knows
// (the sample of a type), and the list of those types.
std::vector<std::uint32_t> SampleTypes();
Bytes Sample(std::uint32_t type);

}  // namespace Tools::RoutedEvent

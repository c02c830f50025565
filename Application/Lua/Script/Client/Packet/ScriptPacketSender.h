#pragma once

// The seven zone packets the script layer sends (opcodes 301 to 307), each at
// its fixed size with every byte it does not set zero. A small value object:
// the owner of the sink hands out copies carrying the player's index and the
// latest area id.

#include <cstddef>
#include <cstdint>
#include <span>

#include "Application/Lua/Script/Client/Packet/ScriptPacketSink.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Packet {

// Opcodes and record sizes (16 header bytes and the body, rounded up to 8).
inline constexpr std::uint32_t kEventStartOpcode = 301;
inline constexpr std::uint32_t kEventFinishOpcode = 302;
inline constexpr std::uint32_t kActorWorkSyncOpcode = 303;
inline constexpr std::uint32_t kGroupUpdateOpcode = 304;
inline constexpr std::uint32_t kItemRequestOpcode = 305;
inline constexpr std::uint32_t kItemValueRequestOpcode = 306;
inline constexpr std::uint32_t kGroupWorkSyncOpcode = 307;
inline constexpr std::uint32_t kEventStartSize = 128;
inline constexpr std::uint32_t kEventFinishSize = 96;
inline constexpr std::uint32_t kActorWorkSyncSize = 56;
inline constexpr std::uint32_t kGroupUpdateSize = 32;
inline constexpr std::uint32_t kItemRequestSize = 24;
inline constexpr std::uint32_t kItemValueRequestSize = 24;
inline constexpr std::uint32_t kGroupWorkSyncSize = 56;
inline constexpr std::uint32_t kRecordHeaderSize = 16;

inline constexpr std::size_t kEventNameSize = 32;
inline constexpr std::size_t kPackedBlockSize = 64;
inline constexpr std::size_t kEventFinishDataSize = 64;
inline constexpr std::size_t kWorkSyncRequestSize = 32;
// The kind byte of a plain event start: command events (type 0) and the rest.
inline constexpr std::uint8_t kEventStartCommandKind = 100;
inline constexpr std::uint8_t kEventStartOtherKind = 101;
// The first byte of an empty packed parameter block: its end marker.
inline constexpr std::uint8_t kPackedBlockEndTag = 10;

class ScriptPacketSender {
 public:
  ScriptPacketSender() = default;
  ScriptPacketSender(ScriptPacketSink* sink, Component::Lua::GameEngine::IndividualIndex player,
                     std::uint32_t areaId)
      : sink_(sink), player_(player), areaId_(areaId) {}

  Component::Lua::GameEngine::IndividualIndex GetPlayerIndex() const { return player_; }
  std::uint32_t GetAreaId() const { return areaId_; }

  // 301 with an empty parameter block: kind 100 for event type 0, else 101.
  bool SendEventStart(std::uint32_t first, std::uint32_t second, std::uint8_t eventType,
                      const Yorb::Misc::Utf8String& name) const;
  // 301 with an empty parameter block and the event's own kind byte.
  bool SendEventStartWithKind(std::uint32_t first, std::uint32_t second, std::uint8_t kind,
                              const Yorb::Misc::Utf8String& name) const;
  // 301 with the event's kind and its 64 packed parameter bytes (a shorter
  // block is zero-filled, a longer one cut). For a command the caller passes
  // the command target as the second index.
  bool SendCommandStart(std::uint32_t first, std::uint32_t second, std::uint8_t kind,
                        const Yorb::Misc::Utf8String& name, std::span<const std::uint8_t> packed) const;
  // 302: the event type goes out sign-extended to 32 bits.
  bool SendEventFinish(std::uint32_t actor, std::int8_t eventType, std::uint8_t resultKind,
                       std::span<const std::uint8_t> data) const;
  // 303 and 307: the request's bytes, then zeros. A request longer than the
  // packet's 32 bytes is refused (nothing is sent, false).
  bool SendActorWorkSyncRequest(std::uint32_t actor, std::span<const std::uint8_t> request) const;
  bool SendGroupWorkSyncRequest(std::uint64_t groupId, std::span<const std::uint8_t> request) const;
  // 304: the value, then two zero words.
  bool SendGroupUpdateRequest(std::uint32_t actor, std::uint32_t value) const;
  bool SendItemRequest(std::uint32_t value, std::uint8_t byte) const;
  bool SendItemValueRequest(std::uint32_t value, std::uint16_t half, std::uint8_t byte) const;

 private:
  bool SendEventRecord(std::uint32_t first, std::uint32_t second, std::uint8_t kind,
                       const Yorb::Misc::Utf8String& name, std::span<const std::uint8_t> packed) const;
  bool Send(std::uint32_t opcode, std::uint32_t size, const std::uint8_t* body) const;

  ScriptPacketSink* sink_ = nullptr;
  Component::Lua::GameEngine::IndividualIndex player_{};
  std::uint32_t areaId_ = 0;
};

}  // namespace Application::Lua::Script::Client::Packet

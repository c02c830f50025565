#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Application::Lua::Script::Client::Packet {
namespace {

// The zone channel's integers are little-endian.
void PutU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU64(std::uint8_t* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Copies at most the field's bytes of the source; the rest of the field
// stays as it was (zero).
void PutBytes(std::uint8_t* field, std::size_t fieldSize, std::span<const std::uint8_t> bytes) {
  const std::size_t count = std::min(fieldSize, bytes.size());
  if (count != 0) std::memcpy(field, bytes.data(), count);
}

// The name's text and terminator, cut at the field: nothing after the
// terminator leaves the client (the field is zero beyond it).
void PutName(std::uint8_t* field, const Yorb::Misc::Utf8String& name) {
  const std::size_t length = name.GetByteLength();
  std::memcpy(field, name.GetBuffer(), std::min(length, kEventNameSize));
}

constexpr std::size_t BodySize(std::uint32_t recordSize) {
  return recordSize - kRecordHeaderSize;
}

constexpr std::size_t kEventStartFirst = 0;
constexpr std::size_t kEventStartSecond = 4;
constexpr std::size_t kEventStartArea = 8;
constexpr std::size_t kEventStartKind = 12;
constexpr std::size_t kEventStartName = 13;
constexpr std::size_t kEventStartBlock = 45;

}  // namespace

bool ScriptPacketSender::Send(std::uint32_t opcode, std::uint32_t size, const std::uint8_t* body) const {
  if (sink_ == nullptr) return false;
  Application::Network::MessageRecord record;
  record.opcode = opcode;
  record.size = size;
  record.payload = body;
  return sink_->SendZonePacket(record);
}

bool ScriptPacketSender::SendEventRecord(std::uint32_t first, std::uint32_t second, std::uint8_t kind,
                                         const Yorb::Misc::Utf8String& name,
                                         std::span<const std::uint8_t> packed) const {
  std::array<std::uint8_t, BodySize(kEventStartSize)> body{};
  PutU32(body.data() + kEventStartFirst, first);
  PutU32(body.data() + kEventStartSecond, second);
  PutU32(body.data() + kEventStartArea, areaId_);
  body[kEventStartKind] = kind;
  PutName(body.data() + kEventStartName, name);
  PutBytes(body.data() + kEventStartBlock, kPackedBlockSize, packed);
  return Send(kEventStartOpcode, kEventStartSize, body.data());
}

bool ScriptPacketSender::SendEventStart(std::uint32_t first, std::uint32_t second, std::uint8_t eventType,
                                        const Yorb::Misc::Utf8String& name) const {
  return SendEventStartWithKind(first, second, eventType == 0 ? kEventStartCommandKind : kEventStartOtherKind,
                                name);
}

bool ScriptPacketSender::SendEventStartWithKind(std::uint32_t first, std::uint32_t second, std::uint8_t kind,
                                                const Yorb::Misc::Utf8String& name) const {
  static constexpr std::array<std::uint8_t, 1> kEmptyBlock = {kPackedBlockEndTag};
  return SendEventRecord(first, second, kind, name, kEmptyBlock);
}

bool ScriptPacketSender::SendCommandStart(std::uint32_t first, std::uint32_t second, std::uint8_t kind,
                                          const Yorb::Misc::Utf8String& name,
                                          std::span<const std::uint8_t> packed) const {
  return SendEventRecord(first, second, kind, name, packed);
}

bool ScriptPacketSender::SendEventFinish(std::uint32_t actor, std::int8_t eventType, std::uint8_t resultKind,
                                         std::span<const std::uint8_t> data) const {
  std::array<std::uint8_t, BodySize(kEventFinishSize)> body{};
  PutU32(body.data() + 0, actor);
  PutU32(body.data() + 4, areaId_);
  PutU32(body.data() + 8, static_cast<std::uint32_t>(static_cast<std::int32_t>(eventType)));
  body[12] = resultKind;
  PutBytes(body.data() + 13, kEventFinishDataSize, data);
  return Send(kEventFinishOpcode, kEventFinishSize, body.data());
}

bool ScriptPacketSender::SendActorWorkSyncRequest(std::uint32_t actor,
                                                  std::span<const std::uint8_t> request) const {
  if (request.size() > kWorkSyncRequestSize) return false;
  std::array<std::uint8_t, BodySize(kActorWorkSyncSize)> body{};
  PutU32(body.data(), actor);
  PutBytes(body.data() + 4, kWorkSyncRequestSize, request);
  return Send(kActorWorkSyncOpcode, kActorWorkSyncSize, body.data());
}

bool ScriptPacketSender::SendGroupWorkSyncRequest(std::uint64_t groupId,
                                                  std::span<const std::uint8_t> request) const {
  if (request.size() > kWorkSyncRequestSize) return false;
  std::array<std::uint8_t, BodySize(kGroupWorkSyncSize)> body{};
  PutU64(body.data(), groupId);
  PutBytes(body.data() + 8, kWorkSyncRequestSize, request);
  return Send(kGroupWorkSyncOpcode, kGroupWorkSyncSize, body.data());
}

bool ScriptPacketSender::SendGroupUpdateRequest(std::uint32_t actor, std::uint32_t value) const {
  std::array<std::uint8_t, BodySize(kGroupUpdateSize)> body{};
  PutU32(body.data(), actor);
  PutU32(body.data() + 4, value);
  return Send(kGroupUpdateOpcode, kGroupUpdateSize, body.data());
}

bool ScriptPacketSender::SendItemRequest(std::uint32_t value, std::uint8_t byte) const {
  std::array<std::uint8_t, BodySize(kItemRequestSize)> body{};
  PutU32(body.data(), value);
  body[4] = byte;
  return Send(kItemRequestOpcode, kItemRequestSize, body.data());
}

bool ScriptPacketSender::SendItemValueRequest(std::uint32_t value, std::uint16_t half,
                                              std::uint8_t byte) const {
  std::array<std::uint8_t, BodySize(kItemValueRequestSize)> body{};
  PutU32(body.data(), value);
  PutU16(body.data() + 4, half);
  body[6] = byte;
  return Send(kItemValueRequestOpcode, kItemValueRequestSize, body.data());
}

}  // namespace Application::Lua::Script::Client::Packet

#include "Application/Network/ZoneProto.h"

#include <array>

#include "Application/Network/ChannelProtocol.h"
#include "Component/source/Network/ChannelWire.h"

namespace Application::Network::ZoneProtoChannel {

namespace IpcChannel = Component::Network::IpcChannel;

namespace {

using ZoneHandler = void (ZoneProtoDownCallbackInterface::*)(int, const DownHolder&, const std::uint8_t*);

// Handler of each downstream opcode, indexed by opcode; null where none.
struct ZoneHandlerTable {
  std::array<ZoneHandler, kHighestDownOpcode + 1> slots{};
  ZoneHandlerTable() {
#define CORVANE_ZONE_DOWN_SLOT(N) slots[N] = &ZoneProtoDownCallbackInterface::onMessage##N;
    CORVANE_ZONE_DOWN_OPCODES(CORVANE_ZONE_DOWN_SLOT)
#undef CORVANE_ZONE_DOWN_SLOT
  }
};

const ZoneHandlerTable& ZoneHandlers() {
  static const ZoneHandlerTable table;
  return table;
}

}  // namespace

IpcChannel::ConnectionParameters DefaultConnectionParameters() {
  IpcChannel::ConnectionParameters parameters;
  parameters.port = kZoneDefaultPort;
  return parameters;
}

bool IsZoneDownOpcode(std::uint32_t opcode) {
  return opcode <= kHighestDownOpcode && ZoneHandlers().slots[opcode] != nullptr;
}

void ZoneProtoDownCallbackInterface::onRecv(int context, const DownHolder& holder) {
  const auto* buffer = holder.Get();
  if (buffer == nullptr || buffer->GetLength() < IpcChannel::kMessageHeaderSize) return;
  const std::uint16_t opcode = IpcChannel::MessageOpcode(buffer->GetBytes(), buffer->GetLength());
  if (!IsZoneDownOpcode(opcode)) return;
  (this->*ZoneHandlers().slots[opcode])(context, holder, buffer->GetBytes() + IpcChannel::kMessageHeaderSize);
}

ClientPacketBuilder::ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint16_t flag)
    : ClientPacketBuilder(opcode, size, 0, 0, flag) {}

ClientPacketBuilder::ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint32_t keyA,
                                         std::uint32_t keyB, std::uint16_t flag) {
  info_.opcode = opcode;
  info_.size = size;
  info_.flag = flag;
  info_.keyA = keyA;
  info_.keyB = keyB;
}

void ClientPacketBuilder::WriteHeader(std::uint8_t* message) {
  IpcChannel::WriteMessageHeader(message, static_cast<std::uint16_t>(info_.opcode), MessageTimeNow());
}

}  // namespace Application::Network::ZoneProtoChannel

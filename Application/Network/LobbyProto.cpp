#include "Application/Network/LobbyProto.h"

#include "Application/Network/ChannelProtocol.h"
#include "Component/source/Network/ChannelWire.h"

namespace Application::Network::LobbyProtoChannel {

namespace IpcChannel = Component::Network::IpcChannel;

IpcChannel::ConnectionParameters LobbyConnectionParameters::ToConnectionParameters() const {
  IpcChannel::ConnectionParameters parameters;
  parameters.host = host.GetBuffer();
  parameters.port = port;
  parameters.socketKind = 0;
  return parameters;
}

void LobbyProtoDownCallbackInterface::onRecv(int context, const DownHolder& holder) {
  const auto* buffer = holder.Get();
  if (buffer == nullptr || buffer->GetLength() < IpcChannel::kMessageHeaderSize) return;
  const std::uint8_t* payload = buffer->GetBytes() + IpcChannel::kMessageHeaderSize;
  switch (IpcChannel::MessageOpcode(buffer->GetBytes(), buffer->GetLength())) {
#define CORVANE_LOBBY_DOWN_CASE(N)          \
  case N:                                   \
    onMessage##N(context, holder, payload); \
    break;
    CORVANE_LOBBY_DOWN_OPCODES(CORVANE_LOBBY_DOWN_CASE)
#undef CORVANE_LOBBY_DOWN_CASE
    default:
      break;
  }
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

}  // namespace Application::Network::LobbyProtoChannel

#include "Application/Network/ChatProto.h"

#include "Component/source/Network/ChannelWire.h"

namespace Application::Network::ChatProtoChannel {

namespace IpcChannel = Component::Network::IpcChannel;

IpcChannel::ConnectionParameters DefaultConnectionParameters() {
  IpcChannel::ConnectionParameters parameters;
  parameters.port = kChatDefaultPort;
  parameters.readyDelayMs = kChatReadyDelayMs;
  return parameters;
}

void ChatProtoDownCallbackInterface::onRecv(int context, const DownHolder& holder) {
  const auto* buffer = holder.Get();
  if (buffer == nullptr || buffer->GetLength() < IpcChannel::kMessageHeaderSize) return;
  const std::uint8_t* payload = buffer->GetBytes() + IpcChannel::kMessageHeaderSize;
  switch (IpcChannel::MessageOpcode(buffer->GetBytes(), buffer->GetLength())) {
    case 1:
      onMessage1(context, holder, payload);
      break;
    case 2:
      onMessage2(context, holder, payload);
      break;
    case 100:
      onMessage100(context, holder, payload);
      break;
    case 200:
      onMessage200(context, holder, payload);
      break;
    case 201:
      onMessage201(context, holder, payload);
      break;
    case 400:
      onMessage400(context, holder, payload);
      break;
    default:
      break;
  }
}

ClientPacketBuilder::ClientPacketBuilder(std::uint32_t opcode, std::uint16_t size, std::uint16_t flag) {
  info_.opcode = opcode;
  info_.size = size;
  info_.flag = flag;
}

void ClientPacketBuilder::WriteHeader(std::uint8_t* message) {
  IpcChannel::WriteMessageHeader(message, static_cast<std::uint16_t>(info_.opcode), kChatHeaderTime);
}

}  // namespace Application::Network::ChatProtoChannel

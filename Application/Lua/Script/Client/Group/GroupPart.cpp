#include "Application/Lua/Script/Client/Group/GroupPart.h"

namespace Application::Lua::Script::Client::Group {

bool GroupPart::OnPacket(std::uint16_t opcode, std::uint32_t actorId, std::uint32_t,
                         std::span<const std::uint8_t> body) {
  return manager_.ReceiveGroupPacket(opcode, actorId, body);
}

std::uint16_t GroupPart::ChatRowOf(std::uint32_t channel) const {
  auto it = chatRows_.find(channel);
  return it == chatRows_.end() ? 0 : it->second;
}

void GroupPart::Notify(std::uint32_t value) {
  if (notification_) notification_(value);
}

}  // namespace Application::Lua::Script::Client::Group

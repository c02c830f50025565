#include "src/Util/Cut/Reports.h"

#include <vector>

#include "src/Util/Cut/PacketCommandCreator.h"
#include "src/Util/Cut/PacketSender.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

void SendValues(const PacketSender* sender, const char* name, std::initializer_list<std::uint32_t> values) {
  if (sender == nullptr) return;
  const std::vector<char> packet = BuildPacket(name, [&](PacketCommandCreator& creator) {
    for (std::uint32_t value : values) creator.WriteUInt32(value);
  });
  if (!packet.empty()) sender->Send(packet.data(), packet.size());
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator

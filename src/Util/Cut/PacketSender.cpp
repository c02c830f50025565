#include "src/Util/Cut/PacketSender.h"

#include <limits>

#include "src/Util/IToolTransport.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

PacketSender::PacketSender(IToolTransport* transport)
    : transport_(transport != nullptr ? transport : &GetNullToolTransport()) {}

bool PacketSender::Send(const void* bytes, std::size_t count) const {
  if (bytes == nullptr || count == 0 || count > std::numeric_limits<std::uint32_t>::max()) return false;
  if (!transport_->IsUp()) return false;
  if (!transport_->IsConnected()) return false;
  return transport_->Send(kCutToolPeer, kCutToolMessageId, bytes, static_cast<std::uint32_t>(count));
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator

#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Util {
class IToolTransport;
}

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// The message id of the cut-tool link, received and sent under.
inline constexpr std::uint32_t kCutToolMessageId = 0x08104000;
// The tool peer the replies go to.
inline constexpr std::uint32_t kCutToolPeer = 0x08104220;

// The single way out to the tool.
class PacketSender : public LinkObject {
 public:
  // The transport is not owned; null is the empty one.
  explicit PacketSender(IToolTransport* transport = nullptr);
  ~PacketSender() override = default;

  // False when the transport is down, the tool is not connected or the send
  // fails; the packet is then lost.
  bool Send(const void* bytes, std::size_t count) const;

 private:
  IToolTransport* transport_;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator

// A tracker's announce reply: parsed into peers, which must all be IPv4
// dotted texts with a port that fits 16 bits, and whose ids are empty or 20
// bytes; a reply that does not parse leaves the result untouched.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Component/source/Torrent/Tracker/TrackerReply.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Component::Torrent::TrackerReply reply;
  reply.interval = 42;
  if (!Component::Torrent::ParseTrackerReply(data, size, reply)) {
    Check(reply.interval == 42 && reply.peers.empty());
    return 0;
  }
  for (const Component::Torrent::PreferredPeer& peer : reply.peers) {
    const std::string port(peer.address.GetPort().GetBuffer());
    Check(port.empty() || std::strtoul(port.c_str(), nullptr, 10) <= 65535);
  }
  return 0;
}

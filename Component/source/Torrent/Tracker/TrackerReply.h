#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Component/source/Torrent/HostPort.h"

namespace Component::Torrent {

// What a tracker's announce reply says.
struct TrackerReply {
  std::optional<std::int64_t> interval;
  std::optional<std::int64_t> minInterval;
  std::vector<PreferredPeer> peers;
};

// Parses the body of an HTTP 200 reply: one bencoded dictionary with a
// "peers" entry, either compact (a string of 6-byte IPv4 address and port
// entries, network order) or a list of dictionaries with "ip", "peer id" and
// "port". A list element that is not a dictionary ends the list. False for
// anything else; `reply` is then left as it was.
bool ParseTrackerReply(const std::uint8_t* body, std::size_t size, TrackerReply& reply);

}  // namespace Component::Torrent

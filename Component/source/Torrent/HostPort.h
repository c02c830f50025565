#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/TorrentId.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Torrent {

// A peer's address as texts: the host and the decimal port.
class HostPort {
 public:
  // The dotted IPv4 text and the port (network order in the address).
  void SetFromSocketAddress(const sockaddr_in& address);
  // From a tracker reply's "ip" string and "port" integer; false (and
  // nothing changed) for a port outside 0-65535.
  bool SetFromBencode(const BencodeString& host, const BencodeInteger& port);
  // A null text makes it empty.
  void SetHost(const char* host) { host_ = host != nullptr ? host : ""; }
  void SetPort(const char* port) { port_ = port != nullptr ? port : ""; }
  // Empty for port 0.
  void SetPort(std::uint16_t port);

  const Yorb::Misc::Utf8String& GetHost() const { return host_; }
  const Yorb::Misc::Utf8String& GetPort() const { return port_; }
  // "0.0.0.0" or "::".
  bool IsAny() const;
  bool IsHostEmpty() const { return host_.IsEmpty(); }
  bool Equals(const HostPort& other) const;

 private:
  Yorb::Misc::Utf8String host_;
  Yorb::Misc::Utf8String port_;
};

// An address with the peer id expected there (empty for any).
struct PreferredPeer {
  HostPort address;
  TorrentId peerId;
};

}  // namespace Component::Torrent

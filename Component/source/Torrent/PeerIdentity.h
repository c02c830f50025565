#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Component/source/Torrent/AdapterAddress.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent {

// Where the machine key comes from: the host name and a network adapter's
// hardware address. Tests give their own.
class MachineFacts {
 public:
  virtual ~MachineFacts() = default;
  // False when there is no host name.
  virtual bool GetHostName(std::string& name) const = 0;
  virtual bool GetAdapterAddress(MacAddress& address) const = 0;
};

// This machine: the socket library's host name and the first Ethernet
// adapter's address.
class LocalMachineFacts final : public MachineFacts {
 public:
  bool GetHostName(std::string& name) const override;
  bool GetAdapterAddress(MacAddress& address) const override;
};

// The salts the client derives its own values with.
inline constexpr std::string_view kPeerIdSalt = "corvane-peer-salting";
inline constexpr std::string_view kAnnounceKeySalt = "corvane-tracker-key-salts";
inline constexpr std::string_view kClientCode = "YB";
inline constexpr std::string_view kClientVersion = "0001";

// The base64url text (28 characters) of the SHA-1 of host name, adapter
// address as "xx:xx:xx:xx:xx:xx" and salt. False when the machine gives
// neither a host name nor an adapter address.
bool MakeMachineKeyText(const char* salt, const MachineFacts& facts, std::string& text);
// "-", the two-character code, the four-character version, "-" and the first
// 12 characters of the machine key text.
bool MakePeerId(std::string_view code, std::string_view version, const char* salt, const MachineFacts& facts,
                TorrentId& peerId);
// The CRC-32 of the machine key text.
bool MakeAnnounceKey(const char* salt, const MachineFacts& facts, std::uint32_t& key);

// The protocol name peers exchange, exactly 19 bytes.
inline constexpr std::string_view kDefaultProtocolName = "BitTorrent protocol";
inline constexpr std::size_t kProtocolNameLength = 19;
// Cut or padded with spaces to 19 bytes.
std::string MakeProtocolName(std::string_view configured);
// True when the received name is 19 bytes and equals the stored one.
bool DefaultProtocolCheck(std::string_view storedName, const char* received, std::size_t receivedLength);

}  // namespace Component::Torrent

#include "Component/source/Torrent/PeerIdentity.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "yorb/Crypt/Crc32.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Misc/NumberText.h"

namespace Component::Torrent {

namespace {

constexpr std::size_t kHostNameBuffer = 256;
constexpr std::size_t kKeyCharactersInPeerId = 12;
// "xx:" six times, less the last colon, and the terminator.
constexpr std::size_t kAdapterTextSize = 18;

}  // namespace

bool LocalMachineFacts::GetHostName(std::string& name) const {
  char buffer[kHostNameBuffer] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
  name = buffer;
  return true;
}

bool LocalMachineFacts::GetAdapterAddress(MacAddress& address) const {
  return GetLocalMacAddress(address);
}

bool MakeMachineKeyText(const char* salt, const MachineFacts& facts, std::string& text) {
  std::string key;
  if (!facts.GetHostName(key)) key.clear();
  MacAddress adapter;
  if (facts.GetAdapterAddress(adapter)) {
    char formatted[kAdapterTextSize];
    std::snprintf(formatted, sizeof formatted, "%02x:%02x:%02x:%02x:%02x:%02x", adapter.bytes[0],
                  adapter.bytes[1], adapter.bytes[2], adapter.bytes[3], adapter.bytes[4], adapter.bytes[5]);
    key += formatted;
  }
  if (key.empty()) return false;
  if (salt != nullptr) key += salt;
  Yorb::Crypt::Sha1Context context;
  std::uint8_t digest[Yorb::Crypt::Sha1::kDigestSize];
  if (Yorb::Crypt::Sha1::Reset(&context) != Yorb::Crypt::Sha1::kSuccess ||
      Yorb::Crypt::Sha1::Input(&context, key.data(), static_cast<std::uint32_t>(key.size())) !=
          Yorb::Crypt::Sha1::kSuccess ||
      Yorb::Crypt::Sha1::Result(&context, digest) != Yorb::Crypt::Sha1::kSuccess)
    return false;
  text = Yorb::Misc::Base64UrlEncode(digest, sizeof digest);
  return true;
}

bool MakePeerId(std::string_view code, std::string_view version, const char* salt, const MachineFacts& facts,
                TorrentId& peerId) {
  if (code.size() != 2 || version.size() != 4) return false;
  std::string key;
  if (!MakeMachineKeyText(salt, facts, key) || key.size() < kKeyCharactersInPeerId) return false;
  std::string bytes = "-";
  bytes += code;
  bytes += version;
  bytes += '-';
  bytes.append(key, 0, kKeyCharactersInPeerId);
  peerId = TorrentId(bytes);
  return true;
}

bool MakeAnnounceKey(const char* salt, const MachineFacts& facts, std::uint32_t& key) {
  std::string text;
  if (!MakeMachineKeyText(salt, facts, text)) return false;
  key = Yorb::Crypt::Crc32(text.data(), static_cast<std::uint32_t>(text.size())).Get();
  return true;
}

std::string MakeProtocolName(std::string_view configured) {
  std::string name(configured.substr(0, kProtocolNameLength));
  name.resize(kProtocolNameLength, ' ');
  return name;
}

bool DefaultProtocolCheck(std::string_view storedName, const char* received, std::size_t receivedLength) {
  if (received == nullptr || receivedLength != kProtocolNameLength) return false;
  return storedName == std::string_view(received, receivedLength);
}

}  // namespace Component::Torrent

#pragma once

// The patch run's settings, taken from the system configuration once per
// control. The patch server, its port and the two salts the peer-to-peer
// client derives its announce key and peer id from are configuration values
// with built-in defaults, so a deployment changes them without a rebuild.

#include <cstdint>

#include "Application/Misc/SystemConfigKey.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Misc {
class SystemConfig;
}

namespace Application::Main::Menu::Bootup::Patch {

using Yorb::Misc::Utf8String;

namespace PatchConfigKeys {
inline constexpr Misc::SystemConfigKey kServerHost{4, 20};       // "patch_server_host"
inline constexpr Misc::SystemConfigKey kServerPort{4, 21};       // "patch_server_port"
inline constexpr Misc::SystemConfigKey kAnnounceKeySalt{4, 22};  // "patch_announce_salt"
inline constexpr Misc::SystemConfigKey kPeerIdSalt{4, 23};       // "patch_peer_id_salt"
inline constexpr Misc::SystemConfigKey kPatchNews{4, 5};         // "patch_news"
}  // namespace PatchConfigKeys

inline constexpr const char kDefaultServerHost[] = "patch.velmoran.invalid";
inline constexpr const char kDefaultServerPort[] = "54996";
inline constexpr const char kDefaultAnnounceKeySalt[] = "velmora-patch-announces";
inline constexpr const char kDefaultPeerIdSalt[] = "velmora-patch-peer";
inline constexpr std::uint16_t kDefaultPatchPort = 55296;

enum UpnpMode : std::int32_t { kUpnpAuto = 1, kUpnpEnable = 2, kUpnpDisable = 3 };

struct PatchSettings {
  Utf8String serverHost = kDefaultServerHost;
  Utf8String serverPort = kDefaultServerPort;
  Utf8String announceKeySalt = kDefaultAnnounceKeySalt;
  Utf8String peerIdSalt = kDefaultPeerIdSalt;
  Utf8String downloadsFolder;
  Utf8String installFolder;
  std::int32_t upnpMode = kUpnpAuto;
  std::uint16_t patchPort = kDefaultPatchPort;
  bool installSwitch = true;
  bool latest = false;
};

PatchSettings ReadPatchSettings(const Misc::SystemConfig& config);

}  // namespace Application::Main::Menu::Bootup::Patch

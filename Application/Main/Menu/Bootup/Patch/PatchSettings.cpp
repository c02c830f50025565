#include "Application/Main/Menu/Bootup/Patch/PatchSettings.h"

#include "Application/Misc/SystemConfig.h"

namespace Application::Main::Menu::Bootup::Patch {

PatchSettings ReadPatchSettings(const Misc::SystemConfig& config) {
  PatchSettings settings;
  settings.serverHost = config.GetString(PatchConfigKeys::kServerHost, Utf8String(kDefaultServerHost));
  settings.serverPort = config.GetString(PatchConfigKeys::kServerPort, Utf8String(kDefaultServerPort));
  settings.announceKeySalt =
      config.GetString(PatchConfigKeys::kAnnounceKeySalt, Utf8String(kDefaultAnnounceKeySalt));
  settings.peerIdSalt = config.GetString(PatchConfigKeys::kPeerIdSalt, Utf8String(kDefaultPeerIdSalt));
  settings.downloadsFolder = config.GetDownloadsFolder();
  settings.installFolder = config.GetInstallPath();
  settings.upnpMode = config.GetUpnpMode();
  const std::int32_t port = config.GetExternalPort();
  settings.patchPort = port > 0 && port <= 0xFFFF ? static_cast<std::uint16_t>(port) : kDefaultPatchPort;
  settings.installSwitch = config.GetPatchFlag();
  settings.latest = config.IsLatest();
  return settings;
}

}  // namespace Application::Main::Menu::Bootup::Patch

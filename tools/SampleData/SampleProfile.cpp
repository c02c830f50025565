#include "tools/SampleData/SampleProfile.h"

namespace SampleData {

Profile FullProfile() {
  Profile profile;
  profile.name = "full";
  profile.sceneBlockTicks = 5 * kCutTicksPerSecond;
  profile.narrowWidth = 1280;
  profile.narrowHeight = 720;
  profile.wideWidth = 1920;
  profile.wideHeight = 1080;
  profile.logoWidth = 256;
  profile.logoHeight = 64;
  profile.badgeSize = 128;
  profile.fontAtlas = 512;
  profile.fullCharacterSet = true;
  return profile;
}

Profile SmokeProfile() {
  Profile profile;
  profile.name = "smoke";
  profile.sceneBlockTicks = kCutTicksPerSecond;
  profile.narrowWidth = 320;
  profile.narrowHeight = 180;
  profile.wideWidth = 480;
  profile.wideHeight = 270;
  profile.logoWidth = 128;
  profile.logoHeight = 32;
  profile.badgeSize = 32;
  profile.fontAtlas = 256;
  profile.fullCharacterSet = false;
  return profile;
}

std::optional<Profile> FindProfile(const std::string& name) {
  if (name == "full") return FullProfile();
  if (name == "smoke") return SmokeProfile();
  return std::nullopt;
}

}  // namespace SampleData

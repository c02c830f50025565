#include "tools/SampleData/SampleProfile.h"

namespace SampleData {

Profile FullProfile() {
  Profile profile;
  profile.name = "full";
  // The benchmark counts a map's frames after a warm-up of 3 seconds of its
  // scene: 10 seconds give 7 seconds measured.
  profile.sceneBlockTicks = 10 * kCutTicksPerSecond;
  profile.narrowWidth = 1280;
  profile.narrowHeight = 720;
  profile.wideWidth = 1920;
  profile.wideHeight = 1080;
  profile.logoWidth = 256;
  profile.logoHeight = 64;
  profile.badgeSize = 128;
  profile.fontAtlas = 512;
  profile.fullCharacterSet = true;
  profile.kitTextureSize = 256;
  profile.terrainCells = 32;
  // 20 to 30 seconds of music at the moods' tempos.
  profile.musicLoopBars = 8;
  profile.ambienceLoopSeconds = 12;
  return profile;
}

Profile SmokeProfile() {
  Profile profile;
  profile.name = "smoke";
  // One second measured after the 3-second warm-up.
  profile.sceneBlockTicks = 4 * kCutTicksPerSecond;
  // The result screen draws its background at its own size over the last
  // scene: the one for displays below 1920 wide (the runs' 1280 x 720) covers
  // it, as the full set's does.
  profile.narrowWidth = 1280;
  profile.narrowHeight = 720;
  profile.wideWidth = 480;
  profile.wideHeight = 270;
  profile.logoWidth = 128;
  profile.logoHeight = 32;
  profile.badgeSize = 32;
  profile.fontAtlas = 256;
  profile.fullCharacterSet = false;
  profile.kitTextureSize = 64;
  profile.terrainCells = 8;
  profile.musicLoopBars = 1;
  profile.ambienceLoopSeconds = 2;
  return profile;
}

std::optional<Profile> FindProfile(const std::string& name) {
  if (name == "full") return FullProfile();
  if (name == "smoke") return SmokeProfile();
  return std::nullopt;
}

}  // namespace SampleData

#pragma once

// The two sample data profiles: `full`, what the benchmark run plays, and
// `smoke`, the same files with short scene blocks, small textures and an
// ASCII-only glyph set, quick enough for the tests.

#include <cstdint>
#include <optional>
#include <string>

#include "src/Common/FrameTicks.h"

namespace SampleData {

struct Profile {
  std::string name;
  // Length of each cut's scene block in cut ticks (300000 a second).
  std::uint32_t sceneBlockTicks = 0;
  // Result-screen backgrounds: the narrow one (displays under 1920 pixels)
  // and the wide one.
  std::uint32_t narrowWidth = 0, narrowHeight = 0;
  std::uint32_t wideWidth = 0, wideHeight = 0;
  std::uint32_t logoWidth = 0, logoHeight = 0;
  std::uint32_t badgeSize = 0;
  // Font atlases (width and height of each texture).
  std::uint32_t fontAtlas = 0;
  // false: only the printable ASCII characters.
  bool fullCharacterSet = true;
  // The maps' kit: texture size (DXT with every mip level) and quads along a
  // 64-metre terrain block's edge.
  std::uint32_t kitTextureSize = 0;
  int terrainCells = 0;
  // Sound: bars in a music loop (4/4), seconds in an ambience loop.
  std::uint32_t musicLoopBars = 0;
  std::uint32_t ambienceLoopSeconds = 0;
};

inline constexpr auto kCutTicksPerSecond =
    static_cast<std::uint32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);

Profile FullProfile();
Profile SmokeProfile();
// "full" or "smoke"; nothing for another name.
std::optional<Profile> FindProfile(const std::string& name);

}  // namespace SampleData

// launcher_art <output folder>
//   writes character_0.bmp to character_8.bmp, the launcher's pictures of the
//   eight character presets and of the random choice.

#include <cstdio>
#include <string>

#include "tools/LauncherArt/CharacterArt.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: launcher_art <output folder>\n");
    return 2;
  }
  for (int preset = 0; preset < LauncherArt::kPresetCount; ++preset) {
    std::string path = std::string(argv[1]) + "/character_" + std::to_string(preset) + ".bmp";
    if (!LauncherArt::WriteFileBytes(path,
                                     LauncherArt::EncodeBmp32(LauncherArt::DrawCharacterPicture(preset)))) {
      std::fprintf(stderr, "launcher_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

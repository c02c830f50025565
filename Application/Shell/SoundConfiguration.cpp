#include "Application/Shell/SoundConfiguration.h"

namespace Application::Main {

// The sound driver's configuration, one line per setting, each padded to a
// fixed column.
std::string BuildSoundConfiguration() {
  static const char* const kLines[] = {
      "MAX_SOUND  128",
      "MAX_BUS     11",
      "MAX_REVERB   1",
      "BUS MUSIC    2  2D 44100 OFF",
      "BUS SE      20  3D 44100 ON",
      "BUS VOICE    5  3D 44100 OFF",
      "BUS System   8  2D 44100 OFF",
      "BUS BG      12  3D 44100 ON",
      "BUS Foot    15  3D 44100 ON",
      "BUS PlacedNPC    8  3D 44100 OFF",
      "BUS NULL8    1  2D 44100 OFF",
      "BUS NULL9    1  2D 44100 OFF",
      "BUS NULL10   1  2D 44100 OFF",
      "BUS HQ       4  2D 44100 OFF",
      "VOLUME_CURVE OLD",
      "END",
  };
  constexpr std::size_t kColumn = 40;
  std::string text;
  bool first = true;
  for (const char* line : kLines) {
    if (!first) text += "\r\n\t\t ";
    first = false;
    std::string padded = line;
    if (padded.size() < kColumn) padded.append(kColumn - padded.size(), ' ');
    text += padded;
  }
  text += "\r\n\t";
  return text;
}

}  // namespace Application::Main

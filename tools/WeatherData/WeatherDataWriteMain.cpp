// weather_data_write: writes a weather layout whose time line fades an
// extra alpha over the day and a sky placing "sky0_sun", as layout files.
//
//   weather_data_write <weather file> <sky file>

#include <cstdio>
#include <fstream>

#include "tools/WeatherData/WeatherLayoutWriter.h"

namespace {

bool WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <weather file> <sky file>\n", argv[0]);
    return 2;
  }
  namespace W = Tools::WeatherData;
  LayoutFiles::LayoutWriter weather;
  weather.AddSettings(LayoutFiles::Settings{});
  W::DayTimeLineDescription day;
  day.exAlpha.push_back(
      {"sky_dome", {W::DayLine{0.2f, 1.0f}, W::DayLine{0.4f, 0.9f}, W::DayLine{0.6f, 0.8f}}});
  W::AddTimeLine(weather, "wtr_day", W::WriteDayTimeLineCut(day));
  LayoutFiles::LayoutWriter sky;
  sky.AddSettings(LayoutFiles::Settings{});
  Tools::LayoutData::ModelDescription sun;
  sun.model = W::kSunObjectName;
  W::AddSkySun(sky, sun, {0.0f, 400.0f, 0.0f});
  if (!WriteFile(argv[1], weather.Write()) || !WriteFile(argv[2], sky.Write())) {
    std::fprintf(stderr, "%s: cannot write the layouts\n", argv[0]);
    return 1;
  }
  return 0;
}

// Corvane run headless on the smoke sample data, as scripts/run-corvane.sh
// runs it: four cuts played through the cut runtime, the result screen
// reached and saved, the program ending by itself.

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Font/FontFile.h"
#include "tests/support/PngRead.h"
#include "tests/support/TempFolder.h"
#include "tools/MapData/SampleCrowd.h"
#include "tools/MapData/SampleFireLight.h"
#include "tools/MapData/SampleMaps.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutDirection.h"
#include "tools/SampleData/SampleCutShots.h"
#include "tools/SampleData/SampleCutSound.h"
#include "tools/SampleData/SampleDataSet.h"
#include "tools/SampleData/SampleSound.h"
#include "tools/SampleData/SampleSoundLayout.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Bounds for a run that hangs, not speed goals: the tests wait for the
// event they check (the program's end, or what `done` looks for) and are
// held to these only when the program stops making progress. One round of
// the sanitizer build beside other tests on a loaded machine; the loop-mode
// run plays two rounds and the pause between them, given room for two
// slow rounds on 2 cores (its CTest time limit is set to match).
constexpr auto kRunLimit = std::chrono::minutes(8);
constexpr auto kLoopRunLimit = std::chrono::minutes(25);
// How far the character's feet may be from the ground under it in any frame
// it is shown: in the frame in which a map's ground comes in it still stands
// at the height its cut gave it (the scene kit's ground height, which the smoke
// profile's coarse terrain cells miss by up to a fifth of a metre).
constexpr double kGroundGapLimit = 0.5;
// ... and in the frames it walks: its feet on the ground.
constexpr double kWalkGroundGapLimit = 0.03;

// Starts the program with extra environment entries, its standard error
// going to a file; its exit code, or -1 when it had to be killed (at the
// limit, or once `done` says the run has shown what it should).
int RunProgram(const fs::path& program, const std::map<std::string, std::string>& extra,
               const fs::path& errorFile, const std::function<bool()>& done = nullptr,
               std::chrono::minutes limit = kRunLimit) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (!extra.count(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [key, value] : extra) entries.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : entries) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    const bool stalled = std::chrono::steady_clock::now() > deadline;
    if (stalled)
      std::fprintf(stderr, "the run was stopped after %d minutes\n", static_cast<int>(limit.count()));
    if (stalled || (done && done())) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The benchmark's result file: per line the cut's name, then space-separated
// "key=value" figures.
struct ResultLine {
  std::string cut;
  std::map<std::string, std::string> fields;
};

std::vector<ResultLine> ReadResultLines(const fs::path& path) {
  std::vector<ResultLine> lines;
  std::ifstream in(path);
  std::string text;
  while (std::getline(in, text)) {
    ResultLine line;
    std::istringstream words(text);
    words >> line.cut;
    std::string word;
    while (words >> word) {
      const std::size_t equals = word.find('=');
      line.fields[word.substr(0, equals)] = equals == std::string::npos ? "" : word.substr(equals + 1);
    }
    lines.push_back(line);
  }
  return lines;
}

// Four lines, one per scene in the order played, each with positive CPU
// times (the engine's the sum of its scene and render parts), frames a
// second and frames measured, on the device the run drew with.
void ExpectResultLines(const std::vector<ResultLine>& lines, const std::string& device) {
  ASSERT_EQ(lines.size(), std::size(SampleData::kCutNames));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ResultLine& line = lines[i];
    SCOPED_TRACE(line.cut);
    EXPECT_EQ(line.cut, SampleData::kCutNames[i]);
    for (const char* key : {"engine_cpu_ms", "scene_cpu_ms", "render_cpu_ms", "fps", "device", "frames"})
      ASSERT_EQ(line.fields.count(key), 1u) << key;
    const double engine = std::stod(line.fields.at("engine_cpu_ms"));
    EXPECT_GT(engine, 0.0);
    // The scene share comes from the task profiler's whole frames: a scene
    // whose frames all dropped samples reports none (0), not a fault.
    EXPECT_GE(std::stod(line.fields.at("scene_cpu_ms")), 0.0);
    EXPECT_GE(std::stod(line.fields.at("render_cpu_ms")), 0.0);
    EXPECT_NEAR(engine,
                std::stod(line.fields.at("scene_cpu_ms")) + std::stod(line.fields.at("render_cpu_ms")),
                0.002);
    EXPECT_GT(std::stod(line.fields.at("fps")), 0.0);
    EXPECT_EQ(line.fields.at("device"), device);
    EXPECT_GT(std::stoull(line.fields.at("frames")), 0u);
  }
}

std::map<std::string, std::string> ReadReport(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// The phases of the program's main element as the state report lists them
// ("main_phase=<id> <milliseconds of the boot-time clock>"), in order.
struct PhaseLine {
  int id = 0;
  std::uint64_t ms = 0;
};
std::vector<PhaseLine> ReportPhases(const fs::path& path);

// Milliseconds of the clock the program's tick counts read.
std::uint64_t BootClockMs() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

// Every value of a key that the report repeats, in order.
std::vector<std::string> ReportValues(const fs::path& path, const std::string& key) {
  std::vector<std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  return values;
}

std::vector<PhaseLine> ReportPhases(const fs::path& path) {
  std::vector<PhaseLine> phases;
  for (const std::string& value : ReportValues(path, "main_phase")) {
    std::istringstream words(value);
    PhaseLine line;
    if (words >> line.id >> line.ms) phases.push_back(line);
  }
  return phases;
}

std::vector<int> PhaseIds(const std::vector<PhaseLine>& phases) {
  std::vector<int> ids;
  for (const PhaseLine& phase : phases) ids.push_back(phase.id);
  return ids;
}

// A grey image of floats (0 black .. 1 full ink).
struct Grey {
  int width = 0, height = 0;
  std::vector<double> values;
  double At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0
                                                       : values[static_cast<std::size_t>(y) * width + x];
  }
};

// Text set in a font file of the data set, on the processor, as the font
// module lays it out for the 2D batcher: the glyphs scaled by size / design
// size from the pen (advances truncated to whole pixels), each pixel the
// bilinear sample of the glyph's atlas channel at its centre.
class FontReference {
 public:
  bool Load(const fs::path& fontFile, std::string* why) {
    bytes_ = TestSupport::ReadWholeFile(fontFile.string());
    if (!file_.Parse(bytes_.data(), static_cast<std::uint32_t>(bytes_.size())))
      return *why = "font parse", false;
    for (const Component::Font::FontTextureImage& image : file_.GetTextureImages()) {
      // Uncompressed 32-bit DDS: height at 12, width at 16, bits at 88, texels at 128.
      const std::uint8_t* dds = bytes_.data() + image.offset;
      std::uint32_t height = 0, width = 0, bits = 0;
      if (image.gtex || image.size < 128) return *why = "not a plain DDS atlas", false;
      std::memcpy(&height, dds + 12, 4);
      std::memcpy(&width, dds + 16, 4);
      std::memcpy(&bits, dds + 88, 4);
      if (bits != 32 || image.size < 128 + std::size_t{width} * height * 4)
        return *why = "atlas layout", false;
      atlases_.push_back(Atlas{static_cast<int>(width), static_cast<int>(height), dds + 128});
    }
    return true;
  }

  // The line's width as the result screen measures it (the sum of advances).
  int Measure(const std::u32string& text, int size) const {
    int pen = 0;
    for (char32_t c : text) pen += Advance(c, size);
    return pen;
  }

  // The text with its pen at (0, 0), in an image that starts at (left, top).
  Grey Render(const std::u32string& text, int size, int* left, int* top) const {
    const double scale = static_cast<double>(size) / file_.GetDesignSize();
    struct Placed {
      Component::Font::GlyphRecord glyph;
      double x, y;
    };
    std::vector<Placed> placed;
    int pen = 0;
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (char32_t c : text) {
      Component::Font::GlyphRecord g;
      if (c != U' ' && file_.FindGlyph(c, &g) && g.width > 0) {
        const double x = pen + g.x * scale, y = g.y * scale;
        placed.push_back({g, x, y});
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + g.width * scale);
        y1 = std::max(y1, y + g.height * scale);
      }
      pen += Advance(c, size);
    }
    Grey out;
    if (placed.empty()) return out;
    *left = static_cast<int>(std::floor(x0));
    *top = static_cast<int>(std::floor(y0));
    out.width = static_cast<int>(std::ceil(x1)) - *left + 1;
    out.height = static_cast<int>(std::ceil(y1)) - *top + 1;
    out.values.assign(static_cast<std::size_t>(out.width) * out.height, 0.0);
    for (const Placed& p : placed) {
      const Atlas& atlas = atlases_.at(p.glyph.texture);
      for (int py = 0; py < out.height; ++py) {
        for (int px = 0; px < out.width; ++px) {
          // The pixel centre in glyph texels.
          const double u = (*left + px + 0.5 - p.x) / scale, v = (*top + py + 0.5 - p.y) / scale;
          if (u < 0 || v < 0 || u >= p.glyph.width || v >= p.glyph.height) continue;
          const double sample =
              atlas.Bilinear(p.glyph.texelX + u - 0.5, p.glyph.texelY + v - 0.5, p.glyph.channel);
          double& value = out.values[static_cast<std::size_t>(py) * out.width + px];
          value = value + sample * (1.0 - value);
        }
      }
    }
    return out;
  }

 private:
  struct Atlas {
    int width, height;
    const std::uint8_t* texels;  // B, G, R, A
    double Texel(int x, int y, int channel) const {
      x = std::clamp(x, 0, width - 1);
      y = std::clamp(y, 0, height - 1);
      return texels[(static_cast<std::size_t>(y) * width + x) * 4 + channel] / 255.0;
    }
    double Bilinear(double x, double y, int channel) const {
      const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
      const double fx = x - ix, fy = y - iy;
      return (Texel(ix, iy, channel) * (1 - fx) + Texel(ix + 1, iy, channel) * fx) * (1 - fy) +
             (Texel(ix, iy + 1, channel) * (1 - fx) + Texel(ix + 1, iy + 1, channel) * fx) * fy;
    }
  };

  int Advance(char32_t c, int size) const {
    Component::Font::GlyphRecord g;
    if (!file_.FindGlyph(c, &g)) return 0;
    return static_cast<int>(static_cast<double>(size) / file_.GetDesignSize() * g.advance);
  }

  std::vector<std::uint8_t> bytes_;
  Component::Font::FontFile file_;
  std::vector<Atlas> atlases_;
};

std::u32string Utf32(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

// The ink of a saved screen: the brightest channel of each pixel.
Grey InkOf(const TestSupport::PngImage& png) {
  Grey out{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  out.values.resize(static_cast<std::size_t>(png.width) * png.height);
  for (std::uint32_t y = 0; y < png.height; ++y)
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint32_t rgb = png.Rgb(x, y);
      out.values[static_cast<std::size_t>(y) * png.width + x] =
          std::max({(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF}) / 255.0;
    }
  return out;
}

// The best normalised correlation of the reference with the screen over
// shifts of up to kSearch pixels from (x, y) (where the reference's first
// pixel should be).
constexpr int kSearch = 4;
double BestMatch(const Grey& screen, const Grey& reference, int x, int y) {
  double best = -1.0;
  const double n = static_cast<double>(reference.values.size());
  double refMean = 0;
  for (double v : reference.values) refMean += v;
  refMean /= n;
  for (int dy = -kSearch; dy <= kSearch; ++dy)
    for (int dx = -kSearch; dx <= kSearch; ++dx) {
      double screenMean = 0;
      for (int ry = 0; ry < reference.height; ++ry)
        for (int rx = 0; rx < reference.width; ++rx) screenMean += screen.At(x + dx + rx, y + dy + ry);
      screenMean /= n;
      double cross = 0, refSquares = 0, screenSquares = 0;
      for (int ry = 0; ry < reference.height; ++ry)
        for (int rx = 0; rx < reference.width; ++rx) {
          const double a = reference.At(rx, ry) - refMean,
                       b = screen.At(x + dx + rx, y + dy + ry) - screenMean;
          cross += a * b;
          refSquares += a * a;
          screenSquares += b * b;
        }
      if (refSquares > 0 && screenSquares > 0)
        best = std::max(best, cross / std::sqrt(refSquares * screenSquares));
    }
  return best;
}

// The digits of a text each moved on by five: a text of the same shape that
// the screen does not show.
std::u32string OtherDigits(std::u32string text) {
  for (char32_t& c : text)
    if (c >= U'0' && c <= U'9') c = U'0' + (c - U'0' + 5) % 10;
  return text;
}

// Shares of colour classes in a band of rows of a scene picture: black (the
// clear colour, or nothing drawn), the characters' violet clothes (red and
// blue both well above green, which no map texture is), green (grass,
// leaves), red-brown (roofs, wood, bark), grey (stone, plaster, cobbles) and
// blue (the sky). Classes by channel order, so a driver's rounding does not
// move a pixel between them.
struct ColourShares {
  double black = 0, character = 0, green = 0, red = 0, grey = 0, blue = 0;
};

constexpr int kCharacterMargin = 24;

ColourShares ShareOfColourClasses(const TestSupport::PngImage& png, std::uint32_t firstRow,
                                  std::uint32_t endRow) {
  ColourShares shares;
  std::size_t count = 0;
  for (std::uint32_t y = firstRow; y < endRow && y < png.height; ++y)
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint32_t rgb = png.Rgb(x, y);
      const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
      ++count;
      if (std::max({r, g, b}) < 24)
        shares.black += 1;
      else if (r - g > kCharacterMargin && b - g > kCharacterMargin)
        shares.character += 1;
      else if (g > r && g > b)
        shares.green += 1;
      else if (r > g && g >= b && r - b > 30)
        shares.red += 1;
      else if (std::max({r, g, b}) - std::min({r, g, b}) < 30)
        shares.grey += 1;
      else if (b > r && b > g)
        shares.blue += 1;
    }
  if (count == 0) return shares;
  for (double* share :
       {&shares.black, &shares.character, &shares.green, &shares.red, &shares.grey, &shares.blue})
    *share /= double(count);
  return shares;
}

// The lower half of a scene picture (where the maps' models are), above the
// copyright line.
ColourShares ShareOfColourClassesBelow(const TestSupport::PngImage& png) {
  constexpr std::uint32_t kFooterRows = 40;
  return ShareOfColourClasses(png, png.height / 2, png.height > kFooterRows ? png.height - kFooterRows : 0);
}

// The upper half below the logo and the badge (where the sky is outdoors).
ColourShares ShareOfColourClassesAbove(const TestSupport::PngImage& png) {
  constexpr std::uint32_t kOverlayRows = 160;
  return ShareOfColourClasses(png, kOverlayRows, png.height / 2);
}

// Whether a pixel falls in the sky's class of ShareOfColourClasses (not
// black, violet, green, red-brown or grey; blue above red and green).
bool IsSkyColour(int r, int g, int b) {
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  if (high < 24 || (r - g > kCharacterMargin && b - g > kCharacterMargin) || (g > r && g > b)) return false;
  if ((r > g && g >= b && r - b > 30) || high - low < 30) return false;
  return b > r && b > g;
}

// The share of sky-coloured pixels in the whole upper half between the logo
// and the badge (the columns no overlay covers).
double SkyShareAboveBetweenOverlays(const TestSupport::PngImage& png) {
  constexpr std::uint32_t kLogoColumns = 300, kBadgeColumns = 160;
  if (png.width <= kLogoColumns + kBadgeColumns) return 0.0;
  std::size_t count = 0, sky = 0;
  for (std::uint32_t y = 0; y < png.height / 2; ++y)
    for (std::uint32_t x = kLogoColumns; x < png.width - kBadgeColumns; ++x) {
      const std::uint32_t rgb = png.Rgb(x, y);
      ++count;
      if (IsSkyColour(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF))) ++sky;
    }
  return count != 0 ? double(sky) / double(count) : 0.0;
}

// The mean brightness ((r + g + b) / 3, 0 to 255) of the lower half above
// the copyright line (the ground and the models on it).
double BrightnessBelow(const TestSupport::PngImage& png) {
  constexpr std::uint32_t kFooterRows = 40;
  double sum = 0;
  std::size_t count = 0;
  for (std::uint32_t y = png.height / 2; y + kFooterRows < png.height; ++y)
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint32_t rgb = png.Rgb(x, y);
      sum += (int(rgb >> 16) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF)) / 3.0;
      ++count;
    }
  return count != 0 ? sum / double(count) : 0.0;
}

// The share of the meadow's grass in the lower half above the copyright
// line that lies in the sun's shadow. Grass: green the brightest channel and
// red at least 0.55 of green (the grass texture's yellowish green; the
// trees' foliage is bluer and darker). In shadow: (r + g + b) / 3 below 80,
// where the grass under the morning sun's ambient light alone falls.
double ShadowedGrassShare(const TestSupport::PngImage& png) {
  constexpr std::uint32_t kFooterRows = 40;
  constexpr int kShadowedSum = 3 * 80;
  std::size_t grass = 0, shadowed = 0;
  for (std::uint32_t y = png.height / 2; y + kFooterRows < png.height; ++y)
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint32_t rgb = png.Rgb(x, y);
      const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
      if (g <= r || g <= b || 20 * r < 11 * g) continue;
      ++grass;
      if (r + g + b < kShadowedSum) ++shadowed;
    }
  return grass != 0 ? double(shadowed) / double(grass) : 0.0;
}

// The share of the hall's dark floor tiles that lie in the window light's
// shadow, over the near floor: the lowest quarter above the copyright line,
// its middle three quarters across (the aisle, between the walls). A floor
// pixel is nearly grey (its channels within 25 of each other: the walls are
// yellowish); a dark tile is one below 105 of (r + g + b) / 3 (the light
// tiles stay above it even in shadow); a shadowed one falls below 52 (under
// the dusk-dim window light and the chandeliers a dark tile is 55 to 64, in
// shadow 40 to 49).
double ShadowedHallFloorShare(const TestSupport::PngImage& png) {
  constexpr std::uint32_t kFooterRows = 40;
  constexpr int kGreySpread = 25, kDarkTileSum = 3 * 105, kShadowedSum = 3 * 52;
  std::size_t tiles = 0, shadowed = 0;
  for (std::uint32_t y = png.height - png.height / 4; y + kFooterRows < png.height; ++y)
    for (std::uint32_t x = png.width / 8; x < png.width - png.width / 8; ++x) {
      const std::uint32_t rgb = png.Rgb(x, y);
      const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
      if (std::max({r, g, b}) - std::min({r, g, b}) > kGreySpread || r + g + b >= kDarkTileSum) continue;
      ++tiles;
      if (r + g + b < kShadowedSum) ++shadowed;
    }
  return tiles != 0 ? double(shadowed) / double(tiles) : 0.0;
}

// The mean brightness ((r + g + b) / 3, 0 to 255) of the upper half below
// the overlays, and of its sky-coloured pixels alone (0 when there are
// none).
struct UpperBrightness {
  double all = 0, sky = 0;
};

UpperBrightness BrightnessAbove(const TestSupport::PngImage& png) {
  constexpr std::uint32_t kOverlayRows = 160;
  UpperBrightness mean;
  std::size_t count = 0, skyCount = 0;
  for (std::uint32_t y = kOverlayRows; y < png.height / 2; ++y)
    for (std::uint32_t x = 0; x < png.width; ++x) {
      const std::uint32_t rgb = png.Rgb(x, y);
      const int r = int(rgb >> 16), g = int((rgb >> 8) & 0xFF), b = int(rgb & 0xFF);
      const double brightness = (r + g + b) / 3.0;
      mean.all += brightness;
      ++count;
      if (IsSkyColour(r, g, b)) {
        mean.sky += brightness;
        ++skyCount;
      }
    }
  if (count != 0) mean.all /= double(count);
  if (skyCount != 0) mean.sky /= double(skyCount);
  return mean;
}

class SampleRunEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("CORVANE_END_TO_END") == nullptr)
      GTEST_SKIP() << "runs the program for a minute; run by the CTest test sample_run_end_to_end";
    data_ = folder_.Path() / "data";
    // The CTest tests share one smoke data set, written once by the CTest
    // fixture sample_run_data (make_sample_data); each run works on its own
    // copy. Without it the set is written here.
    if (const char* shared = std::getenv("CORVANE_SAMPLE_RUN_DATA"); shared != nullptr && *shared != '\0') {
      std::error_code error;
      fs::copy(shared, data_, fs::copy_options::recursive, error);
      ASSERT_FALSE(error) << "copying the data set from " << shared << ": " << error.message();
    } else {
      SampleData::WriteOptions options;
      options.profile = SampleData::SmokeProfile();
      options.root = data_.string();
      std::vector<std::string> problems;
      ASSERT_TRUE(SampleData::WriteDataSet(options, &problems)) << (problems.empty() ? "" : problems[0]);
    }
    fs::copy_file(CORVANE_PROGRAM, data_ / "Corvane");
    fs::create_directories(ShotFolder());
    // Without input devices the result screen leaves by itself, so the run
    // ends as the README's first command ends it.
    std::ofstream(data_ / "config.ini", std::ios::trunc)
        << "[GORVA_BENCHMARK]\r\nLANGUAGE=2\r\nCHARACTER=0\r\nRESOLUTION=1\r\n";
  }

  // `resultFile`: where the benchmark's result file goes (empty: where the
  // program puts it by itself, the user's data folder).
  int Run(const std::function<bool()>& done = nullptr, const std::string& audioOutput = "off",
          const std::string& device = "drawing", const std::string& resultFile = "result.txt") {
    const int code =
        RunProgram(data_ / "Corvane",
                   {{"CORVANE_STATE_REPORT", (folder_.Path() / "report.txt").string()},
                    {"CORVANE_SCREENSHOT", (folder_.Path() / "result.png").string()},
                    {"CORVANE_SCENE_SHOTS", ShotFolder().string()},
                    {"CORVANE_RESULT_FILE", resultFile.empty() ? "" : (folder_.Path() / resultFile).string()},
                    {"CORVANE_D3D9_DEVICE", device},
                    {"XDG_RUNTIME_DIR", folder_.Path().string()},
                    {"XDG_DOCUMENTS_DIR", (folder_.Path() / "documents").string()},
                    {"DISPLAY", ""},
                    // By default the audio stand-in without a device: the
                    // sound system runs silent and logs every sound it starts.
                    {"CORVANE_AUDIO_OUTPUT", audioOutput},
                    {"CORVANE_SOUND_PLAY_LOG", "1"},
                    {"CORVANE_DEBUG_OUTPUT", "1"}},
                   ErrorFile(), done, runLimit_);
    std::fputs(ReadText(ErrorFile()).c_str(), stderr);
    return code;
  }
  fs::path ErrorFile() const { return folder_.Path() / "stderr.txt"; }
  fs::path ShotFolder() const { return folder_.Path() / "shots"; }

  // The saved result screen shows each text the run reports it drew, where
  // the result screen puts it, in the data set's result-screen font: each
  // text set here from the font file correlates with the screenshot at its
  // place (within a few pixels), and better than the same text with other
  // digits.
  void ExpectResultScreenInScreenshot(const std::string& score, const std::string& loadMs) {
    TestSupport::PngImage png;
    std::string why;
    ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile((folder_.Path() / "result.png").string()),
                                       &png, &why))
        << why;
    const std::vector<std::string> texts =
        ReportValues(folder_.Path() / "report.txt", "benchmark_screen_text");
    ASSERT_GE(texts.size(), 3u) << "the score, loading time and web address lines at least";
    EXPECT_NE(texts[0].find(score), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find(loadMs), std::string::npos) << texts[1];
    FontReference font;
    ASSERT_TRUE(font.Load(data_ / SampleData::DataFilePath(SampleData::kFontTable[0].fileId), &why)) << why;
    const Grey screen = InkOf(png);
    const int width = static_cast<int>(png.width), height = static_cast<int>(png.height);
    struct Placed {
      std::u32string text;
      int size, x, y;
    };
    // Score (25 px), loading time (20 px) and web address (15 px) from 420
    // pixels left of the right edge; the machine lines (15 px) right-aligned
    // 20 pixels from it, 23 pixels apart from y 388.
    std::vector<Placed> lines = {{Utf32(texts[0]), 25, width - 420, height - 125},
                                 {Utf32(texts[1]), 20, width - 420, height - 95},
                                 {Utf32(texts[2]), 15, width - 420, height - 40}};
    for (std::size_t i = 3; i < texts.size(); ++i) {
      const std::u32string line = Utf32(texts[i]);
      lines.push_back({line, 15, width - 20 - font.Measure(line, 15), 388 + 23 * static_cast<int>(i - 3)});
    }
    for (const Placed& line : lines) {
      SCOPED_TRACE(std::string(texts[&line - lines.data()]));
      int left = 0, top = 0;
      const Grey reference = font.Render(line.text, line.size, &left, &top);
      ASSERT_GT(reference.width, 0);
      EXPECT_GT(BestMatch(screen, reference, line.x + left, line.y + top), kTextMatch);
    }
    // The figures themselves: the digits of the score and the loading time
    // where they follow their captions, against other digits there.
    for (std::size_t i = 0; i < 2; ++i) {
      const std::u32string& text = lines[i].text;
      const std::size_t first = text.find_first_of(U"0123456789");
      const std::size_t last = text.find_last_of(U"0123456789");
      ASSERT_NE(first, std::u32string::npos) << texts[i];
      const std::u32string digits = text.substr(first, last - first + 1);
      const int x = lines[i].x + font.Measure(text.substr(0, first), lines[i].size);
      int left = 0, top = 0, otherLeft = 0, otherTop = 0;
      const Grey shown = font.Render(digits, lines[i].size, &left, &top);
      const Grey other = font.Render(OtherDigits(digits), lines[i].size, &otherLeft, &otherTop);
      const double match = BestMatch(screen, shown, x + left, lines[i].y + top);
      EXPECT_GT(match, kTextMatch) << texts[i];
      EXPECT_LT(BestMatch(screen, other, x + otherLeft, lines[i].y + otherTop), match - kDigitMargin)
          << texts[i];
    }
  }

  // Every cut started its music and its sound effect, and the result screen
  // its music: the sound system's play log names each sound by its id (the
  // bank number x 1000 + the sound's index) with its bus and volume.
  void ExpectSoundPlays() {
    const std::string said = ReadText(ErrorFile());
    std::map<std::string, int> plays;
    std::istringstream lines(said);
    std::string line;
    const std::string prefix = "Sound: play id ";
    while (std::getline(lines, line)) {
      const std::size_t at = line.find(prefix);
      if (at != std::string::npos) ++plays[line.substr(at + prefix.size())];
    }
    auto expect = [&](std::uint32_t fileId, const char* volume, const char* what) {
      SampleData::SoundFileSpec spec;
      ASSERT_TRUE(SampleData::FindSoundFile(SampleData::DataFilePath(fileId), &spec)) << what;
      const std::string played =
          std::to_string(spec.bankNumber * 1000) + " bus " + std::to_string(spec.bus) + " volume " + volume;
      EXPECT_EQ(plays[played], 1) << what << ": " << played;
    };
    for (std::size_t cut = 0; cut < std::size(SampleData::kCutNames); ++cut) {
      SCOPED_TRACE(SampleData::kCutNames[cut]);
      expect(SampleData::CutMusicId(cut), "1.000", "the cut's music");
      expect(SampleData::CutEffectId(cut), "0.800", "the cut's sound effect");
    }
    expect(SampleData::kMusicTable[std::size(SampleData::kMusicTable) - 1].fileId, "1.000",
           "the result music");
  }

  // The run with the mix captured in memory: each scene's mix carries its
  // music (its level over the scene is well above silence).
  static void ExpectMusicInEachScenesMix(const std::map<std::string, std::string>& report) {
    for (const char* cut : SampleData::kCutNames) {
      SCOPED_TRACE(cut);
      const std::string key = std::string("scene_") + cut + "_";
      ASSERT_TRUE(report.count(key + "mix_level"));
      EXPECT_EQ(report.at(key + "sound_output"), "1");
      EXPECT_GT(std::stod(report.at(key + "mix_level")), 0.01) << "the scene's mix was silent";
    }
  }

  // Whether SDL opens this machine's default output device (closed again
  // at once).
  static bool AnAudioDeviceOpens() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    SDL_AudioSpec obtained;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device != 0;
  }

  static constexpr double kCharacterPixels = 20.0;
  static constexpr double kSkyThroughTheGround = 0.002;
  static constexpr double kOutdoorSky = 0.1;
  static constexpr double kNightUpperBrightness = 75.0;
  static constexpr double kNightSkyBrightness = 60.0;
  // The most the camp's lower half may have of the meadow's brightness
  // (measured: 22.5 under the moon and the night fog, 66.1 under the
  // morning sun).
  static constexpr double kNightGroundShare = 0.5;
  // The most of the camp's halves below the black class's brightness: its
  // models are lit by the moon and the night sky and fogged into the dark
  // night fog, so the trunks, the tree sides away from the moon and the
  // farthest trees fall under it (measured: 0.27 of the lower half, 0.07 of
  // the upper band); the sky dome and the ground still cover every pixel.
  static constexpr double kNightBlack = 0.35;
  // The share of the meadow's grass in the trees' and the character's
  // shadows (measured: 0.155 and 0.161 with the sun's shadow map, 0.009
  // without); at most half, so that a map that shades every pixel it covers
  // (one read as depth 0) fails too.
  static constexpr double kLeastShadowedGrass = 0.04;
  static constexpr double kMostShadowedGrass = 0.5;
  // The least brightness of the hall's lower half with its chandeliers
  // (measured: 101 without them, 115 with them).
  static constexpr double kHallLitGround = 108.0;
  // The share of the hall's near dark floor tiles in the columns' shadows
  // (measured: 0.064 with the shell casting none; nearly all with the walls
  // and ceiling shading the whole floor, none without shadow maps).
  static constexpr double kLeastShadowedHallFloor = 0.025;
  static constexpr double kMostShadowedHallFloor = 0.5;
  static constexpr double kTextMatch = 0.7;
  static constexpr double kDigitMargin = 0.15;

  TestSupport::TempFolder folder_{"corvane_sample_run_"};
  fs::path data_;
  std::chrono::minutes runLimit_ = kRunLimit;
};

// The run the README's first command shows: four maps, a score, the loading
// time, the result screen saved, and the round's end.
TEST_F(SampleRunEndToEnd, FourCutsPlayTheResultScreenIsSavedAndTheProgramEnds) {
  // The mix is captured in memory, so the same run also shows each scene's
  // music in it (below).
  EXPECT_EQ(Run(nullptr, "capture"), 0);
  // German: the logo, no rating screen, then the benchmark.
  EXPECT_EQ(PhaseIds(ReportPhases(folder_.Path() / "report.txt")), (std::vector<int>{2, 8}));
  const auto report = ReadReport(folder_.Path() / "report.txt");
  ASSERT_TRUE(report.count("benchmark_maps")) << "no benchmark figures in the state report";
  EXPECT_EQ(report.at("benchmark_maps"), "4");
  EXPECT_GT(std::stoi(report.at("benchmark_score")), 0);
  EXPECT_TRUE(report.count("benchmark_load_ms"));
  EXPECT_EQ(report.at("benchmark_results_shown"), "1");
  std::istringstream frames(report.at("benchmark_map_frames"));
  std::string count;
  int maps = 0;
  while (std::getline(frames, count, ',')) {
    EXPECT_GT(std::stoi(count), 0) << "map " << maps;
    ++maps;
  }
  EXPECT_EQ(maps, 4);
  // Each map's loading time, whole milliseconds: together the run's loading
  // time, less what each map's rounding down dropped (under 1 ms a map).
  ASSERT_TRUE(report.count("benchmark_map_load_ms"));
  std::istringstream loads(report.at("benchmark_map_load_ms"));
  std::string load;
  int loadSum = 0;
  int loadedMaps = 0;
  while (std::getline(loads, load, ',')) {
    EXPECT_GE(std::stoi(load), 0) << "map " << loadedMaps;
    loadSum += std::stoi(load);
    ++loadedMaps;
  }
  EXPECT_EQ(loadedMaps, 4);
  const int totalLoad = std::stoi(report.at("benchmark_load_ms"));
  EXPECT_LE(loadSum, totalLoad);
  EXPECT_GE(loadSum, totalLoad - loadedMaps);
  // Every scene showed its own map: the cut's set-up loaded the region named
  // after it and the world drew frames while it was current.
  int blocksLoaded = 0;
  for (const char* cut : SampleData::kCutNames) {
    SCOPED_TRACE(cut);
    const std::string key = std::string("scene_") + cut + "_";
    ASSERT_TRUE(report.count(key + "frames")) << "the map of " << cut << " was never shown";
    EXPECT_GT(std::stoi(report.at(key + "frames")), 0);
    // Its blocks were loaded and their background models drawn and culled.
    ASSERT_TRUE(report.count(key + "draw_calls"));
    ASSERT_TRUE(report.count(key + "visible_instances"));
    EXPECT_GT(std::stoll(report.at(key + "draw_calls")), 0);
    EXPECT_GT(std::stoi(report.at(key + "visible_instances")), 0);
    // Its layout blocks were asked for, and the loading block held the cut
    // until every one of them was in.
    ASSERT_TRUE(report.count(key + "blocks"));
    EXPECT_GT(std::stoi(report.at(key + "blocks")), 0);
    EXPECT_EQ(std::stoi(report.at(key + "blocks_loaded")), std::stoi(report.at(key + "blocks")));
    blocksLoaded += std::stoi(report.at(key + "blocks_loaded"));
  }
  EXPECT_GT(blocksLoaded, 0) << "no scene loaded any of its blocks";
  // Each scene's picture shows its models in their colours, not the clear
  // colour under the overlays: the meadow and the forest mostly green, the
  // market grey cobbles and plaster under red roofs, the hall grey stone.
  // Outdoors the sky dome fills what the ground leaves above the horizon and
  // every block of the ground is drawn, so the clear colour shows nowhere.
  struct Look {
    const char* cut;
    double black;             // the most share of the clear colour
    double green, red, grey;  // the least share of each class below
    double sky;               // the least share of the sky above
  };
  // (The meadow's sky share there was 0.7 while its ground ended in sky below
  // the horizon; with its distant hills the ground reaches the horizon, which
  // a camera looking down puts at the top of this band: its sky is checked
  // between the overlays over the whole upper half, below.)
  const Look looks[] = {{"man0l000", 0.05, 0.5, 0.0, 0.0, 0.0},
                        {"man0l010", 0.05, 0.0, 0.08, 0.3, 0.3},
                        {"man0l020", kNightBlack, 0.5, 0.0, 0.0, 0.1},
                        {"man0l030", 0.05, 0.0, 0.0, 0.5, 0.0}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.cut);
    const fs::path shot = ShotFolder() / (std::string(look.cut) + ".png");
    ASSERT_TRUE(fs::exists(shot)) << "no picture of the scene once its map had loaded";
    TestSupport::PngImage png;
    std::string why;
    ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile(shot.string()), &png, &why)) << why;
    const ColourShares shares = ShareOfColourClassesBelow(png);
    EXPECT_LT(shares.black, look.black) << "the models leave the clear colour showing";
    EXPECT_GE(shares.green, look.green);
    EXPECT_GE(shares.red, look.red);
    EXPECT_GE(shares.grey, look.grey);
    const ColourShares above = ShareOfColourClassesAbove(png);
    EXPECT_LT(above.black, look.black) << "the sky or the far ground leaves the clear colour showing";
    EXPECT_GE(above.blue, look.sky) << "no sky dome";
    // The benchmark character stands in the picture: a few dozen pixels of
    // its clothes' violet between the overlays (it is a figure of about two
    // metres some tens of metres from the camera).
    constexpr std::uint32_t kOverlayRows = 160, kFooterRows = 40;
    const ColourShares whole = ShareOfColourClasses(png, kOverlayRows, png.height - kFooterRows);
    const double pixels =
        whole.character * double(png.width) * double(png.height - kFooterRows - kOverlayRows);
    EXPECT_GE(pixels, kCharacterPixels) << "the character is not seen in the picture";
  }
  // Outdoors no sky shows through the ground: the lower half of the meadow
  // and the camp holds next to no sky-coloured pixel (the ground reaches the
  // horizon, the distant hills filling what lies past its edge), and the sky
  // dome shows above it between the overlays, wherever the camera puts the
  // horizon in the upper half. The camp's
  // night sky is dark: its upper half, and the sky there, well below a day's
  // (measured over two framings: upper half 46 and 61, its sky 34 and 46 at
  // night; under the day's sky the camp's upper half 85 and 115, the sky 173
  // and 221).
  for (const char* cut : {"man0l000", "man0l020"}) {
    SCOPED_TRACE(cut);
    TestSupport::PngImage png;
    std::string why;
    ASSERT_TRUE(TestSupport::DecodePng(
        TestSupport::ReadWholeFile((ShotFolder() / (std::string(cut) + ".png")).string()), &png, &why))
        << why;
    EXPECT_LT(ShareOfColourClassesBelow(png).blue, kSkyThroughTheGround) << "sky shows through the ground";
    EXPECT_GE(SkyShareAboveBetweenOverlays(png), kOutdoorSky) << "no sky dome";
    if (std::string(cut) != "man0l020") continue;
    const UpperBrightness upper = BrightnessAbove(png);
    EXPECT_LT(upper.all, kNightUpperBrightness) << "the night scene is lit as by day";
    EXPECT_LT(upper.sky, kNightSkyBrightness) << "the night sky is a day's";
  }
  // The models take the weathers' light and fog: the camp's ground and
  // trees under the moon and the night fog are far darker than the
  // meadow's under the morning sun.
  {
    TestSupport::PngImage meadow, camp;
    std::string why;
    ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile((ShotFolder() / "man0l000.png").string()),
                                       &meadow, &why))
        << why;
    ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile((ShotFolder() / "man0l020.png").string()),
                                       &camp, &why))
        << why;
    EXPECT_LT(BrightnessBelow(camp), kNightGroundShare * BrightnessBelow(meadow))
        << "the camp's ground and trees are lit as by day";
    // The sun's shadow map reaches the models' pixel programs: the trees and
    // the character shade patches of the meadow's grass.
    const double shadowed = ShadowedGrassShare(meadow);
    EXPECT_GT(shadowed, kLeastShadowedGrass) << "the trees cast no shadow on the meadow";
    EXPECT_LT(shadowed, kMostShadowedGrass) << "the sun's shadow covers the whole meadow";
  }
  // The hall's chandeliers (point lights of its main layout) reach the floor
  // and the columns under them: the lower half is brighter than the window
  // light, the sky and the dais spots alone leave it. The chandeliers hang
  // all along the aisle, so the gain does not hang on where the camera stands
  // when the picture is taken. And the window light casts the columns' and
  // the people's shadows on a floor it lights: the room's walls and ceiling,
  // which stand between it and the whole floor, cast none.
  {
    TestSupport::PngImage hall;
    std::string why;
    ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile((ShotFolder() / "man0l030.png").string()),
                                       &hall, &why))
        << why;
    EXPECT_GT(BrightnessBelow(hall), kHallLitGround)
        << "no chandelier or spot light reaches the hall's models";
    const double shadowed = ShadowedHallFloorShare(hall);
    EXPECT_GT(shadowed, kLeastShadowedHallFloor) << "the columns cast no shadow on the hall's floor";
    EXPECT_LT(shadowed, kMostShadowedHallFloor) << "the whole hall's floor lies in shadow";
  }
  ExpectSoundPlays();
  // Per scene the share of the scene thread's frame time spent in effects
  // updates, physics steps and sound work, each a time per frame and a
  // share of the frame.
  for (const char* cut : SampleData::kCutNames) {
    SCOPED_TRACE(cut);
    const std::string key = std::string("scene_") + cut + "_";
    ASSERT_TRUE(report.count(key + "frame_cpu_ms"));
    EXPECT_GT(std::stod(report.at(key + "frame_cpu_ms")), 0.0);
    ASSERT_TRUE(report.count(key + "fps"));
    EXPECT_GT(std::stod(report.at(key + "fps")), 0.0);
    // The engine's own CPU time per frame and its parts (the task
    // profiler's scene thread tasks, the render thread), without the GL
    // driver's, which is given apart.
    for (const char* part : {"engine_cpu_ms", "scene_cpu_ms", "render_cpu_ms", "scene_thread_cpu_ms",
                             "scene_task_wall_ms", "driver_cpu_ms"}) {
      ASSERT_TRUE(report.count(key + part)) << part;
      EXPECT_GE(std::stod(report.at(key + part)), 0.0) << part;
    }
    EXPECT_GT(std::stod(report.at(key + "engine_cpu_ms")), 0.0);
    EXPECT_GT(std::stoull(report.at(key + "profiled_frames")), 0u);
    EXPECT_EQ(report.at(key + "device"), "drawing");
    for (const char* group : {"effects", "physics", "sound"}) {
      ASSERT_TRUE(report.count(key + group + "_ms")) << group;
      ASSERT_TRUE(report.count(key + group + "_share")) << group;
      EXPECT_GE(std::stod(report.at(key + group + "_ms")), 0.0) << group;
      EXPECT_LE(std::stod(report.at(key + group + "_share")), 100.0) << group;
    }
  }
  // The camp's and the hall's cuts play their effects from their effect
  // packages: particles are alive while their maps are shown, and they are
  // drawn, each a billboard quad with its effect's particle texture (the
  // hall's stand away from the map's origin, where the camera looks). The
  // meadow and the market play none.
  for (const char* cut : {"man0l020", "man0l030"}) {
    SCOPED_TRACE(cut);
    const std::string key = std::string("scene_") + cut + "_";
    ASSERT_TRUE(report.count(key + "effect_units"));
    EXPECT_GT(std::stoi(report.at(key + "effects")), 0);
    EXPECT_GT(std::stoi(report.at(key + "effect_units")), 0);
    ASSERT_TRUE(report.count(key + "effect_quads"));
    EXPECT_GT(std::stoll(report.at(key + "effect_quads")), 0) << "no effect particle was drawn";
    EXPECT_EQ(report.at(key + "effect_textured_quads"), report.at(key + "effect_quads"));
  }
  for (const char* cut : {"man0l000", "man0l010"}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(report.at(std::string("scene_") + cut + "_effect_quads"), "0");
  }
  // The benchmark character is bound by each cut's proxy "10000", stood by
  // its set-pos clip at the start of its path and walked along it to where
  // the cut's camera sees it: shown with its model while the scene played,
  // ending at the cut's stand point.
  for (std::size_t cut = 0; cut < std::size(SampleData::kCutNames); ++cut) {
    SCOPED_TRACE(SampleData::kCutNames[cut]);
    const std::string key = std::string("scene_") + SampleData::kCutNames[cut] + "_";
    ASSERT_TRUE(report.count(key + "character_frames"));
    EXPECT_GT(std::stoi(report.at(key + "character_frames")), 0) << "the character was never shown";
    // The most motions its model played at once: at least its idle, which
    // its status plays on the model's motion controller.
    ASSERT_TRUE(report.count(key + "character_motions"));
    EXPECT_GE(std::stoi(report.at(key + "character_motions")), 1);
    // While its idle plays, its model's physics steps the cape chain: the
    // hem's tip moves against its pinned root in the frames it was shown.
    ASSERT_TRUE(report.count(key + "character_cape"));
    EXPECT_GT(std::stod(report.at(key + "character_cape")), 0.005) << "the cape hung rigidly with the body";
    // It stands at its stand point, on the drawn ground there (the terrain's
    // surface over the smoke profile's cells).
    std::istringstream at(report.at(key + "character_position"));
    const SampleData::CutCharacterPlace place = SampleData::CutCharacterPlaceOf(cut);
    const double standHeight = Tools::MapData::SampleGroundSurfaceHeight(
        static_cast<std::uint32_t>(cut), SampleData::SmokeProfile().terrainCells, place.position[0],
        place.position[2]);
    const double stand[3] = {place.position[0], standHeight, place.position[2]};
    std::string value;
    for (std::size_t axis = 0; axis < 3 && std::getline(at, value, ','); ++axis)
      EXPECT_NEAR(std::stod(value), stand[axis], 0.01) << "axis " << axis;
    // It got there along its path: first shown where the loading block stood
    // it, at the path's start, then over the ground most of the path's length
    // and not much more (a run walked each path's length to the centimetre).
    const SampleData::CutCharacterPath path =
        SampleData::CutCharacterPathOf(cut, SampleData::SmokeProfile().sceneBlockTicks);
    ASSERT_TRUE(report.count(key + "character_start"));
    std::istringstream from(report.at(key + "character_start"));
    for (std::size_t axis = 0; axis < 3 && std::getline(from, value, ','); ++axis)
      EXPECT_NEAR(std::stod(value), path.start[axis], 0.05) << "start, axis " << axis;
    ASSERT_TRUE(report.count(key + "character_travel"));
    const double travel = std::stod(report.at(key + "character_travel"));
    EXPECT_GT(travel, 0.9 * path.length) << "the character did not walk its path";
    EXPECT_LT(travel, 1.1 * path.length + 0.1) << "the character wandered off its path";
    // A ray down through the world's physics finds the map's ground under
    // it: the meadow's and the camp's terrain meshes, the hall's floor (the
    // market's plaza is flat and has no ground collision). The largest height
    // between its feet and that ground is reported, over every frame and over
    // the frames it walks, in which its own ground ray keeps it on the
    // ground.
    ASSERT_TRUE(report.count(key + "character_ground_gap"));
    ASSERT_TRUE(report.count(key + "character_ground_frames"));
    const double gap = std::stod(report.at(key + "character_ground_gap"));
    const long grounded = std::stol(report.at(key + "character_ground_frames"));
    std::printf("%s: ground gap %.3f m over %ld frames\n", SampleData::kCutNames[cut], gap, grounded);
    if (std::string(SampleData::kCutNames[cut]) != "man0l010")
      EXPECT_GT(grounded, 0) << "no ground found under the character";
    EXPECT_LT(gap, kGroundGapLimit) << "the character's feet left the ground by more than the path's rise";
    ASSERT_TRUE(report.count(key + "character_walk_ground_gap"));
    ASSERT_TRUE(report.count(key + "character_walk_ground_frames"));
    const double walkGap = std::stod(report.at(key + "character_walk_ground_gap"));
    const long walked = std::stol(report.at(key + "character_walk_ground_frames"));
    std::printf("%s: ground gap while walking %.3f m over %ld frames\n", SampleData::kCutNames[cut], walkGap,
                walked);
    if (std::string(SampleData::kCutNames[cut]) != "man0l010")
      EXPECT_GT(walked, 0) << "no ground found under the walking character";
    EXPECT_LT(walkGap, kWalkGroundGapLimit) << "the walking character's feet left the ground";
  }
  // Each cut's motion clips play its script on the character: the meadow
  // walks and idles, the market walks and waves, the camp runs and kneels,
  // the hall walks. The wave and the kneel reach the character only through
  // the cut's data set; the others come from its action package. (A scene
  // may also list the last motion of the scene before, which holds until
  // its own first clip takes over.)
  const std::map<std::string, std::set<std::string>> scripted = {{"man0l000", {"cbnm_01f_lp0", "cbnm_id0"}},
                                                                 {"man0l010", {"cbnm_01f_lp0", "wave"}},
                                                                 {"man0l020", {"cbnm_02f_lp0", "kneel"}},
                                                                 {"man0l030", {"cbnm_01f_lp0"}}};
  const std::set<std::string> anyScripted = {"cbnm_01f_lp0", "cbnm_id0", "cbnm_02f_lp0", "wave", "kneel"};
  for (const auto& [cut, motions] : scripted) {
    SCOPED_TRACE(cut);
    const std::string key = "scene_" + cut + "_character_cut_motions";
    ASSERT_TRUE(report.count(key));
    std::set<std::string> played;
    std::istringstream names(report.at(key));
    for (std::string name; std::getline(names, name, ',');) played.insert(name);
    for (const std::string& motion : motions)
      EXPECT_TRUE(played.count(motion)) << motion << " was not played; the cut played " << report.at(key);
    for (const std::string& name : played) EXPECT_TRUE(anyScripted.count(name)) << name;
  }
  // The camp's cut keys a gust through its wind clip: the chains' wind
  // strength rose well above the calm while the scene played and came back;
  // no other scene has a gust, its chains keep one strength throughout.
  for (const char* cut : SampleData::kCutNames) {
    SCOPED_TRACE(cut);
    const std::string key = std::string("scene_") + cut + "_chain_wind_";
    ASSERT_TRUE(report.count(key + "peak"));
    ASSERT_TRUE(report.count(key + "calm"));
    const double peak = std::stod(report.at(key + "peak")), calm = std::stod(report.at(key + "calm"));
    EXPECT_GT(calm, 0.0) << "the chains had no wind";
    if (std::string(cut) == "man0l020")
      EXPECT_GT(peak, 3.0 * calm) << "no gust reached the chains";
    else
      EXPECT_EQ(peak, calm) << "a gust where there is none";
  }
  // Each map's sound emitters started its ambience (sound 0 of banks 601 to
  // 604, the background bus 5): wind, crowd, fire and room tone.
  const std::string errors = ReadText(ErrorFile());
  for (const char* played : {"Sound: play id 601000 bus 5 volume", "Sound: play id 602000 bus 5 volume",
                             "Sound: play id 603000 bus 5 volume", "Sound: play id 604000 bus 5 volume"})
    EXPECT_NE(errors.find(played), std::string::npos) << played;
  // They are the layout's sound emitters, each playing from the bank its
  // block loaded (the data set writes no sound layout texts): every emitter
  // of the map's main layout had its sound, and none played from another
  // bank (a music stream bank played as an ambient sound says so).
  std::map<std::string, std::uint32_t> emittersOf;
  std::map<std::string, std::uint32_t> environmentSoundsOf;
  for (const Tools::MapData::SampleSoundEmitter& emitter : SampleData::MakeSoundEmitters()) {
    if (emitter.soundType == Tools::MapData::kEnvironmentSoundType)
      ++environmentSoundsOf[SampleData::kCutNames[emitter.map]];
    else
      ++emittersOf[SampleData::kCutNames[emitter.map]];
  }
  for (const char* cut : SampleData::kCutNames) {
    SCOPED_TRACE(cut);
    const std::string key = std::string("scene_") + cut + "_sound_emitters";
    ASSERT_TRUE(report.count(key));
    EXPECT_GT(emittersOf[cut], 0u);
    EXPECT_EQ(static_cast<std::uint32_t>(std::stoul(report.at(key))), emittersOf[cut]);
  }
  // The meadow's environment sound (its weather layout's type-10 emitter)
  // played, asked for by its weather's time line: its loop (the wind bank's
  // sound 0) starts silent and is faded in towards its full level; no other
  // map has one.
  EXPECT_EQ(environmentSoundsOf[SampleData::kCutNames[SampleData::kEnvironmentSoundMap]], 1u);
  EXPECT_NE(errors.find("Sound: play id 601000 bus 5 volume 0.000"), std::string::npos);
  for (const char* cut : SampleData::kCutNames) {
    SCOPED_TRACE(cut);
    const std::string key = std::string("scene_") + cut + "_environment_";
    ASSERT_TRUE(report.count(key + "sounds"));
    EXPECT_EQ(static_cast<std::uint32_t>(std::stoul(report.at(key + "sounds"))), environmentSoundsOf[cut]);
    if (environmentSoundsOf[cut] > 0)
      EXPECT_GT(std::stod(report.at(key + "level")), 0.0);
    else
      EXPECT_EQ(report.at(key + "level"), "0.000");
  }
  EXPECT_EQ(errors.find("the stream bank has no sound to play"), std::string::npos);
  // The market's crowd and the hall's guards: every layout character of the
  // map's main layout carried its model in an actor and played its motion.
  for (std::uint32_t map = 0; map < std::size(SampleData::kCutNames); ++map) {
    SCOPED_TRACE(SampleData::kCutNames[map]);
    const std::string key = std::string("scene_") + SampleData::kCutNames[map] + "_layout_character";
    ASSERT_TRUE(report.count(key + "s"));
    ASSERT_TRUE(report.count(key + "_motions"));
    const std::size_t placed = Tools::MapData::CrowdOf(map).size();
    EXPECT_EQ(std::stoul(report.at(key + "s")), placed);
    EXPECT_EQ(std::stoul(report.at(key + "_motions")), placed);
  }
  EXPECT_GT(Tools::MapData::CrowdOf(Tools::MapData::kMarketMap).size(), 0u);
  EXPECT_GT(Tools::MapData::CrowdOf(Tools::MapData::kHallMap).size(), 0u);
  // The cuts' direction: the meadow and the hall draw shadow maps along
  // their main light (as many maps a frame as the cut's splits: the meadow
  // one over its far subject, the hall two along its aisle), the market and
  // the camp switch them off; the hall, the run's last scene,
  // fades to opaque black for its last half second, and the result screen
  // after it is not black (checked below).
  for (std::size_t cut = 0; cut < std::size(SampleData::kCutNames); ++cut) {
    SCOPED_TRACE(SampleData::kCutNames[cut]);
    const std::string key = std::string("scene_") + SampleData::kCutNames[cut] + "_";
    const SampleData::CutDirection direction = SampleData::CutDirectionOf(cut);
    ASSERT_TRUE(report.count(key + "shadow_frames"));
    ASSERT_TRUE(report.count(key + "shadow_splits"));
    ASSERT_TRUE(report.count(key + "screen_fade"));
    ASSERT_TRUE(report.count(key + "black_frames"));
    if (direction.shadows) {
      EXPECT_GT(std::stoll(report.at(key + "shadow_frames")), 0) << "no shadow map was drawn";
      EXPECT_GE(std::stoi(report.at(key + "shadow_splits")), std::max(1, direction.shadowSplits));
    } else {
      EXPECT_EQ(report.at(key + "shadow_frames"), "0");
    }
    // The camp's fire light flickers through its keyed light clip: one of
    // the camp's lights rises and falls again and again (a light the
    // camera's distance fades turns a few times at most), over a good part of
    // the keys' range (a third of it: 8 x 0.65 to 8 x 1.15 spans 4; the drawn
    // frames sample it, and a loaded machine's few frames miss its extremes);
    // no light of another scene flickers.
    // A single core at 1.5 frames a second still saw 9 turns over the camp's
    // 42 frames, the market's lamps fading with distance 3.
    constexpr int kFlickerTurns = 6;
    ASSERT_TRUE(report.count(key + "light_turns"));
    ASSERT_TRUE(report.count(key + "light_swing"));
    // The turns are counted in the drawn frames, so a machine too busy to
    // draw many of the camp's samples too few of them to see the flicker's
    // turns (12-23 frames saw 2-4): below that count of frames the turns
    // only have to show the light going up and down, and the swing below
    // tells the flicker from a distance fade.
    // Between the two, a loaded run's uneven frame gaps still alias some of
    // the turns away (a loaded run saw 5), so the count asked grows with the
    // frames; four turns are still more than a distance fade makes.
    constexpr int kFramesToCountFlickerTurns = 60;
    constexpr int kFramesToCountSomeTurns = 40;
    constexpr int kSomeFramesTurns = 4;
    constexpr int kFewFramesTurns = 2;
    if (cut == Tools::MapData::kCampMap) {
      ASSERT_TRUE(report.count(key + "frames"));
      const int frames = std::stoi(report.at(key + "frames"));
      const int turnsWanted = frames >= kFramesToCountFlickerTurns ? kFlickerTurns
                              : frames >= kFramesToCountSomeTurns  ? kSomeFramesTurns
                                                                   : kFewFramesTurns;
      EXPECT_GE(std::stoi(report.at(key + "light_turns")), turnsWanted)
          << "the fire light does not flicker over " << frames << " drawn frames";
      EXPECT_GT(std::stod(report.at(key + "light_swing")),
                Tools::MapData::kFireLightIntensity *
                    (Tools::MapData::kFireFlickerHigh - Tools::MapData::kFireFlickerLow) / 3.0);
    } else {
      EXPECT_LT(std::stoi(report.at(key + "light_turns")), kFlickerTurns);
    }
    if (direction.blackFade) {
      EXPECT_GE(std::stod(report.at(key + "screen_fade")), 0.998) << "the scene did not end black";
      EXPECT_GT(std::stoll(report.at(key + "black_frames")), 0);
    } else {
      EXPECT_EQ(report.at(key + "screen_fade"), "0.000");
    }
  }
  // The cuts' shots: after the loading block's camera the view cut once to
  // each shot's (the meadow three, the market two, the camp and the hall
  // one), and the renderer's filter chain ran the meadow's glare and its
  // close-up's depth of field over its pictures, and no other scene's.
  for (std::size_t cut = 0; cut < std::size(SampleData::kCutNames); ++cut) {
    SCOPED_TRACE(SampleData::kCutNames[cut]);
    const std::string key = std::string("scene_") + SampleData::kCutNames[cut] + "_";
    ASSERT_TRUE(report.count(key + "camera_switches"));
    EXPECT_EQ(std::stoul(report.at(key + "camera_switches")), SampleData::CutShotsOf(cut).size());
    ASSERT_TRUE(report.count(key + "glare_frames"));
    ASSERT_TRUE(report.count(key + "depth_of_field_frames"));
    if (cut == 0) {
      EXPECT_GT(std::stoull(report.at(key + "glare_frames")), 0u) << "the glare never ran";
      EXPECT_GT(std::stoull(report.at(key + "depth_of_field_frames")), 0u) << "the focus pull never ran";
    } else {
      EXPECT_EQ(report.at(key + "glare_frames"), "0");
      EXPECT_EQ(report.at(key + "depth_of_field_frames"), "0");
    }
  }
  EXPECT_EQ(SampleData::CutShotsOf(0).size(), 3u);
  EXPECT_EQ(SampleData::CutShotsOf(1).size(), 2u);
  ExpectResultScreenInScreenshot(report.at("benchmark_score"), report.at("benchmark_load_ms"));
  // The benchmark's result file: one line per scene.
  ExpectResultLines(ReadResultLines(folder_.Path() / "result.txt"), "drawing");
  ExpectMusicInEachScenesMix(report);
}

// The run on the recording device (nothing drawn) writes its result file
// where the program puts it by itself, the user's data folder under the
// documents folder, with one line per scene on the recording device. The same
// run has the effects taken away (the camp's and the hall's effect packages):
// it plays the same maps, no effect is alive, and it ends as before.
TEST_F(SampleRunEndToEnd,
       TheRecordingDeviceRunWithoutTheEffectPackagesWritesItsResultFileInTheUserDataFolder) {
  for (const char* cut : {"man0l020", "man0l030"})
    fs::remove(data_ / "client/cut" / cut / (std::string(cut) + ".vfx"));
  EXPECT_EQ(Run(nullptr, "off", "recording", ""), 0);
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder_.Path() / "documents", error);
       it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->path().filename() == "benchmark_result.txt") found.push_back(it->path());
  ASSERT_EQ(found.size(), 1u) << "no result file in the user data folder";
  EXPECT_EQ(found[0].parent_path().parent_path().filename(), "My Games");
  ExpectResultLines(ReadResultLines(found[0]), "recording");
  // Without the effect packages.
  const auto report = ReadReport(folder_.Path() / "report.txt");
  ASSERT_TRUE(report.count("benchmark_maps"));
  EXPECT_EQ(report.at("benchmark_maps"), "4");
  EXPECT_GT(std::stoi(report.at("benchmark_score")), 0);
  for (const char* cut : SampleData::kCutNames) {
    SCOPED_TRACE(cut);
    const std::string key = std::string("scene_") + cut + "_";
    ASSERT_TRUE(report.count(key + "frames"));
    EXPECT_GT(std::stoll(report.at(key + "draw_calls")), 0);
    EXPECT_GT(std::stoi(report.at(key + "blocks")), 0);
    EXPECT_EQ(report.at(key + "effects"), "0");
    EXPECT_EQ(report.at(key + "effect_units"), "0");
    EXPECT_EQ(report.at(key + "effect_quads"), "0");
  }
  // The cut manager element puts the scene in cut-scene mode for each cut:
  // every actor group shows (0x7FFFFFFF) while a cut plays, and the group of
  // before (1) comes back after it.
  std::vector<std::string> groups;
  std::istringstream lines(ReadText(ErrorFile()));
  const std::string prefix = "Scene: current actor group ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) groups.push_back(line.substr(prefix.size()));
  std::vector<std::string> expected;
  for (std::size_t cut = 0; cut < std::size(SampleData::kCutNames); ++cut) {
    expected.push_back("0x7FFFFFFF");
    expected.push_back("0x00000001");
  }
  EXPECT_EQ(groups, expected);
}

// The run on this machine's audio device: every scene had its output and
// the driver's underrun counter stayed at zero through the run. Machines
// without an audio device skip, before the data set is made: a machine on
// which SDL opens no output device would run the program silent for minutes
// only to skip at the end.
class SampleRunOnTheAudioDevice : public SampleRunEndToEnd {
 protected:
  void SetUp() override {
    if (std::getenv("CORVANE_END_TO_END") == nullptr)
      GTEST_SKIP() << "runs the program for a minute; run by the CTest test sample_run_audio_device";
    // SDL's dummy driver opens a device that is no sound card: its timing
    // proves nothing of a real one.
    if (const char* driver = std::getenv("SDL_AUDIODRIVER");
        driver != nullptr && std::string(driver) == "dummy")
      GTEST_SKIP() << "SDL_AUDIODRIVER=dummy: no real audio device";
    if (!AnAudioDeviceOpens()) GTEST_SKIP() << "no audio device could be opened on this machine";
    SampleRunEndToEnd::SetUp();
  }
};

TEST_F(SampleRunOnTheAudioDevice, TheRunPlaysWithoutUnderruns) {
  EXPECT_EQ(Run(nullptr, "device"), 0);
  const auto report = ReadReport(folder_.Path() / "report.txt");
  ASSERT_EQ(report.count("benchmark_maps"), 1u);
  for (const char* cut : SampleData::kCutNames) {
    const std::string key = std::string("scene_") + cut + "_";
    ASSERT_TRUE(report.count(key + "sound_output")) << cut;
    if (report.at(key + "sound_output") != "1")
      GTEST_SKIP() << "no audio device could be opened on this machine (the run played silent)";
  }
  for (const char* cut : SampleData::kCutNames) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(report.at(std::string("scene_") + cut + "_sound_underruns"), "0");
  }
}

// A data file taken away: the run says which cut could not start and still
// ends by itself. Nothing of it is about drawing, so it runs on the
// recording device (a sixth of a drawing run's time under the sanitizers).
// The main element's phases the start-up runs through.
constexpr int kRatingPhase = 1;
constexpr int kLogoPhase = 2;
constexpr int kBenchmarkPhase = 8;

// The English start (the data set's own language): the rating screen, shown
// 5 seconds once its card is in, then the logo for its 20 ticks of 100 ms,
// then the benchmark phase, whose four cuts and result screen play as in
// the German run. The time from the program's start to the benchmark phase
// is printed for the README's figures.
TEST_F(SampleRunEndToEnd, TheEnglishStartShowsTheRatingScreenAndTheLogoBeforeTheFourCuts) {
  std::ofstream(data_ / "config.ini", std::ios::trunc)
      << "[GORVA_BENCHMARK]\r\nLANGUAGE=1\r\nCHARACTER=0\r\nRESOLUTION=1\r\n";
  const std::uint64_t started = BootClockMs();
  EXPECT_EQ(Run(nullptr, "off", "recording"), 0);
  const std::vector<PhaseLine> phases = ReportPhases(folder_.Path() / "report.txt");
  ASSERT_EQ(PhaseIds(phases), (std::vector<int>{kRatingPhase, kLogoPhase, kBenchmarkPhase}));
  EXPECT_GE(phases[1].ms - phases[0].ms, 5000u) << "the rating screen's 5 s";
  EXPECT_GE(phases[2].ms - phases[1].ms, 2000u) << "the logo's 20 ticks of 100 ms";
  EXPECT_EQ(ReadText(ErrorFile()).find("rating screen:"), std::string::npos)
      << "no complaint of the rating screen";
  EXPECT_EQ(ReadText(ErrorFile()).find("logo:"), std::string::npos) << "no complaint of the logo";
  std::printf("start to benchmark phase: %llu ms (rating %llu ms, logo %llu ms)\n",
              static_cast<unsigned long long>(phases[2].ms - started),
              static_cast<unsigned long long>(phases[1].ms - phases[0].ms),
              static_cast<unsigned long long>(phases[2].ms - phases[1].ms));
  const auto report = ReadReport(folder_.Path() / "report.txt");
  ASSERT_TRUE(report.count("benchmark_maps"));
  EXPECT_EQ(report.at("benchmark_maps"), "4");
  EXPECT_EQ(report.at("benchmark_results_shown"), "1");
}

// A rectangle of a saved picture and whether the screen should be lit there.
struct PictureRegion {
  const char* name;
  std::uint32_t x, y, width, height;
  bool lit;
};

// The pixels of the region that are not black.
std::uint64_t LitPixels(const TestSupport::PngImage& png, const PictureRegion& region) {
  std::uint64_t lit = 0;
  for (std::uint32_t y = region.y; y < region.y + region.height; ++y)
    for (std::uint32_t x = region.x; x < region.x + region.width; ++x)
      if (png.Rgb(x, y) != 0) ++lit;
  return lit;
}

// The start-up screens' pictures: the drawing device (headless) saves the
// back buffer as "rating.png" while the rating screen shows and as
// "logo.png" while the logo shows, at the screen's size. The run is stopped
// once the benchmark phase has begun.
TEST_F(SampleRunEndToEnd, TheEnglishStartsRatingScreenAndLogoAreSavedAsPictures) {
  std::ofstream(data_ / "config.ini", std::ios::trunc)
      << "[GORVA_BENCHMARK]\r\nLANGUAGE=1\r\nCHARACTER=0\r\nRESOLUTION=1\r\n";
  const fs::path reportFile = folder_.Path() / "report.txt";
  Run(
      [&] {
        const std::vector<PhaseLine> phases = ReportPhases(reportFile);
        return !phases.empty() && phases.back().id == kBenchmarkPhase;
      },
      "off", "drawing");
  ASSERT_EQ(PhaseIds(ReportPhases(reportFile)),
            (std::vector<int>{kRatingPhase, kLogoPhase, kBenchmarkPhase}));
  const auto decode = [this](const char* file, TestSupport::PngImage* png) {
    std::string why;
    ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile((ShotFolder() / file).string()), png, &why))
        << file << ": " << why;
    ASSERT_EQ(png->width, 1280u);
    ASSERT_EQ(png->height, 720u);
  };
  {
    SCOPED_TRACE("rating.png");
    TestSupport::PngImage png;
    ASSERT_NO_FATAL_FAILURE(decode("rating.png", &png));
    // The card, scaled to 60 % of the 720 lines (432) about the screen's
    // centre: 326 x 432 at (477, 144). Its inner part is the card's own
    // picture; the screen beside, above and below it stays black (the
    // pointer's corner, top left, is left out).
    const PictureRegion regions[] = {
        {"the card's inner part", 497, 164, 286, 392, true},
        {"left of the card", 200, 300, 200, 120, false},
        {"right of the card", 880, 300, 200, 120, false},
        {"above the card", 540, 40, 200, 60, false},
        {"below the card", 540, 620, 200, 60, false},
        {"the top right corner", 1216, 0, 64, 64, false},
        {"the bottom left corner", 0, 656, 64, 64, false},
        {"the bottom right corner", 1216, 656, 64, 64, false},
    };
    for (const PictureRegion& region : regions) {
      SCOPED_TRACE(region.name);
      const std::uint64_t lit = LitPixels(png, region);
      const std::uint64_t all = std::uint64_t{region.width} * region.height;
      if (region.lit)
        EXPECT_GT(lit * 2, all) << lit << " of " << all << " pixels lit: the card is not drawn there";
      else
        EXPECT_EQ(lit, 0u) << "the screen around the card is not black";
    }
  }
  {
    SCOPED_TRACE("logo.png");
    TestSupport::PngImage png;
    ASSERT_NO_FATAL_FAILURE(decode("logo.png", &png));
    // The logo's frame, 256 x 64 at the screen's centre (512, 328): the word
    // mark, white on the frame's black, once faded in.
    // Every other pixel of the screen is black (the pointer's corner,
    // top left, left out).
    const PictureRegion logo{"the logo's frame", 512, 328, 256, 64, true};
    const PictureRegion pointer{"the pointer's corner", 0, 0, 64, 64, false};
    const auto inside = [](const PictureRegion& region, std::uint32_t x, std::uint32_t y) {
      return x >= region.x && x < region.x + region.width && y >= region.y && y < region.y + region.height;
    };
    std::uint64_t litOutside = 0;
    std::uint32_t brightest = 0;
    for (std::uint32_t y = 0; y < png.height; ++y) {
      for (std::uint32_t x = 0; x < png.width; ++x) {
        const std::uint32_t rgb = png.Rgb(x, y);
        if (inside(logo, x, y)) {
          brightest = std::max({brightest, rgb >> 16 & 0xFFu, rgb >> 8 & 0xFFu, rgb & 0xFFu});
        } else if (rgb != 0 && !inside(pointer, x, y)) {
          ++litOutside;
        }
      }
    }
    const std::uint64_t lit = LitPixels(png, logo);
    // The word mark covers a good part of its frame but not all of it.
    EXPECT_GT(lit * 20, std::uint64_t{logo.width} * logo.height)
        << lit << " pixels lit: the logo is not drawn";
    EXPECT_LT(lit * 2, std::uint64_t{logo.width} * logo.height)
        << lit << " pixels lit: more than the word mark";
    // The picture waits until the last frame has been drawn fully opaque,
    // so the word mark is at its full white.
    EXPECT_GE(brightest, 200u) << "the word mark is not fully drawn";
    EXPECT_EQ(litOutside, 0u) << "the screen around the logo is not black";
  }
}

// The other three languages (settings 0, 2 and 3: Japanese, German,
// French) have no rating screen: the logo, then the benchmark phase. Each
// run is stopped once the benchmark phase has begun.
TEST_F(SampleRunEndToEnd, TheOtherLanguagesShowTheLogoWithoutTheRatingScreen) {
  const fs::path reportFile = folder_.Path() / "report.txt";
  for (const int setting : {0, 2, 3}) {
    SCOPED_TRACE("LANGUAGE=" + std::to_string(setting));
    fs::remove(reportFile);
    std::ofstream(data_ / "config.ini", std::ios::trunc)
        << "[GORVA_BENCHMARK]\r\nLANGUAGE=" << setting << "\r\nCHARACTER=0\r\nRESOLUTION=1\r\n";
    const std::uint64_t started = BootClockMs();
    Run(
        [&] {
          const std::vector<PhaseLine> phases = ReportPhases(reportFile);
          return !phases.empty() && phases.back().id == kBenchmarkPhase;
        },
        "off", "recording");
    const std::vector<PhaseLine> phases = ReportPhases(reportFile);
    ASSERT_EQ(PhaseIds(phases), (std::vector<int>{kLogoPhase, kBenchmarkPhase}));
    EXPECT_GE(phases[1].ms - phases[0].ms, 2000u) << "the logo's 20 ticks of 100 ms";
    std::printf("LANGUAGE=%d: start to benchmark phase: %llu ms\n", setting,
                static_cast<unsigned long long>(phases[1].ms - started));
  }
}

// An English start without the rating card: the rating screen says so and
// goes on to the logo after its bounded wait (the run is stopped once the
// benchmark phase has begun).
TEST_F(SampleRunEndToEnd, AnEnglishStartWithoutTheRatingCardSaysSoAndGoesOn) {
  fs::remove(data_ / "client/tovi/system/common/ESRB.win32.gtex");
  std::ofstream(data_ / "config.ini", std::ios::trunc)
      << "[GORVA_BENCHMARK]\r\nLANGUAGE=1\r\nCHARACTER=0\r\nRESOLUTION=1\r\n";
  const fs::path reportFile = folder_.Path() / "report.txt";
  Run(
      [&] {
        const std::vector<PhaseLine> phases = ReportPhases(reportFile);
        return !phases.empty() && phases.back().id == kBenchmarkPhase;
      },
      "off", "recording");
  EXPECT_EQ(PhaseIds(ReportPhases(reportFile)),
            (std::vector<int>{kRatingPhase, kLogoPhase, kBenchmarkPhase}));
  EXPECT_NE(
      ReadText(ErrorFile()).find("rating screen: the rating texture did not load within 5000 ms; going on"),
      std::string::npos);
}

TEST_F(SampleRunEndToEnd, ARemovedCutFileEndsTheRunInOrder) {
  fs::remove(data_ / "client/cut/man0l020/man0l020.bin");
  EXPECT_EQ(Run(nullptr, "off", "recording"), 0);
  const auto report = ReadReport(folder_.Path() / "report.txt");
  ASSERT_TRUE(report.count("benchmark_maps"));
  EXPECT_EQ(report.at("benchmark_maps"), "3") << "the third map is the one that could not load";
  EXPECT_NE(ReadText(ErrorFile())
                .find("Benchmark: the cut scene man0l020 ended before it started; ending the run."),
            std::string::npos);
}

// Loop mode: after the result screen the next round starts from zero (its
// report counts its own four maps again) and the program goes on until it
// is stopped. The rounds' flow and figures do not depend on what is drawn:
// the two rounds run on the recording device (the drawing device's whole run
// is the four-cut test's).
TEST_F(SampleRunEndToEnd, LoopModeStartsTheNextRoundWithZeroedFigures) {
  std::ofstream(data_ / "config.ini", std::ios::trunc)
      << "[GORVA_BENCHMARK]\r\nLANGUAGE=2\r\nCHARACTER=0\r\nRESOLUTION=1\r\nLOOP=1\r\n";
  const fs::path reportFile = folder_.Path() / "report.txt";
  // The second round's result screen is the event waited for, however long
  // the two rounds take.
  runLimit_ = kLoopRunLimit;
  const int code = Run([&] { return ReportValues(reportFile, "benchmark_results_shown").size() >= 2; }, "off",
                       "recording");
  EXPECT_EQ(code, -1) << "loop mode does not end by itself";
  const std::vector<std::string> maps = ReportValues(reportFile, "benchmark_maps");
  const std::vector<std::string> frames = ReportValues(reportFile, "benchmark_map_frames");
  const std::vector<std::string> scores = ReportValues(reportFile, "benchmark_score");
  ASSERT_EQ(maps.size(), 2u) << "two rounds reported";
  ASSERT_EQ(frames.size(), 2u);
  ASSERT_EQ(scores.size(), 2u);
  for (std::size_t round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    EXPECT_EQ(maps[round], "4");
    EXPECT_GT(std::stoi(scores[round]), 0);
    std::istringstream counts(frames[round]);
    std::string count;
    int played = 0;
    while (std::getline(counts, count, ',')) {
      EXPECT_GT(std::stoi(count), 0);
      ++played;
    }
    EXPECT_EQ(played, 4);
  }
}

}  // namespace

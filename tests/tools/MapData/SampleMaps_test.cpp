#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "tools/MapData/SampleMaps.h"
#include "tools/SceneKit/KitCatalog.h"
#include "tools/SceneKit/KitTextures.h"

namespace Tools::MapData {
namespace {

std::int32_t OfKind(const SampleFile& file, std::int32_t kind) {
  for (const auto& [k, count] : file.baseObjectsOfKind)
    if (k == kind) return count;
  return 0;
}

TEST(SampleMaps, EachSceneHoldsWhatItShows) {
  const std::vector<SampleFile> files = WriteSampleMaps();
  std::map<std::string, const SampleFile*> layouts;
  for (const SampleFile& file : files)
    if (file.kind == SampleFileKind::kLayout) layouts[file.name] = &file;
  struct Case {
    const char* layout;
    std::uint32_t minimumInstances;
    std::int32_t lights;
    std::uint32_t blocks;
    std::int32_t characterDefinitions = 0;  // layout characters (kind 14): one a figure
  };
  // Instances (those the blocks hold) count lights too.
  const Case cases[] = {
      {"man0l000_fld", 16 + 480, 0, 16},  // terrain blocks, trees and rocks (and the path's stones)
      {"man0l010_twn", 4 + 24 + 300 + 20 + 24, 20, 4,
       3},  // plaza, houses, props, lamp posts with their lights, the crowd
      {"man0l020_fld", 16 + 640 + 4 + 1, 7, 16},  // terrain, trees, tents, the fire; fire and six torches
      {"man0l020_low", 1, 0, 1},
      {"man0l000_low", 1, 0, 1},  // the distant hills
      {"man0l030_ind", 3 + 24 + 2, 11, 2,
       1},                          // floor, walls, columns, two guards; chandeliers, spots, the window
      {"wtr_man0l000_d", 1, 2, 1},  // the day's time line (the sun and the sky's light are made with the
      {"wtr_man0l020_n", 1, 2, 1},  // layout, in no block)
      {"sky_man0l030", 2, 0, 1},    // the dome and the sun
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_EQ(layouts.count(c.layout), 1u);
    const SampleFile& layout = *layouts[c.layout];
    EXPECT_GE(layout.instances, c.minimumInstances);
    EXPECT_EQ(OfKind(layout, 4), c.lights);
    EXPECT_EQ(layout.blocks, c.blocks);
    EXPECT_EQ(OfKind(layout, 14), c.characterDefinitions);
  }
  // Main, weather and sky of four maps, and the meadow's and the forest's low layouts.
  EXPECT_EQ(layouts.size(), 14u);
}

TEST(SampleMaps, EveryNamedPackageIsWrittenAndEveryPackageIsNamed) {
  const std::vector<SampleFile> files = WriteSampleMaps();
  ASSERT_EQ(files[0].kind, SampleFileKind::kRegionTable);
  EXPECT_EQ(files[0].fileKey, kRegionTableKey);
  std::set<std::uint32_t> packages, named, keys;
  for (const SampleFile& file : files) {
    EXPECT_TRUE(keys.insert(file.fileKey).second) << file.name;
    EXPECT_FALSE(file.bytes.empty()) << file.name;
    if (file.kind == SampleFileKind::kPackage) {
      packages.insert(file.fileKey);
      EXPECT_EQ(file.fileKey & 0xFFFF0000u, kPackageKeyBase) << file.name;
      EXPECT_LE(file.name.size(), 15u) << file.name;  // resource list names hold 15 characters
    }
    if (file.kind == SampleFileKind::kLayout) {
      EXPECT_EQ(file.fileKey & 0xFFFF0000u, kLayoutKeyBase) << file.name;
      named.insert(file.namedKeys.begin(), file.namedKeys.end());
    }
  }
  EXPECT_EQ(named, packages);
}

// A sound emitter asked for stands in its map's main layout alone; the
// resource list of the block it stands in names its bank as an "fcss"
// resource under the bank's file key, and nothing else names the bank.
TEST(SampleMaps, SoundEmittersStandInTheirMainLayoutWithTheirBankNamed) {
  SampleMapOptions options{16, 4, {}};
  SampleSoundEmitter emitter;
  emitter.map = 1;
  emitter.name = "crowd";
  emitter.bank = "amb_crowd";
  emitter.bankKey = 0x03CA0002u;
  emitter.parameters.assign(80, 0);
  emitter.position[0] = 10.0f;
  emitter.position[2] = -20.0f;
  options.soundEmitters.push_back(emitter);
  const std::vector<SampleFile> plain = WriteSampleMaps(SampleMapOptions{16, 4, {}});
  const std::vector<SampleFile> files = WriteSampleMaps(options);
  ASSERT_EQ(files.size(), plain.size());

  constexpr std::size_t kHeader = 64, kEntry = 32, kCountAt = 36;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const SampleFile& file = files[i];
    if (file.kind != SampleFileKind::kLayout) continue;
    SCOPED_TRACE(file.name);
    const bool market = file.name == "man0l010_twn";
    EXPECT_EQ(OfKind(file, 6), market ? 1 : 0);
    EXPECT_EQ(file.instances, plain[i].instances + (market ? 1u : 0u));
    EXPECT_EQ(file.namedSoundKeys,
              market ? std::vector<std::uint32_t>{0x03CA0002u} : std::vector<std::uint32_t>{});
    EXPECT_EQ(file.namedKeys, plain[i].namedKeys);
    if (!market) continue;
    // The entries after the block header of the block holding (10, -20):
    // the market's second block along x and first along z ("b01_00").
    std::uint32_t count = 0;
    std::memcpy(&count, file.bytes.data() + kCountAt, sizeof count);
    std::string block;
    bool found = false;
    for (std::uint32_t e = 0; e < count; ++e) {
      const std::uint8_t* entry = file.bytes.data() + kHeader + e * kEntry;
      const std::string name(reinterpret_cast<const char*>(entry));
      std::uint32_t key = 0;
      std::memcpy(&key, entry + 20, sizeof key);
      if (key == 0) block = name;
      if (name != "amb_crowd") continue;
      found = true;
      EXPECT_EQ(block, "b01_00");
      EXPECT_EQ(std::memcmp(entry + 16, "fcss", 4), 0);
      EXPECT_EQ(key, 0x03CA0002u);
    }
    EXPECT_TRUE(found);
  }
}

TEST(SampleMaps, TheSameOptionsGiveTheSameBytes) {
  const SampleMapOptions options{16, 4, {}};
  const std::vector<SampleFile> first = WriteSampleMaps(options);
  const std::vector<SampleFile> second = WriteSampleMaps(options);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].fileKey, second[i].fileKey);
    EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].name;
  }
}

// Where a line of sight from `eye` along `direction` first meets the mesh
// (in double precision, both sides of each triangle), as the distance along
// the direction; none when it misses.
std::optional<double> FirstHit(const SceneKit::KitMesh& mesh, const std::array<double, 3>& eye,
                               const std::array<double, 3>& direction) {
  std::optional<double> best;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    std::array<std::array<double, 3>, 3> p{};
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < 3; ++c) p[k][c] = mesh.positions[3u * mesh.indices[t + k] + c];
    const std::array<double, 3> e1{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const std::array<double, 3> e2{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
      return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                   a[0] * b[1] - a[1] * b[0]};
    };
    const auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
      return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const std::array<double, 3> h = cross(direction, e2);
    const double a = dot(e1, h);
    if (std::fabs(a) < 1e-12) continue;
    const std::array<double, 3> s{eye[0] - p[0][0], eye[1] - p[0][1], eye[2] - p[0][2]};
    const double u = dot(s, h) / a;
    if (u < 0.0 || u > 1.0) continue;
    const std::array<double, 3> q = cross(s, e1);
    const double v = dot(direction, q) / a;
    if (v < 0.0 || u + v > 1.0) continue;
    const double along = dot(e2, q) / a;
    if (along > 0.0 && (!best || along < *best)) best = along;
  }
  return best;
}

// The outdoor maps' ground ends 128 m out; the low layout's hills (drawn
// behind the ground) must show wherever a line of sight passes the ground's
// edge going down, or the sky shows through below the horizon. From eyes
// over the ground at the heights the cuts' cameras take, every line of sight
// that grazes the edge (at the edge's own height) and goes down meets the
// hills beyond the edge, and every level line of sight from an eye up to
// 8 m over the ground meets them too. The hills' ring first reached out
// from 150 m at height 0: lines of sight past the edges' middles passed
// under it.
TEST(SampleMaps, PastTheOutdoorGroundsEdgeEveryLineOfSightBelowTheHorizonMeetsTheDistantHills) {
  const SceneKit::KitModel hills = SceneKit::LowHills(kSampleHillsName, kSampleHillsInner, kSampleHillsOuter);
  ASSERT_EQ(hills.parts.size(), 1u);
  const SceneKit::KitMesh& ring = hills.parts[0].mesh;
  constexpr double kEdge = kSampleGroundHalfSize;
  const double eyes[][2] = {{0, 0}, {-100, -100}, {-60, -115}, {-70, -70}, {90, 20}, {30, 110}};
  const double heights[] = {1.6, 8.0, 28.0, 40.0};
  for (const int scene : {0, 2}) {
    SCOPED_TRACE(scene == 0 ? "the meadow" : "the forest");
    int grazing = 0, level = 0;
    for (const auto& at : eyes)
      for (const double above : heights) {
        const std::array<double, 3> eye{
            at[0], SceneKit::GroundHeight(scene, float(at[0]), float(at[1])) + above, at[1]};
        // Points along the four edges every 8 m.
        for (int side = 0; side < 4; ++side)
          for (double along = -kEdge; along <= kEdge; along += 8.0) {
            const double x = side == 0 ? kEdge : side == 1 ? -kEdge : along;
            const double z = side == 2 ? kEdge : side == 3 ? -kEdge : along;
            const double y = SceneKit::GroundHeight(scene, float(x), float(z)) + 0.01;
            std::array<double, 3> d{x - eye[0], y - eye[1], z - eye[2]};
            const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (double& c : d) c /= length;
            if (d[1] >= 0.0) continue;  // going up past the edge: the sky may show
            ++grazing;
            const std::optional<double> hit = FirstHit(ring, eye, d);
            ASSERT_TRUE(hit.has_value())
                << "eye " << eye[0] << ", " << eye[1] << ", " << eye[2] << " over " << x << ", " << z;
            EXPECT_GT(*hit, length) << "the hills meet the line of sight before the edge";
          }
        if (above > 8.0) continue;
        for (int k = 0; k < 16; ++k) {
          const double angle = 2.0 * 3.14159265358979 * k / 16.0;
          ++level;
          EXPECT_TRUE(FirstHit(ring, eye, {std::cos(angle), 0.0, std::sin(angle)}).has_value())
              << "eye " << eye[0] << ", " << eye[1] << ", " << eye[2] << " looking at " << angle;
        }
      }
    EXPECT_GT(grazing, 1000);
    EXPECT_GT(level, 100);
  }
}

// The meadow and the forest carry the hills in a low layout; the camp's
// night sky layout places the night's dark dome, the others the day's.
TEST(SampleMaps, TheOutdoorMapsHaveDistantHillsAndTheNightMapItsDarkSky) {
  const std::vector<SampleFile> files = WriteSampleMaps();
  std::map<std::string, const SampleFile*> byName;
  for (const SampleFile& file : files) byName[file.name] = &file;
  ASSERT_EQ(byName.count(kSampleHillsName), 1u);
  ASSERT_EQ(byName.count(SampleSkyDomeName(false)), 1u);
  ASSERT_EQ(byName.count(SampleSkyDomeName(true)), 1u);
  const auto names = [&](const std::string& layout, const std::string& package) {
    const std::vector<std::uint32_t>& keys = byName.at(layout)->namedKeys;
    return std::find(keys.begin(), keys.end(), byName.at(package)->fileKey) != keys.end();
  };
  for (const char* map : {"man0l000", "man0l020"}) {
    SCOPED_TRACE(map);
    ASSERT_EQ(byName.count(std::string(map) + "_low"), 1u);
    EXPECT_TRUE(names(std::string(map) + "_low", kSampleHillsName));
  }
  EXPECT_EQ(byName.count("man0l010_low") + byName.count("man0l030_low"), 0u);
  for (const char* map : {"man0l000", "man0l010", "man0l020", "man0l030"}) {
    SCOPED_TRACE(map);
    const bool night = std::string(map) == "man0l020";
    EXPECT_TRUE(names(std::string("sky_") + map, SampleSkyDomeName(night)));
    EXPECT_FALSE(names(std::string("sky_") + map, SampleSkyDomeName(!night)));
  }
}

// The night dome's texels against the night weather's own environment cube
// ("env_night": the sky and horizon colours the night's reflections show)
// and the day's dome: no brighter than the cube's horizon colour beyond
// faint stars, about that dark on the whole, blue above red and green (a
// night sky's colour, not grey or black), and far darker than the day.
TEST(SampleMaps, TheNightSkysColoursAreDarkAsTheNightWeathersCube) {
  constexpr std::uint32_t kSize = 64;
  const SceneKit::Bytes night = SceneKit::MakeTexels(SceneKit::TextureStyle::kNightSky, kSize, 7u);
  const SceneKit::Bytes day = SceneKit::MakeTexels(SceneKit::TextureStyle::kSky, kSize, 7u);
  const SceneKit::CubeColours cube = SampleCubeColours("env_night");
  double nightSum[3] = {0, 0, 0}, dayBrightness = 0;
  std::size_t brighterThanTheHorizon = 0;
  for (std::size_t i = 0; i + 3 < night.size(); i += 4) {
    const int r = night[i], g = night[i + 1], b = night[i + 2];
    EXPECT_GT(b, r) << "texel " << i / 4;
    EXPECT_GT(b, g) << "texel " << i / 4;
    if (r > cube.horizon[0] + 8 || g > cube.horizon[1] + 8 || b > cube.horizon[2] + 8)
      ++brighterThanTheHorizon;
    nightSum[0] += r;
    nightSum[1] += g;
    nightSum[2] += b;
    dayBrightness += (day[i] + day[i + 1] + day[i + 2]) / 3.0;
  }
  const double texels = double(kSize) * kSize;
  EXPECT_LT(double(brighterThanTheHorizon) / texels, 0.02) << "only a few stars";
  for (int c = 0; c < 3; ++c) {
    const double mean = nightSum[c] / texels;
    EXPECT_GE(mean, cube.sky[c] - 8.0) << c;
    EXPECT_LE(mean, cube.horizon[c] + 8.0) << c;
  }
  const double nightBrightness = (nightSum[0] + nightSum[1] + nightSum[2]) / 3.0 / texels;
  EXPECT_LT(nightBrightness, 0.25 * dayBrightness / texels);
}

}  // namespace
}  // namespace Tools::MapData

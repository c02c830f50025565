#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "tools/MapData/SampleMaps.h"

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
      {"man0l030_ind", 3 + 24 + 2, 11, 2,
       1},                          // floor, walls, columns, two guards; chandeliers, spots, the window
      {"wtr_man0l000_d", 1, 1, 1},  // the day's time line (the sun is made with the layout, in no block)
      {"wtr_man0l020_n", 1, 1, 1},
      {"sky_man0l030", 2, 0, 1},  // the dome and the sun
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
  EXPECT_EQ(layouts.size(), 13u);  // main, weather and sky of four maps, and the forest's low layout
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

}  // namespace
}  // namespace Tools::MapData

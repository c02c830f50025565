// The appearance record across its three hands: the element's packers, the
// tools' record writer and the scene's record with its readers agree on
// every field; the folder and texture tables refuse indexes they lack.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Main/Element/ActorAppearanceRecord.h"
#include "Application/Scene/Actor/Chara/Visual/AppearanceRecord.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"
#include "tools/CharaData/AppearanceRecordFile.h"

namespace Application::Main::Element::appearance_words_test {
namespace {

namespace VP = Scene::Actor::Chara::Visual::Paths;
namespace Packers = Appearance;
using Scene::Actor::Chara::Visual::AppearanceRecord;

CharaDataFiles::AppearanceDescription Sample() {
  CharaDataFiles::AppearanceDescription d;
  d.modelCode = 10042;
  d.word1 = 0xDEADBEEF;
  d.body = {1, 1023, 512};
  d.face = {0x7FFF, 0x2A, 0xFF};
  d.hair = {7, 1000};
  d.voice = 3;
  for (std::uint32_t i = 0; i < d.weapons.size(); ++i) d.weapons[i] = {i + 1, 2 * i, 1023 - i};
  for (std::uint32_t i = 0; i < d.equipment.size(); ++i) d.equipment[i] = {100 + i, 200 + i};
  for (std::uint32_t i = 0; i < d.accessories.size(); ++i) d.accessories[i] = 900 + i;
  d.flags = 5;
  return d;
}

TEST(AppearanceWords, TheWrittenRecordReadsBackFieldByField) {
  const CharaDataFiles::AppearanceDescription d = Sample();
  const std::vector<std::uint8_t> bytes = CharaDataFiles::WriteAppearanceRecord(d);
  ASSERT_EQ(AppearanceRecord::kSize, bytes.size());
  AppearanceRecord record;
  ASSERT_TRUE(record.Assign(bytes.data(), bytes.size()));
  const auto& w = record.words;
  EXPECT_EQ(d.modelCode, w[0]);
  EXPECT_EQ(d.word1, w[1]);
  EXPECT_EQ((VP::AppearanceTriple{0, d.body[2], d.body[1], d.body[0]}), VP::ReadAppearanceTriple10(w[2]));
  EXPECT_EQ((VP::AppearanceTriple{0, d.face[0], d.face[1], d.face[2]}), VP::ReadAppearanceTriple15(w[3]));
  EXPECT_EQ((VP::AppearancePair{0, d.hair[0], d.hair[1]}), VP::ReadAppearancePair(w[4]));
  EXPECT_EQ(d.voice, w[AppearanceRecord::kVoiceWord]);
  for (std::size_t i = 0; i < d.weapons.size(); ++i) {
    const auto& f = d.weapons[i];
    EXPECT_EQ((VP::AppearanceTriple{0, f[0], f[1], f[2]}), VP::ReadAppearanceTriple10(w[6 + i])) << i;
    EXPECT_EQ(Packers::PackTriple10(f[0], f[1], f[2]), w[6 + i]) << i;
  }
  for (std::size_t i = 0; i < d.equipment.size(); ++i) {
    const auto& f = d.equipment[i];
    EXPECT_EQ((VP::AppearancePair{0, f[0], f[1]}), VP::ReadAppearancePair(w[13 + i])) << i;
    EXPECT_EQ(Packers::PackPair(f[0], f[1]), w[13 + i]) << i;
  }
  for (std::size_t i = 0; i < d.accessories.size(); ++i) {
    EXPECT_EQ((VP::AppearanceSingle{0, d.accessories[i]}), VP::ReadAppearanceSingle(w[19 + i])) << i;
    EXPECT_EQ(Packers::PackSingle(d.accessories[i]), w[19 + i]) << i;
  }
  EXPECT_EQ(Packers::PackTriple15(d.face[0], d.face[1], d.face[2]), w[3]);
  EXPECT_EQ(d.flags, w[AppearanceRecord::kFlagsWord]);
}

TEST(AppearanceWords, ReadersReturnTheTagFirst) {
  EXPECT_EQ(3u, VP::ReadAppearanceTriple15(0xC0000000u).tag);
  EXPECT_EQ((VP::AppearancePair{2, 1, 2}), VP::ReadAppearancePair(0x80000000u | (1u << 10) | 2u));
  EXPECT_EQ((VP::AppearanceSingle{1, 5}), VP::ReadAppearanceSingle(0x40000000u | (5u << 10) | 0x3FFu));
}

TEST(AppearanceWords, FolderAndTextureTablesRefuseIndexesTheyLack) {
  struct Case {
    std::int32_t kind;
    std::int32_t variant;
    const char* path;
  };
  const Case cases[] = {
      {0, -1, "/client/chara/pc/"},
      {2, 7, "/client/chara/wep/w007/"},
      {3, 12, "/client/chara/bgobj/b012/"},
      {4, -1, ""},
      {-1, 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.path, VP::GetCharaRootPath(c.kind, c.variant)) << c.kind;
  EXPECT_STREQ("_tex1/", VP::GetTextureSetFolder(0));
  EXPECT_STREQ("_tex2/", VP::GetTextureSetFolder(1));
  EXPECT_STREQ("", VP::GetTextureSetFolder(2));
  EXPECT_STREQ("", VP::GetTextureSetFolder(-1));
}

}  // namespace
}  // namespace Application::Main::Element::appearance_words_test

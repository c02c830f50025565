// The three lobby records against byte forms and texts made by Python's
// struct and base64.urlsafe_b64encode, the metadata tables and the text form.

#include "Application/Network/GameAttributeRecords.h"

#include "tools/NetMessage/AttributeRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace Application::Network::GameAttributeManager::Data {
namespace {

std::string Str(const Yorb::Misc::Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

// python3: struct.pack of the default Player chunks, 12 zero bytes, urlsafe_b64encode.
constexpr const char* kDefaultPlayerText =
    "EwQAACIjIiIAAAAAAAAAAAAiIiIyAAAAAAAAAAAAMyLiIgAAAAAAAAACAAAABAAAAAAAAAAAAAAAAAAiAAAAAAAAAAAAAAAAAAAAAAA"
    "=";
// ZoneInitData {1, "_", 3}.
constexpr const char* kZoneText = "JwQAAKQCAAABAAAAAgAAAF8AAwAAAAAAAAAAAAAAAA==";
constexpr const char* kDefaultZoneText = "JwQAAKQCAAAAAAAAAQAAAAAAAAAAAAAAAAAAAAAA";
// ClientSelectData {"Ann", [7, -1], 1, 3, 4, 5, 1, "Zone", "Terr"}.
constexpr const char* kSelectText =
    "JgQAAOonIqIEAAAAQW5uAAIAAAAEAAAABwAAAP____"
    "8BAAAAAAAAAAMEBQEFAAAAWm9uZQAKAAAABQAAAFRlcnIAAAAAAAAAAAAAAAAA";

TEST(GameAttributeRecords, DefaultPlayerVector) {
  Player player;
  EXPECT_EQ(player.GetCount(), 26u);
  EXPECT_EQ(player.GetType(), 15);
  EXPECT_EQ(player.GetId(), 1043);
  ASSERT_EQ(player.GetParamBonusItem()->size(), 2u);
  EXPECT_EQ(player.GetSerializedSize(), 77u);
  const auto bytes = Component::GAM::ToBytes(player);
  ASSERT_EQ(bytes.size(), 77u);
  for (std::size_t i = 65; i < 77; ++i) EXPECT_EQ(bytes[i], 0) << i;
  const Yorb::Misc::Utf8String text = player.ToBase64String();
  EXPECT_EQ(Str(text), kDefaultPlayerText);
  EXPECT_EQ(text.GetByteLength(), 104u);

  player.SetParamTribe(1).SetParamSize(2);
  const auto set = Component::GAM::ToBytes(player);
  const std::vector<std::uint8_t> head = {0x13, 0x04, 0, 0, 0x22, 0x23, 0x22, 0x22, 1, 2};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), set.begin()));
}

TEST(GameAttributeRecords, PlayerRoundTripKeepsEveryValue) {
  Player player;
  std::int8_t b = 1;
  std::int16_t w = 300;
  player.SetParamTribe(b).SetParamHair(w).SetParamFaceJaw(-7).SetParamSkintone(-2).SetParamEyes(9);
  player.SetParamMainSkill(12)
      .SetParamGuardian(3)
      .SetParamBirthMonth(12)
      .SetParamBirthDay(31)
      .SetParamStartCity(4);
  PlayerBonusItems bonus;
  bonus.assign({11, 22});
  player.SetParamBonusItem(bonus);
  Player other;
  ASSERT_TRUE(other.FromBase64String(player.ToBase64String()));
  EXPECT_EQ(Str(other.ToText()), Str(player.ToText()));
  EXPECT_EQ(*other.GetParamBirthDay(), 31);
  EXPECT_EQ((*other.GetParamBonusItem())[1], 22);
  Player copy(player);
  copy.SetParamTribe(9);
  EXPECT_EQ(*player.GetParamTribe(), 1);
}

TEST(GameAttributeRecords, ZoneAndSelectVectors) {
  ZoneInitData zone;
  EXPECT_EQ(zone.GetSerializedSize(), 30u);
  EXPECT_EQ(Str(zone.ToBase64String()), kDefaultZoneText);
  zone.SetParamZoneId(1).SetParamZoneName(Yorb::Misc::Utf8String("_")).SetParamStartCity(3);
  const auto bytes = Component::GAM::ToBytes(zone);
  const std::vector<std::uint8_t> expected = {0x27, 0x04, 0, 0, 0xA4, 0x02, 0,    0, 1, 0,
                                              0,    0,    2, 0, 0,    0,    0x5F, 0, 3};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
  EXPECT_EQ(Str(zone.ToBase64String()), kZoneText);

  ClientSelectData select;
  ASSERT_TRUE(select.FromBase64String(Yorb::Misc::Utf8String(kSelectText)));
  EXPECT_EQ(Str(*select.GetParamDisplayName()), "Ann");
  ASSERT_EQ(select.GetParamGraphics()->size(), 2u);
  EXPECT_EQ((*select.GetParamGraphics())[1], -1);
  EXPECT_EQ(*select.GetParamLoginFlag(), 1u);
  EXPECT_EQ(*select.GetParamTribe(), 1);
  EXPECT_EQ(Str(*select.GetParamTerritoryName()), "Terr");
  EXPECT_EQ(Str(select.ToBase64String()), kSelectText);
  EXPECT_EQ(ClientSelectData().GetSerializedSize(), 59u);
  EXPECT_FALSE(select.FromBase64String(Yorb::Misc::Utf8String("")));
}

TEST(GameAttributeRecords, MetadataTables) {
  struct Case {
    const Component::GAM::InterfaceMetadataProvider& provider;
    const char* name;
    int id;
    int index;
  };
  Player player;
  ClientSelectData select;
  ZoneInitData zone;
  const Case cases[] = {
      {player.GetMetadataProvider(), "tribe", 108, 0},
      {player.GetMetadataProvider(), "mainSkill", 134, 19},
      {player.GetMetadataProvider(), "startCity", 132, 25},
      {player.GetMetadataProvider(), "displayName", -1, -1},
      {select.GetMetadataProvider(), "tribe", 107, 6},
      {select.GetMetadataProvider(), "territoryName", 109, 8},
      {zone.GetMetadataProvider(), "zoneName", 101, 1},
      {zone.GetMetadataProvider(), "tribe", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.provider.GetIdByName(Yorb::Misc::Utf8String(c.name)), c.id) << c.name;
    EXPECT_EQ(c.provider.GetIndexByName(Yorb::Misc::Utf8String(c.name)), c.index) << c.name;
    if (c.id > 0) {
      EXPECT_EQ(Str(c.provider.GetNameById(c.id)), c.name);
      EXPECT_EQ(Str(c.provider.GetNameByIndex(c.index)), c.name);
    }
  }
  EXPECT_EQ(Str(player.GetMetadataProvider().GetNameById(126)), "");
  EXPECT_EQ(Str(player.FindById(131)->GetName()), "birthDay");
  EXPECT_EQ(player.FindById(131)->GetType(), 2);
}

TEST(GameAttributeRecords, TextForm) {
  EXPECT_EQ(
      Str(ZoneInitData().ToText()),
      "{\"classname\":\"ZoneInitData\",\"classid\":1063,\"content\":[{\"name\":\"zoneId\",\"index\":0,"
      "\"type\":"
      "\"Int32\",\"data\":0},{\"name\":\"zoneName\",\"index\":1,\"type\":\"String\",\"data\":\"\"},{\"name\":"
      "\"startCity\",\"index\":2,\"type\":\"Int8\",\"data\":0}]}");
  const std::string player = Str(Player().ToText());
  EXPECT_NE(player.find("{\"name\":\"bonusItem\",\"index\":21,\"type\":\"Array\",\"data\":[0,0],\"size\":2,"
                        "\"subtype\":\"Int32\"}"),
            std::string::npos);
  Yorb::Misc::Utf8StringStream stream;
  stream << 5u << "a" << ZoneInitData() << 6;
  EXPECT_EQ(Str(stream.GetString()).substr(0, 3), "5a{");
  EXPECT_EQ(Str(stream.GetString()).back(), '6');
}

// Each record's text is valid JSON for Python's json.tool (the values hold no quotes).
TEST(GameAttributeRecords, TextFormParsesAsJson) {
  if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  ClientSelectData select;
  select.FromBase64String(Yorb::Misc::Utf8String(kSelectText));
  const std::string texts[] = {Str(Player().ToText()), Str(select.ToText()), Str(ZoneInitData().ToText())};
  const std::string path = ::testing::TempDir() + "gam_text.jsonl";
  {
    std::ofstream out(path);
    for (const auto& text : texts) out << text << "\n";
  }
  EXPECT_EQ(std::system(("python3 -m json.tool --json-lines " + path + " >/dev/null").c_str()), 0);
  std::remove(path.c_str());
}

// Records the tool writes (its own encoder) read into the client's records,
// which write the same bytes and text back.
TEST(GameAttributeRecords, WriterRecordsReadAndWriteBack) {
  namespace W = Tools::NetMessage;
  W::AttributeRecord player = W::DefaultPlayer();
  W::Field(player, "tribe").number = -3;
  W::Field(player, "hair").number = 1234;
  W::Field(player, "bonusItem").elements = {9, -9, 99};
  W::Field(player, "startCity").number = 127;
  W::AttributeRecord select = W::DefaultClientSelectData();
  W::Field(select, "displayName").text = "N\xC3\xA4me";
  W::Field(select, "graphics").elements = {1, 2, 3, 4};
  W::Field(select, "loginFlag").id64 = 0xFFFFFFFFFFFFFFFFull;
  W::Field(select, "territoryName").text = "Far";
  W::AttributeRecord zone = W::DefaultZoneInitData();
  W::Field(zone, "zoneId").number = -77;
  W::Field(zone, "zoneName").text = "harbour";

  struct Case {
    const char* name;
    W::AttributeRecord written;
    std::unique_ptr<Component::GAM::ParameterBase> record;
  };
  Case cases[] = {{"player", player, std::make_unique<Player>()},
                  {"select", select, std::make_unique<ClientSelectData>()},
                  {"zone", zone, std::make_unique<ZoneInitData>()}};
  for (auto& c : cases) {
    const std::string text = W::WriteRecordBase64Url(c.written);
    ASSERT_TRUE(Component::GAM::FromBase64String(*c.record, Yorb::Misc::Utf8String(text))) << c.name;
    EXPECT_EQ(Str(Component::GAM::ToBase64String(*c.record)), text) << c.name;
    EXPECT_EQ(Component::GAM::ToBytes(*c.record), W::WriteRecordBuffer(c.written)) << c.name;
    EXPECT_EQ(Str(c.record->ToText()), W::WriteRecordText(c.written)) << c.name;
    // Every cut of the byte form is refused.
    const auto bytes = W::WriteRecordBytes(c.written);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      EXPECT_FALSE(Component::GAM::FromBytes(*c.record, bytes.data(), static_cast<std::uint32_t>(cut)))
          << c.name << " " << cut;
    }
  }
  EXPECT_EQ(W::WriteRecordBase64Url(W::DefaultPlayer()), kDefaultPlayerText);
}

}  // namespace
}  // namespace Application::Network::GameAttributeManager::Data

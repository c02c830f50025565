#include "Application/Lua/Script/Client/Catalog/InitializationBlockReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/PackedParameters/PackedBlockWriter.h"

namespace Application::Lua::Script::Client::Catalog::InitializationBlockReader_test {

namespace GE = Component::Lua::GameEngine;
using Tools::PackedParameters::PackedBlockWriter;

struct ReadResult {
  bool ok = false;
  ActorInitializationHeader header;
  std::vector<GE::VariantKind> kinds;
};

ReadResult ReadBlock(const std::vector<std::uint8_t>& block) {
  PackedInitializationBlockReader reader;
  ReadResult result;
  GE::FunctionKickValueList values({}, {});
  result.ok = reader.Read(GE::LuaGameEngine(), block, result.header, values);
  for (const GE::Variant& v : values.arguments) result.kinds.push_back(v.GetKind());
  return result;
}

TEST(PackedInitializationBlockReader, ReadsTheHeaderInOrderAndTheRestAsValues) {
  PackedBlockWriter full;
  full.Text("/npc/Guard").Boolean(true).Boolean(true).Text("harbour").Text("town").Integer(4);
  full.Boolean(true)
      .Actor(0xA0500009u)
      .Boolean(true)
      .Integer(3)
      .Integer(7)
      .Text("hello")
      .Actor(0xA0F00077u)
      .End();
  const ReadResult read = ReadBlock(full.Block(192));
  ASSERT_TRUE(read.ok);
  EXPECT_STREQ(read.header.modulePath.GetBuffer(), "/npc/Guard");
  EXPECT_TRUE(read.header.startFlag);
  EXPECT_TRUE(read.header.hasArea);
  EXPECT_STREQ(read.header.zoneName.GetBuffer(), "harbour");
  EXPECT_STREQ(read.header.areaTypeName.GetBuffer(), "town");
  EXPECT_EQ(read.header.areaTypeNumber, 4);
  EXPECT_TRUE(read.header.hasBoundIndex);
  EXPECT_EQ(read.header.boundIndex, 0xA0500009u);
  EXPECT_EQ(read.header.gmRank, 3);
  // The actor has no control: its place holds a null control.
  EXPECT_EQ(read.kinds, (std::vector<GE::VariantKind>{GE::VariantKind::Integer, GE::VariantKind::String,
                                                      GE::VariantKind::Control}));

  PackedBlockWriter plain;
  plain.Text("/obj/Door").Boolean(false).Boolean(false).Boolean(false).Boolean(false).End();
  const ReadResult minimal = ReadBlock(plain.Block(192));
  ASSERT_TRUE(minimal.ok);
  EXPECT_FALSE(minimal.header.hasArea);
  EXPECT_FALSE(minimal.header.hasBoundIndex);
  EXPECT_EQ(minimal.header.gmRank, 0);
  EXPECT_TRUE(minimal.kinds.empty());
}

TEST(PackedInitializationBlockReader, RefusesABlockWithoutItsHeader) {
  struct Case {
    const char* name;
    PackedBlockWriter block;
  };
  std::vector<Case> cases;
  cases.push_back({"no module path", PackedBlockWriter().Integer(1).Boolean(true).Boolean(false)});
  cases.push_back(
      {"area values missing", PackedBlockWriter().Text("/a").Boolean(true).Boolean(true).Text("zone")});
  cases.push_back({"bound flag missing", PackedBlockWriter().Text("/a").Boolean(true).Boolean(false)});
  cases.push_back({"bound actor of another kind",
                   PackedBlockWriter().Text("/a").Boolean(true).Boolean(false).Boolean(true).Integer(9)});
  cases.push_back({"cut text", PackedBlockWriter().Raw({2, '/', 'a'})});
  cases.push_back({"empty", PackedBlockWriter().End()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReadBlock(c.block.GetBytes()).ok);
  }
}

}  // namespace Application::Lua::Script::Client::Catalog::InitializationBlockReader_test

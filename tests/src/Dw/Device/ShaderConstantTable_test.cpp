#include "src/Dw/Device/ShaderConstantTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using Platform::ShaderCode::Constant;

std::vector<std::uint32_t> Program(std::vector<Constant> constants) {
  Platform::ShaderCode::ShaderDescription d;
  d.kind = Platform::ShaderCode::ShaderKind::Pixel;
  d.constants = std::move(constants);
  return Platform::ShaderCode::WriteShader(d);
}

TEST(ShaderConstantTableTest, HashIsFnv1MultiplyThenXor) {
  EXPECT_EQ(ShaderConstantTable::Hash(""), 0x811C9DC5u);
  // FNV-1 of "a": (0x811C9DC5 * 0x01000193) ^ 0x61.
  EXPECT_EQ(ShaderConstantTable::Hash("a"), ((0x811C9DC5u * 0x01000193u) ^ 0x61u));
  EXPECT_NE(ShaderConstantTable::Hash("A"), ShaderConstantTable::Hash("a"));
}

TEST(ShaderConstantTableTest, SingleConstantsAndArraysFromByteCode) {
  const auto code = Program({Platform::ShaderCode::Float4Constant("g_lightColor", 4),
                             Platform::ShaderCode::Float4Constant("blendFactor", 10, 5)});
  ShaderConstantTable table;
  table.Build(code.data());
  ASSERT_EQ(table.GetCount(), 6u);
  EXPECT_TRUE(std::is_sorted(table.GetEntries(), table.GetEntries() + 6,
                             [](const auto& a, const auto& b) { return a.hash < b.hash; }));
  EXPECT_EQ(table.GetRegister(table.Find("g_lightColor")), 4u);
  for (int j = 0; j < 5; ++j) {
    const std::string name = "blendFactor[" + std::to_string(j) + "]";
    const int handle = table.Find(name.c_str());
    ASSERT_NE(handle, 0) << name;
    EXPECT_EQ(table.GetRegister(handle), 10u + j);
  }
  EXPECT_EQ(table.Find("blendFactor"), 0);
  EXPECT_EQ(table.Find("g_lightColor[0]"), 0);
  EXPECT_EQ(table.Find("missing"), 0);
}

TEST(ShaderConstantTableTest, DollarPrefixZeroRegistersAndMatrixArrays) {
  Constant unused = Platform::ShaderCode::Float4Constant("dropped", 3);
  unused.registerCount = 0;
  const auto code = Program({Platform::ShaderCode::Float4Constant("$uniformColor", 2), unused,
                             Platform::ShaderCode::MatrixConstant("bones", 8, 3),
                             Platform::ShaderCode::MatrixConstant("wvpMatrix", 0)});
  ShaderConstantTable table;
  table.Build(code.data());
  EXPECT_EQ(table.GetCount(), 1u + 3u + 1u);
  EXPECT_EQ(table.GetRegister(table.Find("uniformColor")), 2u);
  EXPECT_EQ(table.Find("$uniformColor"), 0);
  EXPECT_EQ(table.Find("dropped"), 0);
  EXPECT_EQ(table.GetRegister(table.Find("bones[1]")), 9u);  // one register per element
  EXPECT_EQ(table.GetRegister(table.Find("wvpMatrix")), 0u);
  EXPECT_NE(table.Find("wvpMatrix"), 0);
}

TEST(ShaderConstantTableTest, EmptyTablesAndClear) {
  const long before = DwLiveBlocks(kCategoryShaderConstant);
  {
    ShaderConstantTable table;
    table.Build(Program({}).data());
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Find("anything"), 0);
    table.Clear();
    table.Clear();
    EXPECT_EQ(table.GetEntries(), nullptr);
  }
  Platform::ShaderCode::ShaderDescription bare;
  bare.withConstantTable = false;
  ShaderConstantTable noComment;
  noComment.Build(Platform::ShaderCode::WriteShader(bare).data());
  EXPECT_EQ(noComment.GetCount(), 0u);
  noComment.Build(nullptr);
  EXPECT_EQ(noComment.Find("x"), 0);
  EXPECT_EQ(DwLiveBlocks(kCategoryShaderConstant), before);
}

TEST(ShaderConstantTableTest, MalformedTablesStayEmpty) {
  auto code = Program({Platform::ShaderCode::Float4Constant("c", 0)});
  // Point the name of the only constant far outside the table.
  code[3 + 7] = 0x00FFFFFF;  // version, comment token, "CTAB", the 7-word header, then the first name offset
  ShaderConstantTable table;
  table.Build(code.data());
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.Find("c"), 0);
}

// Element counts: one entry is built per element, so a table of a few bytes
// claiming huge arrays must not cost seconds and gigabytes. An array larger
// than the largest register file (256) marks the table as damaged.
TEST(ShaderConstantTableTest, ElementCountsBeyondTheRegisterFileLeaveTheTableEmpty) {
  struct Case {
    const char* name;
    std::uint16_t elements;
    std::uint32_t entries;
  };
  const Case cases[] = {
      {"one element", 1, 1},
      {"the whole register file", 256, 256},
      {"one past the register file", 257, 0},
      {"the largest count the field holds", 65535, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto big = Platform::ShaderCode::Float4Constant("big", 0, c.elements);
    // Claims its elements with only one register, as a damaged table would.
    big.registerCount = 1;
    std::vector<Constant> constants;
    for (int i = 0; i < 8; ++i) {
      big.name = "big" + std::to_string(i);
      constants.push_back(big);
    }
    const auto code = Program(constants);
    ShaderConstantTable table;
    table.Build(code.data());
    EXPECT_EQ(table.GetCount(), c.entries * 8);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

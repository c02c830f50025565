#include "platform/ShaderCode/ShaderWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Platform::ShaderCode {
namespace {

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, bytes.data() + at, 4);
  return w;
}

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at));
}

TEST(ShaderWriterTest, TableHeaderNamesVersionCreatorProfileAndConstants) {
  struct Case {
    const char* name;
    std::string profile;
    const char* expectedProfile;
  };
  for (const Case& c :
       {Case{"made from kind and version", "", "vs_3_0"}, Case{"kept as asked", "vs_2_x", "vs_2_x"}}) {
    SCOPED_TRACE(c.name);
    ShaderDescription d;
    d.kind = ShaderKind::Vertex;
    d.creator = "test";
    d.profile = c.profile;
    d.constants = {MatrixConstant("g_world", 4), Float4Constant("g_tint", 9, 2)};
    const std::vector<std::uint8_t> table = WriteConstantTable(d);
    ASSERT_EQ(table.size() % 4, 0u);
    EXPECT_EQ(Word(table, 0), 28u);  // header size
    EXPECT_EQ(Word(table, 8), 0xFFFE0300u);
    EXPECT_EQ(Word(table, 12), 2u);
    EXPECT_EQ(Text(table, Word(table, 4)), "test");
    EXPECT_EQ(Text(table, Word(table, 24)), c.expectedProfile);
    const std::size_t info = Word(table, 16);
    EXPECT_EQ(Text(table, Word(table, info)), "g_world");
    EXPECT_EQ(Word(table, info + 4), 2u | (4u << 16));  // float4 set, register 4
    EXPECT_EQ(Word(table, info + 20 + 4) >> 16, 9u);    // g_tint's register
  }
}

TEST(ShaderWriterTest, ShaderIsVersionCommentInstructionsAndEnd) {
  ShaderDescription d;
  d.kind = ShaderKind::Pixel;
  d.major = 2;
  d.instructions = {0x12345678u};
  const std::vector<std::uint32_t> code = WriteShader(d);
  ASSERT_GE(code.size(), 4u);
  EXPECT_EQ(code[0], 0xFFFF0200u);
  EXPECT_EQ(code[1] & 0xFFFFu, 0xFFFEu);  // comment
  EXPECT_EQ(code[2], 0x42415443u);        // "CTAB"
  const std::size_t after = 2 + (code[1] >> 16);
  ASSERT_LT(after + 1, code.size());
  EXPECT_EQ(code[after], 0x12345678u);
  EXPECT_EQ(code.back(), 0x0000FFFFu);

  d.withConstantTable = false;
  EXPECT_EQ(WriteShader(d), (std::vector<std::uint32_t>{0xFFFF0200u, 0x12345678u, 0x0000FFFFu}));
}

}  // namespace
}  // namespace Platform::ShaderCode

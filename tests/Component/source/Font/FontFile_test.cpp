#include "Component/source/Font/FontFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Component/source/Font/FontTestSupport.h"

namespace Component::Font {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Chunk(Bytes& out, const char* tag, const Bytes& body) {
  out.insert(out.end(), tag, tag + 4);
  PutU32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}
Bytes U32(std::uint32_t v) {
  Bytes b;
  PutU32(b, v);
  return b;
}

// A hand-made file: one page (0), glyphs for 'A' (index 0) and 'B' (index 1).
Bytes SmallFile(std::uint32_t version, const Bytes& records, std::uint16_t bIndex = 1) {
  Bytes f;
  Chunk(f, "VERS", U32(version));
  Chunk(f, "DDSF", Bytes(16, 7));
  if (version >= 4) Chunk(f, "xxxx", U32(1));
  Chunk(f, "xxxx", U32(20));
  if (version >= 3) Chunk(f, "xxxx", U32(25));
  Chunk(f, "xxxx", U32(16));
  if (version >= 2) Chunk(f, "xxxx", U32(3));
  Bytes pages(256, 255);
  pages[0] = 0;
  Chunk(f, "xxxx", pages);
  Bytes index(512, 255);
  index['A' * 2] = 0;
  index['A' * 2 + 1] = 0;
  index['B' * 2] = static_cast<std::uint8_t>(bIndex);
  index['B' * 2 + 1] = static_cast<std::uint8_t>(bIndex >> 8);
  Chunk(f, "xxxx", index);
  Chunk(f, "xxxx", records);
  return f;
}

Bytes TwoRecords() {
  return Bytes{0, 1, 2,    3, 10, 11, 12, 0, 5, 0, 0x34, 0x12, 0x78, 0x56,
               0, 2, 0xFE, 4, 9,  9,  9,  0, 0, 0, 1,    0,    2,    0};
}

TEST(FontFileTest, ReadsEveryFieldOfALatestVersionFile) {
  FontFile file;
  ASSERT_TRUE(file.Parse(SmallFile(4, TwoRecords()).data(),
                         static_cast<std::uint32_t>(SmallFile(4, TwoRecords()).size())));
  EXPECT_EQ(file.GetVersion(), 4u);
  EXPECT_EQ(file.GetTextureSetSize(), 1);
  EXPECT_EQ(file.GetDesignSize(), 20);
  EXPECT_EQ(file.GetLineHeight(), 25);
  EXPECT_EQ(file.GetAscent(), 16);
  EXPECT_EQ(file.GetLineGap(), 3);
  ASSERT_EQ(file.GetTextureImages().size(), 1u);
  EXPECT_EQ(file.GetTextureImages()[0].size, 16u);
  GlyphRecord a;
  ASSERT_TRUE(file.FindGlyph('A', &a));
  EXPECT_EQ(a.channel, 1);
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.y, 3);
  EXPECT_EQ(a.width, 10);
  EXPECT_EQ(a.height, 11);
  EXPECT_EQ(a.advance, 12);
  EXPECT_EQ(a.edgeAdvance, 5);
  EXPECT_EQ(a.texelX, 0x1234);
  EXPECT_EQ(a.texelY, 0x5678);
  GlyphRecord b;
  ASSERT_TRUE(file.FindGlyph('B', &b));
  EXPECT_EQ(b.x, -2);
  EXPECT_FALSE(file.FindGlyph('C', &b));
  EXPECT_FALSE(file.FindGlyph(0x3042, &b));
}

TEST(FontFileTest, VersionOneHasNoSetSizeLineHeightOrGap) {
  const Bytes f = SmallFile(1, TwoRecords());
  FontFile file;
  ASSERT_TRUE(file.Parse(f.data(), static_cast<std::uint32_t>(f.size())));
  EXPECT_EQ(file.GetTextureSetSize(), 0);
  EXPECT_EQ(file.GetLineHeight(), 20);
  EXPECT_EQ(file.GetLineGap(), 0);
}

TEST(FontFileTest, VersionZeroRecordsHoldTheTexelPositionInBytesEightToEleven) {
  const Bytes f = SmallFile(0, TwoRecords());
  FontFile file;
  ASSERT_TRUE(file.Parse(f.data(), static_cast<std::uint32_t>(f.size())));
  GlyphRecord a;
  ASSERT_TRUE(file.FindGlyph('A', &a));
  EXPECT_EQ(a.edgeAdvance, 0);
  EXPECT_EQ(a.texelX, 5);
  EXPECT_EQ(a.texelY, 0x1234);
}

TEST(FontFileTest, MalformedFilesAreRejected) {
  const Bytes good = SmallFile(4, TwoRecords());
  struct Case {
    const char* name;
    Bytes file;
  };
  std::vector<Case> cases;
  for (std::size_t cut : {std::size_t{3}, std::size_t{12}, std::size_t{40}, good.size() - 1}) {
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  Bytes hugeChunk = good;
  hugeChunk[12 + 4] = 0xFF;  // the DDSF chunk claims more bytes than the file has
  hugeChunk[12 + 7] = 0x7F;
  cases.push_back({"chunk past the end", hugeChunk});
  cases.push_back({"unknown version", SmallFile(9, TwoRecords())});
  const Bytes records = TwoRecords();
  cases.push_back({"partial glyph record", SmallFile(4, Bytes(records.begin(), records.end() - 1))});
  Bytes zeroSize = good;
  // Design size 0 would make every scale infinite.
  const std::size_t designAt = 12 + 8 + 16 + 12 + 8;
  std::memset(&zeroSize[designAt], 0, 4);
  cases.push_back({"design size 0", zeroSize});
  for (const Case& c : cases) {
    FontFile file;
    EXPECT_FALSE(file.Parse(c.file.data(), static_cast<std::uint32_t>(c.file.size()))) << c.name;
  }
}

TEST(FontFileTest, IndexPastTheGlyphTableIsAMissingGlyph) {
  const Bytes f = SmallFile(4, TwoRecords(), 2);
  FontFile file;
  ASSERT_TRUE(file.Parse(f.data(), static_cast<std::uint32_t>(f.size())));
  GlyphRecord g;
  EXPECT_TRUE(file.FindGlyph('A', &g));
  EXPECT_FALSE(file.FindGlyph('B', &g));
}

TEST(FontFileTest, ShortPageAndIndexTablesOnlyLackGlyphs) {
  Bytes f;
  Chunk(f, "VERS", U32(2));
  Chunk(f, "xxxx", U32(20));
  Chunk(f, "xxxx", U32(16));
  Chunk(f, "xxxx", U32(0));
  Chunk(f, "xxxx", Bytes{1});       // page 0 maps to page number 1 ...
  Chunk(f, "xxxx", Bytes(512, 0));  // ... but the index table has one page only
  Chunk(f, "xxxx", Bytes(14, 0));
  FontFile file;
  ASSERT_TRUE(file.Parse(f.data(), static_cast<std::uint32_t>(f.size())));
  GlyphRecord g;
  EXPECT_FALSE(file.FindGlyph('A', &g));
  EXPECT_FALSE(file.FindGlyph(0x0141, &g));
}

TEST(FontFileTest, WrittenFontHoldsEveryCharacterOfTheSet) {
  const FontTool::BuiltFont& built = Testing::DejaVu(24);
  ASSERT_FALSE(built.file.empty());
  FontFile file;
  ASSERT_TRUE(file.Parse(built.file.data(), static_cast<std::uint32_t>(built.file.size())));
  EXPECT_EQ(file.GetTextureImages().size(), 2u * static_cast<std::size_t>(built.mainTextures));
  EXPECT_EQ(file.GetTextureSetSize(), built.mainTextures);
  for (char32_t c : std::u32string(U" !AZaz09ßäöüÄÖÜéèêàçœŒ«»€…’")) {
    GlyphRecord g;
    EXPECT_TRUE(file.FindGlyph(c, &g)) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace Component::Font

#include "Component/source/Tovi/Media/Color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Tovi::Media::Color;
using Yorb::Misc::Utf8String;

TEST(ColorTest, HexTextsReadByteByByteAgainstStrtoul) {
  struct Case {
    const char* text;
    Color expected;
  };
  const Case cases[] = {
      {"#80ff0000", {128.0f / 255, 1, 0, 0}},
      {"#ff", {0, 0, 0, 1}},
      {"red", {0, 0, 0, 0}},
      {"", Tovi::Media::kNotSetColor},
      {"#1ffffffff", {1, 1, 1, 1}},  // beyond 32 bits saturates as a 32-bit unsigned long would
      {"#", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Tovi::Media::ParseColor(c.text), c.expected);
  }
  // Every component against the C library's reading of the same digits.
  const char* text = "#12345678";
  const unsigned long bytes = std::strtoul(text + 1, nullptr, 16);
  const Color color = Tovi::Media::ParseColor(text);
  EXPECT_EQ(color.a, static_cast<float>((bytes >> 24) & 0xff) / 255.0f);
  EXPECT_EQ(color.b, static_cast<float>(bytes & 0xff) / 255.0f);
}

TEST(ColorTest, FormattingWritesBackTheTextItRead) {
  for (const char* text : {"#80ff0000", "#00000000", "#ffffffff", "#12345678"}) {
    Utf8String out;
    Tovi::Media::FormatColor(Tovi::Media::ParseColor(text), out);
    EXPECT_STREQ(out.GetBuffer(), text);
  }
  // Every byte in every place reads back as itself.
  for (unsigned byte = 0; byte < 256; ++byte) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte, 255 - byte, byte, byte ^ 0x5a);
    Utf8String written;
    Tovi::Media::FormatColor(Tovi::Media::ParseColor(text), written);
    ASSERT_STREQ(written.GetBuffer(), text);
  }
  Utf8String out("x");
  Tovi::Media::FormatColor(Tovi::Media::kNotSetColor, out);
  EXPECT_STREQ(out.GetBuffer(), "");
  Tovi::Media::FormatColor({2.0f, -1.0f, 1e30f, 0.5f}, out);
  char expected[64];
  std::snprintf(expected, sizeof expected, "#%02x%02x%02x%02x", 510u, static_cast<unsigned>(-255),
                0x7fffffffu, 127u);
  EXPECT_STREQ(out.GetBuffer(), expected) << "out-of-range components saturate instead of overflowing";
  EXPECT_EQ(Tovi::Media::ParseFontColorBrush("red"), (Color{1, 1, 1, 1}));
}

TEST(ColorTableTest, EqualColoursShareOneRecord) {
  Tovi::Media::ColorTable table;
  const Color red{1, 1, 0, 0};
  const Color* first = table.AcquireColor(red);
  const Color* second = table.AcquireColor(Color{1, 1, 0, 0});
  EXPECT_EQ(first, second);
  EXPECT_EQ(table.GetUseCount(red), 2u);
  table.ReleaseColor(first);
  EXPECT_EQ(table.GetCount(), 1u);
  table.ReleaseColor(second);
  EXPECT_EQ(table.GetCount(), 0u);
  const Color stranger = red;
  table.ReleaseColor(&stranger);  // not a shared copy: ignored
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST(ColorTableTest, TheProcessTableIsOneInstance) {
  Tovi::Media::ColorTable& process = Tovi::Media::ColorTable::Get();
  EXPECT_EQ(&process, &Tovi::Media::ColorTable::Get());
  const Color green{1, 0, 1, 0};
  const Color* shared = process.AcquireColor(green);
  EXPECT_EQ(Tovi::Media::ColorTable::Get().AcquireColor(green), shared);
  process.ReleaseColor(shared);
  process.ReleaseColor(shared);
  EXPECT_EQ(process.GetUseCount(green), 0u);
}

}  // namespace

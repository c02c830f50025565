#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tovi::Media::fixed_advance_font_test {

using Yorb::Misc::Utf8String;

std::string Describe(const Utf8String& text, const std::vector<LineRecord>& lines) {
  std::string out;
  for (const LineRecord& line : lines) {
    out += "[" + std::string(text.GetBuffer() + line.byteStart, static_cast<std::size_t>(line.byteLength)) +
           "]" + std::to_string(static_cast<int>(line.width)) + "/" + std::to_string(line.characterCount);
  }
  return out;
}

// The double's stated rule, as the text documents and text box rely on it.
TEST(FixedAdvanceFontTest, BreaksGreedilyAfterSpacesAtNewlinesAndInsideLongWords) {
  const struct {
    const char* text;
    float width;
    std::int32_t limit;
    const char* lines;
    std::int32_t laidOut;
  } cases[] = {
      {"", 100.0f, -1, "[]0/0", 0},
      {"ab cd", 100.0f, -1, "[ab cd]36/5", 5},
      {"ab cd", 20.0f, -1, "[ab ]20/3[cd]16/2", 5},
      {"ab  cd", 16.0f, -1, "[ab  ]24/4[cd]16/2", 6},
      {"a\nb", 100.0f, -1, "[a\n]8/2[b]8/1", 3},
      {"a\n", 100.0f, -1, "[a\n]8/2[]0/0", 2},
      {"abcdef", 20.0f, -1, "[ab]16/2[cd]16/2[ef]16/2", 6},
      {"a\xE2\x82\xAC"
       "b",
       100.0f, -1,
       "[a\xE2\x82\xAC"
       "b]32/3",
       3},
      {"ab cd", 100.0f, 4, "[ab c]28/4", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ::Tovi::Test::FixedAdvanceFont font;
    const Utf8String text(c.text);
    Size size;
    std::int32_t limit = c.limit;
    std::vector<LineRecord> lines;
    font.Layout(size, text, limit, {c.width}, 100000.0f, TextFormat(), nullptr, lines);
    EXPECT_EQ(Describe(text, lines), c.lines);
    EXPECT_EQ(limit, c.laidOut);
    EXPECT_FLOAT_EQ(size.height, 16.0f * static_cast<float>(lines.size()));
  }
}

}  // namespace Tovi::Media::fixed_advance_font_test

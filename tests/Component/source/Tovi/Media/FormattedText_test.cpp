#include "Component/source/Tovi/Media/FormattedText.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "Component/source/Tovi/Media/FormattedText2.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::Media::formatted_text_test {

using Yorb::Misc::Utf8String;

// An attribute that says which line it closed and counts deletions.
class CountedAttribute : public FontAttribute {
 public:
  CountedAttribute(int id, int& deleted) : id_(id), deleted_(deleted) {}
  ~CountedAttribute() override { ++deleted_; }
  int GetId() const { return id_; }

 private:
  int id_;
  int& deleted_;
};

// A font that answers three fixed lines, each closed by an attribute.
class ThreeLineFont : public ::Tovi::Test::FixedAdvanceFont {
 public:
  explicit ThreeLineFont(int& deleted) : deleted_(deleted) {}
  void Layout(Size& size, const Utf8String&, std::int32_t& limit, const std::vector<float>&, float,
              const TextFormat&, FontAttribute*, std::vector<LineRecord>& lines) override {
    lines.emplace_back(0, 3, 10.0f, 20.0f, 3, new CountedAttribute(1, deleted_));
    lines.emplace_back(3, 2, 30.0f, 20.0f, 2, new CountedAttribute(2, deleted_));
    lines.emplace_back(5, 4, 5.0f, 20.0f, 4, new CountedAttribute(3, deleted_));
    limit = 9;
    size = Size{30.0f, 60.0f};
  }
  float GetLineHeight(const TextFormat&) override { return 22.0f; }

 private:
  int& deleted_;
};

class ThreeLineHost : public ::Tovi::Test::FixedAdvanceFontHost {
 public:
  FontInterface* CreateFont(std::int32_t, float) override { return &font; }
  void ReleaseFont(FontInterface*) override {}
  int deleted = 0;
  ThreeLineFont font{deleted};
};

TextFormat Format(std::int32_t spacing, std::uint8_t family = 0) {
  return TextFormat(FontFamily(family, 16), 0, 0, 1.0f, spacing);
}

TEST(TextFormatTest, TheAutomaticScaleIsOneAndSmallScalesStopAtOneHalf) {
  const struct {
    float given;
    float kept;
  } cases[] = {{-200000.0f, 1.0f}, {0.25f, 0.5f}, {-1.0f, 0.5f}, {0.5f, 0.5f}, {2.0f, 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_FLOAT_EQ(TextFormat(FontFamily(), 0, 0, c.given, 0).GetScale(), c.kept);
  }
}

TEST(FormattedText2Test, LinesGetTheLineSpacingBetweenThemNotAfterThem) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  const struct {
    const char* text;
    std::size_t lines;
    float height;
  } cases[] = {{"one", 1, 16.0f}, {"one\ntwo", 2, 16.0f * 2 + 5.0f}, {"a\nb\nc", 3, 16.0f * 3 + 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FormattedText2 text(Utf8String(c.text), Format(5), nullptr, true);
    EXPECT_FALSE(text.IsLaidOut());
    EXPECT_EQ(text.GetLines().size(), c.lines);
    EXPECT_FLOAT_EQ(text.GetHeight(), c.height);
    EXPECT_EQ(text.GetCharacterLimit(), Utf8String(c.text).GetLength());
  }
}

TEST(FormattedText2Test, TheWidthListLimitsEachLineAndItsLastEntryTheRest) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  FormattedText2 text(Utf8String("aa bb cc dd"), Format(0), 100000.0f, 100000.0f, nullptr, true);
  EXPECT_EQ(text.GetWidthList(), std::vector<float>{100000.0f});
  text.GetWidthList() = {40.0f, 20.0f};
  const std::vector<LineRecord>& lines = text.GetLines();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0].byteLength, 6);  // "aa bb "
  EXPECT_EQ(lines[1].byteLength, 3);  // "cc "
  EXPECT_EQ(lines[2].byteLength, 2);  // "dd"
}

TEST(FormattedText2Test, ASingleLineTextMergesTheHostsLinesIntoOne) {
  ThreeLineHost host;
  {
    FormattedText2 text(Utf8String("abcdefghi"), Format(7, 9), nullptr, false);
    std::vector<LineRecord>& lines = text.GetLines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].byteStart, 0);
    EXPECT_EQ(lines[0].byteLength, 9);
    EXPECT_EQ(lines[0].characterCount, 9);
    EXPECT_FLOAT_EQ(lines[0].width, 45.0f);
    EXPECT_FLOAT_EQ(lines[0].height, 22.0f);
    EXPECT_FLOAT_EQ(text.GetWidth(), 45.0f);
    EXPECT_FLOAT_EQ(text.GetHeight(), 22.0f) << "the line height, without spacing";
    const auto* last = dynamic_cast<CountedAttribute*>(lines[0].attribute.GetTyped());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetId(), 3) << "the last line's attribute moves to the merged line";
    EXPECT_EQ(host.deleted, 2);
  }
  EXPECT_EQ(host.deleted, 3);
}

// Texts handed on one after another through one object, moved in or their
// bytes copied into the object's own (longer and shorter in turn): each is
// what a new text given the same records by AdoptLines is, and the records
// given before come back (with their attributes, deleted when cleared).
TEST(FormattedText2Test, AnAdoptedTextIsANewTextWithTheAdoptedLines) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  int deleted = 0;
  const auto records = [&deleted](int id, std::int32_t bytes) {
    std::vector<LineRecord> lines;
    lines.emplace_back(0, bytes - 2, 12.0f, 16.0f, bytes - 2, new CountedAttribute(id, deleted));
    lines.emplace_back(bytes - 2, 2, 30.0f, 16.0f, 2, new CountedAttribute(id + 1, deleted));
    return lines;
  };
  for (const bool multiLine : {true, false}) {
    for (const bool copied : {false, true}) {
      SCOPED_TRACE(multiLine);
      SCOPED_TRACE(copied);
      deleted = 0;
      FormattedText2 reused(Utf8String(), Format(3), 250.0f, 100000.0f, nullptr, multiLine);
      reused.GetWidthList() = {250.0f, 200.0f};
      std::vector<LineRecord> given;
      const char* const texts[] = {"first text", "second", "a third one"};
      for (int k = 0; k < 3; ++k) {
        const Utf8String text(texts[k]);
        FormattedText2 fresh(text, Format(3), 250.0f, 100000.0f, nullptr, multiLine);
        fresh.AdoptLines(records(10 * k, static_cast<std::int32_t>(text.GetByteLength())));
        given.clear();
        given = records(10 * k, static_cast<std::int32_t>(text.GetByteLength()));
        if (copied) {
          reused.AdoptBytes(texts[k], static_cast<std::uint32_t>(std::strlen(texts[k])), given);
        } else {
          reused.AdoptText(Utf8String(texts[k]), given);
        }
        EXPECT_EQ(given.size(), k == 0 ? 0U : (multiLine ? 2U : 1U)) << "the records before come back";
        EXPECT_EQ(reused.GetText(), fresh.GetText());
        EXPECT_EQ(reused.GetByteLength(), fresh.GetByteLength());
        EXPECT_FLOAT_EQ(reused.GetWidth(), fresh.GetWidth());
        EXPECT_FLOAT_EQ(reused.GetHeight(), fresh.GetHeight());
        EXPECT_TRUE(reused.IsLaidOut());
        EXPECT_EQ(reused.GetWidthList(), (std::vector<float>{250.0f, 200.0f})) << "the width list stays";
        const std::vector<LineRecord>& a = reused.GetLines();
        const std::vector<LineRecord>& b = fresh.GetLines();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
          EXPECT_EQ(a[i].byteStart, b[i].byteStart);
          EXPECT_EQ(a[i].byteLength, b[i].byteLength);
          EXPECT_EQ(a[i].characterCount, b[i].characterCount);
          EXPECT_FLOAT_EQ(a[i].width, b[i].width);
          EXPECT_FLOAT_EQ(a[i].height, b[i].height);
          EXPECT_EQ(dynamic_cast<CountedAttribute*>(a[i].attribute.GetTyped())->GetId(),
                    dynamic_cast<CountedAttribute*>(b[i].attribute.GetTyped())->GetId());
        }
      }
      given.clear();
    }
  }
}

TEST(FormattedText2Test, TheLimitConstructorKeepsTheHostsAnswerAndTheLimitsBytes) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  const Utf8String source(
      "ab\xC3\xA9"
      "cd ef");  // "abécd ef"
  FormattedText2 text(source, 3, Format(9), nullptr, true);
  EXPECT_TRUE(text.IsLaidOut());
  EXPECT_EQ(text.GetCharacterLimit(), 3);
  EXPECT_EQ(text.GetByteLength(), 4U) << "the byte offset of the third character's end";
  EXPECT_EQ(std::string(text.GetText().GetBuffer()), "ab\xC3\xA9");
  EXPECT_FLOAT_EQ(text.GetWidth(), 32.0f) << "the x of the limit position";
  EXPECT_FLOAT_EQ(text.GetHeight(), 16.0f);
  EXPECT_EQ(text.GetLines().size(), 1U);
  EXPECT_EQ(text.GetWidthList(), std::vector<float>{100000.0f});
}

TEST(FormattedText2Test, TheLimitConstructorWithoutAHostKeepsNoText) {
  PurgeFontStores(false);
  FormattedText2 text(Utf8String("abc"), 2, Format(0, 42), nullptr, true);
  EXPECT_TRUE(text.IsLaidOut());
  EXPECT_TRUE(text.GetText().IsEmpty());
  EXPECT_EQ(text.GetByteLength(), 0U);
  EXPECT_TRUE(text.GetLines().empty());
}

TEST(FormattedTextTest, WidthOfNothingIsZeroAndOfTheWholeTextTheHosts) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  const FormattedText run(Utf8String("ab c"), TextFormat(FontFamily(0, 16), 0, 0, 2.0f, 0), nullptr);
  EXPECT_FLOAT_EQ(run.GetWidth(0), 0.0f);
  EXPECT_FLOAT_EQ(run.GetWidth(FormattedText::kWholeText), 2.0f * (8 + 8 + 4 + 8));
  EXPECT_FLOAT_EQ(run.GetWidth(2), 32.0f);
  EXPECT_FLOAT_EQ(run.GetLineHeight(), 16.0f);
}

}  // namespace Tovi::Media::formatted_text_test

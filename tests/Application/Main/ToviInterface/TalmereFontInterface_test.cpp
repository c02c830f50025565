#include "Application/Main/ToviInterface/TalmereFontInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Application/Main/ToviInterface/TalmereFontAttribute.h"
#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/FontTestSupport.h"
#include "Component/source/Font/TextLayoutRequest.h"
#include "Component/source/Text/MacroCode.h"
#include "Component/source/Text/MacroDecoder.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"

namespace Application::Main::ToviInterface::talmere_font_interface_test {

using Component::Font::FontModule;
using Component::Font::Testing::DejaVu;
using Component::Font::Testing::FakeTextureMaker;
using Component::Font::Testing::TableFontSource;
using Tovi::Media::LineRecord;

constexpr std::uint32_t kFaces[] = {0x000C0001};
constexpr std::int32_t kSize = 16;

class TalmereFontInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& built = DejaVu(kSize);
    ASSERT_FALSE(built.file.empty());
    source_.files[kFaces[0]] = built.file;
    font_ = std::make_unique<TalmereFontInterface>(FontDescription{kSize, 0}, module_);
    ASSERT_TRUE(font_->HasFont());
    for (int tick = 0; tick < 4; ++tick) {
      module_.Update();
      source_.Answer();
    }
  }
  void TearDown() override {
    font_.reset();
    module_.Update();
  }

  // Lays `text` out and answers the lines.
  std::vector<LineRecord> Lay(const std::string& text, const std::vector<float>& widths,
                              float maxHeight = 0.0f, Tovi::FontAttribute* base = nullptr) {
    std::vector<LineRecord> lines;
    std::int32_t count = -1;
    font_->Layout(size_, Yorb::Misc::Utf8String(text.c_str()), count, widths, maxHeight, format_, base,
                  lines);
    count_ = count;
    return lines;
  }
  float Width(const std::string& text) {
    return font_->MeasureWidth(Yorb::Misc::Utf8String(text.c_str()), -1, format_, nullptr);
  }

  TableFontSource source_;
  FakeTextureMaker maker_;
  FontModule module_{&source_, kFaces, 1, false, &maker_};
  std::unique_ptr<TalmereFontInterface> font_;
  Tovi::Media::TextFormat format_;
  Tovi::Size size_{};
  std::int32_t count_ = 0;
};

TEST_F(TalmereFontInterfaceTest, FirstLimitServesTheFirstLineAndTheLastEveryLaterLine) {
  // Words of equal width: the first line takes the words its wider limit
  // holds, and every later line as many as the narrower one holds.
  const float word = Width("abcd ");
  const std::vector<float> widths{word * 3.0f, word * 1.0f};
  const auto lines = Lay("abcd abcd abcd abcd abcd abcd", widths);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].byteLength, 15);
  for (std::size_t j = 1; j < lines.size(); ++j) {
    EXPECT_LE(lines[j].byteLength, 5) << j;
  }
  EXPECT_EQ(count_, 29);
  EXPECT_FLOAT_EQ(size_.height, 4.0f * font_->GetLineHeight(format_));
}

TEST_F(TalmereFontInterfaceTest, OverwideWordBreaksByCharacterAndCoversEveryByte) {
  const std::string text = "incomprehensibilities ok";
  const auto lines = Lay(text, {Width("incom")});
  ASSERT_GE(lines.size(), 4u);
  std::int32_t next = 0;
  for (const auto& line : lines) {
    EXPECT_EQ(line.byteStart, next);
    EXPECT_GT(line.byteLength, 0);
    next += line.byteLength;
  }
  EXPECT_EQ(next, static_cast<std::int32_t>(text.size()));
}

TEST_F(TalmereFontInterfaceTest, HeightLimitKeepsTheLineThatReachesItWithoutCountingIt) {
  const float lineHeight = font_->GetLineHeight(format_);
  const auto lines = Lay("one two three four five", {Width("three")}, 2.0f * lineHeight);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(size_.height, lineHeight);
  EXPECT_EQ(count_, lines[0].characterCount + lines[1].characterCount);
}

TEST_F(TalmereFontInterfaceTest, EmptyTextGivesOneEmptyLine) {
  const auto lines = Lay("", {100.0f});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].byteLength, 0);
  EXPECT_EQ(count_, 0);
}

TEST_F(TalmereFontInterfaceTest, HostAttributeIsCopiedIntoEveryLine) {
  TalmereFontAttribute base;
  base.parameters.flags = 8;
  base.parameters.textColour[0] = 0.25f;
  const auto lines = Lay("aaa bbb ccc", {Width("aaa ")}, 0.0f, &base);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& line : lines) {
    const auto* attribute = dynamic_cast<const TalmereFontAttribute*>(line.attribute.GetTyped());
    ASSERT_NE(attribute, nullptr);
    EXPECT_NE(attribute, &base);
    EXPECT_EQ(attribute->parameters.flags, 8u);
    EXPECT_FLOAT_EQ(attribute->parameters.textColour[0], 0.25f);
  }
}

// Encoded text: a wait code of `milliseconds` (0 is a page break) and a
// key code.
std::string Wait(std::int32_t milliseconds) {
  Yorb::Misc::Utf8String out;
  Component::Text::MacroDecoder::WriteIntegerMacro(out, Component::Text::MacroCode::kWait, milliseconds);
  return std::string(out.GetBuffer(), out.GetByteLength());
}
std::string Key() {
  Yorb::Misc::Utf8String out;
  Component::Text::MacroDecoder::WriteMacro(out, Component::Text::MacroCode::kKey);
  return std::string(out.GetBuffer(), out.GetByteLength());
}

struct Marks {
  std::int32_t wait = 0;
  std::int32_t signals = 0;
  bool operator==(const Marks&) const = default;
};

Marks MarksOf(const LineRecord& line) {
  const auto* attribute = dynamic_cast<const TalmereFontAttribute*>(line.attribute.GetTyped());
  return attribute == nullptr ? Marks{} : Marks{attribute->waitMilliseconds, attribute->signals};
}

TEST_F(TalmereFontInterfaceTest, LinesCarryTheirWaitsAndKeyPressesAsTheFontsMeasureCountsThem) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Marks> expected;
  };
  const Case cases[] = {
      {"a wait a line",
       "aaaa" + Wait(1500) + "\nbbbb" + Wait(200) + " cc" + Wait(300) + "\ndd",
       {{1500, 0}, {500, 0}, {0, 0}}},
      {"page breaks and keys",
       Wait(0) + "one" + Key() + "\n" + Key() + "two" + Wait(0) + Key(),
       {{0, 2}, {0, 3}}},
      {"waits and keys on one line", "x" + Wait(40) + Key() + Wait(2) + Wait(0), {{42, 2}}},
      {"the sum saturates", "x" + Wait(0x7FFFFFFF) + Wait(0x7FFFFFFF) + "\ny", {{0x7FFFFFFF, 0}, {0, 0}}},
      {"a code cut short ends the count", "x" + Key() + Wait(500).substr(0, 3), {{0, 1}}},
      {"no codes", "plain chat\nlines", {{0, 0}, {0, 0}}},
  };
  auto* module = static_cast<Component::Font::BitmapFont*>(const_cast<void*>(font_->GetNativeFont()));
  for (const Case& c : cases) {
    const auto lines = Lay(c.text, {});
    ASSERT_EQ(lines.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(MarksOf(lines[i]), c.expected[i]) << c.name << " line " << i;
      // The font's own measure of the line's bytes counts the same.
      const std::string bytes = c.text.substr(static_cast<std::size_t>(lines[i].byteStart),
                                              static_cast<std::size_t>(lines[i].byteLength));
      Component::Font::TextLayoutRequest request;
      if (module->LayoutMarkup(bytes.c_str(), request, nullptr) >= 0) {
        EXPECT_EQ(MarksOf(lines[i]), (Marks{request.wait, request.keys})) << c.name << " line " << i;
      }
    }
  }
}

TEST_F(TalmereFontInterfaceTest, MarkedLinesGetAnAttributeOfTheBasesKind) {
  // Without a base attribute only the line with marks carries one.
  const auto plain = Lay("aaaa\nbb" + Wait(700) + "\ncc", {});
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0].attribute.GetTyped(), nullptr);
  EXPECT_EQ(MarksOf(plain[1]), (Marks{700, 0}));
  EXPECT_EQ(plain[2].attribute.GetTyped(), nullptr);

  // A log line's lines are log lines, the marks on the one that holds them.
  LogAttribute base;
  base.waitMilliseconds = 9;
  base.signals = 9;
  const auto logged = Lay("aaaa" + Key() + "\nbb", {}, 0.0f, &base);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(dynamic_cast<const LogAttribute*>(logged[0].attribute.GetTyped()), nullptr);
  EXPECT_EQ(MarksOf(logged[0]), (Marks{0, 1}));
  EXPECT_EQ(MarksOf(logged[1]), (Marks{0, 0}));

  // A code whose value byte is a space, where the break falls inside it,
  // counts on the line it starts in.
  const std::string split = "aaaa" + Wait(31) + "bbbb";
  ASSERT_EQ(split[split.find('\x03') - 1], ' ');
  const auto broken = Lay(split, {Width("aaaa") + 1.0f});
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_LT(broken[1].byteStart, static_cast<std::int32_t>(split.find('\x03')) + 1);
  EXPECT_EQ(MarksOf(broken[0]), (Marks{31, 0}));
  EXPECT_EQ(MarksOf(broken[1]), (Marks{0, 0}));
}

TEST_F(TalmereFontInterfaceTest, OneByteScanMakesTheGreedyLoopsLines) {
  const std::string cases[] = {
      "lorem ipsum dolor sit amet, consectetur adipiscing elit\nsed do eiusmod\n",
      "a\tb  c   dddddddddddddddddddddddddddddddddddd e",
      "   leading spaces and trailing   ",
  };
  for (const auto& text : cases) {
    for (const float width : {1.0f, 40.0f, 97.5f, 300.0f, 100000.0f}) {
      EXPECT_TRUE(font_->ScanMatchesGreedyLoop(text, {width})) << text << " @" << width;
    }
  }
}

TEST_F(TalmereFontInterfaceTest, CharactersThatFitInAWidth) {
  const float three = Width("abc");
  EXPECT_EQ(font_->MeasureTextInWidth(Yorb::Misc::Utf8String("abcdef"), three), 3);
  EXPECT_EQ(font_->MeasureTextInWidth(Yorb::Misc::Utf8String("ab\ncdef"), 1000.0f), 2);
}

// Encoded text: a text colour code of `argb`.
std::string Colour(std::uint32_t argb) {
  Yorb::Misc::Utf8String out;
  Component::Text::MacroDecoder::WriteIntegerMacro(out, Component::Text::MacroCode::kColour,
                                                   static_cast<std::int32_t>(argb));
  return std::string(out.GetBuffer(), out.GetByteLength());
}

TEST_F(TalmereFontInterfaceTest, MeasureWithAttributeGivesTheFontsMeasureAndLeavesItsParameters) {
  struct Case {
    const char* name;
    std::string text;
    // What the text's codes leave as the text colour (red, green, blue,
    // alpha); the attribute's own colour when they set none.
    std::array<float, 4> colourAfter;
    std::int32_t lines;
  };
  const std::array<float, 4> given{0.25f, 0.5f, 0.75f, 1.0f};
  const Case cases[] = {
      {"plain", "plain words", given, 1},
      {"a colour code", "red " + Colour(0x80FF0000u) + "text", {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}, 1},
      {"two colour codes, the last holds",
       Colour(0xFF00FF00u) + "a" + Colour(0xFF0000FFu) + "b",
       {0.0f, 0.0f, 1.0f, 1.0f},
       1},
      {"wait and key codes", "one" + Wait(300) + " two" + Key(), given, 1},
      {"multi-line", "first line\nsecond, longer line\nthird", given, 3},
      {"empty", "", given, 0},
  };
  auto* module = static_cast<Component::Font::BitmapFont*>(const_cast<void*>(font_->GetNativeFont()));
  // Readies the font, whose line height is known from then on.
  const auto lineHeight = static_cast<std::int32_t>(font_->GetLineHeight(format_));
  for (const Case& c : cases) {
    TalmereFontAttribute attribute;
    attribute.parameters.flags = 8;
    std::copy(given.begin(), given.end(), attribute.parameters.textColour);
    attribute.parameters.edgeColour[3] = 0.5f;
    attribute.parameters.width = 1;  // a limit the measure does not use
    attribute.parameters.characters = 2;
    const std::int32_t answer =
        font_->MeasureWithAttribute(Yorb::Misc::Utf8String(c.text.c_str()), attribute);

    // The font module's own measure of the same text and parameters.
    float colours[8] = {given[0], given[1], given[2], given[3], 0.0f, 0.0f, 0.0f, 0.5f};
    Component::Font::TextLayoutRequest request;
    request.flags = 8;
    request.colours = colours;
    request.width = FontDrawParameters::kNoLimit;
    request.height = FontDrawParameters::kNoLimit;
    const std::int32_t expected = module->LayoutMeasure(c.text.c_str(), request);

    EXPECT_EQ(answer, expected) << c.name;
    EXPECT_EQ(answer, static_cast<std::int32_t>(c.text.size())) << c.name;
    const FontDrawParameters& after = attribute.parameters;
    EXPECT_EQ(after.flags, 8u) << c.name;
    EXPECT_EQ(after.width, request.width) << c.name;
    EXPECT_EQ(after.height, request.height) << c.name;
    EXPECT_EQ(after.height, lineHeight * c.lines) << c.name;
    EXPECT_EQ(after.characters, request.characters) << c.name;
    EXPECT_FLOAT_EQ(after.scale, request.sizeScale) << c.name;
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(after.textColour[k], c.colourAfter[static_cast<std::size_t>(k)]) << c.name << " " << k;
      EXPECT_FLOAT_EQ(after.textColour[k], colours[k]) << c.name << " " << k;
      EXPECT_FLOAT_EQ(after.edgeColour[k], colours[4 + k]) << c.name << " " << k;
    }
  }
}

TEST_F(TalmereFontInterfaceTest, MeasureWithAttributeHasNoLimits) {
  // A long line is not wrapped and a long text not cut: the widest line is
  // the whole line's width and every character counts.
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "word ";
  }
  const std::string lines = text + "\n" + text;
  TalmereFontAttribute attribute;
  attribute.parameters.width = 10;
  attribute.parameters.height = 1;
  attribute.parameters.characters = 3;
  EXPECT_EQ(font_->MeasureWithAttribute(Yorb::Misc::Utf8String(lines.c_str()), attribute),
            static_cast<std::int32_t>(lines.size()));
  auto* module = static_cast<Component::Font::BitmapFont*>(const_cast<void*>(font_->GetNativeFont()));
  EXPECT_EQ(attribute.parameters.width,
            module->MeasureString(Yorb::Misc::Utf8String(text.c_str()), 0, 1.0f, 1.0f));
  EXPECT_EQ(attribute.parameters.height, 2 * module->GetLineHeight());
  EXPECT_EQ(attribute.parameters.characters, static_cast<std::int32_t>(lines.size()));
}

TEST(TalmereFontInterfaceWithoutFont, MeasuresEightUnitsAByteAndLaysNothingOut) {
  TalmereFontInterface font(nullptr);
  const Tovi::Media::TextFormat format;
  EXPECT_FLOAT_EQ(font.MeasureWidth(Yorb::Misc::Utf8String("abcd"), -1, format, nullptr), 32.0f);
  EXPECT_FLOAT_EQ(font.GetLineHeight(format), 16.0f);
  EXPECT_EQ(font.MeasureTextInWidth(Yorb::Misc::Utf8String("abcd"), 100.0f), 0);
  TalmereFontAttribute attribute;
  attribute.parameters.textColour[1] = 0.5f;
  attribute.parameters.width = 7;
  EXPECT_EQ(font.MeasureWithAttribute(Yorb::Misc::Utf8String(("ab" + Colour(0xFFFF0000u) + "cd").c_str()),
                                      attribute),
            0);
  EXPECT_FLOAT_EQ(attribute.parameters.textColour[1], 0.5f);
  EXPECT_FLOAT_EQ(attribute.parameters.textColour[0], 0.0f);
  EXPECT_EQ(attribute.parameters.width, 7);
  Tovi::Size size{5.0f, 5.0f};
  std::int32_t count = -1;
  std::vector<LineRecord> lines;
  font.Layout(size, Yorb::Misc::Utf8String("abcd"), count, {100.0f}, 0.0f, format, nullptr, lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(count, 0);
  EXPECT_FLOAT_EQ(size.width, 0.0f);
  EXPECT_FLOAT_EQ(size.height, 0.0f);
}

TEST(TalmereFontFlags, ToolkitFlagsBecomeFontFlags) {
  struct Case {
    std::uint32_t toolkit;
    std::uint32_t font;
  };
  const Case cases[] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 2}, {8, 8}, {15, 14}, {16, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertTextFlags(c.toolkit), c.font) << c.toolkit;
  }
}

}  // namespace Application::Main::ToviInterface::talmere_font_interface_test

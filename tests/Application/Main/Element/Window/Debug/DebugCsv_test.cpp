// The comma-separated reader: fields and the four line ends, defaults of
// empty fields, the C conversions against the C library, and fields too
// long for the converting reads.

#include "Application/Main/Element/Window/Debug/DebugCsv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace Application::Main::Element::Window::Debug::debug_csv_test {
namespace {

std::string Field(DebugCsv& csv) {
  char buffer[DebugCsv::kFieldBufferSize] = {};
  const std::size_t length = csv.ReadField(buffer, sizeof buffer);
  return std::string(buffer, length);
}

// Every field of every line, line by line.
std::vector<std::vector<std::string>> Walk(const std::string& text) {
  DebugCsv csv(text.data(), text.size());
  std::vector<std::vector<std::string>> lines;
  do {
    std::vector<std::string> fields;
    const std::size_t start = csv.GetPosition();
    fields.push_back(Field(csv));
    while (csv.GetPosition() > start && !csv.AtEnd() && text[csv.GetPosition() - 1] == ',') {
      fields.push_back(Field(csv));
    }
    lines.push_back(fields);
  } while (csv.NextLine());
  return lines;
}

TEST(DebugCsvTest, FieldsAndTheFourLineEnds) {
  using Lines = std::vector<std::vector<std::string>>;
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"CR LF", "a,b\r\nc", {{"a", "b"}, {"c"}}},
      {"LF", "a,b\nc", {{"a", "b"}, {"c"}}},
      {"CR", "a,b\rc", {{"a", "b"}, {"c"}}},
      {"LF CR", "a,b\n\rc", {{"a", "b"}, {"c"}}},
      {"CR CR is two line ends", "a\r\rc", {{"a"}, {""}, {"c"}}},
      {"LF LF is two line ends", "a\n\nc", {{"a"}, {""}, {"c"}}},
      {"spaces belong to fields", " a , b\n", {{" a ", " b"}, {""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Walk(c.text), c.lines) << c.what;
  }
}

TEST(DebugCsvTest, LineEndStaysUntilNextLine) {
  const std::string text = "a,b\r\nc";
  DebugCsv csv(text.data(), text.size());
  EXPECT_EQ(Field(csv), "a");
  EXPECT_EQ(Field(csv), "b");
  EXPECT_EQ(Field(csv), "") << "the position stays on the line break";
  EXPECT_EQ(Field(csv), "");
  EXPECT_TRUE(csv.NextLine());
  EXPECT_EQ(Field(csv), "c");
  EXPECT_FALSE(csv.NextLine());
  EXPECT_FALSE(csv.NextLine());
}

TEST(DebugCsvTest, ConversionsMatchTheCLibrary) {
  struct Case {
    const char* field;
    float asFloat;
    int asInt;
  };
  const Case cases[] = {
      {"1.5e2", 150.0f, 1}, {"-0.25", -0.25f, 0}, {"12abc", 12.0f, 12}, {"abc", 0.0f, 0},
      {"  7", 7.0f, 7},     {"0x10", 16.0f, 0},   {"+3", 3.0f, 3},      {"99999999999", 1e11f, 2147483647},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(c.field) + "," + c.field;
    DebugCsv csv(text.data(), text.size());
    EXPECT_EQ(csv.ReadFloat(-1.0f), c.asFloat) << c.field;
    EXPECT_EQ(csv.ReadInt(-1), c.asInt) << c.field;
    EXPECT_EQ(c.asFloat, static_cast<float>(std::strtod(c.field, nullptr))) << "reference " << c.field;
  }
}

TEST(DebugCsvTest, EmptyFieldsGiveTheDefaults) {
  const std::string text = "1,,3\n";
  DebugCsv csv(text.data(), text.size());
  EXPECT_EQ(csv.ReadInt(-7), 1);
  EXPECT_EQ(csv.ReadInt(-7), -7);
  EXPECT_EQ(csv.ReadFloat(2.5f), 3.0f);
  EXPECT_EQ(csv.ReadFloat(2.5f), 2.5f);
  Yorb::Misc::Utf8String out("kept");
  csv.ReadText(&out, nullptr);
  EXPECT_STREQ(out.GetBuffer(), "kept") << "no default: the destination keeps its text";
  csv.ReadText(&out, "fallback");
  EXPECT_STREQ(out.GetBuffer(), "fallback");
}

TEST(DebugCsvTest, LongFieldsAreCutNotOverflowed) {
  const std::string digits(300, '1');
  const std::string text = digits + "," + std::string(400, 'x') + ",2\n" + digits;
  DebugCsv csv(text.data(), text.size());
  const int value = csv.ReadInt(0);
  EXPECT_EQ(value, 2147483647) << "saturated, read from the first 255 bytes";
  Yorb::Misc::Utf8String out;
  csv.ReadText(&out, "");
  EXPECT_EQ(out.GetByteLength(), DebugCsv::kFieldBufferSize - 1);
  EXPECT_EQ(csv.ReadInt(0), 2) << "the rest of the long field was skipped";
  EXPECT_TRUE(csv.NextLine());
  EXPECT_EQ(csv.ReadFloat(0.0f), static_cast<float>(std::strtod(digits.substr(0, 255).c_str(), nullptr)));
}

TEST(DebugCsvTest, TextWithoutTerminatorIsNotReadPast) {
  // A heap copy without a terminator: the sanitizer catches a read past it.
  const std::string source = "12,34";
  std::vector<char> bytes(source.begin(), source.end());
  DebugCsv csv(bytes.data(), bytes.size());
  EXPECT_EQ(csv.ReadInt(0), 12);
  EXPECT_EQ(csv.ReadInt(0), 34);
  EXPECT_TRUE(csv.AtEnd());
  EXPECT_EQ(csv.ReadInt(-1), -1);
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::debug_csv_test

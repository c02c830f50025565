#include "Application/Main/ToviInterface/MessageLog.h"

#include <gtest/gtest.h>

#include <string>

namespace Application::Main::ToviInterface::message_log_test {

struct LineCase {
  const char* what;
  const char* line;
  bool read;
  std::uint16_t kind;
  const char* name;
  const char* text;
};

class ParseLogLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLogLineTable, SplitsKindNameAndText) {
  const LineCase& c = GetParam();
  std::uint16_t kind = 0xBEEF;
  std::string name = "stale";
  std::string text = "stale";
  ASSERT_EQ(ParseLogLine(c.line, kind, name, text), c.read) << c.what;
  if (!c.read) return;
  EXPECT_EQ(kind, c.kind) << c.what;
  EXPECT_EQ(name, c.name) << c.what;
  EXPECT_EQ(text, c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLogLineTable,
    ::testing::Values(LineCase{"a stored line", "001A:Ann:hello there", true, 0x1A, "Ann", "hello there"},
                      LineCase{"the text keeps its colons", "0003:Bob:a:b:c", true, 3, "Bob", "a:b:c"},
                      LineCase{"no name", "0000::system text", true, 0, "", "system text"},
                      LineCase{"no text separator", "0007:only", true, 7, "only", ""},
                      LineCase{"long digit runs keep their low 16 bits", "123456789:N:t", true, 0x6789, "N",
                               "t"},
                      LineCase{"no kind", ":Ann:hi", false, 0, "", ""},
                      LineCase{"kind without a colon", "00FF", false, 0, "", ""},
                      LineCase{"not hexadecimal", "00G1:Ann:hi", false, 0, "", ""}));

TEST(MessageLog, ReadsBackWhatTheContainerWrote) {
  MessageLog log(nullptr, 7);
  EXPECT_EQ(log.GetLastIndex(), -1);
  EXPECT_EQ(log.GetFirstIndex(), -1);
  log.AddEntry(0x12, "Ann", "hello: world");
  log.AddEntry(0, "", "system");
  std::uint16_t kind = 0;
  std::string name;
  std::string text;
  ASSERT_TRUE(log.ReadEntry(0, kind, name, text));
  EXPECT_EQ(kind, 0x12);
  EXPECT_EQ(name, "Ann");
  EXPECT_EQ(text, "hello: world");
  ASSERT_TRUE(log.ReadEntry(1, kind, name, text));
  EXPECT_EQ(name, "");
  EXPECT_EQ(text, "system");
  EXPECT_EQ(log.GetFirstIndex(), 0);
  EXPECT_EQ(log.GetLastIndex(), 1);
  EXPECT_FALSE(log.ReadEntry(2, kind, name, text));
  EXPECT_FALSE(log.ReadEntry(-1, kind, name, text));
}

}  // namespace Application::Main::ToviInterface::message_log_test

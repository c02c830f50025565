#include "Component/source/Tovi/Common.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Kernel/Debug.h"

namespace {

// Each part of a debug text keeps this many bytes besides its terminator.
constexpr std::size_t kCut = Tovi::kDebugPrintPartBytes - 1;

using Yorb::Misc::Utf8String;

TEST(ToviCommonTest, FormatBoundedCutsAndTerminates) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(Tovi::FormatBounded(buffer, sizeof buffer, "%s", "abcdef"), 6);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(Tovi::FormatBounded(buffer, 0, "%s", "a"), -1);
}

TEST(ToviCommonTest, FindNoCaseFindsThePatternWhateverItsCase) {
  const char* text = "DockPanel";
  EXPECT_EQ(Tovi::FindNoCase(text, "panel"), text + 4);
  EXPECT_EQ(Tovi::FindNoCase(text, "DOCK"), text);
  EXPECT_EQ(Tovi::FindNoCase(text, ""), nullptr);
  EXPECT_EQ(Tovi::FindNoCase(text, "Panels"), nullptr);
}

TEST(ToviCommonTest, CaseInsensitiveOrderFoldsCapitalsDownwards) {
  const Utf8String path("Path");
  const Utf8String lower("path");
  EXPECT_FALSE(Tovi::CaseInsensitiveLess(path, lower));
  EXPECT_FALSE(Tovi::CaseInsensitiveLess(lower, path));
  EXPECT_TRUE(Tovi::CaseInsensitiveLess(Utf8String("ab"), Utf8String("abc")));
  EXPECT_TRUE(Tovi::CaseInsensitiveLess(Utf8String("a_b"), Utf8String("aB")));
  std::map<Utf8String, int, Tovi::CaseInsensitiveOrder> map;
  map[path] = 1;
  map[lower] = 2;
  EXPECT_EQ(map.size(), 1u);
}

TEST(ToviCommonTest, DebugPrintWritesPrefixAndMessageEachBounded) {
  const std::string longName(2000, 'f');
  const std::string longText(2000, 'm');
  const std::string cutName(kCut, 'f');
  struct Case {
    const char* name;
    const char* file;
    const char* function;
    const std::string* argument;
    std::string expected;
  };
  const Case cases[] = {
      {"with a function", "a.cpp", "Find", nullptr, "a.cpp(7):Find():x=1\n"},
      {"without a function", "a.cpp", nullptr, nullptr, "a.cpp(7):x=1\n"},
      {"long message is cut", "a.cpp", nullptr, &longText, "a.cpp(7):" + longText.substr(0, kCut)},
      {"long prefix is cut", longName.c_str(), nullptr, nullptr, cutName + "x=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::ClearRecordedDebugOutput();
    if (c.argument != nullptr) {
      Tovi::DebugPrint(c.file, 7, c.function, "%s", c.argument->c_str());
    } else {
      Tovi::DebugPrint(c.file, 7, c.function, "x=%d\n", 1);
    }
    const std::vector<std::string> output = Platform::GetRecordedDebugOutput();
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], c.expected);
  }
}

}  // namespace

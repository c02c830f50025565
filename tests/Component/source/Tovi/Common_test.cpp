#include "Component/source/Tovi/Common.h"

#include <gtest/gtest.h>

#include <map>

namespace {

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

}  // namespace

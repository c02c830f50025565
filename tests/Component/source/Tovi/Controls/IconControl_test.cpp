#include "Component/source/Tovi/Controls/IconControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/Component/source/Tovi/Controls/TemplateRootDouble.h"

namespace Tovi::Controls::icon_control_test {

using Yorb::Misc::Utf8String;

std::string Text(const IconControl& control) {
  return control.GetIconDatas().GetBuffer();
}

TEST(IconControl, TextIsReadIntoAtMostFiveNumbersAndWrittenBackPlain) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::int32_t> icons;
    const char* normal;
  } cases[] = {
      {"comma and space", "1, 2, 3", {1, 2, 3}, "1,2,3"},
      {"spaces alone", "4 5", {4, 5}, "4,5"},
      {"hexadecimal", "0x10", {16}, "16"},
      {"octal", "010", {8}, "8"},
      {"only five count", "1,2,3,4,5,6,7", {1, 2, 3, 4, 5}, "1,2,3,4,5"},
      {"an unreadable part keeps its zero", "1,x,3", {1, 0, 3}, "1,0,3"},
  };
  for (const Case& item : cases) {
    IconControl control;
    ASSERT_TRUE(control.SetValueFromString("IconDatas", Utf8String(item.text), Local)) << item.name;
    EXPECT_EQ(item.icons, control.GetIcons()) << item.name;
    EXPECT_EQ(item.normal, Text(control)) << item.name;
  }
}

TEST(IconControl, TheListNeverShrinks) {
  IconControl control;
  control.SetIconDatas(Utf8String("1,2,3"));
  control.SetIconDatas(Utf8String("7"));
  EXPECT_EQ((std::vector<std::int32_t>{7, 2, 3}), control.GetIcons());
  EXPECT_EQ("7,2,3", Text(control));
}

TEST(IconControl, TheHostGetsTheListOnceItWasWritten) {
  ::Tovi::Test::TemplateRootHost host;
  IconControl quiet;
  quiet.GetDrawingContext();
  EXPECT_TRUE(host.RootOf(&quiet)->calls.empty()) << "nothing before the first write";

  IconControl control;
  control.SetIconDatas(Utf8String("1, 2"));
  control.GetDrawingContext();
  ::Tovi::Test::TemplateRootDouble& root = *host.RootOf(&control);
  control.SetIconDatas(Utf8String("9"));
  const std::vector<std::string> expected = {"icons 1,2", "icons 9,2"};
  EXPECT_EQ(expected, root.calls) << "handed over when the root comes, then on every write";
}

}  // namespace Tovi::Controls::icon_control_test

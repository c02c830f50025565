// An icon control's markup: only its icon list is read inside it.

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/IconControl.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"

namespace Tovi::Markup::Elements::xaml_icon_control_test {

using Test::LoadForm;
using Test::Named;
using Test::Read;
using XamlIconControlTest = Test::ReleasePassTest;

TEST_F(XamlIconControlTest, TheIconDataIdsBecomeTheIconList) {
  struct Case {
    const char* name;
    const char* datas;
    const char* expected;
  };
  const Case cases[] = {
      {"three ids", R"(<IconData IconID="3"/><IconData IconID="5"/><IconData IconID="9"/>)", "3,5,9"},
      {"any case", R"(<icondata iconid="7"/><ICONDATA IconId="8"/>)", "7,8"},
      {"an entry without id adds nothing",
       R"(<IconData IconID="4"/><IconData Other="1"/><IconData IconID="6"/>)", "4,6"},
      {"the last id of an entry counts", R"(<IconData IconID="1" iconid="2"/>)", "2"},
      {"other children are ignored", R"(<Button Name="B" IconID="5"/><IconData IconID="3"/>)", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto container = LoadForm(std::string(R"(<IconControl Name="I"><IconControl.IconDatas>)") + c.datas +
                              "</IconControl.IconDatas></IconControl>");
    auto* icon = Named<Controls::IconControl>(*container, "I");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(std::string(icon->GetIconDatas().GetBuffer()), c.expected);
    EXPECT_EQ(Named(*container, "B"), nullptr);
  }
}

TEST_F(XamlIconControlTest, WithoutAnIconListNothingIsSetAndNestedElementsAreNotMade) {
  auto container = LoadForm(R"(<StackPanel><IconControl Name="I" Width="24"><Button Name="Inside"/>)"
                            R"(<IconControl.IconDatas/></IconControl></StackPanel>)");
  auto* icon = Named<Controls::IconControl>(*container, "I");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->GetIconDatas().IsEmpty());
  EXPECT_TRUE(icon->GetIcons().empty());
  EXPECT_EQ(Read(*icon, "Width"), "24.000000");
  EXPECT_EQ(Named(*container, "Inside"), nullptr) << "neither made nor named";
}

TEST_F(XamlIconControlTest, AttributesOfTheIconListApplyToTheIconControl) {
  auto container =
      LoadForm(R"(<IconControl Name="I"><IconControl.IconDatas Height="12"><IconData IconID="2"/>)"
               R"(</IconControl.IconDatas></IconControl>)");
  auto* icon = Named<Controls::IconControl>(*container, "I");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(Read(*icon, "Height"), "12.000000");
  EXPECT_EQ(icon->GetIcons(), (std::vector<std::int32_t>{2}));
}

}  // namespace Tovi::Markup::Elements::xaml_icon_control_test

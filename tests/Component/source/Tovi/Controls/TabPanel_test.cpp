#include "Component/source/Tovi/Controls/TabPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::tab_panel_test {

using Tovi::Controls::Dock;
using Tovi::Controls::TabPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;

class TabPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { Tovi::InstallThreadContext().ClearLayoutQueues(); }
  void TearDown() override { Tovi::InstallThreadContext().ClearLayoutQueues(); }
};

TEST_F(TabPanelTest, PlacementIsReadOnlyTopByDefault) {
  TabPanel panel;
  EXPECT_EQ("TabPanel", panel.GetTypeName());
  EXPECT_STREQ("TabPanel", panel.GetToviStyleControlName().GetBuffer());
  EXPECT_EQ(Dock::Top, panel.GetTabStripPlacement());
  EXPECT_FALSE(panel.SetTabStripPlacement(Dock::Left, Tovi::Local)) << "a local write is refused";
  EXPECT_TRUE(panel.SetTabStripPlacement(Dock::Left, Tovi::Inherited));
  EXPECT_EQ(Dock::Left, panel.GetTabStripPlacement());
  Utf8String out;
  EXPECT_TRUE(panel.GetValueAsString("TabStripPlacement", out));
  EXPECT_STREQ("Left", out.GetBuffer());
}

TEST_F(TabPanelTest, HeadersThatReachTheEndAreMovedOutOfSight) {
  const struct {
    const char* name;
    Dock placement;
    std::vector<float> lengths;
    Size measured;
    std::vector<Rect> expected;
  } cases[] = {
      {"three 40 wide in 100: the third ends at 120",
       Dock::Top,
       {40, 40, 40},
       {120, 10},
       {{0, 0, 40, 10}, {40, 0, 40, 10}, {100000, 0, 40, 10}}},
      {"a tab ending exactly at the end is moved too",
       Dock::Top,
       {40, 60},
       {100, 10},
       {{0, 0, 40, 10}, {100000, 0, 60, 10}}},
      {"the first tab stays even when it is too long",
       Dock::Bottom,
       {150, 10},
       {160, 10},
       {{0, 0, 150, 10}, {100000, 0, 10, 10}}},
      {"Left stacks down, each the strip's width",
       Dock::Left,
       {30, 30, 50},
       {20, 110},
       {{0, 0, 100, 30}, {0, 30, 100, 30}, {0, 100000, 100, 50}}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    TabPanel panel;
    panel.SetSkinSize(Size{});
    panel.SetTabStripPlacement(item.placement);
    const bool vertical = item.placement == Dock::Left || item.placement == Dock::Right;
    std::vector<std::unique_ptr<ProbeElement>> tabs;
    for (float length : item.lengths) {
      tabs.push_back(std::make_unique<ProbeElement>());
      tabs.back()->content = vertical ? Size{20, length} : Size{length, 10};
      panel.GetChildren().Add(*tabs.back());
    }
    panel.Measure(Size{100, 100});
    EXPECT_FLOAT_EQ(item.measured.width, panel.GetDesiredSize().width);
    EXPECT_FLOAT_EQ(item.measured.height, panel.GetDesiredSize().height);
    panel.Arrange(Rect{0, 0, vertical ? 100.0f : 100.0f, vertical ? 100.0f : 10.0f});
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      Tovi::Test::ExpectRect(item.expected[i], Tovi::Test::Placed(*tabs[i]), "tab " + std::to_string(i));
    }
  }
}

}  // namespace Tovi::tab_panel_test

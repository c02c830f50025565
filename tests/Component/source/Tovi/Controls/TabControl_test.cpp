// The tab control with its tab items: a new visible tab is selected when
// nothing is, selection moves the tab's content presenter into the
// selected-content panel and hides the one it leaves, the next and previous
// commands skip tabs that are not visible, the strip follows the placement,
// and tabs and control may die in either order.

#include "Component/source/Tovi/Controls/TabControl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/TabItem.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::tab_control_test {

using Tovi::RoutedEventId;
using Tovi::Controls::Dock;
using Tovi::Controls::TabControl;
using Tovi::Controls::TabItem;
using Tovi::Test::ButtonEventsInstalled;
using Tovi::Test::EventOf;
using Tovi::Test::FakeCommand;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

class TabControlTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::InstallThreadContext().ClearLayoutQueues(); }

  // A tab with an element content and the given visibility, added to the
  // control (which owns it from then on).
  static TabItem* AddTab(TabControl& control, ProbeElement& content,
                         Tovi::Visibility visibility = Tovi::Visibility::Visible) {
    auto* tab = new TabItem();
    tab->SetContent(&content);
    tab->SetVisibility(visibility);
    control.AddItem(tab);
    control.AddInputChild(tab);
    return tab;
  }
  static bool Execute(Tovi::InputElement& target, const char* name) {
    FakeCommand command(name, "");
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    Tovi::InputElement::RaiseEvent(args, &target);
    return args.IsHandled();
  }
  static bool InContentPanel(TabControl& control, TabItem& tab) {
    for (Tovi::FrameworkElement* child : control.GetSelectedContentPanel().GetVisualChildrenList()) {
      if (child == &tab.GetBorder()) {
        return true;
      }
    }
    return false;
  }

  ButtonEventsInstalled events_;
  std::array<ProbeElement, 4> contents_;
};

TEST_F(TabControlTest, TheDefaultTreeHostsTheStripAndTheSelectedContent) {
  TabControl control;
  EXPECT_EQ("TabControl", control.GetTypeName());
  EXPECT_STREQ("TabControl:Background_TabPanel", control.GetToviStyleControlName().GetBuffer());
  EXPECT_STREQ("TabControl:Background_SelectedContent",
               control.GetSelectedContentPanel().GetToviStyleControlName().GetBuffer());
  EXPECT_EQ(&control.GetDefaultTabPanel(), control.FindItemsHost());
  EXPECT_EQ(&control.GetDefaultTabPanel(), control.GetItemsPanel());
  EXPECT_EQ(&control.GetTabGenerator(), control.GetItemContainerGenerator());
  EXPECT_EQ(&control.GetSelectedContentPanel(), control.GetDefaultPresenter().GetContent());
  EXPECT_EQ(&control.GetDefaultPresenter(), control.FindContentPresenter(TabControl::kSelectedContentSource));
  EXPECT_EQ(-1, control.GetSelectedIndex());
}

TEST_F(TabControlTest, TheFirstVisibleTabIsSelectedAndShowsItsContent) {
  TabControl control;
  TabItem* first = AddTab(control, contents_[0]);
  TabItem* second = AddTab(control, contents_[1]);
  ASSERT_EQ(2, control.GetItemCount());
  EXPECT_EQ(0, control.GetSelectedIndex());
  EXPECT_EQ(first, control.GetSelectedContainer());
  EXPECT_EQ(&control, first->GetOwningTabControl());
  EXPECT_TRUE(first->GetIsSelected());
  EXPECT_FALSE(second->GetIsSelected());
  EXPECT_TRUE(InContentPanel(control, *first));
  EXPECT_EQ(Tovi::Visibility::Visible, first->GetBorder().GetVisibility());
  EXPECT_EQ(&contents_[0], first->GetBorder().GetContent()) << "the tab's content sits in its border";
  EXPECT_FALSE(InContentPanel(control, *second)) << "an unselected tab's border stays out";
  EXPECT_EQ(Tovi::Visibility::Collapsed, second->GetBorder().GetVisibility());
  EXPECT_EQ(0, control.GetSelectedContentPanel().GetChildrenCount()) << "no children in the object tree";
  EXPECT_EQ(first, first->GetBorder().GetParent()) << "the border's object-tree parent is its tab";
  EXPECT_EQ(&first->GetBorder(), first->GetChild(first->GetChildrenCount() - 1));
}

TEST_F(TabControlTest, AHiddenOrCollapsedFirstTabSelectsNothing) {
  for (const Tovi::Visibility visibility : {Tovi::Visibility::Hidden, Tovi::Visibility::Collapsed}) {
    TabControl control;
    AddTab(control, contents_[0], visibility);
    EXPECT_EQ(-1, control.GetSelectedIndex());
  }
}

TEST_F(TabControlTest, SelectionMovesTheContentIntoThePanelOnce) {
  TabControl control;
  std::vector<TabItem*> tabs;
  for (int i = 0; i < 3; ++i) {
    tabs.push_back(AddTab(control, contents_[static_cast<std::size_t>(i)]));
  }
  const struct {
    const char* name;
    std::int32_t select;
    std::array<bool, 3> selected;
    std::array<Tovi::Visibility, 3> borders;
    std::size_t panelChildren;
  } cases[] = {
      {"the third: the first's content is hidden, not collapsed",
       2,
       {false, false, true},
       {Tovi::Visibility::Hidden, Tovi::Visibility::Collapsed, Tovi::Visibility::Visible},
       2},
      {"the third again: not appended twice",
       2,
       {false, false, true},
       {Tovi::Visibility::Hidden, Tovi::Visibility::Collapsed, Tovi::Visibility::Visible},
       2},
      {"the second",
       1,
       {false, true, false},
       {Tovi::Visibility::Hidden, Tovi::Visibility::Visible, Tovi::Visibility::Hidden},
       3},
      {"back to the first: its border moves to the end",
       0,
       {true, false, false},
       {Tovi::Visibility::Visible, Tovi::Visibility::Hidden, Tovi::Visibility::Hidden},
       3},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    control.SetSelectedIndex(item.select);
    EXPECT_EQ(item.select, control.GetSelectedIndex());
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      EXPECT_EQ(item.selected[i], tabs[i]->GetIsSelected()) << "tab " << i;
      EXPECT_EQ(item.borders[i], tabs[i]->GetBorder().GetVisibility()) << "tab " << i;
    }
    EXPECT_EQ(item.panelChildren, control.GetSelectedContentPanel().GetVisualChildrenList().size());
  }
}

TEST_F(TabControlTest, NextAndPreviousSkipTabsThatAreNotVisible) {
  TabControl control;
  AddTab(control, contents_[0]);
  AddTab(control, contents_[1], Tovi::Visibility::Collapsed);
  AddTab(control, contents_[2]);
  AddTab(control, contents_[3], Tovi::Visibility::Hidden);
  ASSERT_EQ(0, control.GetSelectedIndex());
  const struct {
    const char* name;
    const char* command;
    std::int32_t selected;
  } cases[] = {
      {"next skips the collapsed tab", "TabControl.NextTabItem", 2},
      {"next past the last visible tab: nothing, no wrap", "TabControl.NextTabItem", 2},
      {"previous skips the collapsed tab", "TabControl.PreviousTabItem", 0},
      {"previous at the first: nothing, no wrap", "TabControl.PreviousTabItem", 0},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    EXPECT_TRUE(Execute(control, item.command)) << "handled whether or not a tab was found";
    EXPECT_EQ(item.selected, control.GetSelectedIndex());
  }
  EXPECT_FALSE(Execute(control, "ApplicationCommands.Help")) << "other commands route on";
}

TEST_F(TabControlTest, ThePlacementRebuildsTheGrid) {
  const struct {
    const char* name;
    Dock placement;
    std::int32_t rows;
    std::int32_t columns;
    Tovi::Controls::GridPosition presenter;
    Tovi::Controls::GridPosition strip;
  } cases[] = {
      {"Left: columns Auto, Star", Dock::Left, 0, 2, {1, 0, 1, 1}, {0, 0, 1, 1}},
      {"Top: rows Auto, Star", Dock::Top, 2, 0, {0, 1, 1, 1}, {0, 0, 1, 1}},
      {"Right: columns Star, Auto", Dock::Right, 0, 2, {0, 0, 1, 1}, {1, 0, 1, 1}},
      {"Bottom: the strip in row 1, the content in row 0", Dock::Bottom, 2, 0, {0, 0, 1, 1}, {0, 1, 1, 1}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    TabControl control;
    if (item.placement == Dock::Top) {
      control.SetTabStripPlacement(Dock::Bottom);
    }
    control.SetTabStripPlacement(item.placement);
    EXPECT_EQ(item.rows, control.GetDefaultGrid().GetRowCount());
    EXPECT_EQ(item.columns, control.GetDefaultGrid().GetColumnCount());
    EXPECT_EQ(item.presenter, Tovi::Controls::Grid::GetLayoutPosition(control.GetDefaultPresenter()));
    EXPECT_EQ(item.strip, Tovi::Controls::Grid::GetLayoutPosition(control.GetDefaultTabPanel()));
    EXPECT_EQ(Dock::Top, control.GetDefaultTabPanel().GetTabStripPlacement()) << "not passed to the strip";
  }
}

TEST_F(TabControlTest, TheGeneratorTakesTabItemsOnly) {
  TabControl control;
  ProbeElement plain;
  EXPECT_EQ(-1, control.GetTabGenerator().AddContainer(&plain));
  EXPECT_EQ(-1, control.GetTabGenerator().AddContainerUnowned(&plain));
  EXPECT_EQ(0, control.GetItemCount());
  EXPECT_EQ(nullptr, plain.GetLogicalParent());
}

TEST_F(TabControlTest, ADestroyedTabLeavesTheItemsFirst) {
  TabControl control;
  AddTab(control, contents_[0]);
  TabItem* middle = AddTab(control, contents_[1]);
  TabItem* last = AddTab(control, contents_[2]);
  control.SetSelectedIndex(2);
  delete middle;
  EXPECT_EQ(2, control.GetItemCount());
  EXPECT_EQ(last, control.GetItemAt(1));
  EXPECT_EQ(1, control.GetSelectedIndex()) << "the selection follows its tab";
}

// Tells the test when it is destroyed.
class CountedTab final : public TabItem {
 public:
  explicit CountedTab(bool* gone) : gone_(gone) {}
  ~CountedTab() override { *gone_ = true; }

 private:
  bool* gone_;
};

TEST_F(TabControlTest, TabsOutlivingTheControlNeverReachBackIntoIt) {
  // The control's own strip deletes the tabs it owns after the selector
  // part is gone; a tab that still named its control would reach into
  // freed memory when it dies.
  bool gone = false;
  auto control = std::make_unique<TabControl>();
  auto* first = new CountedTab(&gone);
  first->SetContent(&contents_[0]);
  control->AddItem(first);
  AddTab(*control, contents_[1]);
  EXPECT_EQ(control.get(), first->GetOwningTabControl());
  control.reset();
  EXPECT_TRUE(gone) << "the owned tabs go with the control";
}

TEST_F(TabControlTest, ChangingTheContentOfTabs) {
  TabControl control;
  TabItem* first = AddTab(control, contents_[0]);
  TabItem* second = AddTab(control, contents_[1]);
  first->SetContent(&contents_[2]);
  EXPECT_EQ(0, control.GetSelectedIndex()) << "the selected tab re-reports its selection";
  EXPECT_EQ(first, control.GetSelectedContainer());
  EXPECT_EQ(&contents_[2], first->GetBorder().GetContent());
  EXPECT_EQ(Tovi::Visibility::Visible, first->GetBorder().GetVisibility());
  second->SetContent(&contents_[3]);
  EXPECT_EQ(Tovi::Visibility::Collapsed, second->GetBorder().GetVisibility());
  second->SetContentText(Utf8String("words"));
  EXPECT_EQ(nullptr, second->GetBorder().GetContent()) << "a text content is not put into the border";
}

// Records the selection hooks it hears.
class HookedTab final : public TabItem {
 public:
  std::vector<std::string> heard;

 protected:
  void OnSelected(Tovi::RoutedEventArgs& args) override { Record("Selected", args); }
  void OnUnselected(Tovi::RoutedEventArgs& args) override { Record("Unselected", args); }

 private:
  void Record(const char* name, const Tovi::RoutedEventArgs& args) {
    heard.push_back(std::string(name) +
                    (args.source == static_cast<Tovi::Object*>(this) ? "" : " (other source)"));
  }
};

TEST_F(TabControlTest, IsSelectedReportsToTheSelectorAndRunsTheHooks) {
  TabControl control;
  AddTab(control, contents_[0]);
  auto* tab = new HookedTab();
  tab->SetContent(&contents_[1]);
  control.AddItem(tab);
  ASSERT_EQ(0, control.GetSelectedIndex());

  const struct {
    const char* name;
    bool write;
    std::int32_t selectedIndex;
    std::vector<std::string> heard;
  } cases[] = {
      {"true: the selector's item becomes the tab", true, 1, {"Selected"}},
      {"false: the selector has no item", false, -1, {"Unselected"}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    tab->heard.clear();
    tab->SetIsSelected(item.write);
    EXPECT_EQ(item.selectedIndex, control.GetSelectedIndex());
    EXPECT_EQ(item.heard, tab->heard);
  }
}

TEST_F(TabControlTest, TabItemTextForms) {
  TabItem tab;
  EXPECT_EQ("TabItem", tab.GetTypeName());
  EXPECT_STREQ("TabItem:Background_Header", tab.GetToviStyleControlName().GetBuffer());
  EXPECT_FALSE(tab.GetBorder().GetFocusable());
  Utf8String out;
  EXPECT_TRUE(tab.SetValueFromString("IsSelected", Utf8String("tRuE"), Tovi::Local));
  EXPECT_TRUE(tab.GetValueAsString("IsSelected", out));
  EXPECT_STREQ("True", out.GetBuffer());
  EXPECT_FALSE(tab.SetValueFromString("TabStripPlacement", Utf8String("Bottom"), Tovi::Local))
      << "read-only: only inherited writes";
  EXPECT_TRUE(tab.SetTabStripPlacement(Dock::Bottom));
  EXPECT_TRUE(tab.GetValueAsString("TabStripPlacement", out));
  EXPECT_STREQ("Bottom", out.GetBuffer());
}

// desktop - window - tab control - strip - tab (a focus scope) ... border - field
TEST(TabItemFocusTest, TheFocusPassesIntoTheContentWhenTheAnchorIsOnTheTab) {
  const struct {
    const char* name;
    bool focusScope;
    bool intoContent;
  } cases[] = {
      {"a focus scope under the anchor: into the content", true, true},
      {"no focus scope: the tab keeps it", false, false},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::Test::ButtonDesk desk;
    ProbeElement field;
    ProbeElement elsewhere;
    field.SetFocusable(true);
    {
      TabControl control;
      desk.Hold(control);
      desk.Hold(elsewhere);
      elsewhere.SetFocusable(true);
      auto* tab = new TabItem();
      tab->SetContent(&field);
      control.AddItem(tab);
      control.AddInputChild(tab);
      tab->AddInputChild(&tab->GetBorder());
      tab->GetBorder().AddInputChild(&field);
      tab->SetFocusable(true);
      Tovi::FocusManager::SetIsFocusScope(tab, item.focusScope);
      ASSERT_TRUE(elsewhere.Focus());
      // The focus move carries the anchor along to the tab.
      tab->Focus();
      EXPECT_EQ(item.intoContent, field.IsKeyboardFocusWithin());
      Tovi::Input::AnchorElement::SetFocusTarget(nullptr);
      tab->GetBorder().RemoveInputChild(&field);
      desk.window.RemoveInputChild(&elsewhere);
      desk.window.RemoveVisualChild(elsewhere);
      desk.window.RemoveLogicalChild(elsewhere);
      desk.window.RemoveInputChild(&control);
      desk.window.RemoveVisualChild(control);
      desk.window.RemoveLogicalChild(control);
    }
  }
}

}  // namespace Tovi::tab_control_test

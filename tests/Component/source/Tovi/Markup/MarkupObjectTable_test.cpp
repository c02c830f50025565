// The element table: which row a tag takes, the elements a form builds and
// how they are attached, named and placed.

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/Slider.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Markup/ElementTable.h"
#include "Component/source/Tovi/Markup/MarkupObjectTable.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"

namespace Tovi::Markup::markup_object_table_test {

using Test::AutomaticName;
using Test::LoadForm;
using ElementTableTest = Test::ReleasePassTest;
using Test::Named;
using Test::Release;

// The tag of the row a tag takes, or "" for none.
std::string RowTag(const char* tag, bool hasElement) {
  const int row = FindElementRow(tag, hasElement);
  return row < 0 ? std::string() : std::string(GetElementRows()[static_cast<std::size_t>(row)].tag);
}

TEST(ElementRowTest, TagsTakeTheFirstRowTheyMatch) {
  struct Case {
    const char* tag;
    bool hasElement;
    const char* row;
  };
  const Case cases[] = {
      {"Window", false, "Window"},
      {"button", false, "Button"},
      {"TEXTBLOCK", false, "TextBlock"},
      {"Buttons", false, ""},
      {"Setter", true, "Setter"},
      {"setter", true, ""},
      {"Foo.InputBindings", true, ".InputBindings"},
      {"Foo.InputBindings", false, ""},
      {"Button.Resources", true, ".Resources"},
      {"button.template", true, ".Template"},
      {"Image.RenderTransform", true, ".RenderTransform"},
      {"MyBinding", true, "Binding"},
      {"MyBinding", false, ""},
      {"x.routedcommand", false, "RoutedCommand"},
      {"Grid.ColumnDefinitions", true, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(RowTag(c.tag, c.hasElement), c.row);
  }
  EXPECT_EQ(GetElementRows().size(), kElementRowCount);
}

TEST_F(ElementTableTest, AFormBuildsTheToolkitsElementsAndAttachesThemToTheirParents) {
  auto container =
      LoadForm(R"(<Window Name="Window_Main"><StackPanel Name="Panel"><button Name="Ok">Fine</button>)"
               R"(<Slider Name="Amount"/><UnknownThing Name="Lost"><Button Name="AlsoLost"/></UnknownThing>)"
               R"(</StackPanel></Window>)");
  auto* window = Named<Controls::Window>(*container, "Window_Main");
  auto* panel = Named<Controls::StackPanel>(*container, "Panel");
  auto* button = Named<Controls::Button>(*container, "Ok");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_NE(Named<Controls::SliderTemplate<float>>(*container, "Amount"), nullptr);
  EXPECT_EQ(Named(*container, "Lost"), nullptr) << "an unknown tag is skipped with its subtree";
  EXPECT_EQ(Named(*container, "AlsoLost"), nullptr);
  EXPECT_EQ(container->GetRootWindow(), window);
  EXPECT_EQ(container->GetFirstElement(), window);
  EXPECT_TRUE(window->IsLogicalDescendant(panel)) << "the window's content";
  EXPECT_EQ(button->GetLogicalParent(), panel);
  EXPECT_EQ(window->GetHorizontalAlignment(), HorizontalAlignment::Stretch);
  EXPECT_EQ(window->GetVerticalAlignment(), VerticalAlignment::Stretch);
  EXPECT_EQ(Release(container), 1u) << "the window, with everything inside it";
}

TEST_F(ElementTableTest, UnnamedElementsTakeTheCounterOfTheirOwnWalk) {
  // The document's walk takes 0; every walked element counts, named ones
  // and property elements too.
  auto container =
      LoadForm(R"(<StackPanel><Button/><Button Name="Ok"><Button.RenderTransform><RotateTransform/>)"
               R"(</Button.RenderTransform></Button><TextBlock/></StackPanel>)");
  EXPECT_NE(Named<Controls::StackPanel>(*container, AutomaticName(1)), nullptr);
  EXPECT_NE(Named<Controls::Button>(*container, AutomaticName(2)), nullptr);
  EXPECT_NE(Named<Controls::Button>(*container, "Ok"), nullptr);
  // 3 Ok, 4 the render transform, 5 the rotation.
  EXPECT_NE(Named<Controls::TextBlock>(*container, AutomaticName(6)), nullptr);
  EXPECT_EQ(container->GetNameCount(), 4u);
  EXPECT_EQ(AutomaticName(1), "       1");
}

TEST_F(ElementTableTest, TextGoesToTheContentPropertyAndElementsInATextBlockStayUnattached) {
  auto container = LoadForm(
      R"(<Window><StackPanel Name="Panel">loose words<TextBlock Name="Title">Hello<Button Name="Inner"/>)"
      R"(</TextBlock></StackPanel></Window>)");
  auto* title = Named<Controls::TextBlock>(*container, "Title");
  auto* inner = Named<Controls::Button>(*container, "Inner");
  auto* panel = Named<Controls::StackPanel>(*container, "Panel");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(std::string(title->GetText().GetBuffer()), "Hello");
  EXPECT_EQ(inner->GetLogicalParent(), nullptr) << "a text block takes no nested element";
  EXPECT_EQ(panel->GetChildren().Count(), 1) << "text is no child of a panel";
  EXPECT_EQ(Release(container), 2u) << "the window and the unattached button";
}

TEST_F(ElementTableTest, DockValuesIgnoreCaseAndUnknownSidesDockLeft) {
  struct Case {
    const char* value;
    Controls::Dock dock;
  };
  const Case cases[] = {
      {"bottom", Controls::Dock::Bottom}, {"Top", Controls::Dock::Top},     {"RIGHT", Controls::Dock::Right},
      {"Left", Controls::Dock::Left},     {"Middle", Controls::Dock::Left}, {"", Controls::Dock::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto container = LoadForm(std::string(R"(<DockPanel><Button Name="B" dockpanel.dock=")") + c.value +
                              R"("/><Button Name="Before" DockPanel.Dock="Right"/></DockPanel>)");
    auto* button = Named<Controls::Button>(*container, "B");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Controls::DockPanel::GetDock(*button), c.dock);
  }
}

TEST_F(ElementTableTest, GridPositionsSkipLeadingZerosBeforeTheAutomaticBase) {
  struct Case {
    const char* attribute;
    const char* value;
    Controls::GridPosition position;
  };
  const Case cases[] = {
      {"Grid.Row", "010", {0, 10, 1, 1}},   {"Grid.Row", "0x10", {0, 16, 1, 1}},
      {"grid.row", "7", {0, 7, 1, 1}},      {"Grid.Column", "-3", {-3, 0, 1, 1}},
      {"Grid.Column", "two", {0, 0, 1, 1}}, {"Grid.ColumnSpan", "0", {0, 0, 1, 1}},
      {"GRID.ROWSPAN", "4", {0, 0, 1, 4}},  {"Grid.ColumnSpan", "999999", {0, 0, 100000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
    auto container =
        LoadForm(std::string(R"(<Grid><Button Name="B" )") + c.attribute + "=\"" + c.value + "\"/></Grid>");
    auto* button = Named<Controls::Button>(*container, "B");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Controls::Grid::GetLayoutPosition(*button), c.position);
  }
}

TEST(ElementRowTest, ParseDockAndLayoutNames) {
  // Markup docks through the dock panel's own parser.
  EXPECT_EQ(Controls::DockPanel::ParseDock("bOtToM"), Controls::Dock::Bottom);
  EXPECT_EQ(Controls::DockPanel::ParseDock("Top "), Controls::Dock::Left) << "whole names only";
  Yorb::Misc::Utf8String name("Grid.Row");
  EXPECT_TRUE(SetLayoutAttribute(nullptr, name, Yorb::Misc::Utf8String("3")))
      << "a layout name is taken even without an element";
  EXPECT_FALSE(SetLayoutAttribute(nullptr, Yorb::Misc::Utf8String("Grid.Rows"), Yorb::Misc::Utf8String("3")));
}

TEST_F(ElementTableTest, TheRootWindowIsTheWindowWhoseSubtreeEndsLast) {
  {
    auto container = LoadForm(R"(<Window Name="Outer"><Window Name="Inner"/></Window>)");
    EXPECT_EQ(container->GetRootWindow(), Named(*container, "Outer"));
    EXPECT_EQ(Release(container), 1u);
  }
  {
    auto container = LoadForm(R"(<Grid Name="G"><Window Name="A"/><Window Name="B"/></Grid>)");
    EXPECT_EQ(container->GetRootWindow(), Named(*container, "B"));
    EXPECT_EQ(container->GetFirstElement(), Named(*container, "G"));
    // The grid holds both windows: releasing it and its root window on
    // their own would delete the window twice.
    EXPECT_EQ(Release(container), 1u);
  }
}

TEST_F(ElementTableTest, AReplacedContentLeavesTheContainer) {
  auto container =
      LoadForm(R"(<Button Name="B"><TextBlock Name="First"/><TextBlock Name="Second"/></Button>)");
  auto* button = Named<Controls::Button>(*container, "B");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Named(*container, "First"), nullptr) << "the button deleted its first content";
  auto* second = Named<Controls::TextBlock>(*container, "Second");
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(button->IsLogicalDescendant(second));
  EXPECT_EQ(Release(container), 1u);
}

TEST_F(ElementTableTest, ElementsAnotherElementOwnsAreDeletedOnceWhateverTheOrderOfTheirNames) {
  // The release pass deletes the container's loose elements; what a parent
  // took (also an items control's items that wait for their panel) goes
  // with the parent, never on its own as well.
  struct Case {
    const char* form;
    std::size_t released;
  };
  const Case cases[] = {
      {R"(<Window Name="z"><ComboBox><Grid Name="a"/></ComboBox></Window>)", 1},
      {R"(<TextBlock Name="t"><ComboBox Name="z"><Grid Name="a"><Button Name="b"/></Grid></ComboBox></TextBlock>)",
       2},
      {R"(<StackPanel Name="z"><ListBox><ListBoxItem Name="a">x</ListBoxItem></ListBox><Window Name="b"/></StackPanel>)",
       1},
      {R"(<Label Name="z"><Button Name="a"/><Button Name="b"><Button Name="c"/></Button></Label>)", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    auto container = LoadForm(c.form);
    EXPECT_EQ(Release(container), c.released);
  }
}

TEST_F(ElementTableTest, AStaticResourceTemplateValueNamesItsFirstKey) {
  struct Case {
    const char* value;
    const char* name;
  };
  const Case cases[] = {
      {"{StaticResource Title}", "Title"},
      {"{staticresource a b}", "a"},
      {"{StaticResource}", "{StaticResource}"},
      {"Plain", "Plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto container =
        LoadForm(std::string(R"(<ContentControl Name="C" ContentTemplate=")") + c.value + R"("/>)");
    auto* control = Named<Controls::ContentControl>(*container, "C");
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->GetContentTemplate(), nullptr);
    EXPECT_EQ(std::string(control->GetContentTemplate()->GetResourceName().GetBuffer()), c.name);
  }
}

TEST_F(ElementTableTest, ADesktopRowWithoutADesktopReadsItsSubtreeWithoutAnElement) {
  auto container = LoadForm(R"(<DesktopWindow Width="3"><Button Name="B"/></DesktopWindow>)");
  auto* button = Named<Controls::Button>(*container, "B");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetLogicalParent(), nullptr);
  EXPECT_EQ(container->GetRootWindow(), nullptr);
  EXPECT_EQ(Release(container), 1u);
}

}  // namespace Tovi::Markup::markup_object_table_test

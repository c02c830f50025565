// A grid's markup: its definition property elements give its columns and
// rows in document order, everything else becomes its children.

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"

namespace Tovi::Markup::Elements::xaml_grid_test {

using Test::AutomaticName;
using Test::LoadForm;
using Test::Named;
using Test::Read;
using Test::Release;
using XamlGridTest = Test::ReleasePassTest;

TEST_F(XamlGridTest, ThreeColumnDefinitionsGiveThreeColumnsInDocumentOrder) {
  auto container =
      LoadForm(R"(<Grid Name="G" Width="300"><Grid.ColumnDefinitions><ColumnDefinition Width="40"/>)"
               R"(<columndefinition/><ColumnDefinition Width="2*"/></Grid.ColumnDefinitions>)"
               R"(<grid.rowdefinitions><RowDefinition Height="Auto"/></grid.rowdefinitions>)"
               R"(<Button Name="A" Grid.Column="2"/><Button Name="B"/></Grid>)");
  auto* grid = Named<Controls::Grid>(*container, "G");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetColumnCount(), 3);
  EXPECT_EQ(grid->GetColumnDefinition(0).GetLength(), (GridLength{GridUnit::kPixel, 40.0f}));
  EXPECT_EQ(grid->GetColumnDefinition(1).GetLength(), Controls::ColumnDefinition().GetLength())
      << "a definition without attributes is a default one";
  EXPECT_EQ(grid->GetColumnDefinition(2).GetLength(), (GridLength{GridUnit::kStar, 2.0f}));
  ASSERT_EQ(grid->GetRowCount(), 1);
  EXPECT_EQ(grid->GetRowDefinition(0).GetLength().unit, GridUnit::kAuto);
  EXPECT_EQ(Read(*grid, "Width"), "300.000000") << "the grid's own attributes";
  EXPECT_EQ(grid->GetChildren().Count(), 2);
  auto* a = Named<Controls::Button>(*container, "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetLogicalParent(), grid);
  EXPECT_EQ(Controls::Grid::GetLayoutPosition(*a).column, 2);
}

TEST_F(XamlGridTest, OtherElementsInsideTheDefinitionsAreMadeButAttachedToNothing) {
  auto container =
      LoadForm(R"(<Grid Name="G"><Grid.ColumnDefinitions><ColumnDefinition><Button Name="InDefinition"/>)"
               R"(</ColumnDefinition><Button Name="InList"/></Grid.ColumnDefinitions></Grid>)");
  auto* grid = Named<Controls::Grid>(*container, "G");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 1);
  EXPECT_EQ(grid->GetChildren().Count(), 0);
  for (const char* name : {"InDefinition", "InList"}) {
    SCOPED_TRACE(name);
    auto* button = Named<Controls::Button>(*container, name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLogicalParent(), nullptr);
  }
  EXPECT_EQ(Release(container), 3u) << "the grid and the two loose buttons";
}

TEST_F(XamlGridTest, DefinitionElementsCountInTheWalk) {
  // 1 the grid, 2 the column list, 3 the definition, 4 the button.
  auto container = LoadForm(
      R"(<Grid><Grid.ColumnDefinitions><ColumnDefinition/></Grid.ColumnDefinitions><Button/></Grid>)");
  EXPECT_NE(Named<Controls::Grid>(*container, AutomaticName(1)), nullptr);
  EXPECT_NE(Named<Controls::Button>(*container, AutomaticName(4)), nullptr);
}

}  // namespace Tovi::Markup::Elements::xaml_grid_test

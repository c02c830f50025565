#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/BulletDecorator.h"
#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueText.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace Tovi::grid_test {

using Tovi::FrameworkElement;
using Tovi::GridLength;
using Tovi::GridUnit;
using Tovi::Size;
using Tovi::Controls::BulletDecorator;
using Tovi::Controls::ColumnDefinition;
using Tovi::Controls::Grid;
using Tovi::Controls::GridPosition;
using Tovi::Controls::RowDefinition;
using Tovi::Test::ProbeElement;
using Rect = Tovi::RectTemplate<float>;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;

constexpr GridLength kAuto{GridUnit::kAuto, 0.0f};
constexpr GridLength Pixel(float value) {
  return {GridUnit::kPixel, value};
}
constexpr GridLength Star(float weight) {
  return {GridUnit::kStar, weight};
}

class Leaf final : public ProbeElement {
 public:
  explicit Leaf(Size size = {}) { content = size; }
};

// A grid's columns and rows, and where each child goes.
struct Placement {
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t columnSpan = 1;
  std::int32_t rowSpan = 1;
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
  }
  void TearDown() override {
    Grid::SetShowGridLines(false);
    Grid::SetGridLineColor({1.0f, 1.0f, 1.0f, 1.0f});
    Reset();
  }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }
  // Hangs the grid below the desktop at a fixed size, stretched unless told
  // otherwise, and lets the frame pass lay it out.
  void Show(Grid& grid, Size size,
            Tovi::HorizontalAlignment horizontal = Tovi::HorizontalAlignment::Stretch) {
    grid.SetWidth(size.width);
    grid.SetHeight(size.height);
    grid.SetHorizontalAlignment(horizontal);
    grid.SetVerticalAlignment(Tovi::VerticalAlignment::Stretch);
    Tovi::Test::Nest(desktop_, grid);
    grid.InvalidateMeasure();
    Tovi::UpdateFrame();
  }
  static void Put(Grid& grid, Leaf& leaf, const Placement& placement) {
    grid.GetChildren().Add(leaf);
    Grid::SetColumn(leaf, placement.column);
    Grid::SetRow(leaf, placement.row);
    Grid::SetColumnSpan(leaf, placement.columnSpan);
    Grid::SetRowSpan(leaf, placement.rowSpan);
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::Test::ProbeDesktop desktop_;
};

// --- sizes worked by hand, laid out by the frame pass ---

TEST_F(GridTest, ColumnsAndRowsOfEachUnit) {
  struct Child {
    Size content;
    Placement placement;
  };
  const struct {
    const char* name;
    std::vector<GridLength> columns;
    std::vector<GridLength> rows;
    Size size;
    Tovi::HorizontalAlignment horizontal;
    std::vector<Child> children;
    // Each column's (offset, size), then each row's.
    std::vector<std::pair<float, float>> columnSizes;
    std::vector<std::pair<float, float>> rowSizes;
  } cases[] = {
      {"Pixel 100, Star 1, Star 3 in 400: the stars share the 300 left",
       {Pixel(100), Star(1), Star(3)},
       {},
       {400, 50},
       Tovi::HorizontalAlignment::Stretch,
       {{{10, 10}, {1, 0}}, {{10, 10}, {2, 0}}},
       {{0, 100}, {100, 75}, {175, 225}},
       {{0, 50}}},
      {"the same grid aligned Left: no star column is wider than its content",
       {Pixel(100), Star(1), Star(3)},
       {},
       {400, 50},
       Tovi::HorizontalAlignment::Left,
       {{{30, 10}, {1, 0}}, {{500, 10}, {2, 0}}},
       {{0, 100}, {100, 30}, {130, 225}},
       {{0, 50}}},
      {"Auto columns take their widest child; the star the rest",
       {kAuto, kAuto, Star(1)},
       {},
       {200, 50},
       Tovi::HorizontalAlignment::Stretch,
       {{{30, 10}, {0, 0}}, {{50, 10}, {1, 0}}, {{20, 10}, {1, 0}}},
       {{0, 30}, {30, 50}, {80, 120}},
       {{0, 50}}},
      {"a span over Auto and Star wider than both: the extra goes to the star",
       {kAuto, Star(1)},
       {},
       {100, 50},
       Tovi::HorizontalAlignment::Stretch,
       {{{20, 10}, {0, 0}}, {{150, 10}, {0, 0, 2, 1}}},
       {{0, 20}, {20, 130}},
       {{0, 50}}},
      {"a span over Auto and Pixel: the extra goes to the pixel column",
       {kAuto, Pixel(40)},
       {},
       {200, 50},
       Tovi::HorizontalAlignment::Stretch,
       {{{20, 10}, {0, 0}}, {{100, 10}, {0, 0, 2, 1}}},
       {{0, 20}, {20, 80}},
       {{0, 50}}},
      {"ten Auto columns of twenty children (more than a layout keeps in place): each its widest child",
       {kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto, kAuto},
       {},
       {400, 50},
       Tovi::HorizontalAlignment::Stretch,
       {{{1, 10}, {0, 0}},  {{2, 10}, {1, 0}},  {{3, 10}, {2, 0}},  {{4, 10}, {3, 0}},  {{5, 10}, {4, 0}},
        {{6, 10}, {5, 0}},  {{7, 10}, {6, 0}},  {{8, 10}, {7, 0}},  {{9, 10}, {8, 0}},  {{10, 10}, {9, 0}},
        {{11, 10}, {0, 0}}, {{12, 10}, {1, 0}}, {{13, 10}, {2, 0}}, {{14, 10}, {3, 0}}, {{15, 10}, {4, 0}},
        {{16, 10}, {5, 0}}, {{17, 10}, {6, 0}}, {{18, 10}, {7, 0}}, {{19, 10}, {8, 0}}, {{20, 10}, {9, 0}}},
       {{0, 11}, {11, 12}, {23, 13}, {36, 14}, {50, 15}, {65, 16}, {81, 17}, {98, 18}, {116, 19}, {135, 20}},
       {{0, 50}}},
      {"rows: Pixel 50, Auto, Star in 300",
       {},
       {Pixel(50), kAuto, Star(1)},
       {100, 300},
       Tovi::HorizontalAlignment::Stretch,
       {{{10, 25}, {0, 1}}},
       {{0, 100}},
       {{0, 50}, {50, 25}, {75, 225}}},
  };
  for (const auto& item : cases) {
    Grid grid;
    for (const GridLength& length : item.columns) {
      grid.AddColumnDefinition(ColumnDefinition{length});
    }
    for (const GridLength& length : item.rows) {
      grid.AddRowDefinition(RowDefinition{length});
    }
    std::vector<std::unique_ptr<Leaf>> leaves;
    for (const Child& child : item.children) {
      leaves.push_back(std::make_unique<Leaf>(child.content));
      Put(grid, *leaves.back(), child.placement);
    }
    Show(grid, item.size, item.horizontal);
    ASSERT_EQ(static_cast<std::int32_t>(item.columnSizes.size()), grid.GetColumnCount()) << item.name;
    ASSERT_EQ(static_cast<std::int32_t>(item.rowSizes.size()), grid.GetRowCount()) << item.name;
    for (std::size_t index = 0; index < item.columnSizes.size(); ++index) {
      const auto& column = grid.GetColumnDefinition(static_cast<std::int32_t>(index));
      EXPECT_FLOAT_EQ(item.columnSizes[index].first, column.offset) << item.name << ": column " << index;
      EXPECT_FLOAT_EQ(item.columnSizes[index].second, column.actualSize) << item.name << ": column " << index;
    }
    for (std::size_t index = 0; index < item.rowSizes.size(); ++index) {
      const auto& row = grid.GetRowDefinition(static_cast<std::int32_t>(index));
      EXPECT_FLOAT_EQ(item.rowSizes[index].first, row.offset) << item.name << ": row " << index;
      EXPECT_FLOAT_EQ(item.rowSizes[index].second, row.actualSize) << item.name << ": row " << index;
    }
  }
}

TEST_F(GridTest, ChildrenAreArrangedOverTheirCells) {
  Grid grid;
  for (const GridLength& length : {Pixel(100), Star(1), Star(3)}) {
    grid.AddColumnDefinition(ColumnDefinition{length});
  }
  grid.AddRowDefinition(RowDefinition{Pixel(20)});
  grid.AddRowDefinition(RowDefinition{Star(1)});
  Leaf a{{10, 10}}, b{{10, 10}}, spanning{{10, 10}}, hidden{{10, 10}};
  Put(grid, a, {1, 0});
  Put(grid, b, {2, 1});
  Put(grid, spanning, {0, 1, 2, 1});
  Put(grid, hidden, {0, 0});
  hidden.SetVisibility(Tovi::Visibility::Collapsed);
  Show(grid, {400, 100});
  ExpectRect({100, 0, 75, 20}, Placed(a), "a: column 1, row 0");
  ExpectRect({175, 20, 225, 80}, Placed(b), "b: column 2, row 1");
  ExpectRect({0, 20, 175, 80}, Placed(spanning), "over columns 0 and 1");
  EXPECT_FLOAT_EQ(0.0f, hidden.lastArrangeSize.width) << "a collapsed child takes part in no pass";
}

TEST_F(GridTest, CellsAreCutToTheDefinitions) {
  const struct {
    const char* name;
    Placement placement;
    Rect expected;
  } cases[] = {
      // Three Pixel columns of 10, 20 and 30, one row of 40.
      {"Column -3 goes to column 0", {-3, 0}, {0, 0, 10, 40}},
      {"Column 7 of three goes to column 2", {7, 0}, {30, 0, 30, 40}},
      {"Row 5 of one goes to row 0", {1, 5}, {10, 0, 20, 40}},
      {"span 0 is stored as 1", {1, 0, 0, 1}, {10, 0, 20, 40}},
      {"span -1 is stored as 1", {1, 0, -1, 1}, {10, 0, 20, 40}},
      {"a span past the last column is cut there", {1, 0, 5, 1}, {10, 0, 50, 40}},
      {"a huge span from column 0 covers all", {0, 0, 200000, 1}, {0, 0, 60, 40}},
  };
  for (const auto& item : cases) {
    Grid grid;
    for (const float width : {10.0f, 20.0f, 30.0f}) {
      grid.AddColumnDefinition(ColumnDefinition{Pixel(width)});
    }
    grid.AddRowDefinition(RowDefinition{Pixel(40)});
    Leaf leaf{{5, 5}};
    Put(grid, leaf, item.placement);
    Show(grid, {60, 40});
    ExpectRect(item.expected, Placed(leaf), item.name);
  }
}

TEST_F(GridTest, SpanSettersClampAndRecordsStartAtTheDefault) {
  Leaf leaf;
  EXPECT_EQ((GridPosition{0, 0, 1, 1}), Grid::GetLayoutPosition(leaf));
  const struct {
    std::int32_t value;
    std::int32_t stored;
  } cases[] = {{0, 1}, {-1, 1}, {1, 1}, {7, 7}, {100000, 100000}, {200000, 100000}};
  for (const auto& item : cases) {
    Grid::SetColumnSpan(leaf, item.value);
    Grid::SetRowSpan(leaf, item.value);
    EXPECT_EQ(item.stored, Grid::GetLayoutPosition(leaf).columnSpan) << item.value;
    EXPECT_EQ(item.stored, Grid::GetLayoutPosition(leaf).rowSpan) << item.value;
  }
  Grid::SetColumn(leaf, -3);
  Grid::SetRow(leaf, 9);
  EXPECT_EQ(-3, Grid::GetLayoutPosition(leaf).column) << "stored unchecked; layout clamps";
  EXPECT_EQ(9, Grid::GetLayoutPosition(leaf).row);
  Grid::ClearLayoutPosition(leaf);
  EXPECT_EQ((GridPosition{0, 0, 1, 1}), Grid::GetLayoutPosition(leaf));
}

TEST_F(GridTest, DestroyedElementLeavesNoPosition) {
  const Tovi::UIElement* address = nullptr;
  {
    Grid grid;
    Leaf leaf;
    address = &leaf;
    Put(grid, leaf, {2, 1, 3, 1});
  }
  const auto* state = static_cast<Tovi::Controls::ControlsThreadState*>(
      context_->GetSlot(Tovi::ThreadContextSlotId::kControls));
  ASSERT_NE(nullptr, state);
  EXPECT_EQ(0u, state->gridPositions.count(address));
}

TEST_F(GridTest, DefaultPositionMakesNoRecordButResetsOne) {
  const auto* state = static_cast<Tovi::Controls::ControlsThreadState*>(
      context_->GetSlot(Tovi::ThreadContextSlotId::kControls));
  Leaf first;
  Grid::SetColumn(first, 0);
  Grid::SetRow(first, 0);
  Grid::SetColumnSpan(first, 1);
  Grid::SetRowSpan(first, 0);  // clamped to the default 1
  if (state != nullptr) {
    EXPECT_EQ(0u, state->gridPositions.count(&first)) << "the first cell needs no record";
  }
  EXPECT_EQ((GridPosition{0, 0, 1, 1}), Grid::GetLayoutPosition(first));
  // A recorded position written back to the defaults reads as them.
  Leaf moved;
  Grid::SetColumn(moved, 3);
  Grid::SetRow(moved, 2);
  Grid::SetColumnSpan(moved, 4);
  Grid::SetRowSpan(moved, 5);
  EXPECT_EQ((GridPosition{3, 2, 4, 5}), Grid::GetLayoutPosition(moved));
  Grid::SetColumn(moved, 0);
  Grid::SetRow(moved, 0);
  Grid::SetColumnSpan(moved, 1);
  Grid::SetRowSpan(moved, 1);
  EXPECT_EQ((GridPosition{0, 0, 1, 1}), Grid::GetLayoutPosition(moved));
}

// --- desired size ---

TEST_F(GridTest, DesiredSizeComesFromContent) {
  const struct {
    const char* name;
    GridLength column;
    Size content;
    float available;
    float desiredWidth;
    float childConstraint;
  } cases[] = {
      {"a Pixel 200 column holding 50 desires 50", Pixel(200), {50, 10}, 300, 50, 200},
      {"a Star column offered 100000 measures its child with it", Star(1), {70, 10}, 100000, 70, 100000},
      {"an Auto column offers its child 100000 and desires its width", kAuto, {70, 10}, 300, 70, 70},
  };
  for (const auto& item : cases) {
    Grid grid;
    grid.AddColumnDefinition(ColumnDefinition{item.column});
    Leaf leaf{item.content};
    Put(grid, leaf, {});
    const Size desired = grid.MeasureOverride(Size{item.available, 100});
    EXPECT_FLOAT_EQ(item.desiredWidth, desired.width) << item.name;
    EXPECT_FLOAT_EQ(item.desiredWidth, grid.GetDesiredWidth()) << item.name;
    EXPECT_FLOAT_EQ(item.childConstraint, leaf.lastConstraint.width) << item.name;
  }
}

// --- definitions ---

TEST_F(GridTest, LengthTextsOfTheDefinitions) {
  const struct {
    const char* text;
    GridLength expected;
  } cases[] = {
      {"Auto", {GridUnit::kAuto, 0}},
      {"aUtO", {GridUnit::kAuto, 0}},
      {"xAUTO", {GridUnit::kAuto, 0}},
      {"*", Star(1)},
      {"3*", Star(3)},
      {"0.5*", Star(0.5f)},
      {"120", Pixel(120)},
      {"", Pixel(0)},
  };
  for (const auto& item : cases) {
    ColumnDefinition column;
    EXPECT_TRUE(column.SetValueFromString("width", item.text)) << item.text;
    EXPECT_EQ(item.expected, column.GetLength()) << item.text;
    RowDefinition row;
    EXPECT_TRUE(row.SetValueFromString("HEIGHT", item.text)) << item.text;
    EXPECT_EQ(item.expected, row.GetLength()) << item.text;
  }
  ColumnDefinition column;
  EXPECT_FALSE(column.SetValueFromString("Height", "20")) << "a column has no Height";
  EXPECT_EQ(Star(1), column.GetLength()) << "the default length";
  EXPECT_FLOAT_EQ(0.0f, column.minSize);
  EXPECT_FLOAT_EQ(100000.0f, column.maxSize);
}

TEST_F(GridTest, DefinitionListsAndTheirIndexes) {
  Grid grid;
  EXPECT_EQ(0, grid.AddColumnDefinition(ColumnDefinition{Pixel(10)}));
  EXPECT_EQ(1, grid.AddColumnDefinition(ColumnDefinition{Pixel(20)}));
  EXPECT_THROW(grid.GetColumnDefinition(2), Tovi::ArgumentOutOfRangeException);
  EXPECT_THROW(grid.GetColumnDefinition(-1), Tovi::ArgumentOutOfRangeException);
  EXPECT_THROW(grid.GetRowDefinition(0), Tovi::ArgumentOutOfRangeException);
  grid.ClearColumnDefinitions();
  EXPECT_EQ(0, grid.GetColumnCount());
}

TEST_F(GridTest, GridWithoutDefinitionsIsOneStarCell) {
  Grid grid;
  Leaf leaf{{10, 10}};
  Put(grid, leaf, {3, 3});
  Show(grid, {120, 80});
  ASSERT_EQ(1, grid.GetColumnCount());
  ASSERT_EQ(1, grid.GetRowCount());
  EXPECT_EQ(Star(1), grid.GetColumnDefinition(0).GetLength());
  EXPECT_EQ(Star(1), grid.GetRowDefinition(0).GetLength());
  ExpectRect({0, 0, 120, 80}, Placed(leaf), "the one cell");
}

// A definition added to a grid that received its default definition at its
// first layout still lays the grid out again.
TEST_F(GridTest, DefinitionAddedAfterTheDefaultRelaysTheGrid) {
  Grid grid;
  Leaf leaf{{10, 10}};
  Put(grid, leaf, {});
  Show(grid, {400, 50});
  ExpectRect({0, 0, 400, 50}, Placed(leaf), "the default star column");
  grid.AddColumnDefinition(ColumnDefinition{Pixel(100)});
  Tovi::UpdateFrame();
  ASSERT_EQ(2, grid.GetColumnCount());
  ExpectRect({0, 0, 300, 50}, Placed(leaf), "the star column beside the new Pixel 100");
}

TEST_F(GridTest, ChangingAnAddedDefinitionDoesNotRelayTheGrid) {
  Grid grid;
  ColumnDefinition column{Pixel(100)};
  grid.AddColumnDefinition(column);
  Leaf leaf{{10, 10}};
  Put(grid, leaf, {});
  Show(grid, {400, 50});
  column.SetLength(Pixel(20));
  Tovi::UpdateFrame();
  EXPECT_EQ(Pixel(100), grid.GetColumnDefinition(0).GetLength()) << "the grid holds a copy";
  EXPECT_FLOAT_EQ(100.0f, Placed(leaf).width);
}

// --- grid lines ---

// The lines reach the drawing context through a solid brush of the line
// colour, its components handed on in the order they were set.
TEST_F(GridTest, GridLinesDrawEdgesThenColumnAndRowEnds) {
  Grid grid;
  grid.AddColumnDefinition(ColumnDefinition{Pixel(30)});
  grid.AddColumnDefinition(ColumnDefinition{Star(1)});
  grid.AddRowDefinition(RowDefinition{Pixel(40)});
  Show(grid, {100, 40});

  Tovi::Test::CallLog log;
  Tovi::Test::RecordingContext context("grid", log);
  grid.OnRender(context);
  EXPECT_TRUE(log.empty()) << "lines are off by default";

  Grid::SetGridLineColor({0.5f, 0.25f, 1.0f, 0.75f});
  Grid::SetShowGridLines(true);
  EXPECT_TRUE(Grid::GetShowGridLines());
  grid.OnRender(context);
  const std::string colour = " / 1 colour 0.5,0.25,1,0.75";
  const Tovi::Test::CallLog expected = {
      "grid line 0,0 -> 100,0" + colour,     // top edge
      "grid line 0,0 -> 0,40" + colour,      // left edge
      "grid line 30,0 -> 30,40" + colour,    // after column 0
      "grid line 100,0 -> 100,40" + colour,  // after column 1
      "grid line 0,40 -> 100,40" + colour,   // after row 0
  };
  EXPECT_EQ(expected, log);
}

// --- bullet decorator ---

TEST_F(GridTest, BulletDecoratorPutsTheBulletBesideThePresenter) {
  BulletDecorator bullet;
  Grid& grid = bullet.GetGrid();
  EXPECT_EQ(&grid, bullet.GetChild());
  EXPECT_FALSE(bullet.OwnsChild());
  ASSERT_EQ(2, grid.GetColumnCount());
  EXPECT_EQ(kAuto, grid.GetColumnDefinition(0).GetLength());
  EXPECT_EQ(kAuto, grid.GetColumnDefinition(1).GetLength());
  EXPECT_EQ(0, Grid::GetLayoutPosition(bullet.GetBullet()).column);
  EXPECT_EQ(1, Grid::GetLayoutPosition(bullet.GetPresenter()).column);
  ASSERT_EQ(2, grid.GetChildren().Count());
  EXPECT_EQ(&bullet.GetBullet(), grid.GetChildren().At(0));
  EXPECT_EQ(&bullet.GetPresenter(), grid.GetChildren().At(1));
  EXPECT_EQ(Tovi::HorizontalAlignment::Center, bullet.GetBullet().GetHorizontalAlignment());
  EXPECT_EQ(Tovi::VerticalAlignment::Center, bullet.GetBullet().GetVerticalAlignment());
  EXPECT_EQ(Tovi::HorizontalAlignment::Left, grid.GetHorizontalAlignment());
  EXPECT_EQ(Tovi::VerticalAlignment::Top, grid.GetVerticalAlignment());
  EXPECT_EQ((Size{16, 16}), bullet.GetBullet().GetSkinSize());

  bullet.SetWidth(200);
  bullet.SetHeight(50);
  Tovi::Test::Nest(desktop_, bullet);
  bullet.InvalidateMeasure();
  Tovi::UpdateFrame();
  const float bulletWidth = bullet.GetBullet().GetDesiredSize().width;
  EXPECT_GT(bulletWidth, 0.0f) << "the bullet has its base size";
  EXPECT_FLOAT_EQ(bulletWidth, grid.GetColumnDefinition(0).actualSize);
  EXPECT_FLOAT_EQ(bulletWidth, grid.GetColumnDefinition(1).offset) << "the presenter follows the bullet";
  EXPECT_FLOAT_EQ(bulletWidth, bullet.GetPresenter().GetVisualOffset().x);
}

TEST_F(GridTest, BulletDecoratorWithAnotherChildKeepsItsParts) {
  Leaf other{{10, 10}};
  {
    BulletDecorator bullet;
    bullet.AddChildUnowned(&other);
    EXPECT_EQ(&other, bullet.GetChild());
    EXPECT_EQ(nullptr, bullet.GetGrid().GetVisualParent()) << "the grid is no longer shown";
    EXPECT_EQ(2, bullet.GetGrid().GetChildren().Count());
  }
  EXPECT_EQ(nullptr, other.GetLogicalParent());
}

}  // namespace Tovi::grid_test

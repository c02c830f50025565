#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Canvas.h"
#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/LayoutAttributes.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/ToviTestElements.h"

namespace Tovi::grid_definitions_test {

using Tovi::FrameworkElement;
using Tovi::GridLength;
using Tovi::GridUnit;
using Tovi::Local;
using Tovi::Size;
using Tovi::Controls::AddDefinitionElement;
using Tovi::Controls::AttributeText;
using Tovi::Controls::Canvas;
using Tovi::Controls::ColumnDefinition;
using Tovi::Controls::DefinitionBase;
using Tovi::Controls::Dock;
using Tovi::Controls::DockPanel;
using Tovi::Controls::Grid;
using Tovi::Controls::GridPosition;
using Tovi::Controls::IsDefinitionsElement;
using Tovi::Controls::RowDefinition;
using Tovi::Controls::SetLayoutAttribute;
using Tovi::Test::ProbeElement;
using Rect = Tovi::RectTemplate<float>;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;
using Yorb::Misc::Utf8String;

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

std::string TextOf(const Tovi::DependencyObject& object, std::string_view name) {
  Utf8String out;
  EXPECT_TRUE(object.GetValueAsString(name, out)) << name;
  return out.GetBuffer();
}

class GridDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
  }
  void TearDown() override { Reset(); }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetChangeMap().Clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
  }
  // Hangs the panel below the desktop at a fixed, stretched size and lets
  // the frame pass lay it out.
  void Show(FrameworkElement& panel, Size size) {
    panel.SetWidth(size.width);
    panel.SetHeight(size.height);
    panel.SetHorizontalAlignment(Tovi::HorizontalAlignment::Stretch);
    panel.SetVerticalAlignment(Tovi::VerticalAlignment::Stretch);
    Tovi::Test::Nest(desktop_, panel);
    panel.InvalidateMeasure();
    Tovi::UpdateFrame();
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::Test::ProbeDesktop desktop_;
};

// --- the definitions as objects with properties ---

TEST_F(GridDefinitionsTest, DefinitionsAreContentElementsWithOneLengthProperty) {
  ColumnDefinition column;
  RowDefinition row;
  EXPECT_EQ("ColumnDefinition", column.GetTypeName());
  EXPECT_EQ("RowDefinition", row.GetTypeName());
  for (const Tovi::DependencyObject* object :
       {static_cast<Tovi::DependencyObject*>(&column), static_cast<Tovi::DependencyObject*>(&row)}) {
    EXPECT_TRUE(object->IsKindOf("DefinitionBase")) << object->GetTypeName();
    EXPECT_TRUE(object->IsKindOf("FrameworkContentElement")) << object->GetTypeName();
    EXPECT_FALSE(object->IsKindOf("FrameworkElement")) << object->GetTypeName();
    EXPECT_EQ(nullptr, object->GetParent()) << "a definition outside a grid has no parent";
    EXPECT_EQ(0, object->GetChildrenCount());
  }
  EXPECT_EQ("1.000000*", TextOf(column, "Width")) << "Star 1 by default";
  EXPECT_EQ("1.000000*", TextOf(row, "height"));

  const struct {
    const char* name;
    const char* property;
    const char* text;
    Tovi::ValueSource source;
    bool taken;
    GridLength length;
  } cases[] = {
      {"a local text", "Width", "120", Local, true, Pixel(120)},
      {"any letter case", "wIDTH", "Auto", Local, true, kAuto},
      {"an inherited text is refused (the length does not inherit)", "Width", "40", Tovi::Inherited, false,
       Star(1)},
      {"a column has no Height", "Height", "40", Local, false, Star(1)},
      {"min and max sizes have no property", "MinWidth", "40", Local, false, Star(1)},
      {"nor does the maximum", "MaxWidth", "40", Local, false, Star(1)},
      {"attached names take nothing on a definition", "Grid.Column", "1", Local, false, Star(1)},
  };
  for (const auto& item : cases) {
    ColumnDefinition definition;
    EXPECT_EQ(item.taken, definition.SetValueFromString(item.property, item.text, item.source)) << item.name;
    EXPECT_EQ(item.length, definition.GetLength()) << item.name;
  }
}

TEST_F(GridDefinitionsTest, TheDirectWriteIgnoresPrecedenceAndAnswersAChange) {
  RowDefinition row;
  EXPECT_FALSE(row.SetLength(Star(1))) << "the default again is no change";
  EXPECT_TRUE(row.SetLength(Pixel(30)));
  EXPECT_EQ("30.000000", TextOf(row, "Height"));
  EXPECT_TRUE(row.SetLength(Pixel(10), Local));
  EXPECT_TRUE(row.SetLength(Pixel(20))) << "a local value does not stop the builder's write";
  EXPECT_EQ(Pixel(20), row.GetLength());
}

TEST_F(GridDefinitionsTest, CopiesTakeTheLengthSizesAndNameButNotTheGrid) {
  Grid grid;
  ColumnDefinition original{Pixel(30)};
  original.SetName(Utf8String("first"));
  original.minSize = 5.0f;
  grid.AddColumnDefinition(original);
  ColumnDefinition& own = grid.GetColumnDefinition(0);
  EXPECT_EQ(&grid, own.GetOwnerGrid());
  EXPECT_EQ(&grid, own.GetParent()) << "the grid's own definition looks up through its grid";
  EXPECT_EQ(nullptr, original.GetOwnerGrid()) << "the given definition stays apart";
  EXPECT_EQ(Pixel(30), own.GetLength());
  EXPECT_STREQ("first", own.GetName().GetBuffer());
  EXPECT_FLOAT_EQ(5.0f, own.minSize);

  ColumnDefinition taken = own;
  EXPECT_EQ(nullptr, taken.GetOwnerGrid()) << "a copy taken out of the grid is not the grid's";
  EXPECT_EQ(Pixel(30), taken.GetLength());

  // Later appends may move the list; every definition still knows its grid.
  for (int index = 0; index < 20; ++index) {
    grid.AddColumnDefinition(ColumnDefinition{});
  }
  for (std::int32_t index = 0; index < grid.GetColumnCount(); ++index) {
    EXPECT_EQ(&grid, grid.GetColumnDefinition(index).GetOwnerGrid()) << index;
  }
}

// A grid of Pixel 100 and Star 1 columns and Pixel 20 and Star 1 rows,
// 400 by 50, with a 10 by 10 child in column 1, row 1: the child sits at
// (100, 20, 300, 30) until one of the grid's own definitions changes.
TEST_F(GridDefinitionsTest, ChangingTheGridsOwnDefinitionLaysItOutAgain) {
  const struct {
    const char* name;
    std::function<void(Grid&)> change;
    Rect expected;
  } cases[] = {
      {"Width by text: Pixel 40",
       [](Grid& grid) { grid.GetColumnDefinition(0).SetValueFromString("Width", "40"); },
       {40, 20, 360, 30}},
      {"Width by text: an empty Auto column takes nothing",
       [](Grid& grid) { grid.GetColumnDefinition(0).SetValueFromString("width", "Auto"); },
       {0, 20, 400, 30}},
      {"Width by text: 3* against the other 1*",
       [](Grid& grid) { grid.GetColumnDefinition(0).SetValueFromString("Width", "3*"); },
       {300, 20, 100, 30}},
      {"the child's own column made Auto: as wide as the child",
       [](Grid& grid) { grid.GetColumnDefinition(1).SetValueFromString("Width", "auto"); },
       {100, 20, 10, 30}},
      {"the same text again changes nothing",
       [](Grid& grid) { grid.GetColumnDefinition(0).SetValueFromString("Width", "100"); },
       {100, 20, 300, 30}},
      {"by value, the builder's write",
       [](Grid& grid) { grid.GetColumnDefinition(0).SetLength(Pixel(40)); },
       {40, 20, 360, 30}},
      {"by value, a local write",
       [](Grid& grid) { grid.GetColumnDefinition(0).SetLength(Pixel(40), Local); },
       {40, 20, 360, 30}},
      {"by assigning another definition",
       [](Grid& grid) { grid.GetColumnDefinition(0) = ColumnDefinition{Pixel(40)}; },
       {40, 20, 360, 30}},
      {"Height by text: Pixel 10",
       [](Grid& grid) { grid.GetRowDefinition(0).SetValueFromString("Height", "10"); },
       {100, 10, 300, 40}},
      {"the child's own row made Auto: as tall as the child",
       [](Grid& grid) { grid.GetRowDefinition(1).SetValueFromString("HEIGHT", "Auto"); },
       {100, 20, 300, 10}},
  };
  for (const auto& item : cases) {
    Grid grid;
    grid.AddColumnDefinition(ColumnDefinition{Pixel(100)});
    grid.AddColumnDefinition(ColumnDefinition{Star(1)});
    grid.AddRowDefinition(RowDefinition{Pixel(20)});
    grid.AddRowDefinition(RowDefinition{Star(1)});
    Leaf leaf{{10, 10}};
    grid.GetChildren().Add(leaf);
    Grid::SetColumn(leaf, 1);
    Grid::SetRow(leaf, 1);
    Show(grid, {400, 50});
    ExpectRect({100, 20, 300, 30}, Placed(leaf), std::string(item.name) + ": before");
    item.change(grid);
    Tovi::UpdateFrame();
    ExpectRect(item.expected, Placed(leaf), item.name);
  }
}

TEST_F(GridDefinitionsTest, TheDefaultDefinitionOfABareGridTakesChangesToo) {
  Grid grid;
  Leaf leaf{{10, 10}};
  grid.GetChildren().Add(leaf);
  Show(grid, {400, 50});
  ExpectRect({0, 0, 400, 50}, Placed(leaf), "one star cell");
  ASSERT_EQ(1, grid.GetColumnCount());
  EXPECT_EQ(&grid, grid.GetColumnDefinition(0).GetOwnerGrid());
  grid.GetColumnDefinition(0).SetValueFromString("Width", "50");
  grid.GetRowDefinition(0).SetValueFromString("Height", "30");
  Tovi::UpdateFrame();
  ExpectRect({0, 0, 50, 30}, Placed(leaf), "Pixel 50 by Pixel 30");
}

// A reference waits for the frame while its definition is not initialised,
// as markup builds it; the grid's copy must keep waiting for it.
TEST_F(GridDefinitionsTest, AWaitingReferenceReachesTheGridsCopy) {
  Tovi::Test::RecordingHost host;
  host.answers["@columnWidth"] = "40";
  Grid grid;
  const AttributeText width[] = {{"Width", "@columnWidth"}};
  ASSERT_EQ(0, AddDefinitionElement(grid, "Grid.ColumnDefinitions", "ColumnDefinition", width));
  grid.AddColumnDefinition(ColumnDefinition{Star(1)});
  EXPECT_EQ(Star(1), grid.GetColumnDefinition(0).GetLength()) << "still waiting";
  Leaf leaf{{10, 10}};
  grid.GetChildren().Add(leaf);
  Grid::SetColumn(leaf, 1);
  Show(grid, {400, 50});
  Tovi::UpdateFrame();
  EXPECT_EQ(Pixel(40), grid.GetColumnDefinition(0).GetLength());
  ExpectRect({40, 0, 360, 50}, Placed(leaf), "beside the resolved Pixel 40 column");
  EXPECT_EQ(1, std::count(host.calls.begin(), host.calls.end(), "resolve @columnWidth Width"));
}

// --- the markup's attributes and property elements ---

TEST_F(GridDefinitionsTest, LayoutAttributeTextsOnAChild) {
  const struct {
    const char* name;
    const char* text;
    bool taken;
    GridPosition position;
    Dock dock;
  } cases[] = {
      {"Grid.Column", "2", true, {2, 0, 1, 1}, Dock::Left},
      {"Grid.Row", "1", true, {0, 1, 1, 1}, Dock::Left},
      {"Grid.ColumnSpan", "3", true, {0, 0, 3, 1}, Dock::Left},
      {"Grid.RowSpan", "4", true, {0, 0, 1, 4}, Dock::Left},
      {"Grid.Column", "-3", true, {-3, 0, 1, 1}, Dock::Left},
      {"Grid.Row", "007", true, {0, 7, 1, 1}, Dock::Left},
      {"Grid.ColumnSpan", "0", true, {0, 0, 1, 1}, Dock::Left},
      {"Grid.RowSpan", "200000", true, {0, 0, 1, 100000}, Dock::Left},
      {"Grid.Column", "two", true, {0, 0, 1, 1}, Dock::Left},
      {"Grid.Row", "", true, {0, 0, 1, 1}, Dock::Left},
      {"DockPanel.Dock", "Left", true, {}, Dock::Left},
      {"DockPanel.Dock", "top", true, {}, Dock::Top},
      {"DockPanel.Dock", "RIGHT", true, {}, Dock::Right},
      {"DockPanel.Dock", "Bottom", true, {}, Dock::Bottom},
      {"DockPanel.Dock", "Middle", true, {}, Dock::Left},
      {"grid.column", "2", false, {}, Dock::Left},
      {"Grid.Columns", "2", false, {}, Dock::Left},
      {"Column", "2", false, {}, Dock::Left},
      {"Grid.Column", nullptr, false, {}, Dock::Left},
      {"DockPanel.Dock", nullptr, false, {}, Dock::Left},
      {"Width", "20", false, {}, Dock::Left},
  };
  for (const auto& item : cases) {
    const std::string name = std::string(item.name) + " \"" + (item.text ? item.text : "(null)") + "\"";
    Leaf leaf;
    EXPECT_EQ(item.taken, SetLayoutAttribute(leaf, item.name, item.text)) << name;
    EXPECT_EQ(item.position, Grid::GetLayoutPosition(leaf)) << name;
    EXPECT_EQ(item.dock, DockPanel::GetDock(leaf)) << name;
    EXPECT_EQ(Tovi::kAutoLength, leaf.GetWidth()) << name << ": no property written";
  }
}

TEST_F(GridDefinitionsTest, GridLaidOutFromMarkupTexts) {
  Grid grid;
  const AttributeText pixel100[] = {{"Width", "100"}};
  const AttributeText star[] = {{"Width", "*"}};
  const AttributeText star3[] = {{"Name", "wide"}, {"Width", "3*"}, {"Height", "7"}};
  const AttributeText autoRow[] = {{"Height", "Auto"}};
  EXPECT_EQ(0, AddDefinitionElement(grid, "Grid.ColumnDefinitions", "ColumnDefinition", pixel100));
  EXPECT_EQ(1, AddDefinitionElement(grid, "Grid.ColumnDefinitions", "columndefinition", star));
  EXPECT_EQ(2, AddDefinitionElement(grid, "Grid.ColumnDefinitions", "ColumnDefinition", star3));
  EXPECT_EQ(0, AddDefinitionElement(grid, "Grid.RowDefinitions", "RowDefinition", autoRow));
  EXPECT_EQ(1, AddDefinitionElement(grid, "Grid.RowDefinitions", "ROWDEFINITION", {}));
  EXPECT_EQ(Star(3), grid.GetColumnDefinition(2).GetLength()) << "a column ignores Height";

  Leaf a{{10, 10}}, b{{10, 10}}, spanning{{10, 10}};
  for (Leaf* leaf : {&a, &b, &spanning}) {
    grid.GetChildren().Add(*leaf);
  }
  EXPECT_TRUE(SetLayoutAttribute(a, "Grid.Column", "1"));
  EXPECT_TRUE(SetLayoutAttribute(b, "Grid.Column", "2"));
  EXPECT_TRUE(SetLayoutAttribute(b, "Grid.Row", "1"));
  EXPECT_TRUE(SetLayoutAttribute(spanning, "Grid.Row", "1"));
  EXPECT_TRUE(SetLayoutAttribute(spanning, "Grid.ColumnSpan", "2"));
  Show(grid, {400, 100});
  // Columns 100, then 300 shared 1 : 3; rows the tallest row-0 child (10),
  // then the rest.
  ExpectRect({100, 0, 75, 10}, Placed(a), "a: column 1, row 0");
  ExpectRect({175, 10, 225, 90}, Placed(b), "b: column 2, row 1");
  ExpectRect({0, 10, 175, 90}, Placed(spanning), "row 1 over columns 0 and 1");
}

TEST_F(GridDefinitionsTest, DefinitionElementsBelongToTheirOwnList) {
  const struct {
    const char* name;
    const char* propertyElement;
    const char* child;
    std::int32_t index;
    std::int32_t columns;
    std::int32_t rows;
  } cases[] = {
      {"a column in the column list", "Grid.ColumnDefinitions", "ColumnDefinition", 0, 1, 0},
      {"child names in any case", "Grid.RowDefinitions", "rowDefinition", 0, 0, 1},
      {"a row in the column list", "Grid.ColumnDefinitions", "RowDefinition", -1, 0, 0},
      {"a column in the row list", "Grid.RowDefinitions", "ColumnDefinition", -1, 0, 0},
      {"the property element's name is exact", "grid.columndefinitions", "ColumnDefinition", -1, 0, 0},
      {"no such property element", "Grid.Definitions", "ColumnDefinition", -1, 0, 0},
      {"no such child", "Grid.ColumnDefinitions", "Column", -1, 0, 0},
  };
  for (const auto& item : cases) {
    Grid grid;
    EXPECT_EQ(item.index, AddDefinitionElement(grid, item.propertyElement, item.child, {})) << item.name;
    EXPECT_EQ(item.columns, grid.GetColumnCount()) << item.name;
    EXPECT_EQ(item.rows, grid.GetRowCount()) << item.name;
  }
  EXPECT_TRUE(IsDefinitionsElement("Grid.ColumnDefinitions"));
  EXPECT_TRUE(IsDefinitionsElement("Grid.RowDefinitions"));
  EXPECT_FALSE(IsDefinitionsElement("Grid.Column"));
  EXPECT_FALSE(IsDefinitionsElement("Grid.rowdefinitions"));
}

TEST_F(GridDefinitionsTest, DockTextsPlaceTheChildrenOfADockPanel) {
  DockPanel panel;
  Leaf left{{30, 10}}, top{{10, 20}}, fill{{10, 10}};
  for (Leaf* leaf : {&left, &top, &fill}) {
    panel.GetChildren().Add(*leaf);
  }
  EXPECT_TRUE(SetLayoutAttribute(left, "DockPanel.Dock", "Left"));
  EXPECT_TRUE(SetLayoutAttribute(top, "DockPanel.Dock", "top"));
  Show(panel, {200, 100});
  ExpectRect({0, 0, 30, 100}, Placed(left), "a Left strip as wide as its child");
  ExpectRect({30, 0, 170, 20}, Placed(top), "a Top strip across what is left");
  ExpectRect({30, 20, 170, 80}, Placed(fill), "the last child fills the rest");
}

TEST_F(GridDefinitionsTest, CanvasTextsAreAttachedValuesOfTheChild) {
  Canvas canvas;
  Leaf near{{10, 10}}, far{{10, 10}};
  canvas.GetChildren().Add(near);
  canvas.GetChildren().Add(far);
  EXPECT_TRUE(SetLayoutAttribute(near, "Canvas.Left", "12"));
  EXPECT_TRUE(SetLayoutAttribute(near, "Canvas.Top", "7"));
  EXPECT_TRUE(SetLayoutAttribute(far, "Canvas.Right", "20"));
  EXPECT_TRUE(SetLayoutAttribute(far, "Canvas.Bottom", "5"));
  EXPECT_FALSE(SetLayoutAttribute(far, "canvas.left", "1")) << "attached names match exactly";
  Utf8String text;
  EXPECT_TRUE(near.GetValueAsString("Canvas.Left", text));
  Show(canvas, {200, 100});
  EXPECT_FLOAT_EQ(12.0f, Placed(near).x);
  EXPECT_FLOAT_EQ(7.0f, Placed(near).y);
  EXPECT_FLOAT_EQ(200.0f - 20.0f - 10.0f, Placed(far).x);
  EXPECT_FLOAT_EQ(100.0f - 5.0f - 10.0f, Placed(far).y);
}

// --- the size computation by hand ---

struct Child {
  float content;
  std::int32_t start;
  std::int32_t span;
  bool collapsed;
};

struct Definition {
  GridLength length;
  float minSize;
  float maxSize;
};

constexpr float kNoMax = DefinitionBase::kDefaultMaxSize;

Definition Plain(GridLength length) {
  return {length, 0.0f, kNoMax};
}

// Each case runs on columns (content as widths) and again on rows (content
// as heights); a case that does not stretch is aligned Left or Top.
TEST_F(GridDefinitionsTest, SizeComputationAgainstTablesWorkedByHand) {
  const struct {
    const char* name;
    std::vector<Definition> definitions;
    std::vector<Child> children;
    float available;
    bool stretched;
    bool measuredFirst;
    // Each definition's (offset, size).
    std::vector<std::pair<float, float>> expected;
  } cases[] = {
      {"Pixel 100, Auto (40), Star 1, Star 3 in 400: the stars share 260",
       {Plain(Pixel(100)), Plain(kAuto), Plain(Star(1)), Plain(Star(3))},
       {{40, 1, 1, false}},
       400,
       true,
       false,
       {{0, 100}, {100, 40}, {140, 65}, {205, 195}}},
      {"an Auto column takes its widest single-span child only",
       {Plain(kAuto), Plain(kAuto)},
       {{20, 0, 1, false}, {35, 0, 1, false}, {90, 1, 1, true}},
       300,
       true,
       false,
       {{0, 35}, {35, 0}}},
      {"a child past the last column counts in the last",
       {Plain(Pixel(10)), Plain(kAuto)},
       {{25, 7, 1, false}},
       300,
       true,
       false,
       {{0, 10}, {10, 25}}},
      {"min and max: Pixel below its minimum, above its maximum, Auto at its maximum, Star above its minimum",
       {{Pixel(20), 50, kNoMax}, {Pixel(80), 0, 30}, {kAuto, 0, 25}, {Star(1), 60, kNoMax}},
       {{40, 2, 1, false}},
       200,
       true,
       false,
       {{0, 50}, {50, 30}, {80, 25}, {105, 95}}},
      {"nothing left: the star keeps its minimum",
       {{Pixel(20), 50, kNoMax}, {Pixel(80), 0, 30}, {kAuto, 0, 25}, {Star(1), 60, kNoMax}},
       {{40, 2, 1, false}},
       100,
       true,
       false,
       {{0, 50}, {50, 30}, {80, 25}, {105, 60}}},
      {"a star share above its maximum stops there",
       {{Star(1), 0, 50}, Plain(Star(1))},
       {},
       300,
       true,
       false,
       {{0, 50}, {50, 150}}},
      {"a span over Auto and Star wider than both: the star takes the rest",
       {Plain(kAuto), Plain(Star(1))},
       {{20, 0, 1, false}, {150, 0, 2, false}},
       100,
       true,
       false,
       {{0, 20}, {20, 130}}},
      {"a span over two Autos shares what it lacks",
       {Plain(kAuto), Plain(kAuto)},
       {{20, 0, 1, false}, {60, 0, 2, false}},
       300,
       true,
       false,
       {{0, 40}, {40, 20}}},
      {"a span over Pixel, Pixel and Auto: the pixel columns take it",
       {Plain(Pixel(30)), Plain(Pixel(10)), Plain(kAuto)},
       {{100, 0, 3, false}},
       300,
       true,
       false,
       {{0, 60}, {60, 40}, {100, 0}}},
      {"a span that fits needs nothing more",
       {Plain(Pixel(30)), Plain(Pixel(10))},
       {{35, 0, 2, false}},
       300,
       true,
       false,
       {{0, 30}, {30, 10}}},
      {"not stretched and never measured: the stars keep their minimum",
       {Plain(Star(1)), Plain(Star(1))},
       {{30, 0, 1, false}, {50, 1, 1, false}},
       200,
       false,
       false,
       {{0, 0}, {0, 0}}},
      {"not stretched after a measure: each star no larger than its content",
       {Plain(Star(1)), Plain(Star(1))},
       {{30, 0, 1, false}, {150, 1, 1, false}},
       200,
       false,
       true,
       {{0, 30}, {30, 100}}},
  };
  for (const auto& item : cases) {
    for (const bool columns : {true, false}) {
      const std::string name = std::string(columns ? "columns: " : "rows: ") + item.name;
      Grid grid;
      for (const Definition& definition : item.definitions) {
        DefinitionBase& added = columns ? static_cast<DefinitionBase&>(grid.GetColumnDefinition(
                                              grid.AddColumnDefinition(ColumnDefinition{definition.length})))
                                        : static_cast<DefinitionBase&>(grid.GetRowDefinition(
                                              grid.AddRowDefinition(RowDefinition{definition.length})));
        added.minSize = definition.minSize;
        added.maxSize = definition.maxSize;
      }
      if (columns) {
        grid.AddRowDefinition(RowDefinition{Star(1)});
      } else {
        grid.AddColumnDefinition(ColumnDefinition{Star(1)});
      }
      grid.SetHorizontalAlignment(item.stretched || !columns ? Tovi::HorizontalAlignment::Stretch
                                                             : Tovi::HorizontalAlignment::Left);
      grid.SetVerticalAlignment(item.stretched || columns ? Tovi::VerticalAlignment::Stretch
                                                          : Tovi::VerticalAlignment::Top);
      std::vector<std::unique_ptr<Leaf>> leaves;
      for (const Child& child : item.children) {
        leaves.push_back(std::make_unique<Leaf>(columns ? Size{child.content, 1} : Size{1, child.content}));
        Leaf& leaf = *leaves.back();
        grid.GetChildren().Add(leaf);
        if (columns) {
          Grid::SetColumn(leaf, child.start);
          Grid::SetColumnSpan(leaf, child.span);
        } else {
          Grid::SetRow(leaf, child.start);
          Grid::SetRowSpan(leaf, child.span);
        }
        leaf.Measure(Size{100000, 100000});
        if (child.collapsed) {
          leaf.SetVisibility(Tovi::Visibility::Collapsed);
        }
      }
      if (item.measuredFirst) {
        grid.MeasureOverride(Size{item.available, item.available});
      }
      if (columns) {
        grid.ComputeColumnSizes(item.available);
      } else {
        grid.ComputeRowSizes(item.available);
      }
      const std::int32_t count = columns ? grid.GetColumnCount() : grid.GetRowCount();
      ASSERT_EQ(static_cast<std::int32_t>(item.expected.size()), count) << name;
      for (std::int32_t index = 0; index < count; ++index) {
        const DefinitionBase& definition =
            columns ? static_cast<const DefinitionBase&>(grid.GetColumnDefinition(index))
                    : grid.GetRowDefinition(index);
        EXPECT_FLOAT_EQ(item.expected[static_cast<std::size_t>(index)].first, definition.offset)
            << name << ": offset " << index;
        EXPECT_FLOAT_EQ(item.expected[static_cast<std::size_t>(index)].second, definition.actualSize)
            << name << ": size " << index;
      }
    }
  }
}

TEST_F(GridDefinitionsTest, SizeComputationGivesABareGridItsDefaultDefinitions) {
  Grid grid;
  grid.ComputeColumnSizes(120);
  grid.ComputeRowSizes(80);
  ASSERT_EQ(1, grid.GetColumnCount());
  ASSERT_EQ(1, grid.GetRowCount());
  EXPECT_FLOAT_EQ(120.0f, grid.GetColumnDefinition(0).actualSize);
  EXPECT_FLOAT_EQ(80.0f, grid.GetRowDefinition(0).actualSize);
}

}  // namespace Tovi::grid_definitions_test

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/BulletDecorator.h"
#include "Component/source/Tovi/Controls/Canvas.h"
#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"
#include "Component/source/Tovi/Controls/ScrollContentPresenter.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/WrapPanel.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

// One tree of every panel, built in code the way a window's content is and
// laid out by the frame pass in one go: each panel's worked example must
// come out the same inside the others as it does alone, and the drawing of
// the grid's lines and the border must follow the laid-out sizes.
namespace Tovi::Controls::panel_tree_test {

using Tovi::FrameworkElement;
using Tovi::GridLength;
using Tovi::GridUnit;
using Tovi::Size;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;
using Rect = Tovi::RectTemplate<float>;
using Tovi::Test::ExpectRect;
using Tovi::Test::Placed;

class Leaf final : public ProbeElement {
 public:
  explicit Leaf(Size size = {}) { content = size; }
};

class PanelTreeTest : public ::testing::Test {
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
    Reset();
  }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }
  // A fixed-size child of the outer stack, placed at its left.
  static void Fix(FrameworkElement& element, float width, float height) {
    element.SetWidth(width);
    element.SetHeight(height);
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::Test::ProbeDesktop desktop_;
};

TEST_F(PanelTreeTest, EveryPanelInOneTreeLaidOutByTheFramePass) {
  // The outer stack: 400 wide, its children one under another.
  StackPanel outer;
  outer.SetWidth(400);
  outer.SetHeight(500);
  outer.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  outer.SetVerticalAlignment(Tovi::VerticalAlignment::Top);

  // Grid 400 x 50: Pixel 100, Star 1, Star 3 share the 300 left as 75 and 225.
  Grid grid;
  Fix(grid, 400, 50);
  grid.AddColumnDefinition(ColumnDefinition{GridLength{GridUnit::kPixel, 100}});
  grid.AddColumnDefinition(ColumnDefinition{GridLength{GridUnit::kStar, 1}});
  grid.AddColumnDefinition(ColumnDefinition{GridLength{GridUnit::kStar, 3}});
  Leaf inStar1{{10, 10}}, inStar3{{10, 10}};
  grid.GetChildren().Add(inStar1);
  grid.GetChildren().Add(inStar3);
  Grid::SetColumn(inStar1, 1);
  Grid::SetColumn(inStar3, 2);

  // Dock panel 200 x 100: Left 30 x 20, Left 40 x 10, Top 50 x 25, the last fills.
  DockPanel dock;
  Fix(dock, 200, 100);
  dock.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  Leaf left1{{30, 20}}, left2{{40, 10}}, top{{50, 25}}, fill{{10, 10}};
  for (Leaf* leaf : {&left1, &left2, &top, &fill}) {
    dock.GetChildren().Add(*leaf);
  }
  DockPanel::SetDock(top, Dock::Top);

  // Wrap panel 100 wide: three 40-wide children make two lines.
  WrapPanel wrap;
  Fix(wrap, 100, 60);
  wrap.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  Leaf wrapA{{40, 10}}, wrapB{{40, 10}}, wrapC{{40, 10}};
  for (Leaf* leaf : {&wrapA, &wrapB, &wrapC}) {
    wrap.GetChildren().Add(*leaf);
  }

  // Canvas 200 wide: Right 20 puts a 50-wide child at x 130.
  Canvas canvas;
  Fix(canvas, 200, 50);
  canvas.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  Leaf fromRight{{50, 10}};
  canvas.GetChildren().Add(fromRight);
  fromRight.SetValueFromString("Canvas.Right", Utf8String("20"), Tovi::Local);

  // A stack panel of three 30-high rows in a 100 x 50 scroll content
  // presenter, scrolled down by 20.
  ScrollContentPresenter presenter;
  Fix(presenter, 100, 50);
  presenter.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  StackPanel rows;
  Leaf row1{{20, 30}}, row2{{20, 30}}, row3{{20, 30}};
  for (Leaf* leaf : {&row1, &row2, &row3}) {
    rows.GetChildren().Add(*leaf);
  }
  presenter.SetContent(&rows, false);

  // Border 100 x 40 around a child with margins 2, 3, 4, 5.
  Border border;
  Fix(border, 100, 40);
  border.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  Leaf framed{{20, 10}};
  framed.SetMargin(Tovi::Thickness{2, 3, 4, 5});
  border.AddChildUnowned(&framed);

  // Bullet decorator 200 x 50 showing a 60 x 20 content beside its bullet.
  BulletDecorator bullet;
  Fix(bullet, 200, 50);
  bullet.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  Leaf bulleted{{60, 20}};
  bullet.GetPresenter().SetContent(&bulleted, false);

  for (FrameworkElement* child :
       std::initializer_list<FrameworkElement*>{&grid, &dock, &wrap, &canvas, &presenter, &border, &bullet}) {
    outer.GetChildren().Add(*child);
  }
  Tovi::Test::Nest(desktop_, outer);
  outer.InvalidateMeasure();
  Tovi::UpdateFrame();
  presenter.SetVerticalOffset(20);
  Tovi::UpdateFrame();

  const float bulletWidth = bullet.GetBullet().GetDesiredSize().width;
  const struct {
    const char* name;
    const FrameworkElement& element;
    Rect expected;
  } cases[] = {
      // The outer stack: each child under the one before, at its own size.
      {"grid in the stack", grid, {0, 0, 400, 50}},
      {"dock panel under it", dock, {0, 50, 200, 100}},
      {"wrap panel", wrap, {0, 150, 100, 60}},
      {"canvas", canvas, {0, 210, 200, 50}},
      {"scroll content presenter", presenter, {0, 260, 100, 50}},
      {"border", border, {0, 310, 100, 40}},
      {"bullet decorator", bullet, {0, 350, 200, 50}},
      // Grid: the star columns start at 100 and 175.
      {"grid: Star 1 cell", inStar1, {100, 0, 75, 50}},
      {"grid: Star 3 cell", inStar3, {175, 0, 225, 50}},
      // Dock: two Left strips, a Top strip of the rest, the fill.
      {"dock: first Left strip", left1, {0, 0, 30, 100}},
      {"dock: second Left strip", left2, {30, 0, 40, 100}},
      {"dock: Top strip", top, {70, 0, 130, 25}},
      {"dock: the rest", fill, {70, 25, 130, 75}},
      // Wrap: two on the first line, the third on the second.
      {"wrap: a", wrapA, {0, 0, 40, 10}},
      {"wrap: b", wrapB, {40, 0, 40, 10}},
      {"wrap: c on the second line", wrapC, {0, 10, 40, 10}},
      // Canvas: 200 - 20 - 50.
      {"canvas: Right 20", fromRight, {130, 0, 50, 10}},
      // Presenter: the panel at minus the offset, its rows where they were.
      {"scrolled panel", rows, {0, -20, 100, 90}},
      {"second row inside the panel", row2, {0, 30, 100, 30}},
      // Border: the child inside its margins.
      {"border's child", framed, {2, 3, 94, 32}},
      // Bullet: two Auto columns at the top left, the content's after the
      // bullet's, as wide and high as the content.
      {"bullet's content", bullet.GetPresenter(), {bulletWidth, 0, 60, 20}},
  };
  for (const auto& item : cases) {
    ExpectRect(item.expected, Placed(item.element), item.name);
  }
  EXPECT_GT(bulletWidth, 0.0f);
  // The presenter's scroll figures: the panel's full height is the extent.
  EXPECT_FLOAT_EQ(90.0f, presenter.GetExtentHeight());
  EXPECT_FLOAT_EQ(50.0f, presenter.GetViewportHeight());
  EXPECT_FLOAT_EQ(20.0f, rows.GetVerticalOffset());

  // Drawing: the grid's lines over its laid-out columns (edges, then the
  // end of each column and of the row); the border draws nothing itself.
  Grid::SetShowGridLines(true);
  Tovi::Test::CallLog log;
  Tovi::Test::RecordingContext gridContext("grid", log);
  grid.OnRender(gridContext);
  const std::string white = " / 1 colour 1,1,1,1";
  const Tovi::Test::CallLog expectedLines = {
      "grid line 0,0 -> 400,0" + white,     // top edge
      "grid line 0,0 -> 0,50" + white,      // left edge
      "grid line 100,0 -> 100,50" + white,  // after the Pixel column
      "grid line 175,0 -> 175,50" + white,  // after Star 1
      "grid line 400,0 -> 400,50" + white,  // after Star 3
      "grid line 0,50 -> 400,50" + white,   // after the one row
  };
  EXPECT_EQ(expectedLines, log);
  Tovi::Test::CallLog borderLog;
  Tovi::Test::RecordingContext borderContext("border", borderLog);
  border.OnRender(borderContext);
  EXPECT_EQ(Tovi::Test::CallLog{}, borderLog);
}

}  // namespace Tovi::Controls::panel_tree_test

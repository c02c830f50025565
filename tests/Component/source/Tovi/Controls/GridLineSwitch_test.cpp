#include <gtest/gtest.h>

#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::grid_line_switch_test {

using Tovi::Controls::Grid;
using Tovi::Test::ProbeElement;

class GridLineSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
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
  }

  Tovi::ThreadContext* context_ = nullptr;
};

TEST_F(GridLineSwitchTest, SwitchingLinesLaysTheDesktopTreeOutAgain) {
  Tovi::Test::DesktopDouble desktop;
  Grid grid;
  ProbeElement cell;
  ProbeElement loose;  // outside the desktop's tree
  Tovi::Test::Nest(desktop, grid);
  grid.GetChildren().Add(cell);
  Tovi::Test::Nest(cell, loose);
  cell.RemoveLogicalChild(loose);
  Reset();

  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    Grid::SetShowGridLines(on);
    EXPECT_EQ(on, Grid::GetShowGridLines());
    for (const Tovi::FrameworkElement* element : {static_cast<const Tovi::FrameworkElement*>(&grid),
                                                  static_cast<const Tovi::FrameworkElement*>(&cell)}) {
      EXPECT_TRUE(element->IsMeasureQueued());
      EXPECT_TRUE(element->IsArrangeQueued());
      EXPECT_TRUE(element->IsVisualInvalid());
    }
    // The desktop has no visual parent: the frame measures it at its
    // extent, so it only waits to be arranged and drawn.
    EXPECT_TRUE(desktop.IsArrangeQueued());
    EXPECT_TRUE(desktop.IsVisualInvalid());
    EXPECT_FALSE(loose.IsMeasureQueued()) << "only the logical tree is walked";
    Reset();
  }
  cell.RemoveVisualChild(loose);
}

TEST_F(GridLineSwitchTest, WithoutADesktopTheSwitchIsOnlyStored) {
  Tovi::Controls::DesktopState::Get().Reset();
  Grid grid;
  Reset();
  Grid::SetShowGridLines(true);
  EXPECT_TRUE(Grid::GetShowGridLines());
  EXPECT_FALSE(grid.IsVisualInvalid());
  EXPECT_FALSE(grid.IsMeasureQueued());
}

}  // namespace Tovi::grid_line_switch_test

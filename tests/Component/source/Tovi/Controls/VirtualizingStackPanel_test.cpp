#include "Component/source/Tovi/Controls/VirtualizingStackPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/ItemsControl.h"
#include "Component/source/Tovi/Controls/ListBoxItemGenerator.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace Tovi::virtualizing_stack_panel_test {

using Tovi::Size;
using Tovi::Controls::IScrollOwner;
using Tovi::Controls::ItemsControl;
using Tovi::Controls::ListBoxItemGenerator;
using Tovi::Controls::Panel;
using Tovi::Controls::VirtualizingStackPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

class Leaf final : public ProbeElement {
 public:
  explicit Leaf(float height) { content = Size{50.0f, height}; }
};

class OwnerDouble final : public IScrollOwner {
 public:
  float GetViewportWidth() const override { return viewport.width; }
  float GetViewportHeight() const override { return viewport.height; }
  void InvalidateScrollInfo() override { ++invalidations; }
  Size viewport{};
  int invalidations = 0;
};

class VirtualizingStackPanelTest : public Tovi::Test::LayoutFixture {};

TEST_F(VirtualizingStackPanelTest, WithoutAGeneratorItStacksLikeAStackPanel) {
  VirtualizingStackPanel panel;
  Leaf a(20.0f), b(30.0f), c(40.0f);
  for (Leaf* leaf : {&a, &b, &c}) {
    panel.GetChildren().Add(*leaf);
  }
  Show(panel, Size{100.0f, 300.0f});
  EXPECT_FLOAT_EQ(panel.GetExtentHeight(), 90.0f);
  const struct {
    const char* name;
    const Leaf* leaf;
    float y;
  } cases[] = {{"first", &a, 0.0f}, {"second", &b, 20.0f}, {"third", &c, 50.0f}};
  for (const auto& item : cases) {
    EXPECT_FLOAT_EQ(item.leaf->GetVisualOffset().y, item.y) << item.name;
  }
}

TEST_F(VirtualizingStackPanelTest, WithAGeneratorTheItemsControlsExtentIsTheDesiredLength) {
  VirtualizingStackPanel panel;
  ListBoxItemGenerator generator;
  Leaf a(20.0f), b(30.0f);
  panel.GetChildren().Add(a);
  panel.GetChildren().Add(b);
  panel.SetItemContainerGenerator(&generator);
  panel.SetExtentHeight(1000.0f);
  panel.Measure(Size{100.0f, 300.0f});
  EXPECT_FLOAT_EQ(panel.GetDesiredSize().height, 1000.0f);
  EXPECT_FLOAT_EQ(panel.GetExtentHeight(), 1000.0f) << "measuring keeps the given extent";
  panel.SetItemContainerGenerator(nullptr);
}

TEST_F(VirtualizingStackPanelTest, RecordedOffsetsPlaceContainersWhereTheirItemsLie) {
  VirtualizingStackPanel panel;
  Leaf first(20.0f), far(20.0f), next(20.0f);
  for (Leaf* leaf : {&first, &far, &next}) {
    panel.GetChildren().Add(*leaf);
  }
  Panel::SetItemIndex(first, 0);
  Panel::SetItemIndex(far, 20);
  Panel::SetItemIndex(next, 21);
  Panel::SetItemOffset(far, 400.0f);
  Show(panel, Size{100.0f, 600.0f});
  const struct {
    const char* name;
    const Leaf* leaf;
    float y;
  } cases[] = {{"the first item at 0", &first, 0.0f},
               {"a container with offset 400", &far, 400.0f},
               {"offset 0 after another: right after its predecessor", &next, 420.0f}};
  for (const auto& item : cases) {
    EXPECT_FLOAT_EQ(item.leaf->GetVisualOffset().y, item.y) << item.name;
  }
}

TEST_F(VirtualizingStackPanelTest, ScrollingStepsAndClamps) {
  VirtualizingStackPanel panel;
  panel.SetExtentHeight(1000.0f);
  panel.SetExtentWidth(500.0f);
  panel.SetViewportHeight(100.0f);
  panel.SetViewportWidth(50.0f);
  // Without an owner nothing is clamped.
  panel.SetVerticalOffset(-30.0f);
  EXPECT_FLOAT_EQ(panel.GetVerticalOffset(), -30.0f);
  OwnerDouble owner;
  owner.viewport = Size{50.0f, 100.0f};
  panel.SetScrollOwner(&owner);
  struct Step {
    const char* name;
    void (VirtualizingStackPanel::*move)();
    float vertical;
    float horizontal;
  };
  panel.SetVerticalOffset(0.0f);
  const Step steps[] = {
      {"line down: 8", &VirtualizingStackPanel::LineDown, 8.0f, 0.0f},
      {"wheel down: a line", &VirtualizingStackPanel::MouseWheelDown, 16.0f, 0.0f},
      {"page down: a viewport", &VirtualizingStackPanel::PageDown, 116.0f, 0.0f},
      {"page up", &VirtualizingStackPanel::PageUp, 16.0f, 0.0f},
      {"line up", &VirtualizingStackPanel::LineUp, 8.0f, 0.0f},
      {"line right", &VirtualizingStackPanel::LineRight, 8.0f, 8.0f},
      {"page right", &VirtualizingStackPanel::PageRight, 8.0f, 58.0f},
      {"page left", &VirtualizingStackPanel::PageLeft, 8.0f, 8.0f},
      {"line left clamps at 0", &VirtualizingStackPanel::LineLeft, 8.0f, 0.0f},
  };
  for (const Step& step : steps) {
    (panel.*step.move)();
    EXPECT_FLOAT_EQ(panel.GetVerticalOffset(), step.vertical) << step.name;
    EXPECT_FLOAT_EQ(panel.GetHorizontalOffset(), step.horizontal) << step.name;
  }
  panel.SetVerticalOffset(5000.0f);
  EXPECT_FLOAT_EQ(panel.GetVerticalOffset(), 900.0f) << "beyond the end: extent - the owner's viewport";
  const int before = owner.invalidations;
  panel.SetVerticalOffset(5000.0f);
  EXPECT_EQ(owner.invalidations, before) << "an unchanged offset tells no one";
  panel.SetExtentHeight(1200.0f);
  EXPECT_EQ(owner.invalidations, before + 1);
  EXPECT_TRUE(panel.MakeVisible(nullptr, Tovi::RectTemplate<float>{0, 500, 10, 10}) ==
              (Tovi::RectTemplate<float>{}));
  panel.SetScrollOwner(nullptr);
}

TEST_F(VirtualizingStackPanelTest, OrientationAndGeneratorTexts) {
  VirtualizingStackPanel panel;
  const struct {
    const char* text;
    Tovi::Orientation orientation;
    const char* written;
  } cases[] = {{"hORIZONTAL", Tovi::Orientation::Horizontal, "Horizontal"},
               {"Vertical", Tovi::Orientation::Vertical, "Vertical"},
               {"sideways", Tovi::Orientation::Vertical, "Vertical"}};
  for (const auto& item : cases) {
    panel.SetValueFromString("Orientation", Utf8String(item.text), Tovi::Local);
    EXPECT_EQ(panel.GetOrientation(), item.orientation) << item.text;
    Utf8String out;
    panel.GetValueAsString("Orientation", out);
    EXPECT_STREQ(out.GetBuffer(), item.written) << item.text;
  }
  ListBoxItemGenerator generator;
  Utf8String text;
  // The other panel's reference keeps the generator nameable by text.
  VirtualizingStackPanel other;
  other.SetItemContainerGenerator(&generator);
  other.GetValueAsString("ItemContainerGenerator", text);
  panel.SetValueFromString("ItemContainerGenerator", text, Tovi::Local);
  EXPECT_EQ(panel.GetItemContainerGenerator(), &generator) << "the pointer text of a live generator";
  ProbeElement notAGenerator;
  Utf8String elementText;
  Tovi::FormatObjectReference(&notAGenerator, elementText);
  panel.SetValueFromString("ItemContainerGenerator", elementText, Tovi::Local);
  EXPECT_EQ(panel.GetItemContainerGenerator(), nullptr) << "an object of another kind";
}

TEST_F(VirtualizingStackPanelTest, DestroyingThePanelLeavesItsItemsControlWithoutAHost) {
  ItemsControl control;
  ListBoxItemGenerator generator;
  control.SetItemContainerGenerator(&generator);
  {
    VirtualizingStackPanel panel;
    control.SetItemsPanel(&panel);
    EXPECT_EQ(panel.GetItemsOwner(), &control);
    EXPECT_EQ(control.GetVirtualizingPanel(), &panel);
    EXPECT_TRUE(panel.GetIsScrollContentPanel());
  }
  EXPECT_EQ(control.GetItemsPanel(), nullptr);
  EXPECT_EQ(control.GetVirtualizingPanel(), nullptr);
  EXPECT_EQ(generator.GetItemsHost(), nullptr);
  control.SetItemContainerGenerator(nullptr);
}

}  // namespace Tovi::virtualizing_stack_panel_test

#include "Component/source/Tovi/Controls/Control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::Size;
using Tovi::Thickness;
using Tovi::Controls::Control;
using Tovi::Controls::ControlTemplate;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

class CountingControl final : public Control {
 public:
  void CreateDefaultTemplate() override { ++defaultTemplateCalls; }
  void OnFontChanged(const Tovi::EventArgs&) override { ++fontChanges; }
  using Control::OnRender;
  int defaultTemplateCalls = 0;
  int fontChanges = 0;
};

// Records the colour calls and ignores the rest.
class ColorContext final : public Tovi::DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const Tovi::Media::Matrix&) override {}
  void SetOffset(const Tovi::Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const Tovi::RectTemplate<float>&) override {}
  void SetBounds(const Tovi::RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}
  void SetBackground(float a, float r, float g, float b) override { backgrounds.push_back({a, r, g, b}); }
  std::vector<ColorComponents> backgrounds;
};

struct MeasureCase {
  const char* name;
  Thickness padding;
  Thickness border;
  Size available;
  Size childContent;
  Size expectedDesired;
  Size expectedChildConstraint;
};

TEST(ControlLayout, MeasureAddsTruncatedBorderAndPadding) {
  // The border is scaled by the root skin scale (0.8) before truncation.
  const MeasureCase cases[] = {
      {"half units truncate on each side", {2.5f, 0, 2.5f, 0}, {}, {100, 100}, {10, 10}, {14, 10}, {96, 100}},
      {"border scaled then truncated", {}, {5, 5, 5, 5}, {100, 100}, {10, 10}, {18, 18}, {92, 92}},
      {"no clamp below zero", {30, 30, 30, 30}, {}, {40, 40}, {0, 0}, {60, 60}, {-20, -20}},
  };
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Control control;
    ProbeElement child;
    child.content = c.childContent;
    control.AddLogicalChild(child);
    control.SetPadding(c.padding);
    control.SetBorderThickness(c.border);
    const Size desired = control.MeasureOverride(c.available);
    EXPECT_FLOAT_EQ(desired.width, c.expectedDesired.width);
    EXPECT_FLOAT_EQ(desired.height, c.expectedDesired.height);
    EXPECT_FLOAT_EQ(child.GetLastAvailableSize().width, c.expectedChildConstraint.width);
    EXPECT_FLOAT_EQ(child.GetLastAvailableSize().height, c.expectedChildConstraint.height);
  }
}

TEST(ControlLayout, ArrangePlacesChildrenInsideBorderAndPadding) {
  Control control;
  ProbeElement child;
  control.AddLogicalChild(child);
  control.SetPadding({2, 3, 4, 5});
  const Size result = control.ArrangeOverride({50, 40});
  EXPECT_FLOAT_EQ(result.width, 50);
  EXPECT_FLOAT_EQ(child.GetLastArrangeRect().x, 2);
  EXPECT_FLOAT_EQ(child.GetLastArrangeRect().y, 3);
  EXPECT_FLOAT_EQ(child.GetLastArrangeRect().width, 44);
  EXPECT_FLOAT_EQ(child.GetLastArrangeRect().height, 32);
}

TEST(ControlValues, DefaultsAndTabOverrides) {
  Control control;
  EXPECT_TRUE(control.GetFocusable());
  EXPECT_EQ(control.GetFontSize(), 24);
  EXPECT_EQ(control.GetFontWeight(), 144);
  EXPECT_FALSE(Tovi::Controls::IsColorSet(control.GetForeground()));
  EXPECT_TRUE(control.IsTabStop());
  EXPECT_EQ(control.GetTabIndex(), 1);
  control.SetIsTabStop(false);
  control.SetTabIndex(7);
  Tovi::FrameworkElement& element = control;
  EXPECT_FALSE(element.IsTabStop());
  EXPECT_EQ(element.GetTabIndex(), 7);
}

TEST(ControlValues, FontEdgeWritesTheEdgeBitOfFontStyle) {
  CountingControl control;
  control.SetFontStyle(Tovi::Controls::kFontStyleItalic);
  const int before = control.fontChanges;
  control.SetFontEdge(true, Tovi::Local);
  EXPECT_EQ(control.GetFontStyle(), Tovi::Controls::kFontStyleItalic | Tovi::Controls::kFontStyleEdge);
  EXPECT_EQ(control.fontChanges, before + 1);
  control.SetFontEdge(false, Tovi::Local);
  EXPECT_EQ(control.GetFontStyle(), Tovi::Controls::kFontStyleItalic);
}

TEST(ControlValues, TextFormsThroughTheClassTable) {
  struct TextCase {
    const char* property;
    const char* text;
    const char* expected;
  };
  const TextCase cases[] = {
      {"TabIndex", "5", "5"},
      {"IsTabStop", "false", "False"},
      {"FontSize", "30", "30"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.property);
    Control control;
    ASSERT_TRUE(control.SetValueFromString(c.property, Utf8String(c.text), Tovi::Local));
    Utf8String out;
    ASSERT_TRUE(control.GetValueAsString(c.property, out));
    EXPECT_STREQ(out.GetBuffer(), c.expected);
  }
}

TEST(ControlValues, FontStyleTextKeepsTheEdgeAndFixedPitchBits) {
  Control control;
  control.SetFontStyle(Tovi::Controls::kFontStyleFixedPitch | Tovi::Controls::kFontStyleEdge);
  ASSERT_TRUE(control.SetValueFromString("FontStyle", Utf8String("Italic"), Tovi::Local));
  EXPECT_EQ(control.GetFontStyle(), Tovi::Controls::kFontStyleItalic | Tovi::Controls::kFontStyleEdge |
                                        Tovi::Controls::kFontStyleFixedPitch);
}

TEST(ControlValues, FontSizeChangeOnAnInitialisedControlRebuildsTheFont) {
  Control control;
  control.Initialize();
  control.SetFontSize(30);
  EXPECT_EQ(control.GetFontFamily().size, 30);
  control.SetFontType(2);
  EXPECT_EQ(control.GetFontFamily().type, 2);
}

TEST(ControlTemplate, ReplacingTheTemplateMovesTheRoot) {
  Control control;
  auto* first = new ProbeElement();
  auto* second = new ProbeElement();
  control.SetTemplate(std::make_unique<ControlTemplate>(&control, first));
  EXPECT_EQ(first->GetLogicalParent(), &control);
  EXPECT_EQ(first->GetVisualParent(), &control);
  control.SetTemplate(std::make_unique<ControlTemplate>(&control, second));
  // The first template (and its owned root) is gone; only the new root is a child.
  EXPECT_EQ(control.GetLogicalChildCount(), 1);
  EXPECT_EQ(control.GetLogicalChild(0), second);
  EXPECT_EQ(second->GetVisualParent(), &control);
  EXPECT_EQ(control.GetAppliedTemplate(), control.GetTemplate());
  control.SetTemplate(nullptr);
  EXPECT_EQ(control.GetLogicalChildCount(), 0);
}

TEST(ControlTemplate, TemplateTextMakesAnOwnTemplateAndIgnoresTheSameText) {
  Control control;
  ASSERT_TRUE(control.SetValueFromString("Template", Utf8String("<Grid/>"), Tovi::Local));
  Tovi::Templates::FrameworkTemplate* made = control.GetTemplate();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetOwner(), &control);
  ASSERT_TRUE(control.SetValueFromString("Template", Utf8String("<Grid/>"), Tovi::Local));
  EXPECT_EQ(control.GetTemplate(), made);
  // A template whose tree is not built attaches nothing.
  EXPECT_EQ(control.GetLogicalChildCount(), 0);
}

TEST(ControlTemplate, NoTemplateAsksForTheDefaultOneWhenInitialised) {
  CountingControl control;
  control.OnInitialized();
  EXPECT_EQ(control.defaultTemplateCalls, 1);
  control.SetTemplate(std::make_unique<ControlTemplate>(&control, new ProbeElement()));
  control.OnInitialized();
  EXPECT_EQ(control.defaultTemplateCalls, 1);
}

TEST(ControlRender, BackgroundDrawsOnlyWhenSet) {
  CountingControl control;
  ColorContext context;
  control.OnRender(context);
  EXPECT_TRUE(context.backgrounds.empty());
  control.SetBackground({1.0f, 0.5f, 0.25f, 0.0f});
  control.OnRender(context);
  ASSERT_EQ(context.backgrounds.size(), 1u);
  EXPECT_FLOAT_EQ(context.backgrounds[0][1], 0.5f);
}

}  // namespace

namespace {

class DoubleClickControl final : public Control {
 public:
  void OnPreviewMouseDoubleClick(Tovi::MouseButtonEventArgs&) override { events.emplace_back("preview"); }
  void OnMouseDoubleClick(Tovi::MouseButtonEventArgs& args) override {
    events.emplace_back("main");
    args.handled = 1;
  }
  std::vector<std::string> events;
};

struct DoubleClickCase {
  const char* name;
  std::int32_t clickCount;
  bool hitTestVisible;
  bool fromSelf;
  std::vector<std::string> expected;
};

TEST(ControlInput, SecondClickRaisesTheDoubleClickPair) {
  const DoubleClickCase cases[] = {
      {"double click on the control", 2, true, true, {"preview", "main"}},
      {"single click", 1, true, true, {}},
      {"hidden from hits", 2, false, true, {}},
      {"from a child", 2, true, false, {}},
  };
  const Tovi::RoutedEvent* mouseDown = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::MouseDown);
  ASSERT_NE(mouseDown, nullptr);
  for (const DoubleClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoubleClickControl control;
    ProbeElement child;
    control.SetIsHitTestVisible(c.hitTestVisible);
    Tovi::MouseButtonEventArgs args(mouseDown);
    args.source = c.fromSelf ? static_cast<Tovi::Object*>(&control) : &child;
    args.clickCount = c.clickCount;
    args.changedButton = Tovi::MouseButtonEventArgs::kLeftButton;
    control.InvokeEvent(args);
    EXPECT_EQ(control.events, c.expected);
    // The handled state of the double click comes back to the press.
    EXPECT_EQ(args.IsHandled(), !c.expected.empty());
  }
}

}  // namespace

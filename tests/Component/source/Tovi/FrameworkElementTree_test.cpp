#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace Tovi::framework_element_tree_test {

using Tovi::Size;
using Tovi::Thickness;
using Tovi::Test::CallLog;
using Tovi::Test::ProbeElement;

// An element that writes "measure", "arrange" and "draw" with its name into
// the host's log, so one list shows what a frame did to the whole tree.
class TreeElement final : public ProbeElement {
 public:
  TreeElement(std::string name, CallLog& log) : name_(std::move(name)), log_(log) { content = {10, 10}; }

  Size MeasureOverride(const Size& constraint) override {
    log_.push_back("measure " + name_);
    return ProbeElement::MeasureOverride(constraint);
  }
  Size ArrangeOverride(const Size& size) override {
    log_.push_back("arrange " + name_);
    return ProbeElement::ArrangeOverride(size);
  }
  void OnRender(Tovi::DrawingContext&) override { log_.push_back("draw " + name_); }

 private:
  std::string name_;
  CallLog& log_;
};

// Only the elements' own entries, not the contexts' calls.
CallLog ElementCalls(const CallLog& log) {
  CallLog calls;
  for (const std::string& entry : log) {
    if (entry.starts_with("measure ") || entry.starts_with("arrange ") || entry.starts_with("draw ")) {
      calls.push_back(entry);
    }
  }
  return calls;
}

class FrameworkElementTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
  }
  void TearDown() override { Reset(); }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }

  // Layout, then drawing, as the desktop's frame runs them.
  static void Frame() {
    Tovi::UpdateFrame();
    Tovi::RenderQueuedVisuals();
  }

  Tovi::ThreadContext* context_ = nullptr;
  CallLog log_;
  Tovi::Test::ContextHost host_{log_};
  Tovi::Test::ProbeDesktop desktop_;
};

// desktop - root - a
//                - b - c
//        - other
TEST_F(FrameworkElementTreeTest, InvalidateTreeLaysOutAndDrawsTheWholeSubtreeAgain) {
  TreeElement root("root", log_), a("a", log_), b("b", log_), c("c", log_), other("other", log_);
  Tovi::Test::Nest(desktop_, root);
  Tovi::Test::Nest(root, a);
  Tovi::Test::Nest(root, b);
  Tovi::Test::Nest(b, c);
  Tovi::Test::Nest(desktop_, other);
  // The render sizes follow the arrangement at the next frame's start.
  Frame();
  Frame();
  log_.clear();

  Frame();
  EXPECT_EQ(CallLog{}, ElementCalls(log_)) << "a settled tree does nothing at the next frame";

  root.InvalidateTree();
  Frame();
  const CallLog expected = {
      "measure root", "measure a", "measure b", "measure c",  // parents first, in child order
      "arrange root", "arrange a", "arrange b", "arrange c",  //
      "draw root",    "draw a",    "draw b",    "draw c",     //
  };
  EXPECT_EQ(expected, ElementCalls(log_)) << "the sibling outside the subtree stays as it is";

  Frame();
  log_.clear();
  c.InvalidateTree();
  Frame();
  EXPECT_EQ((CallLog{"measure c", "arrange c", "draw c"}), ElementCalls(log_)) << "a leaf is its own tree";
}

TEST_F(FrameworkElementTreeTest, InvalidateTreeQueuesEveryLevelOfAChain) {
  // Every level of a long chain is queued, the first element's parent is
  // not.
  constexpr int kDepth = 64;
  std::vector<std::unique_ptr<ProbeElement>> chain;
  Tovi::FrameworkElement* parent = &desktop_;
  for (int level = 0; level < kDepth; ++level) {
    chain.push_back(std::make_unique<ProbeElement>());
    parent->AddLogicalChild(*chain.back());
    parent->AddVisualChild(*chain.back());
    parent = chain.back().get();
  }
  Reset();
  chain.front()->InvalidateTree();
  for (const auto& element : chain) {
    ASSERT_TRUE(element->IsMeasureQueued());
    ASSERT_TRUE(element->IsArrangeQueued());
    ASSERT_TRUE(element->IsVisualInvalid());
  }
  EXPECT_FALSE(desktop_.IsMeasureQueued());
  // Children go before their parents: undo the chain from the bottom.
  Reset();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    it->reset();
  }
}

TEST_F(FrameworkElementTreeTest, BaseContentSizeIsWhereTheDefaultMeasureStarts) {
  // The skin scale at the top of a tree shrinks the base size.
  constexpr float kScale = Tovi::FrameworkElement::kRootSkinScale;
  const struct {
    const char* name;
    Size base;
    Thickness padding;
    bool remeasured;
    Size desired;
  } cases[] = {
      {"the default 16 by 16 is no change", {16, 16}, {}, false, {16 * kScale, 16 * kScale}},
      {"a new size", {40, 20}, {}, true, {40 * kScale, 20 * kScale}},
      {"the padding comes off each side", {40, 20}, {5, 2, 3, 4}, true, {32 * kScale, 14 * kScale}},
      {"zero by zero: the children alone decide", {0, 0}, {}, true, {0, 0}},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    Tovi::FrameworkElement element;
    Tovi::Test::Nest(desktop_, element);
    element.SetSkinPadding(item.padding);
    Reset();
    element.SetBaseContentSize(item.base.width, item.base.height);
    EXPECT_EQ(item.remeasured, element.IsMeasureQueued());
    EXPECT_EQ(item.base, element.GetSkinSize());
    const Size desired = element.MeasureOverride(Size{500, 500});
    EXPECT_FLOAT_EQ(item.desired.width, desired.width);
    EXPECT_FLOAT_EQ(item.desired.height, desired.height);
    desktop_.RemoveLogicalChild(element);
    desktop_.RemoveVisualChild(element);
  }
}

TEST_F(FrameworkElementTreeTest, ALargerChildWinsOverTheBaseContentSize) {
  Tovi::FrameworkElement parent;
  TreeElement child("child", log_);
  child.content = {30, 5};
  Tovi::Test::Nest(desktop_, parent);
  Tovi::Test::Nest(parent, child);
  parent.SetBaseContentSize(20, 20);
  const Size desired = parent.MeasureOverride(Size{500, 500});
  EXPECT_FLOAT_EQ(30.0f, desired.width);
  EXPECT_FLOAT_EQ(20.0f * Tovi::FrameworkElement::kRootSkinScale, desired.height);
}

}  // namespace Tovi::framework_element_tree_test

namespace Tovi::framework_element_tree_test {

// Up the parent chain only: the element itself and elements off the chain
// are not its ancestors.
TEST(LogicalAncestor, FindsTheInputElementOnTheParentChain) {
  ProbeElement top, middle, leaf, aside;
  Tovi::Test::Nest(top, middle);
  Tovi::Test::Nest(middle, leaf);
  const struct {
    const char* name;
    const Tovi::InputElement* sought;
    const Tovi::FrameworkElement* expected;
  } cases[] = {
      {"the parent", &middle, &middle},       {"the parent's parent", &top, &top},
      {"the element itself", &leaf, nullptr}, {"an element off the chain", &aside, nullptr},
      {"nothing", nullptr, nullptr},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.expected, leaf.FindLogicalAncestor(item.sought)) << item.name;
  }
}

// The desktop's context, made through the host on first use; none without a
// desktop.
TEST(RootDrawingContext, IsTheDesktopsContextMadeWhenFirstAskedFor) {
  CallLog log;
  Tovi::Test::ContextHost host(log);
  Tovi::InputElement::SetThreadDesktop(nullptr);
  EXPECT_EQ(nullptr, Tovi::GetRootDrawingContext());
  Tovi::Test::ProbeDesktop desktop;
  Tovi::InputElement::SetThreadDesktop(&desktop);
  Tovi::DrawingContext* context = Tovi::GetRootDrawingContext();
  ASSERT_NE(nullptr, context);
  EXPECT_EQ(context, desktop.GetDrawingContext());
  EXPECT_EQ(context, Tovi::GetRootDrawingContext()) << "made once";
  EXPECT_EQ(1, std::count(log.begin(), log.end(), std::string("create c0")));
  Tovi::InputElement::SetThreadDesktop(nullptr);
}

}  // namespace Tovi::framework_element_tree_test

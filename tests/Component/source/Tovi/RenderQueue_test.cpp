#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/RenderQueue.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "LayoutTestElements.h"
#include "VisualTestDoubles.h"

namespace Tovi::Test {
namespace {

// The log lines of creation, drawing and closing.
CallLog DrawingCalls(const CallLog& log) {
  CallLog calls;
  for (const std::string& line : log) {
    if (line.rfind("create ", 0) == 0 || line.rfind("draw ", 0) == 0 ||
        line.find(" close") != std::string::npos) {
      calls.push_back(line);
    }
  }
  return calls;
}

class RenderQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallThreadContext().GetRenderQueue().clear(); }
  void TearDown() override { InstallThreadContext().GetRenderQueue().clear(); }
};

TEST_F(RenderQueueTest, AFrameDrawsTheQueueInOrderAndLaterRequestsWaitForTheNext) {
  CallLog log;
  ContextHost host(log);
  TestDesktop desktop;
  LayoutElement panel("p", &log);
  LayoutElement first("x", &log);
  LayoutElement second("y", &log);
  desktop.AddVisualChild(panel);
  panel.AddVisualChild(first);
  panel.AddVisualChild(second);
  // The elements queued themselves when they were made.
  desktop.RenderPendingVisuals();
  const CallLog expected = {"create c0", "c0 close", "create c1", "draw p", "c1 close", "create c2",
                            "draw x",    "c2 close", "create c3", "draw y", "c3 close"};
  EXPECT_EQ(DrawingCalls(log), expected);
  // A new context asks for a drawing of its element: the next call draws
  // them again, without new contexts.
  log.clear();
  RenderQueuedVisuals();
  EXPECT_EQ(DrawingCalls(log),
            (CallLog{"c0 close", "draw p", "c1 close", "draw x", "c2 close", "draw y", "c3 close"}));
  log.clear();
  RenderQueuedVisuals();
  EXPECT_TRUE(log.empty()) << "nothing queued, nothing drawn";
  second.InvalidateVisual();
  first.InvalidateVisual();
  RenderQueuedVisuals();
  EXPECT_EQ(DrawingCalls(log), (CallLog{"draw y", "c3 close", "draw x", "c2 close"}));
}

TEST_F(RenderQueueTest, WithoutAHostNothingIsDrawnAndTheQueueEmpties) {
  CallLog log;
  LayoutElement element("e", &log);
  RenderQueuedVisuals();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(element.IsVisualInvalid());
}

// Destroys another element when it draws.
class DestroyingElement final : public LayoutElement {
 public:
  using LayoutElement::LayoutElement;
  void OnRender(DrawingContext& context) override {
    LayoutElement::OnRender(context);
    victim.reset();
  }
  std::unique_ptr<LayoutElement> victim;
};

TEST_F(RenderQueueTest, AnElementDestroyedWhileTheFrameDrawsIsSkipped) {
  CallLog log;
  ContextHost host(log);
  TestDesktop desktop;
  DestroyingElement killer("k", &log);
  killer.victim = std::make_unique<LayoutElement>("v", &log);
  desktop.AddVisualChild(killer);
  killer.AddVisualChild(*killer.victim);
  RenderQueuedVisuals();
  EXPECT_EQ(DrawingCalls(log), (CallLog{"create c0", "c0 close", "create c1", "draw k", "c1 close"}));
}

std::vector<UIElement*> Queued() {
  const RenderQueue& queue = InstallThreadContext().GetRenderQueue();
  return {queue.begin(), queue.end()};
}

// Each element waits once, the desktop at the front; an element destroyed
// leaves the list and those behind it keep waiting once; a list emptied from
// outside holds nothing, whatever its elements remember.
TEST_F(RenderQueueTest, EachElementWaitsOnceTheDesktopFirstAndTheDestroyedLeave) {
  TestDesktop desktop;
  LayoutElement first("a");
  auto second = std::make_unique<LayoutElement>("b");
  LayoutElement third("c");
  RenderQueuedVisuals();
  ASSERT_TRUE(Queued().empty());
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<UIElement*> expected;
  };
  const Step steps[] = {
      {"in request order",
       [&] {
         second->InvalidateVisual();
         first.InvalidateVisual();
       },
       {second.get(), &first}},
      {"asked twice",
       [&] {
         first.InvalidateVisual();
         second->InvalidateVisual();
       },
       {second.get(), &first}},
      {"the desktop first", [&] { desktop.InvalidateVisual(); }, {&desktop, second.get(), &first}},
      {"asked again after the desktop",
       [&] {
         second->InvalidateVisual();
         first.InvalidateVisual();
       },
       {&desktop, second.get(), &first}},
      {"a waiting element destroyed", [&] { second.reset(); }, {&desktop, &first}},
      {"those behind it still once",
       [&] {
         first.InvalidateVisual();
         third.InvalidateVisual();
       },
       {&desktop, &first, &third}},
      {"the front taken out", [&] { InstallThreadContext().LeaveRenderQueue(desktop); }, {&first, &third}},
      {"still once",
       [&] {
         third.InvalidateVisual();
         first.InvalidateVisual();
       },
       {&first, &third}},
      {"emptied from outside", [] { InstallThreadContext().GetRenderQueue().clear(); }, {}},
      {"asked after that",
       [&] {
         third.InvalidateVisual();
         first.InvalidateVisual();
         third.InvalidateVisual();
       },
       {&third, &first}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(Queued(), step.expected);
    const std::pair<const char*, UIElement*> elements[] = {
        {"desktop", &desktop}, {"a", &first}, {"c", &third}};
    for (const auto& [name, element] : elements) {
      const bool waits =
          std::find(step.expected.begin(), step.expected.end(), element) != step.expected.end();
      EXPECT_EQ(element->IsVisualInvalid(), waits) << name;
    }
  }
}

// Many waiting elements destroyed oldest first leave the drawing list by
// their places, across its compaction: the rest keep their order (the
// desktop first), each once, and a second request of a survivor finds it
// still waiting.
TEST_F(RenderQueueTest, ManyElementsDestroyedOldestFirstLeaveTheRestInOrder) {
  TestDesktop desktop;
  std::vector<std::unique_ptr<LayoutElement>> elements;
  constexpr int kElements = 400;
  for (int i = 0; i < kElements; ++i) {
    elements.push_back(std::make_unique<LayoutElement>("e" + std::to_string(i)));
  }
  RenderQueuedVisuals();
  ASSERT_TRUE(Queued().empty());
  desktop.InvalidateVisual();
  for (const auto& element : elements) {
    element->InvalidateVisual();
  }
  for (int i = 0; i < kElements - 20; ++i) {
    if (i % 9 != 0) {
      elements[static_cast<std::size_t>(i)].reset();
    }
  }
  std::vector<UIElement*> expected{&desktop};
  for (const auto& element : elements) {
    if (element != nullptr) {
      expected.push_back(element.get());
      element->InvalidateVisual();
    }
  }
  EXPECT_EQ(Queued(), expected);
  EXPECT_EQ(InstallThreadContext().GetRenderQueue().size(), expected.size());
  // The desktop leaves and comes back to the front.
  InstallThreadContext().LeaveRenderQueue(desktop);
  desktop.InvalidateVisual();
  EXPECT_EQ(Queued(), expected);
  for (const auto& element : elements) {
    if (element != nullptr) {
      EXPECT_TRUE(element->IsVisualInvalid());
    }
  }
  RenderQueuedVisuals();
  EXPECT_TRUE(Queued().empty());
}

TEST(InlinePointerVectorTest, StaysInlineUpToItsBlockThenMovesToTheHeapInOrder) {
  InlinePointerVector<int, 4> vector;
  int values[6] = {};
  for (int& value : values) {
    vector.push_back(&value);
  }
  EXPECT_FALSE(vector.IsInline());
  vector.push_front(&values[5]);
  EXPECT_TRUE(vector.Remove(&values[5]));
  EXPECT_FALSE(vector.Remove(&values[5]));
  ASSERT_EQ(vector.size(), 5u);
  for (std::size_t i = 0; i < vector.size(); ++i) {
    EXPECT_EQ(vector[i], &values[i]);
  }
  InlinePointerVector<int, 4> small;
  small.push_back(&values[0]);
  EXPECT_TRUE(small.IsInline());
  EXPECT_EQ(RenderQueue::kInlineCapacity, 1024u) << "the frame's drawing allocates nothing up to 1024";
}

}  // namespace
}  // namespace Tovi::Test

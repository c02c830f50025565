// A list box over an XML source of 100 records, 20 units each, in a viewer
// 200 units high (10 items visible): which items have containers after the
// load, after paging, after the focus moves and after scrolling back, that
// scrolling reuses containers, and that a frame draws the realised ones only.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/ListBoxItemGenerator.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/VisualTestDoubles.h"

namespace Tovi::list_box_xml_test {

using Tovi::Size;
using Tovi::Controls::ListBox;
using Tovi::Controls::ListBoxItemGenerator;
using Yorb::Misc::Utf8String;

constexpr int kRecords = 100;
constexpr float kItemHeight = 20.0f;
constexpr float kViewerHeight = 200.0f;
constexpr float kViewerWidth = 300.0f;

// List box items of a fixed height, and a count of those made.
class FixedHeightGenerator final : public ListBoxItemGenerator {
 public:
  std::int32_t GenerateContainer(const Utf8String& text, bool visible) override {
    const std::int32_t index = ListBoxItemGenerator::GenerateContainer(text, visible);
    if (auto* container = dynamic_cast<FrameworkElement*>(ContainerFromIndex(index))) {
      container->SetHeight(kItemHeight);
      ++made;
    }
    return index;
  }
  int made = 0;
};

class ListBoxXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    // The list box's viewer and items control installed their frame steps
    // when it was made; only the queues start empty.
    ClearQueues();
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
    std::string text = "<list>";
    for (int i = 0; i < kRecords; ++i) {
      text += "<r n=\"" + std::to_string(i) + "\"/>";
    }
    text += "</list>";
    ASSERT_GE(parser_.Parse(text.c_str(), static_cast<std::int32_t>(text.size())), 0);
    list_.SetItemContainerGenerator(&generator_);
    list_.GetScrollViewer().SetVerticalOffsetAnimation(nullptr);
    list_.SetWidth(kViewerWidth);
    list_.SetHeight(kViewerHeight);
    list_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    list_.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    Tovi::Test::Nest(desktop_, list_);
    list_.SetItemsSource(parser_.GetDocument()->GetDocumentElement());
    list_.InvalidateMeasure();
    Frames();
  }
  void TearDown() override {
    list_.SetItemsSource(nullptr);
    list_.SetItemContainerGenerator(nullptr);
    Reset();
  }
  void ClearQueues() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
  }
  void Reset() {
    ClearQueues();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }
  static void Frames(int count = 4) {
    for (int i = 0; i < count; ++i) {
      Tovi::UpdateFrame();
    }
  }
  // The items with a visible container.
  std::set<int> Realized() const {
    std::set<int> items;
    for (std::int32_t i = 0; i < list_.GetRealizedCount(); ++i) {
      const UIElement* container = list_.GetRealizedContainer(i);
      if (container != nullptr && container->GetVisibility() == Tovi::Visibility::Visible) {
        items.insert(i);
      }
    }
    return items;
  }
  static std::set<int> Range(int first, int last, std::set<int> more) {
    for (int i = first; i <= last; ++i) {
      more.insert(i);
    }
    return more;
  }

  // A host whose drawing contexts record every call, made before the
  // elements so that each gets one.
  Tovi::Test::CallLog drawing_;
  Tovi::Test::ContextHost host_{drawing_};
  Tovi::ThreadContext* context_ = nullptr;
  Tovi::Test::ProbeDesktop desktop_;
  Component::Xml::DOMParser parser_;
  ListBox list_;
  FixedHeightGenerator generator_;
};

// Showing the measuring container for one record runs a layout pass whose
// size changes ask for other records to be measured: each record still
// measures its own fixed height, at the load and after every page.
TEST_F(ListBoxXmlTest, EveryRecordMeasuresItsHeightWhileTheListPages) {
  const struct {
    const char* name;
    float offset;
  } steps[] = {{"after the load", -1.0f},
               {"one page down", kViewerHeight},
               {"two pages down", 2 * kViewerHeight},
               {"far down", 70 * kItemHeight},
               {"back to the top", 0.0f}};
  for (const auto& step : steps) {
    if (step.offset >= 0.0f) {
      list_.GetScrollViewer().ScrollToVerticalOffset(step.offset);
      Frames();
    }
    const std::vector<float>& sizes = list_.GetItemSizes();
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(kRecords)) << step.name;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_FLOAT_EQ(sizes[i], kItemHeight) << step.name << ": record " << i;
    }
    EXPECT_FLOAT_EQ(list_.GetItemsHost().GetExtentHeight(), kRecords * kItemHeight) << step.name;
    EXPECT_FLOAT_EQ(list_.OffsetOfItem(kRecords - 1), (kRecords - 1) * kItemHeight) << step.name;
  }
}

TEST_F(ListBoxXmlTest, OnlyTheEndsAndTheVisibleItemsAreRealisedAndScrollingReusesThem) {
  ASSERT_TRUE(list_.AreSizesBuilt());
  EXPECT_EQ(list_.GetItemCount(), kRecords);
  const int madeAfterLoad = generator_.made;

  // Each step: the visible window starts at the item at the offset and
  // holds about ten items; the first and last items always stay.
  struct Step {
    const char* name;
    float offset;
  } steps[] = {{"after the load", 0.0f},
               {"one page down", kViewerHeight},
               {"two pages down", 2 * kViewerHeight},
               {"far down", 70 * kItemHeight},
               {"back to the top", 0.0f}};
  for (const Step& step : steps) {
    list_.GetScrollViewer().ScrollToVerticalOffset(step.offset);
    Frames();
    EXPECT_FLOAT_EQ(list_.GetScrollViewer().GetVerticalOffset(), step.offset) << step.name;
    // The item that holds the pixel just above the offset.
    const int first = list_.ItemAtOffset(step.offset - 1.0f);
    EXPECT_EQ(list_.GetFirstVisible(), first) << step.name;
    const std::set<int> items = Realized();
    for (const int expected : {0, first + 1, first + 2, first + 8, kRecords - 1}) {
      EXPECT_TRUE(items.contains(expected)) << step.name << ": item " << expected;
    }
    for (const int idle : {first - 5, first + 15}) {
      if (idle > 0 && idle < kRecords - 1) {
        EXPECT_FALSE(items.contains(idle)) << step.name << ": item " << idle;
      }
    }
    EXPECT_LE(items.size(), 15u) << step.name;
  }
  // Pages of the same size reuse the pooled containers.
  EXPECT_LE(generator_.made - madeAfterLoad, 3) << "containers made while scrolling";
}

TEST_F(ListBoxXmlTest, TheFocusedIndexBringsItsItemInAndRealisesItsNeighbours) {
  list_.SetToviFocusedIndex(50);
  Frames();
  const std::set<int> items = Realized();
  EXPECT_TRUE(items.contains(50));
  EXPECT_GT(list_.GetScrollViewer().GetVerticalOffset(), 0.0f);
}

// Each container's drawing context is shown exactly while the container shows a
// realised item.
TEST_F(ListBoxXmlTest, AFrameShowsTheRealisedContainersOnly) {
  const auto shown = [this](UIElement& container) {
    const auto* context = dynamic_cast<const Tovi::Test::RecordingContext*>(container.GetDrawingContext());
    if (context == nullptr) {
      return std::string("no context");
    }
    // A new context shows until told otherwise.
    std::string last = "true";
    const std::string prefix = context->GetName() + " visibility ";
    for (const std::string& line : drawing_) {
      if (line.rfind(prefix, 0) == 0) {
        last = line.substr(prefix.size());
      }
    }
    return last;
  };
  for (const float offset : {0.0f, 3 * kViewerHeight, 0.0f}) {
    list_.GetScrollViewer().ScrollToVerticalOffset(offset);
    Frames();
    const std::set<int> items = Realized();
    int shownContainers = 0;
    Tovi::Controls::Panel::ChildCollection& children = list_.GetItemsHost().GetChildren();
    for (std::int32_t i = 0; i < children.Count(); ++i) {
      FrameworkElement* container = children.At(i);
      ASSERT_NE(container, nullptr);
      const std::int32_t item = list_.IndexOf(container);
      const bool realised =
          item >= 0 && items.contains(item) && list_.GetRealizedContainer(item) == container;
      const std::string last = shown(*container);
      EXPECT_EQ(last, realised ? "true" : "false") << "offset " << offset << ", child " << i;
      shownContainers += last == "true" ? 1 : 0;
    }
    EXPECT_EQ(shownContainers, static_cast<int>(items.size())) << "offset " << offset;
  }
}

TEST_F(ListBoxXmlTest, SelectingAnXmlItemShowsItsContainerSelected) {
  list_.SetSelectedIndex(5);
  Frames();
  EXPECT_EQ(list_.GetSelectedXmlItem(), list_.GetXmlItem(5));
  EXPECT_TRUE(list_.IsItemSelected(5));
  list_.SetSelectedIndex(500);
  EXPECT_EQ(list_.GetSelectedIndex(), kRecords - 1);
}

}  // namespace Tovi::list_box_xml_test

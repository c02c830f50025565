// A list box over XML records in a viewer 400 units high (20 items of 20
// units visible), with the items realised in its virtualizing stack panel:
//  - scrolling by one page per frame for 600 frames of 16 ms, over 10,000
//    records against the same list box over 100 records (back to the top
//    whenever the last page is shown, so both realise a fresh page every
//    frame). The cost of a frame should not grow with the record count.
//  - one frame that realises a page of 20 containers (moving between two
//    distant pages of 10,000 records, so every container is rebound),
//    against making 20 plain elements, adding them to a stack panel and
//    laying that out (the previous 20 removed first).
// Run with --benchmark_repetitions=N (medians are used). For instruction
// counts run under callgrind with --toggle-collect='*Frames*' or
// '*Page*' and a filter to one benchmark.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/ListBoxItemGenerator.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Tovi::Size;

constexpr int kManyRecords = 10000;
constexpr int kFewRecords = 100;
constexpr int kFrames = 600;
constexpr int kPageItems = 20;
constexpr float kItemHeight = 20.0f;
constexpr float kViewerWidth = 300.0f;
constexpr float kViewerHeight = kPageItems * kItemHeight;
constexpr float kDesktopWidth = 1920.0f;
constexpr float kDesktopHeight = 1080.0f;

class BenchDesktop final : public Tovi::FrameworkElement {
 public:
  BenchDesktop() {
    SetSkinSize(Size{});
    SetWidth(kDesktopWidth);
    SetHeight(kDesktopHeight);
    SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  }
  bool IsSearchRoot() const override { return true; }
};

class BenchRow final : public Tovi::FrameworkElement {
 public:
  BenchRow() {
    SetSkinSize(Size{});
    SetWidth(kViewerWidth);
    SetHeight(kItemHeight);
  }
};

// List box items of the row's height.
class FixedHeightGenerator final : public Tovi::Controls::ListBoxItemGenerator {
 public:
  std::int32_t GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) override {
    const std::int32_t index = ListBoxItemGenerator::GenerateContainer(text, visible);
    if (auto* container = dynamic_cast<Tovi::FrameworkElement*>(ContainerFromIndex(index))) {
      container->SetSkinSize(Size{});
      container->SetHeight(kItemHeight);
    }
    return index;
  }
};

struct Environment {
  Environment() {
    Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(events);
  }
  Tovi::StartupList events;
};

Environment& TheEnvironment() {
  static Environment environment;
  return environment;
}

void Frame() {
  Tovi::UpdateFrame();
  // Nothing draws: the queue of elements to redraw is emptied as a host's
  // drawing would.
  Tovi::InstallThreadContext().GetRenderQueue().clear();
}

std::string Records(int count) {
  std::string text = "<list>";
  for (int i = 0; i < count; ++i) {
    text += "<r n=\"" + std::to_string(i) + "\"/>";
  }
  return text + "</list>";
}

// A shown list box over `records` XML records, its items laid out once.
class BenchList {
 public:
  explicit BenchList(int records) {
    const std::string text = Records(records);
    if (parser_.Parse(text.c_str(), static_cast<std::int32_t>(text.size())) < 0) {
      std::fprintf(stderr, "the records did not parse\n");
      std::abort();
    }
    Tovi::InstallThreadContext().GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{kDesktopWidth, kDesktopHeight, 1.0f};
    };
    list_ = std::make_unique<Tovi::Controls::ListBox>();
    list_->SetItemContainerGenerator(&generator_);
    list_->GetScrollViewer().SetVerticalOffsetAnimation(nullptr);
    list_->SetSkinSize(Size{});
    list_->SetWidth(kViewerWidth);
    list_->SetHeight(kViewerHeight);
    list_->SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    list_->SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    desktop_.AddLogicalChild(*list_);
    desktop_.AddVisualChild(*list_);
    list_->SetItemsSource(parser_.GetDocument()->GetDocumentElement());
    list_->InvalidateMeasure();
    for (int i = 0; i < 8; ++i) {
      Frame();
    }
  }
  ~BenchList() {
    list_->SetItemsSource(nullptr);
    list_->SetItemContainerGenerator(nullptr);
    generator_.SetOwner(nullptr);
    desktop_.RemoveVisualChild(*list_);
    desktop_.RemoveLogicalChild(*list_);
    list_.reset();
    Tovi::InstallThreadContext().ClearLayoutQueues();
  }
  BenchList(const BenchList&) = delete;
  BenchList& operator=(const BenchList&) = delete;

  Tovi::Controls::ListBox& List() { return *list_; }
  Tovi::Controls::ScrollViewer& Viewer() { return list_->GetScrollViewer(); }

 private:
  BenchDesktop desktop_;
  Component::Xml::DOMParser parser_;
  FixedHeightGenerator generator_;
  std::unique_ptr<Tovi::Controls::ListBox> list_;
};

void PageLoop(BenchList& bench) {
  Tovi::Controls::ScrollViewer& viewer = bench.Viewer();
  for (int frame = 0; frame < kFrames; ++frame) {
    const float next = viewer.GetVerticalOffset() + kViewerHeight;
    viewer.ScrollToVerticalOffset(next + kViewerHeight > viewer.GetExtentHeight() ? 0.0f : next);
    Frame();
  }
}

// What the benchmarks time (and callgrind collects); the checks run the
// same loop outside it.
__attribute__((noinline)) void PageFrames(BenchList& bench) {
  PageLoop(bench);
}

// The visible items that have a container.
int RealizedVisible(BenchList& bench) {
  Tovi::Controls::ListBox& list = bench.List();
  const int first = list.GetFirstVisible();
  int count = 0;
  for (int i = first; i < first + list.GetVisibleCount(); ++i) {
    const Tovi::UIElement* container = list.GetRealizedContainer(i);
    count += container != nullptr && container->GetVisibility() == Tovi::Visibility::Visible ? 1 : 0;
  }
  return count;
}

void CheckPaging(int records) {
  BenchList bench(records);
  PageLoop(bench);
  if (bench.List().GetItemsHost().GetExtentHeight() <= kViewerHeight ||
      RealizedVisible(bench) < kPageItems - 2) {
    std::fprintf(stderr, "%d records: extent %g, %d visible items realised\n", records,
                 bench.List().GetItemsHost().GetExtentHeight(), RealizedVisible(bench));
    std::abort();
  }
}

void BM_Tovi_ListBoxPaging_Many(benchmark::State& state) {
  BenchList bench(kManyRecords);
  for (auto _ : state) {
    PageFrames(bench);
  }
}
BENCHMARK(BM_Tovi_ListBoxPaging_Many)->Unit(benchmark::kMicrosecond);

void BM_Tovi_ListBoxPaging_Few(benchmark::State& state) {
  BenchList bench(kFewRecords);
  for (auto _ : state) {
    PageFrames(bench);
  }
}
BENCHMARK(BM_Tovi_ListBoxPaging_Few)->Unit(benchmark::kMicrosecond);

__attribute__((noinline)) void RealizePage(BenchList& bench, bool far) {
  bench.Viewer().ScrollToVerticalOffset(far ? kManyRecords * kItemHeight / 2 : 0.0f);
  Frame();
}

void BM_Tovi_RealizePage(benchmark::State& state) {
  BenchList bench(kManyRecords);
  bool far = false;
  for (auto _ : state) {
    far = !far;
    RealizePage(bench, far);
  }
}
BENCHMARK(BM_Tovi_RealizePage)->Unit(benchmark::kMicrosecond);

// The plain side: 20 new elements in a stack panel, laid out.
class PlainPage {
 public:
  PlainPage() {
    panel_.SetSkinSize(Size{});
    panel_.SetWidth(kViewerWidth);
    panel_.SetHeight(kViewerHeight);
    panel_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    panel_.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    desktop_.AddLogicalChild(panel_);
    desktop_.AddVisualChild(panel_);
    Frame();
  }
  ~PlainPage() {
    Drop();
    desktop_.RemoveVisualChild(panel_);
    desktop_.RemoveLogicalChild(panel_);
    Tovi::InstallThreadContext().ClearLayoutQueues();
  }
  PlainPage(const PlainPage&) = delete;
  PlainPage& operator=(const PlainPage&) = delete;

  __attribute__((noinline)) void NewPage() {
    Drop();
    for (int i = 0; i < kPageItems; ++i) {
      rows_.push_back(std::make_unique<BenchRow>());
      panel_.GetChildren().Add(*rows_.back());
    }
    Frame();
  }

 private:
  void Drop() {
    for (auto& row : rows_) {
      panel_.GetChildren().Remove(*row);
    }
    rows_.clear();
  }

  BenchDesktop desktop_;
  Tovi::Controls::StackPanel panel_;
  std::vector<std::unique_ptr<BenchRow>> rows_;
};

void BM_Plain_NewStackPanelPage(benchmark::State& state) {
  PlainPage page;
  for (auto _ : state) {
    page.NewPage();
  }
}
BENCHMARK(BM_Plain_NewStackPanelPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  TheEnvironment();
  CheckPaging(kManyRecords);
  CheckPaging(kFewRecords);
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("A list box over XML records, 600 frames of one page (goal: 1.2)");
  summary.PrintRatio("10,000 records / 100 records", "BM_Tovi_ListBoxPaging_Many",
                     "BM_Tovi_ListBoxPaging_Few");
  summary.PrintHeading("Realising a page of 20 containers (goal: 1.5)");
  summary.PrintRatio("list box page / 20 new elements in a stack panel", "BM_Tovi_RealizePage",
                     "BM_Plain_NewStackPanelPage");
  benchmark::Shutdown();
  return 0;
}

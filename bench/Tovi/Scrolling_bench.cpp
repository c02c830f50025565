// A scroll viewer over a vertical stack panel of 1,000 fixed-size rows,
// scrolled down by one line (8 units) per frame for 600 frames of 16 ms:
// each frame moves the panel's scroll position, the viewer's update moves
// its bars and starts the offset's 200 ms move, the frame timers step the
// offset, "ScrollChanged" places the panel and the frame pass arranges it.
// The rows are not measured again. Side by side with a plain loop that
// moves the same rows: the clamped scroll position, then each row's
// rectangle from the stacking and the position. The offsets of both sides
// are checked equal after the frames (the toolkit's once its move ended).
// Run with --benchmark_repetitions=N (medians are used). For instruction
// counts run under callgrind with --toggle-collect='*ScrollFrames*' and a
// filter to one benchmark.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Controls/ScrollViewer.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/FramePassTimers.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "bench/Misc/RatioSummary.h"
#include "src/Common/FrameTicks.h"

namespace {

using Rect = Tovi::RectTemplate<float>;
using Tovi::Size;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::kTicksPerMillisecond;

constexpr int kRows = 1000;
constexpr int kFrames = 600;
constexpr float kRowWidth = 280.0f;
constexpr float kRowHeight = 20.0f;
constexpr float kViewerWidth = 300.0f;
constexpr float kViewerHeight = 400.0f;
constexpr float kLineStep = 8.0f;
constexpr std::int64_t kFrameMilliseconds = 16;
constexpr float kDesktopWidth = 1920.0f;
constexpr float kDesktopHeight = 1080.0f;

// A host whose clock the benchmark advances by one frame at a time.
class ClockHost final : public Tovi::ToviInterface {
 public:
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override { return nullptr; }
  void ReleaseDrawingContext(Tovi::DrawingContext*) override {}
  void AttachDrawingContext(Tovi::DrawingContext*, Tovi::DrawingContext*) override {}
  Tovi::Media::FontInterface* CreateFont(std::int32_t, float) override { return nullptr; }
  void ReleaseFont(Tovi::Media::FontInterface*) override {}
  bool RunModalStep() override { return false; }
  Tovi::ResolvedReference ResolveReference(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                           Tovi::DependencyObject&) override {
    return {true, Yorb::Misc::Utf8String()};
  }
  void CancelReference(Tovi::DependencyObject&, const Yorb::Misc::Utf8String&) override {}
  void ObjectDestroyed(Tovi::DependencyObject&) override {}
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override {}
  FrameTicks GetTime() override { return FrameTicks(milliseconds * kTicksPerMillisecond); }

  std::int64_t milliseconds = 1000;
};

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
    SetWidth(kRowWidth);
    SetHeight(kRowHeight);
    SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  }
};

struct Environment {
  Environment() {
    Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(events);
  }
  Tovi::StartupList events;
  ClockHost host;
};

Environment& TheEnvironment() {
  static Environment environment;
  return environment;
}

void Frame() {
  TheEnvironment().host.milliseconds += kFrameMilliseconds;
  Tovi::UpdateFrame();
  // Neither side draws: the recording host makes no drawing contexts, and
  // the queue of elements to redraw is emptied as a host's drawing would.
  Tovi::InstallThreadContext().GetRenderQueue().clear();
}

// The toolkit's side: the viewer, its panel and the rows, laid out once.
class ToolkitScroller {
 public:
  ToolkitScroller() : rows_(kRows) {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    context.GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{kDesktopWidth, kDesktopHeight, 1.0f};
    };
    Tovi::Threading::InstallFramePassTimers();
    for (BenchRow& row : rows_) {
      panel_.GetChildren().Add(row);
    }
    viewer_ = std::make_unique<Tovi::Controls::ScrollViewer>();
    viewer_->SetContent(&panel_);
    viewer_->SetWidth(kViewerWidth);
    viewer_->SetHeight(kViewerHeight);
    viewer_->SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    viewer_->SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    desktop_.AddLogicalChild(*viewer_);
    desktop_.AddVisualChild(*viewer_);
    viewer_->InvalidateMeasure();
    Settle();
  }
  ~ToolkitScroller() {
    desktop_.RemoveVisualChild(*viewer_);
    desktop_.RemoveLogicalChild(*viewer_);
    viewer_.reset();
    Tovi::InstallThreadContext().ClearLayoutQueues();
  }
  ToolkitScroller(const ToolkitScroller&) = delete;
  ToolkitScroller& operator=(const ToolkitScroller&) = delete;

  // Frames until the viewer has nothing left to do.
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      Frame();
      if (!viewer_->IsUpdateQueued() && !viewer_->GetVerticalOffsetAnimation()->IsRunning()) {
        break;
      }
    }
  }
  void Rewind() {
    viewer_->ScrollToVerticalOffset(0.0f);
    Settle();
  }

  Tovi::Controls::ScrollViewer& Viewer() { return *viewer_; }
  Tovi::Controls::StackPanel& Panel() { return panel_; }
  std::vector<BenchRow>& Rows() { return rows_; }

 private:
  BenchDesktop desktop_;
  Tovi::Controls::StackPanel panel_;
  std::vector<BenchRow> rows_;
  std::unique_ptr<Tovi::Controls::ScrollViewer> viewer_;
};

__attribute__((noinline)) void ToolkitScrollFrames(ToolkitScroller& scroller) {
  for (int frame = 0; frame < kFrames; ++frame) {
    scroller.Viewer().LineDown();
    Frame();
  }
}

// The plain side: the same rows as rectangles in a stack, moved by the
// scroll position.
struct PlainScroller {
  PlainScroller() : heights(kRows, kRowHeight), placed(kRows) {}

  float extent = kRows * kRowHeight;
  float viewport = kViewerHeight;
  float offset = 0.0f;
  std::vector<float> heights;
  std::vector<Rect> placed;
};

__attribute__((noinline)) void PlainScrollFrames(PlainScroller& plain) {
  for (int frame = 0; frame < kFrames; ++frame) {
    float next = plain.offset + kLineStep;
    if (next < 0.0f || plain.extent <= plain.viewport) {
      next = 0.0f;
    } else if (next + plain.viewport >= plain.extent) {
      next = plain.extent - plain.viewport;
    }
    plain.offset = next;
    float y = -plain.offset;
    for (int row = 0; row < kRows; ++row) {
      plain.placed[row] = Rect{0.0f, y, kRowWidth, plain.heights[row]};
      y += plain.heights[row];
    }
    benchmark::ClobberMemory();
  }
}

void CheckSameScroll() {
  ToolkitScroller scroller;
  PlainScroller plain;
  ToolkitScrollFrames(scroller);
  scroller.Settle();
  PlainScrollFrames(plain);
  const float toolkit = scroller.Viewer().GetVerticalOffset();
  if (toolkit != plain.offset || scroller.Viewer().GetVerticalScrollBar().GetValue() != plain.offset) {
    std::fprintf(stderr, "the viewer ended at %g (bar %g), the plain scroll at %g\n", toolkit,
                 scroller.Viewer().GetVerticalScrollBar().GetValue(), plain.offset);
    std::abort();
  }
  const Tovi::Point& panelAt = scroller.Panel().GetVisualOffset();
  if (panelAt.y != -plain.offset) {
    std::fprintf(stderr, "the panel is placed at %g, not %g\n", panelAt.y, -plain.offset);
    std::abort();
  }
}

void BM_Tovi_ScrollStackPanel(benchmark::State& state) {
  ToolkitScroller scroller;
  for (auto _ : state) {
    ToolkitScrollFrames(scroller);
    state.PauseTiming();
    scroller.Rewind();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Tovi_ScrollStackPanel)->Unit(benchmark::kMicrosecond);

void BM_Plain_ScrollStackPanel(benchmark::State& state) {
  PlainScroller plain;
  for (auto _ : state) {
    plain.offset = 0.0f;
    PlainScrollFrames(plain);
    benchmark::DoNotOptimize(plain.placed.data());
  }
}
BENCHMARK(BM_Plain_ScrollStackPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  TheEnvironment();
  CheckSameScroll();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Scrolling a 1,000-row stack panel, 600 frames of one line (goal: 1.5)");
  summary.PrintRatio("scroll viewer / plain moves", "BM_Tovi_ScrollStackPanel", "BM_Plain_ScrollStackPanel");
  benchmark::Shutdown();
  return 0;
}

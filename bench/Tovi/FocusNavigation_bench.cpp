// A directional focus search (moving right) among 500 focusable elements in
// one panel of a window, side by side with a plain loop over the same
// elements that computes the same score from the same element queries and
// keeps the best. Both must pick the same element (checked before the runs;
// the program aborts when they differ). Run with --benchmark_repetitions=N
// (medians are used). For instruction counts, FOCUS_BENCH_CALLS=N
// FOCUS_BENCH_SIDE=tovi|plain runs only that search N times and exits (two
// values of N under callgrind give the cost of one search).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Rect = Tovi::RectTemplate<float>;

constexpr int kColumns = 25;
constexpr int kRows = 20;  // 500 elements
constexpr float kCellWidth = 40.0f;
constexpr float kCellHeight = 20.0f;
constexpr float kColumnPitch = 60.0f;
constexpr float kRowPitch = 40.0f;
// The origin: the middle row's first column, so every element is scored
// and most are ahead of it.
constexpr int kOriginIndex = (kRows / 2) * kColumns;

class BenchElement : public Tovi::FrameworkElement {
 public:
  BenchElement() { SetSkinSize(Tovi::Size{}); }
};

class BenchDesktop final : public BenchElement {
 public:
  bool IsSearchRoot() const override { return true; }
};

void Place(Tovi::FrameworkElement& element, const Rect& rect) {
  element.Measure(Tovi::Size{rect.width, rect.height});
  element.ArrangeCore(rect);
}

// Desktop, window, panel and the grid of elements.
struct Scene {
  Scene() {
    Tovi::InputElement::SetThreadDesktop(&desktop);
    Place(desktop, Rect{0, 0, 1920, 1080});
    Hang(desktop, window, Rect{50, 40, 1800, 1000});
    Hang(window, panel, Rect{10, 10, 1700, 900});
    for (int index = 0; index < kColumns * kRows; ++index) {
      auto element = std::make_unique<BenchElement>();
      const float x = static_cast<float>(index % kColumns) * kColumnPitch;
      const float y = static_cast<float>(index / kColumns) * kRowPitch;
      Hang(panel, *element, Rect{x, y, kCellWidth, kCellHeight});
      element->SetFocusable(true);
      elements.push_back(std::move(element));
    }
  }
  ~Scene() {
    while (!elements.empty()) {
      elements.pop_back();
    }
    Tovi::InputElement::SetThreadDesktop(nullptr);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static void Hang(Tovi::FrameworkElement& parent, Tovi::FrameworkElement& child, const Rect& rect) {
    parent.AddLogicalChild(child);
    parent.AddVisualChild(child);
    Place(child, rect);
  }

  const Tovi::FrameworkElement& Origin() const { return *elements[kOriginIndex]; }

  BenchDesktop desktop;
  BenchElement window;
  BenchElement panel;
  std::vector<std::unique_ptr<BenchElement>> elements;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// --- the plain loop ---

std::int32_t Whole(float value) {
  return static_cast<std::int32_t>(value);
}

Tovi::Point OffsetOf(const Tovi::Media::Visual& visual) {
  Tovi::Point offset;
  for (const Tovi::Media::Visual* at = &visual; at != nullptr; at = at->GetVisualParent()) {
    offset.x += at->GetVisualOffset().x;
    offset.y += at->GetVisualOffset().y;
  }
  return offset;
}

// Moving right: one bounds read, one visible-rectangle walk and one offset
// walk per element, the score, and the best kept (a later equal score wins).
const Tovi::FrameworkElement* PlainSearchRight(const Tovi::FrameworkElement& origin,
                                               const Tovi::FrameworkElement::LogicalChildList& children) {
  const Rect originBounds = origin.GetBoundsRect(false);
  const Tovi::Point originOffset = OffsetOf(origin);
  Tovi::NavigationRecord record;
  record.originX = Whole(originBounds.x + originOffset.x);
  record.originY = Whole(originBounds.height * 0.5f + originOffset.y);
  record.originKeyX = record.originX + 3 * (Whole(originBounds.width) >> 2);
  record.originKeyY = record.originY;
  record.sx = 1;
  std::int32_t best = std::numeric_limits<std::int32_t>::max();
  const Tovi::FrameworkElement* result = nullptr;
  for (const Tovi::FrameworkElement* child : children) {
    if (child == &origin || !child->IsVisible()) {
      continue;
    }
    const Rect bounds = child->GetBoundsRect(false);
    const Rect visible = child->GetVisibleRect(nullptr, false);
    const float left = std::max(bounds.x, visible.x);
    const float top = std::max(bounds.y, visible.y);
    const float right = std::min(bounds.x + bounds.width, visible.x + visible.width);
    const float bottom = std::min(bounds.y + bounds.height, visible.y + visible.height);
    if (right <= left || bottom <= top) {
      continue;
    }
    const Tovi::Point offset = OffsetOf(*child);
    record.candidateX = Whole(bounds.x + offset.x);
    record.candidateY = Whole(bounds.height * 0.5f + offset.y);
    record.candidateKeyX = record.candidateX;
    record.candidateKeyY = record.candidateY;
    record.left = Whole(left + offset.x);
    record.top = Whole(top + offset.y);
    record.right = Whole(right + offset.x);
    record.bottom = Whole(bottom + offset.y);
    const std::int32_t score = Tovi::ScoreCandidate(record);
    if (score < 0 || score > best || !Tovi::FocusNavigation::CanTakeFocus(*child)) {
      continue;
    }
    best = score;
    result = child;
  }
  return result;
}

void CheckSamePick() {
  Scene& scene = TheScene();
  const Tovi::FrameworkElement* toolkit =
      Tovi::FocusNavigation::FindDirectional(scene.Origin(), Tovi::kFocusRight, scene.Origin(), false);
  const Tovi::FrameworkElement* plain = PlainSearchRight(scene.Origin(), scene.panel.GetLogicalChildVector());
  if (toolkit == nullptr || toolkit != plain || toolkit != scene.elements[kOriginIndex + 1].get()) {
    std::fprintf(stderr, "the searches disagree\n");
    std::abort();
  }
}

void BM_Tovi_FindDirectional(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Tovi::FocusNavigation::FindDirectional(scene.Origin(), Tovi::kFocusRight, scene.Origin(), false));
  }
}
BENCHMARK(BM_Tovi_FindDirectional)->Unit(benchmark::kMicrosecond);

void BM_Plain_ScoreLoop(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainSearchRight(scene.Origin(), scene.panel.GetLogicalChildVector()));
  }
}
BENCHMARK(BM_Plain_ScoreLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

// Runs one side `calls` times; answers false when no side is named.
bool RunCountedCalls() {
  const char* calls = std::getenv("FOCUS_BENCH_CALLS");
  const char* side = std::getenv("FOCUS_BENCH_SIDE");
  if (calls == nullptr || side == nullptr) {
    return false;
  }
  Scene& scene = TheScene();
  const bool plain = std::string_view(side) == "plain";
  for (long index = std::strtol(calls, nullptr, 10); index > 0; --index) {
    if (plain) {
      benchmark::DoNotOptimize(PlainSearchRight(scene.Origin(), scene.panel.GetLogicalChildVector()));
    } else {
      benchmark::DoNotOptimize(
          Tovi::FocusNavigation::FindDirectional(scene.Origin(), Tovi::kFocusRight, scene.Origin(), false));
    }
  }
  return true;
}

int main(int argc, char** argv) {
  CheckSamePick();
  if (RunCountedCalls()) {
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Directional focus search, 500 elements (goal: 1.5)");
  summary.PrintRatio("toolkit search / plain loop", "BM_Tovi_FindDirectional", "BM_Plain_ScoreLoop");
  benchmark::Shutdown();
  return 0;
}

// 10,000 mouse moves over a desktop of 1,000 elements (10 windows of 99
// cells each, no handlers), each raised as the host's raw mouse event: the
// desktop hit-tests its windows in order and raises the move, leave and
// enter events. Side by side with a plain recursive point-in-rectangle walk
// over the same rectangles that also finds which elements the pointer left
// and entered. Both must find the same element under every point of the
// path (checked before the runs; the program aborts when they differ). Run
// with --benchmark_repetitions=N (medians are used). For instruction counts,
// DESKTOP_BENCH_CALLS=N DESKTOP_BENCH_SIDE=tovi|plain runs only that side's
// 10,000 moves N times and exits.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/Controls/DesktopInputEventArgs.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Rect = Tovi::RectTemplate<float>;
using Tovi::Controls::DesktopWindow;
using Tovi::Controls::Window;

constexpr int kWindowColumns = 5;
constexpr int kWindowRows = 2;
constexpr float kWindowSize = 200.0f;
constexpr int kCellsPerWindow = 99;  // 10 windows + 990 cells = 1,000 elements
constexpr int kCellColumns = 10;
constexpr float kCellPitch = 20.0f;
constexpr float kCellSize = 16.0f;
constexpr int kMoves = 10000;
constexpr float kDesktopWidth = kWindowColumns * kWindowSize;
constexpr float kDesktopHeight = kWindowRows * kWindowSize + 100.0f;

class Cell final : public Tovi::FrameworkElement {
 public:
  Cell() { SetSkinSize(Tovi::Size{}); }
};

// A mouse at a set point with no button changes.
class Pointer final : public Tovi::Controls::DesktopMouseDevice {
 public:
  std::uint32_t GetButtonFlags(std::uint32_t) const override { return 0; }
  std::int32_t GetClickCount(std::uint32_t) const override { return 0; }
  std::int32_t GetWheelDelta() const override { return 0; }
  Tovi::Point GetDesktopPosition() const override { return position; }
  std::uint32_t GetPressedButtons(std::uint32_t) const override { return 0; }
  std::uint32_t GetReleasedButtons(std::uint32_t) const override { return 0; }
  std::uint32_t GetRepeatingButtons(std::uint32_t) const override { return 0; }

  Tovi::Point position{};
};

// The plain side: rectangles relative to their parent, children drawn last
// on top.
struct Node {
  Rect rect;
  const Tovi::InputElement* element = nullptr;
  std::vector<Node> children;
};

// The deepest node under the point, children last to first; the path from
// the root is written to `path`.
bool Walk(const Node& node, float x, float y, std::vector<const Node*>& path) {
  if (x < node.rect.x || y < node.rect.y || x >= node.rect.x + node.rect.width ||
      y >= node.rect.y + node.rect.height) {
    return false;
  }
  path.push_back(&node);
  const float localX = x - node.rect.x;
  const float localY = y - node.rect.y;
  for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
    if (Walk(*child, localX, localY, path)) {
      return true;
    }
  }
  return true;
}

struct EventsFirst {
  EventsFirst() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

struct Scene {
  Scene() {
    desktop.SetLogicalSize(kDesktopWidth, kDesktopHeight);
    for (int w = 0; w < kWindowColumns * kWindowRows; ++w) {
      auto window = std::make_unique<Window>();
      window->SetTemplate(nullptr);
      window->SetSkinPadding(Tovi::Thickness{});
      window->SetLeft(static_cast<float>(w % kWindowColumns) * kWindowSize);
      window->SetTop(static_cast<float>(w / kWindowColumns) * kWindowSize);
      window->SetWidth(kWindowSize);
      window->SetHeight(kWindowSize);
      window->Initialize();
      window->Show(false);
      for (int c = 0; c < kCellsPerWindow; ++c) {
        auto cell = std::make_unique<Cell>();
        cell->SetWidth(kCellSize);
        cell->SetHeight(kCellSize);
        cell->SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
        cell->SetVerticalAlignment(Tovi::VerticalAlignment::Top);
        cell->SetMargin(Tovi::Thickness{static_cast<float>(c % kCellColumns) * kCellPitch,
                                        static_cast<float>(c / kCellColumns) * kCellPitch, 0.0f, 0.0f});
        window->AddLogicalChild(*cell);
        window->AddVisualChild(*cell);
        window->AddInputChild(cell.get());
        cells.push_back(std::move(cell));
      }
      windows.push_back(std::move(window));
    }
    desktop.Update(0.0f);
    BuildPlainTree();
    std::uint32_t seed = 12345;
    for (int index = 0; index < kMoves; ++index) {
      seed = seed * 1664525u + 1013904223u;
      const float x = static_cast<float>(seed % 1000u) * kDesktopWidth / 1000.0f;
      seed = seed * 1664525u + 1013904223u;
      const float y = static_cast<float>(seed % 1000u) * kDesktopHeight / 1000.0f;
      path.push_back(Tovi::Point{x, y});
    }
  }
  ~Scene() {
    cells.clear();
    windows.clear();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The same rectangles from the laid-out elements, in the order the
  // desktop asks them (its order map from the highest key, then each
  // window's visual children last to first).
  void BuildPlainTree() {
    root.rect = Rect{0, 0, kDesktopWidth, kDesktopHeight};
    root.element = &desktop;
    for (const auto& [key, window] : desktop.GetWindowOrder()) {
      Node node;
      node.rect = Rect{window->GetVisualOffset().x, window->GetVisualOffset().y, window->GetActualWidth(),
                       window->GetActualHeight()};
      node.element = window;
      for (int index = 0; index < window->GetVisualChildrenCount(); ++index) {
        const auto* cell = dynamic_cast<const Tovi::FrameworkElement*>(window->GetVisualChild(index));
        if (cell == nullptr) {
          continue;
        }
        Node leaf;
        leaf.rect = Rect{cell->GetVisualOffset().x, cell->GetVisualOffset().y, cell->GetActualWidth(),
                         cell->GetActualHeight()};
        leaf.element = cell;
        node.children.push_back(std::move(leaf));
      }
      root.children.push_back(std::move(node));
    }
  }

  EventsFirst events;
  DesktopWindow desktop;
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<Cell>> cells;
  Node root;
  std::vector<Tovi::Point> path;
  Pointer pointer;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The toolkit: every point of the path as a raw mouse event.
std::size_t ToolkitMoves(Scene& scene) {
  std::size_t changes = 0;
  const Tovi::RoutedEvent* raw = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::RawMouseInput);
  for (const Tovi::Point& point : scene.path) {
    scene.pointer.position = point;
    Tovi::Controls::RawMouseEventArgs args(raw, scene.pointer, 0);
    const Tovi::InputElement* before = Tovi::InputElement::GetMouseOverElement();
    Tovi::InputElement::RaiseEvent(args, &scene.desktop);
    changes += Tovi::InputElement::GetMouseOverElement() != before ? 1 : 0;
  }
  return changes;
}

// The plain walk: the hit path of every point, and how many elements were
// left and entered against the previous path.
std::size_t PlainMoves(const Scene& scene) {
  std::vector<const Node*> previous;
  std::vector<const Node*> current;
  std::size_t changes = 0;
  for (const Tovi::Point& point : scene.path) {
    current.clear();
    Walk(scene.root, point.x, point.y, current);
    std::size_t common = 0;
    while (common < previous.size() && common < current.size() && previous[common] == current[common]) {
      ++common;
    }
    changes += (previous.size() - common) + (current.size() - common);
    previous.swap(current);
  }
  return changes;
}

void CheckSameHits() {
  Scene& scene = TheScene();
  std::vector<const Node*> hit;
  for (const Tovi::Point& point : scene.path) {
    hit.clear();
    Walk(scene.root, point.x, point.y, hit);
    const Tovi::InputElement* plain = hit.empty() ? nullptr : hit.back()->element;
    if (scene.desktop.InputHitTest(point) != plain) {
      std::fprintf(stderr, "the hit tests disagree at (%g, %g)\n", point.x, point.y);
      std::abort();
    }
  }
}

void BM_Tovi_DesktopMouseMoves(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ToolkitMoves(scene));
  }
}
BENCHMARK(BM_Tovi_DesktopMouseMoves)->Unit(benchmark::kMicrosecond);

void BM_Plain_RectangleWalk(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlainMoves(scene));
  }
}
BENCHMARK(BM_Plain_RectangleWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

// Runs one side `calls` times; answers false when no side is named.
bool RunCountedCalls() {
  const char* calls = std::getenv("DESKTOP_BENCH_CALLS");
  const char* side = std::getenv("DESKTOP_BENCH_SIDE");
  if (calls == nullptr || side == nullptr) {
    return false;
  }
  Scene& scene = TheScene();
  const bool plain = std::string_view(side) == "plain";
  for (long index = std::strtol(calls, nullptr, 10); index > 0; --index) {
    benchmark::DoNotOptimize(plain ? PlainMoves(scene) : ToolkitMoves(scene));
  }
  return true;
}

int main(int argc, char** argv) {
  CheckSameHits();
  if (RunCountedCalls()) {
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("10,000 mouse moves over 1,000 elements (goal: 2)");
  summary.PrintRatio("desktop raw moves / plain rectangle walk", "BM_Tovi_DesktopMouseMoves",
                     "BM_Plain_RectangleWalk");
  benchmark::Shutdown();
  return 0;
}

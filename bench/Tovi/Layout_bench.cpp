// The toolkit's layout pass over a 1,000-element tree (depth 6: stacking
// panels of UIElement with fixed-size leaves) side by side with a plain
// recursive measure and arrange over a struct tree that computes the same
// rectangles (checked once; the program aborts when they differ). Reports
// the first full pass, the re-layout after one leaf's width changed and an
// idle frame, each over the plain full pass. Run with
// --benchmark_repetitions=N (medians are used). With LAYOUT_BENCH_NO_EVENTS
// set the routed events are not registered, which shows their share: with
// no handler in the tree, a changed desired size only looks along its route
// for one before it would raise DesiredSizeChanged and
// DependencyPropertyChanged.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/UIElement.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Rect = Tovi::RectTemplate<float>;
using Tovi::Size;

constexpr int kElements = 1000;
constexpr int kPanelLevels = 5;  // levels 0-4 are panels, level 5 holds the leaves
constexpr int kBranching = 4;
constexpr float kDesktopWidth = 1920.0f;
constexpr float kDesktopHeight = 1080.0f;

Size LeafSize(int index) {
  return Size{5.0f + static_cast<float>(index % 17) + 0.5f, 1.0f + static_cast<float>(index % 5)};
}

// --- the toolkit's tree ---

class BenchDesktop final : public Tovi::UIElement {
 public:
  bool IsSearchRoot() const override { return true; }
};

class BenchElement : public Tovi::UIElement {
 public:
  Tovi::UIElement* GetLogicalParent() const override {
    return static_cast<Tovi::UIElement*>(GetVisualParent());
  }
};

class BenchLeaf final : public BenchElement {
 public:
  explicit BenchLeaf(Size size) : size_(size) {}
  void Resize(Size size) {
    size_ = size;
    InvalidateMeasure();
  }
  Size MeasureCore(const Size&) override { return size_; }
  const Size& GetSize() const { return size_; }

 private:
  Size size_;
};

// Stacks its children top to bottom; a child that does not wait for a
// measure keeps its desired size (the measure skips it).
class BenchPanel final : public BenchElement {
 public:
  void Add(Tovi::UIElement& child) {
    AddVisualChild(child);
    measuredOnce_ = false;
  }
  Size MeasureCore(const Size&) override {
    Size total;
    for (int index = 0; index < GetVisualChildrenCount(); ++index) {
      auto* child = static_cast<Tovi::UIElement*>(GetVisualChild(index));
      const bool fresh = !measuredOnce_ || child->IsMeasureQueued();
      child->Measure(fresh ? Size{Tovi::kUnboundedExtent, Tovi::kUnboundedExtent} : child->GetDesiredSize());
      total.width = std::max(total.width, child->GetDesiredSize().width);
      total.height += child->GetDesiredSize().height;
    }
    measuredOnce_ = true;
    return total;
  }
  void ArrangeCore(const Rect& rect) override {
    UIElement::ArrangeCore(rect);
    float top = 0.0f;
    for (int index = 0; index < GetVisualChildrenCount(); ++index) {
      auto* child = static_cast<Tovi::UIElement*>(GetVisualChild(index));
      const Size& desired = child->GetDesiredSize();
      child->Arrange(Rect{0.0f, top, desired.width, desired.height});
      top += desired.height;
    }
  }

 private:
  bool measuredOnce_ = false;
};

// --- the plain tree ---

struct PlainNode {
  Size size;  // a leaf's own size
  std::vector<PlainNode> children;
  Size desired;
  Rect rect;
};

float Truncated(float value) {
  return static_cast<float>(static_cast<int>(value));
}

void PlainMeasure(PlainNode& node) {
  if (node.children.empty()) {
    node.desired = Size{Truncated(node.size.width), Truncated(node.size.height)};
    return;
  }
  Size total;
  for (PlainNode& child : node.children) {
    PlainMeasure(child);
    total.width = std::max(total.width, child.desired.width);
    total.height += child.desired.height;
  }
  node.desired = total;
}

void PlainArrange(PlainNode& node, const Rect& rect) {
  node.rect = rect;
  float top = 0.0f;
  for (PlainNode& child : node.children) {
    PlainArrange(child, Rect{0.0f, top, child.desired.width, child.desired.height});
    top += child.desired.height;
  }
}

// Kept out of line so that a profiler can count the plain pass alone
// (valgrind --tool=callgrind --toggle-collect='*PlainFullPass*').
[[gnu::noinline]] void PlainFullPass(PlainNode& root) {
  PlainMeasure(root);
  PlainArrange(root, Rect{0.0f, 0.0f, kDesktopWidth, kDesktopHeight});
}

// --- both trees, built the same way ---

// How many children each panel of a level gets, so that the tree holds
// exactly kElements: full branching above the last panel level, the rest
// of the elements spread over the last panels as leaves.
struct Shape {
  int lastPanels = 1;
  int leaves = 0;
};

Shape ComputeShape() {
  Shape shape;
  int count = 1;
  for (int level = 1; level < kPanelLevels; ++level) {
    shape.lastPanels *= kBranching;
    count += shape.lastPanels;
  }
  shape.leaves = kElements - count;
  return shape;
}

class Trees {
 public:
  Trees() {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    if (std::getenv("LAYOUT_BENCH_NO_EVENTS") == nullptr) {
      Tovi::RegisterRoutedEvents(events_);
    }
    context.GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{kDesktopWidth, kDesktopHeight, 1.0f};
    };
    const Shape shape = ComputeShape();
    root_ = MakePanel();
    desktop_.AddVisualChild(*root_);
    std::vector<BenchPanel*> level = {root_};
    std::vector<PlainNode*> plainLevel = {&plain_};
    for (int depth = 1; depth < kPanelLevels; ++depth) {
      std::vector<BenchPanel*> next;
      std::vector<PlainNode*> plainNext;
      for (std::size_t i = 0; i < level.size(); ++i) {
        plainLevel[i]->children.resize(kBranching);
        for (int b = 0; b < kBranching; ++b) {
          BenchPanel* panel = MakePanel();
          level[i]->Add(*panel);
          next.push_back(panel);
          plainNext.push_back(&plainLevel[i]->children[static_cast<std::size_t>(b)]);
        }
      }
      level = std::move(next);
      plainLevel = std::move(plainNext);
    }
    // The leaves, spread over the last panels in turn.
    std::vector<int> perPanel(level.size(), 0);
    for (int leaf = 0; leaf < shape.leaves; ++leaf) {
      ++perPanel[static_cast<std::size_t>(leaf) % level.size()];
    }
    int index = 0;
    for (std::size_t i = 0; i < level.size(); ++i) {
      plainLevel[i]->children.resize(static_cast<std::size_t>(perPanel[i]));
      for (int j = 0; j < perPanel[i]; ++j, ++index) {
        const Size size = LeafSize(index);
        auto leaf = std::make_unique<BenchLeaf>(size);
        level[i]->Add(*leaf);
        leaves_.push_back(std::move(leaf));
        plainLevel[i]->children[static_cast<std::size_t>(j)].size = size;
        plainLeaves_.push_back(&plainLevel[i]->children[static_cast<std::size_t>(j)]);
      }
    }
    // The new objects' initialisation ran; their layout has not.
    Tovi::DependencyObject::RunInitializeQueue();
    ClearQueues();
  }
  ~Trees() {
    // Children before their parents.
    leaves_.clear();
    while (!panels_.empty()) {
      panels_.pop_back();
    }
    ClearQueues();
  }
  Trees(const Trees&) = delete;
  Trees& operator=(const Trees&) = delete;

  static void ClearQueues() {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    context.ClearLayoutQueues();
    context.GetRenderQueue().clear();
  }

  int ElementCount() const { return static_cast<int>(panels_.size() + leaves_.size()); }
  BenchPanel& Root() { return *root_; }
  BenchLeaf& MiddleLeaf() { return *leaves_[leaves_.size() / 2]; }
  PlainNode& Plain() { return plain_; }

  // Both trees' rectangles, element by element in the same walk.
  bool Matches(const Tovi::UIElement& element, const PlainNode& node) const {
    if (!(element.GetDesiredSize() == node.desired) || !(element.GetLastArrangeRect() == node.rect) ||
        element.GetVisualChildrenCount() != static_cast<int>(node.children.size())) {
      return false;
    }
    for (int i = 0; i < element.GetVisualChildrenCount(); ++i) {
      const auto* child = static_cast<const Tovi::UIElement*>(element.GetVisualChild(i));
      if (!Matches(*child, node.children[static_cast<std::size_t>(i)])) {
        return false;
      }
    }
    return true;
  }

 private:
  BenchPanel* MakePanel() {
    panels_.push_back(std::make_unique<BenchPanel>());
    return panels_.back().get();
  }

  Tovi::StartupList events_;
  BenchDesktop desktop_;
  BenchPanel* root_ = nullptr;
  std::vector<std::unique_ptr<BenchPanel>> panels_;
  std::vector<std::unique_ptr<BenchLeaf>> leaves_;
  PlainNode plain_;
  std::vector<PlainNode*> plainLeaves_;
};

void CheckSameRectangles() {
  Trees trees;
  if (trees.ElementCount() != kElements) {
    std::fprintf(stderr, "the tree holds %d elements, not %d\n", trees.ElementCount(), kElements);
    std::abort();
  }
  trees.Root().InvalidateMeasure();
  Tovi::UpdateFrame();
  PlainFullPass(trees.Plain());
  if (!trees.Matches(trees.Root(), trees.Plain())) {
    std::fprintf(stderr, "the layout pass and the plain pass computed different rectangles\n");
    std::abort();
  }
}

void BM_Tovi_FirstPass(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto trees = std::make_unique<Trees>();
    state.ResumeTiming();
    trees->Root().InvalidateMeasure();
    Tovi::UpdateFrame();
    state.PauseTiming();
    trees.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Tovi_FirstPass)->Unit(benchmark::kMicrosecond);

void BM_Plain_FullPass(benchmark::State& state) {
  Trees trees;
  for (auto _ : state) {
    PlainFullPass(trees.Plain());
    benchmark::DoNotOptimize(trees.Plain().desired);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Plain_FullPass)->Unit(benchmark::kMicrosecond);

void BM_Tovi_RelayoutOneLeaf(benchmark::State& state) {
  Trees trees;
  trees.Root().InvalidateMeasure();
  Tovi::UpdateFrame();
  BenchLeaf& leaf = trees.MiddleLeaf();
  const Size narrow = leaf.GetSize();
  const Size wide{narrow.width + 40.0f, narrow.height};
  bool toggle = false;
  for (auto _ : state) {
    toggle = !toggle;
    leaf.Resize(toggle ? wide : narrow);
    Tovi::UpdateFrame();
  }
}
BENCHMARK(BM_Tovi_RelayoutOneLeaf)->Unit(benchmark::kMicrosecond);

void BM_Tovi_IdleFrame(benchmark::State& state) {
  Trees trees;
  trees.Root().InvalidateMeasure();
  Tovi::UpdateFrame();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tovi::UpdateFrame());
  }
}
BENCHMARK(BM_Tovi_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  CheckSameRectangles();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Toolkit layout, 1,000 elements (goals: 2, 0.05, 0.01)");
  summary.PrintRatio("first full pass / plain full pass", "BM_Tovi_FirstPass", "BM_Plain_FullPass");
  summary.PrintRatio("one leaf's width changed / plain full pass", "BM_Tovi_RelayoutOneLeaf",
                     "BM_Plain_FullPass");
  summary.PrintRatio("idle frame / plain full pass", "BM_Tovi_IdleFrame", "BM_Plain_FullPass");
  benchmark::Shutdown();
  return 0;
}

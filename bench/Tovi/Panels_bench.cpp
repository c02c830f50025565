// The toolkit's panels laid out by the frame pass: a 1,000-element tree of
// nested grids (Auto and Star columns and rows), dock, stack and wrap panels
// and borders over fixed-size leaves, below a desktop element, with a host
// that records its calls. Side by side with a plain recursive measure and
// arrange over a struct tree that applies the same sizing rules (the
// element's margins, fixed sizes and alignments, the grid's Auto and Star
// tracks, docking, stacking, wrapping and the border's frame, which is its
// child's margin here). Every element's desired size, offset and actual size
// are checked against the plain tree once, after the first pass and after a
// leaf grew and shrank again; the program aborts with a message when they
// differ. Reports the first full pass, the re-layout after one leaf's width
// changed and an idle frame, each over the plain full pass; before the
// timed frames of the last two, the set-up frame's drawing list is drawn,
// as the host draws after every frame (the recording host makes no drawing
// contexts, so nothing is drawn, but the list is emptied). Run with
// --benchmark_repetitions=N (medians are used). For instruction counts run
// under callgrind with --toggle-collect='Tovi::UpdateFrame()' (the plain pass:
// '*PlainFullPass*') and a filter to one benchmark.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/ColumnDefinition.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/RowDefinition.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/WrapPanel.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/ValueText.h"
#include "bench/Misc/RatioSummary.h"

namespace {

using Rect = Tovi::RectTemplate<float>;
using Tovi::Point;
using Tovi::Size;
using Tovi::Thickness;
using Tovi::Controls::Dock;

constexpr int kElements = 1000;
constexpr int kPanelLevels = 4;  // levels 0-3 hold panels, the last of them the leaves
constexpr int kBranching = 4;
constexpr float kDesktopWidth = 1920.0f;
constexpr float kDesktopHeight = 1080.0f;
constexpr float kUnbounded = 100000.0f;  // an Auto track's offer, a stack's length along
// A border's smallest size: its default skin at the root's skin scale.
constexpr float kBorderSkinExtent =
    Tovi::FrameworkElement::kDefaultSkinExtent * Tovi::FrameworkElement::kRootSkinScale;
constexpr Thickness kBorderFrame{2, 3, 2, 3};  // a border's frame around its child
constexpr float kWidthChange = 40.0f;
// At most this many leaves share a container (a stack panel's arrange
// order is a sort by item index).
constexpr std::size_t kMaxLeavesPerContainer = 16;

enum class Kind : std::uint8_t { kGrid, kDock, kStack, kWrap, kBorder, kLeaf };

// An Auto track, or a Star track of a weight.
struct Track {
  bool star = false;
  float weight = 1.0f;
};

// --- the plain tree: the description both trees are built from, and the
// plain pass's results ---

struct PlainNode {
  Kind kind = Kind::kLeaf;
  // A stack's or wrap panel's orientation.
  bool horizontal = false;
  // Where the node sits in its parent: the dock side, the grid cell.
  Dock dock = Dock::Left;
  int column = 0;
  int row = 0;
  // A grid's tracks.
  std::vector<Track> columns;
  std::vector<Track> rows;
  // Width and Height (a leaf's, the root's); leaves sit at their parent's
  // top left, everything else stretches.
  bool hasFixedSize = false;
  Size fixed;
  Thickness margin;
  std::vector<PlainNode> children;

  Size desired;
  Point offset;
  Size actual;
  // A grid's tracks as its last pass left them: the content they desired,
  // their sizes and offsets.
  std::vector<float> columnDesired;
  std::vector<float> rowDesired;
  std::vector<float> columnSize;
  std::vector<float> rowSize;
  std::vector<float> columnOffset;
  std::vector<float> rowOffset;
  std::vector<float> autoSize;

  Tovi::FrameworkElement* element = nullptr;

  bool IsLeaf() const { return kind == Kind::kLeaf; }
  bool Stretches() const { return !IsLeaf(); }
  float SkinExtent() const { return kind == Kind::kBorder ? kBorderSkinExtent : 0.0f; }
};

float Truncated(float value) {
  return static_cast<float>(static_cast<std::int32_t>(value));
}

float Limited(float value, float minimum) {
  return std::max(std::min(value, kUnbounded), minimum);
}

void PlainMeasure(PlainNode& node, const Size& available);
void PlainArrange(PlainNode& node, const Rect& rect);

// A grid's tracks along one axis: Auto tracks take their widest single
// child, Star tracks their weight's share of what is left (capped by their
// content unless the grid stretches).
void PlainTrackSizes(PlainNode& grid, bool columns, float available, const std::vector<float>& caps) {
  const std::vector<Track>& tracks = columns ? grid.columns : grid.rows;
  std::vector<float>& sizes = columns ? grid.columnSize : grid.rowSize;
  std::vector<float>& offsets = columns ? grid.columnOffset : grid.rowOffset;
  std::vector<float>& autoSize = grid.autoSize;
  const std::size_t count = tracks.size();
  autoSize.assign(count, 0.0f);
  for (std::size_t index = 0; index < count; ++index) {
    sizes[index] = 0.0f;
  }
  for (const PlainNode& child : grid.children) {
    const std::size_t at = static_cast<std::size_t>(columns ? child.column : child.row);
    if (tracks[at].star) {
      continue;
    }
    const float content = columns ? child.desired.width : child.desired.height;
    sizes[at] = std::max(sizes[at], std::min(content, kUnbounded));
    autoSize[at] = std::max(autoSize[at], sizes[at]);
  }
  float starSum = 0.0f;
  for (std::size_t index = 0; index < count; ++index) {
    available -= autoSize[index];
    starSum += tracks[index].star ? tracks[index].weight : 0.0f;
  }
  if (available > 0.0f && starSum != 0.0f) {
    for (std::size_t index = 0; index < count; ++index) {
      if (!tracks[index].star) {
        continue;
      }
      float share = tracks[index].weight / starSum * available;
      if (!grid.Stretches()) {
        share = std::min(share, caps[index]);
      }
      sizes[index] = std::clamp(share, 0.0f, kUnbounded);
    }
  }
  float offset = 0.0f;
  for (std::size_t index = 0; index < count; ++index) {
    offsets[index] = offset;
    offset += sizes[index];
  }
}

Size PlainGridMeasure(PlainNode& grid, const Size& available) {
  for (PlainNode& child : grid.children) {
    const bool autoColumn = !grid.columns[static_cast<std::size_t>(child.column)].star;
    const bool autoRow = !grid.rows[static_cast<std::size_t>(child.row)].star;
    if (autoColumn || autoRow) {
      PlainMeasure(child,
                   Size{autoColumn ? kUnbounded : available.width, autoRow ? kUnbounded : available.height});
    }
  }
  std::fill(grid.columnDesired.begin(), grid.columnDesired.end(), 0.0f);
  std::fill(grid.rowDesired.begin(), grid.rowDesired.end(), 0.0f);
  PlainTrackSizes(grid, true, available.width, grid.columnDesired);
  PlainTrackSizes(grid, false, available.height, grid.rowDesired);
  for (PlainNode& child : grid.children) {
    PlainMeasure(child, Size{grid.columnSize[static_cast<std::size_t>(child.column)],
                             grid.rowSize[static_cast<std::size_t>(child.row)]});
  }
  for (const PlainNode& child : grid.children) {
    float& column = grid.columnDesired[static_cast<std::size_t>(child.column)];
    column = std::max(column, child.desired.width);
    float& row = grid.rowDesired[static_cast<std::size_t>(child.row)];
    row = std::max(row, child.desired.height);
  }
  Size desired;
  for (const float width : grid.columnDesired) {
    desired.width += std::clamp(width, 0.0f, kUnbounded);
  }
  for (const float height : grid.rowDesired) {
    desired.height += std::clamp(height, 0.0f, kUnbounded);
  }
  return desired;
}

void PlainGridArrange(PlainNode& grid, const Size& size) {
  PlainTrackSizes(grid, true, size.width, grid.columnDesired);
  PlainTrackSizes(grid, false, size.height, grid.rowDesired);
  for (PlainNode& child : grid.children) {
    const auto column = static_cast<std::size_t>(child.column);
    const auto row = static_cast<std::size_t>(child.row);
    PlainArrange(child, Rect{grid.columnOffset[column], grid.rowOffset[row], grid.columnSize[column],
                             grid.rowSize[row]});
  }
}

Size PlainDockMeasure(PlainNode& dock, const Size& available) {
  float usedWidth = 0.0f;
  float usedHeight = 0.0f;
  float neededWidth = 0.0f;
  float neededHeight = 0.0f;
  for (PlainNode& child : dock.children) {
    PlainMeasure(child, Size{std::max(0.0f, available.width - usedWidth),
                             std::max(0.0f, available.height - usedHeight)});
    if (child.dock == Dock::Left || child.dock == Dock::Right) {
      neededHeight = std::max(neededHeight, usedHeight + child.desired.height);
      usedWidth += child.desired.width;
    } else {
      neededWidth = std::max(neededWidth, usedWidth + child.desired.width);
      usedHeight += child.desired.height;
    }
  }
  return Size{std::max(neededWidth, usedWidth), std::max(neededHeight, usedHeight)};
}

void PlainDockArrange(PlainNode& dock, const Size& size) {
  Rect free{0.0f, 0.0f, size.width, size.height};
  for (std::size_t index = 0; index < dock.children.size(); ++index) {
    PlainNode& child = dock.children[index];
    const float width = child.desired.width;
    const float height = child.desired.height;
    Rect place = free;
    if (index + 1 != dock.children.size()) {  // the last child fills the rest
      switch (child.dock) {
        case Dock::Left:
          place.width = width;
          break;
        case Dock::Right:
          place.x = free.x + free.width - width;
          place.width = width;
          break;
        case Dock::Top:
          place.height = height;
          break;
        case Dock::Bottom:
          place.y = free.y + free.height - height;
          place.height = height;
          break;
      }
    }
    PlainArrange(child, place);
    switch (child.dock) {
      case Dock::Left:
        free.x += width;
        free.width -= width;
        break;
      case Dock::Right:
        free.width -= width;
        break;
      case Dock::Top:
        free.y += height;
        free.height -= height;
        break;
      case Dock::Bottom:
        free.height -= height;
        break;
    }
    free.width = std::max(0.0f, free.width);
    free.height = std::max(0.0f, free.height);
  }
}

Size PlainStackMeasure(PlainNode& stack, const Size& available) {
  const Size offered =
      stack.horizontal ? Size{kUnbounded, available.height} : Size{available.width, kUnbounded};
  Size desired;
  for (PlainNode& child : stack.children) {
    PlainMeasure(child, offered);
    if (stack.horizontal) {
      desired.width += child.desired.width;
      desired.height = std::max(desired.height, child.desired.height);
    } else {
      desired.height += child.desired.height;
      desired.width = std::max(desired.width, child.desired.width);
    }
  }
  return desired;
}

void PlainStackArrange(PlainNode& stack, const Size& size) {
  Point at;
  for (PlainNode& child : stack.children) {
    if (stack.horizontal) {
      PlainArrange(child, Rect{at.x, at.y, child.desired.width, size.height});
      at.x += child.desired.width;
    } else {
      PlainArrange(child, Rect{at.x, at.y, size.width, child.desired.height});
      at.y += child.desired.height;
    }
  }
}

// One line of a wrap panel from `start`: its extent, and where the next
// line starts. Every child here takes room (no leaf is empty).
std::size_t PlainWrapLine(const PlainNode& wrap, std::size_t start, const Size& extent, Size& line) {
  line = Size{};
  for (std::size_t index = start; index < wrap.children.size(); ++index) {
    const Size& item = wrap.children[index].desired;
    if (wrap.horizontal) {
      if (line.width + item.width > extent.width && line.width != 0.0f) {
        return index;
      }
      line.width += item.width;
      line.height = std::max(line.height, item.height);
    } else {
      if (line.height + item.height > extent.height && line.height != 0.0f) {
        return index;
      }
      line.height += item.height;
      line.width = std::max(line.width, item.width);
    }
  }
  return wrap.children.size();
}

Size PlainWrapMeasure(PlainNode& wrap, const Size& available) {
  for (PlainNode& child : wrap.children) {
    PlainMeasure(child, available);
  }
  Size desired;
  for (std::size_t start = 0; start < wrap.children.size();) {
    Size line;
    start = PlainWrapLine(wrap, start, available, line);
    if (wrap.horizontal) {
      desired.width = std::max(desired.width, line.width);
      desired.height += line.height;
    } else {
      desired.height = std::max(desired.height, line.height);
      desired.width += line.width;
    }
  }
  return desired;
}

void PlainWrapArrange(PlainNode& wrap, const Size& size) {
  float x = 0.0f;
  float y = 0.0f;
  for (std::size_t start = 0; start < wrap.children.size();) {
    Size line;
    const std::size_t end = PlainWrapLine(wrap, start, size, line);
    for (std::size_t index = start; index < end; ++index) {
      PlainNode& child = wrap.children[index];
      Rect rect{x, y, child.desired.width, child.desired.height};
      if (wrap.horizontal) {
        rect.height = line.height;
        PlainArrange(child, rect);
        x += rect.width;
      } else {
        rect.width = line.width;
        PlainArrange(child, rect);
        y += rect.height;
      }
    }
    if (wrap.horizontal) {
      y += line.height;
      x = 0.0f;
    } else {
      x += line.width;
      y = 0.0f;
    }
    start = end;
  }
}

// What a node's content desires within `constraint` (margins and its own
// limits already taken off).
Size PlainContentMeasure(PlainNode& node, const Size& constraint) {
  switch (node.kind) {
    case Kind::kGrid:
      return PlainGridMeasure(node, constraint);
    case Kind::kDock:
      return PlainDockMeasure(node, constraint);
    case Kind::kStack:
      return PlainStackMeasure(node, constraint);
    case Kind::kWrap:
      return PlainWrapMeasure(node, constraint);
    case Kind::kBorder: {
      Size desired{kBorderSkinExtent, kBorderSkinExtent};
      for (PlainNode& child : node.children) {
        PlainMeasure(child, constraint);
        desired.width = std::max(desired.width, child.desired.width);
        desired.height = std::max(desired.height, child.desired.height);
      }
      return desired;
    }
    case Kind::kLeaf:
      break;
  }
  return Size{};
}

void PlainContentArrange(PlainNode& node, const Size& size) {
  switch (node.kind) {
    case Kind::kGrid:
      PlainGridArrange(node, size);
      break;
    case Kind::kDock:
      PlainDockArrange(node, size);
      break;
    case Kind::kStack:
      PlainStackArrange(node, size);
      break;
    case Kind::kWrap:
      PlainWrapArrange(node, size);
      break;
    case Kind::kBorder:
      for (PlainNode& child : node.children) {
        PlainArrange(child, Rect{0.0f, 0.0f, size.width, size.height});
      }
      break;
    case Kind::kLeaf:
      break;
  }
}

// The element's own rules: margins around, a fixed size wins over the
// content, the skin's extent is the least, and sizes are whole numbers.
void PlainMeasure(PlainNode& node, const Size& available) {
  const float marginWidth = node.margin.left + node.margin.right;
  const float marginHeight = node.margin.top + node.margin.bottom;
  const float minimum = node.SkinExtent();
  Size constraint =
      node.hasFixedSize ? node.fixed : Size{available.width - marginWidth, available.height - marginHeight};
  constraint.width = Limited(constraint.width, minimum);
  constraint.height = Limited(constraint.height, minimum);
  Size desired = PlainContentMeasure(node, constraint);
  if (node.hasFixedSize) {
    desired = node.fixed;
  }
  desired.width = Limited(desired.width, minimum);
  desired.height = Limited(desired.height, minimum);
  node.desired = Size{Truncated(desired.width + marginWidth), Truncated(desired.height + marginHeight)};
}

// Stretching content of no fixed size fills its rectangle less the margins
// (centred when it has one); a leaf keeps its size at the top left inside
// the margins.
void PlainArrange(PlainNode& node, const Rect& rect) {
  const Thickness& margin = node.margin;
  const float minimum = node.SkinExtent();
  const float finalWidth = rect.width == kUnbounded ? node.desired.width : rect.width;
  const float finalHeight = rect.height == kUnbounded ? node.desired.height : rect.height;
  Size size = node.desired;
  if (node.Stretches() && !node.hasFixedSize) {
    size.width = finalWidth;
    size.height = finalHeight;
  }
  size.width -= margin.left + margin.right;
  size.height -= margin.top + margin.bottom;
  if (node.hasFixedSize) {
    size = node.fixed;
  } else {
    size.width = std::min(size.width, rect.width);
    size.height = std::min(size.height, rect.height);
  }
  size.width = Limited(size.width, minimum);
  size.height = Limited(size.height, minimum);
  PlainContentArrange(node, size);
  node.actual = size;
  float x = rect.x + margin.left;
  float y = rect.y + margin.top;
  if (node.Stretches()) {
    x = std::max(rect.x, x + (finalWidth - margin.left - margin.right - size.width) * 0.5f);
    y = std::max(rect.y, y + (finalHeight - margin.top - margin.bottom - size.height) * 0.5f);
  }
  node.offset = Point{x, y};
}

// Kept out of line so that a profiler can count the plain pass alone
// (valgrind --tool=callgrind --toggle-collect='*PlainFullPass*').
[[gnu::noinline]] void PlainFullPass(PlainNode& root) {
  PlainMeasure(root, Size{kDesktopWidth, kDesktopHeight});
  PlainArrange(root, Rect{0.0f, 0.0f, kDesktopWidth, kDesktopHeight});
}

// --- the description ---

// Containers cycle through these kinds level by level; a border frames a
// container of the next kind.
constexpr Kind kContainerCycle[] = {Kind::kDock, Kind::kStack,  Kind::kWrap,
                                    Kind::kGrid, Kind::kBorder, Kind::kStack};

std::vector<Track> GridTracks(int count) {
  std::vector<Track> tracks;
  for (int index = 0; index < count; ++index) {
    // Auto first, then Star tracks of weights 1, 2, 1 ...
    tracks.push_back(index == 0 ? Track{false, 1.0f} : Track{true, static_cast<float>(1 + (index + 1) % 2)});
  }
  return tracks;
}

int CountOf(const PlainNode& node) {
  int count = 1;
  for (const PlainNode& child : node.children) {
    count += CountOf(child);
  }
  return count;
}

// Adds a container of `kind` to `parent` and answers it (a border gets the
// horizontal stack panel it frames, which is answered); `serial` counts the
// containers and varies their grids' columns and wrap panels' orientation.
PlainNode& AddContainer(PlainNode& parent, Kind kind, int& serial) {
  PlainNode& added = parent.children.emplace_back();
  PlainNode* node = &added;
  if (kind == Kind::kBorder) {
    node->kind = Kind::kBorder;
    node = &node->children.emplace_back();
    node->margin = kBorderFrame;
    kind = Kind::kStack;
    node->horizontal = true;
  }
  node->kind = kind;
  ++serial;
  if (kind == Kind::kGrid) {
    node->columns = GridTracks(2 + serial % 2);
    node->rows = GridTracks(2);
  }
  if (kind == Kind::kWrap) {
    node->horizontal = serial % 3 != 0;
  }
  return *node;
}

// Where each child of a container sits: the dock sides in turn, grid cells
// row by row.
void PlaceChildren(PlainNode& node) {
  constexpr Dock kSides[] = {Dock::Top, Dock::Left, Dock::Bottom, Dock::Right};
  for (std::size_t index = 0; index < node.children.size(); ++index) {
    PlainNode& child = node.children[index];
    if (node.kind == Kind::kDock) {
      child.dock = kSides[index % 4];
    }
    if (node.kind == Kind::kGrid) {
      child.column = static_cast<int>(index % node.columns.size());
      child.row = static_cast<int>(index / node.columns.size() % node.rows.size());
    }
  }
  for (PlainNode& child : node.children) {
    PlaceChildren(child);
  }
}

// The grid's state vectors, sized once.
void SizeTrackState(PlainNode& node) {
  node.columnDesired.assign(node.columns.size(), 0.0f);
  node.rowDesired.assign(node.rows.size(), 0.0f);
  node.columnSize.assign(node.columns.size(), 0.0f);
  node.rowSize.assign(node.rows.size(), 0.0f);
  node.columnOffset.assign(node.columns.size(), 0.0f);
  node.rowOffset.assign(node.rows.size(), 0.0f);
  for (PlainNode& child : node.children) {
    SizeTrackState(child);
  }
}

Size LeafSize(int index) {
  return Size{static_cast<float>(8 + index % 23), static_cast<float>(4 + index % 7)};
}

// A root grid of Auto and Star tracks over levels of containers, then
// leaves (every fifth in a border) spread over the last containers until
// the tree holds kElements.
PlainNode Describe() {
  PlainNode root;
  root.kind = Kind::kGrid;
  // The desktop's size, as a window's.
  root.hasFixedSize = true;
  root.fixed = Size{kDesktopWidth, kDesktopHeight};
  root.columns = {Track{false, 1.0f}, Track{true, 1.0f}, Track{true, 2.0f}};
  root.rows = {Track{false, 1.0f}, Track{true, 1.0f}};
  int serial = 0;
  std::vector<PlainNode*> level;
  std::size_t cycle = 0;
  // Reserved: the levels keep pointers to the nodes.
  root.children.reserve(6);
  for (int cell = 0; cell < 6; ++cell) {
    level.push_back(&AddContainer(root, kContainerCycle[cycle++ % std::size(kContainerCycle)], serial));
  }
  for (int depth = 2; depth < kPanelLevels; ++depth) {
    std::vector<PlainNode*> next;
    for (PlainNode* parent : level) {
      parent->children.reserve(kBranching);
      for (int branch = 0; branch < kBranching; ++branch) {
        next.push_back(&AddContainer(*parent, kContainerCycle[cycle++ % std::size(kContainerCycle)], serial));
      }
    }
    level = std::move(next);
  }
  int count = CountOf(root);
  for (PlainNode* parent : level) {
    parent->children.reserve(kMaxLeavesPerContainer);
  }
  for (int leaf = 0; count < kElements; ++leaf) {
    PlainNode& parent = *level[static_cast<std::size_t>(leaf) % level.size()];
    if (parent.children.size() == kMaxLeavesPerContainer) {
      std::fprintf(stderr, "more than %zu leaves in a container\n", kMaxLeavesPerContainer);
      std::abort();
    }
    PlainNode* node = &parent.children.emplace_back();
    if (leaf % 5 == 4 && count + 2 <= kElements) {
      node->kind = Kind::kBorder;
      node = &node->children.emplace_back();
      node->margin = kBorderFrame;
      ++count;
    }
    node->kind = Kind::kLeaf;
    node->hasFixedSize = true;
    node->fixed = LeafSize(leaf);
    ++count;
  }
  PlaceChildren(root);
  SizeTrackState(root);
  return root;
}

// --- the toolkit's tree ---

// Counts what the toolkit asks of its host.
class RecordingHost final : public Tovi::ToviInterface {
 public:
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement*) override {
    ++contexts;
    return nullptr;
  }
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
  void ObjectDestroyed(Tovi::DependencyObject&) override { ++destroyed; }
  void PlaySound(std::int32_t, std::int32_t, float, const Tovi::Vector&) override {}
  void StopSound(std::int32_t) override {}
  void SetInputMethodState(const std::uint8_t*) override {}
  std::uint8_t* GetTextServiceState(std::uint8_t* state) override { return state; }
  void SetTextServiceState(bool) override {}
  void OnFrame() override { ++frames; }
  YORB::Ulka::Engine::Common::FrameTicks GetTime() override { return {}; }

  long frames = 0;
  long contexts = 0;
  long destroyed = 0;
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

class BenchLeaf final : public Tovi::FrameworkElement {
 public:
  explicit BenchLeaf(Size size) {
    SetSkinSize(Size{});
    SetWidth(size.width);
    SetHeight(size.height);
    SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    SetVerticalAlignment(Tovi::VerticalAlignment::Top);
  }
};

std::unique_ptr<Tovi::FrameworkElement> MakeElement(const PlainNode& node) {
  switch (node.kind) {
    case Kind::kGrid: {
      auto grid = std::make_unique<Tovi::Controls::Grid>();
      for (const Track& track : node.columns) {
        grid->AddColumnDefinition(Tovi::Controls::ColumnDefinition(
            track.star ? Tovi::GridLength{Tovi::GridUnit::kStar, track.weight}
                       : Tovi::GridLength{Tovi::GridUnit::kAuto, 0.0f}));
      }
      for (const Track& track : node.rows) {
        grid->AddRowDefinition(
            Tovi::Controls::RowDefinition(track.star ? Tovi::GridLength{Tovi::GridUnit::kStar, track.weight}
                                                     : Tovi::GridLength{Tovi::GridUnit::kAuto, 0.0f}));
      }
      return grid;
    }
    case Kind::kDock:
      return std::make_unique<Tovi::Controls::DockPanel>();
    case Kind::kStack: {
      auto stack = std::make_unique<Tovi::Controls::StackPanel>();
      stack->SetOrientation(node.horizontal ? Tovi::Orientation::Horizontal : Tovi::Orientation::Vertical);
      return stack;
    }
    case Kind::kWrap: {
      auto wrap = std::make_unique<Tovi::Controls::WrapPanel>();
      wrap->SetOrientation(node.horizontal ? Tovi::Orientation::Horizontal : Tovi::Orientation::Vertical);
      return wrap;
    }
    case Kind::kBorder:
      return std::make_unique<Tovi::Controls::Border>();
    case Kind::kLeaf:
      return std::make_unique<BenchLeaf>(node.fixed);
  }
  return nullptr;
}

class Trees {
 public:
  Trees() : plain_(Describe()) {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    context.GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{kDesktopWidth, kDesktopHeight, 1.0f};
    };
    elements_.reserve(kElements);
    Build(plain_, nullptr, nullptr);
    desktop_.AddLogicalChild(*plain_.element);
    desktop_.AddVisualChild(*plain_.element);
    // The new objects' initialisation ran; their layout has not.
    Tovi::DependencyObject::RunInitializeQueue();
    ClearQueues();
  }
  ~Trees() {
    // Children before their parents.
    desktop_.RemoveVisualChild(*plain_.element);
    desktop_.RemoveLogicalChild(*plain_.element);
    while (!elements_.empty()) {
      elements_.pop_back();
    }
    ClearQueues();
  }
  Trees(const Trees&) = delete;
  Trees& operator=(const Trees&) = delete;

  static void ClearQueues() {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    context.ClearLayoutQueues();
    context.GetChildSizeQueue().clear();
    context.GetRenderQueue().clear();
  }

  int ElementCount() const { return static_cast<int>(elements_.size()); }
  BenchDesktop& Desktop() { return desktop_; }
  PlainNode& Plain() { return plain_; }
  // The leaf in the middle of the leaves, in both trees.
  PlainNode& MiddleLeaf() { return *leaves_[leaves_.size() / 2]; }

  // Every element's desired size, offset and actual size against its node's;
  // the first difference is printed.
  static bool Matches(const PlainNode& node, const char* when) {
    const Tovi::FrameworkElement& element = *node.element;
    const Point& offset = element.GetVisualOffset();
    if (!(element.GetDesiredSize() == node.desired) || offset.x != node.offset.x ||
        offset.y != node.offset.y || element.GetActualWidth() != node.actual.width ||
        element.GetActualHeight() != node.actual.height) {
      std::fprintf(
          stderr,
          "%s: kind %d: desired %g x %g against %g x %g, at %g, %g against %g, %g, size %g x %g against "
          "%g x %g\n",
          when, static_cast<int>(node.kind), element.GetDesiredSize().width, element.GetDesiredSize().height,
          node.desired.width, node.desired.height, offset.x, offset.y, node.offset.x, node.offset.y,
          element.GetActualWidth(), element.GetActualHeight(), node.actual.width, node.actual.height);
      return false;
    }
    for (const PlainNode& child : node.children) {
      if (!Matches(child, when)) {
        return false;
      }
    }
    return true;
  }

 private:
  void Build(PlainNode& node, PlainNode* parent, Tovi::FrameworkElement* parentElement) {
    std::unique_ptr<Tovi::FrameworkElement> element = MakeElement(node);
    node.element = element.get();
    if (node.hasFixedSize && !node.IsLeaf()) {
      element->SetWidth(node.fixed.width);
      element->SetHeight(node.fixed.height);
    }
    if (node.margin != Thickness{}) {
      element->SetMargin(node.margin);
    }
    if (parent != nullptr) {
      if (parent->kind == Kind::kBorder) {
        static_cast<Tovi::Controls::Border*>(parentElement)->SetChild(element.get(), false);
      } else {
        static_cast<Tovi::Controls::Panel*>(parentElement)->GetChildren().Add(*element);
      }
      if (parent->kind == Kind::kDock) {
        Tovi::Controls::DockPanel::SetDock(*element, node.dock);
      }
      if (parent->kind == Kind::kGrid) {
        Tovi::Controls::Grid::SetColumn(*element, node.column);
        Tovi::Controls::Grid::SetRow(*element, node.row);
      }
    }
    if (node.IsLeaf()) {
      leaves_.push_back(&node);
    }
    Tovi::FrameworkElement* built = element.get();
    elements_.push_back(std::move(element));
    for (PlainNode& child : node.children) {
      Build(child, &node, built);
    }
  }

  BenchDesktop desktop_;
  PlainNode plain_;
  std::vector<std::unique_ptr<Tovi::FrameworkElement>> elements_;
  std::vector<PlainNode*> leaves_;
};

// Both sides' leaf gets a new width.
void ResizeLeaf(PlainNode& leaf, float width) {
  leaf.fixed.width = width;
  leaf.element->SetWidth(width);
}

struct Environment {
  Environment() {
    Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(events);
  }
  Tovi::StartupList events;
  RecordingHost host;
};

Environment& TheEnvironment() {
  static Environment environment;
  return environment;
}

void CheckSameLayout() {
  Trees trees;
  if (trees.ElementCount() != kElements) {
    std::fprintf(stderr, "the tree holds %d elements, not %d\n", trees.ElementCount(), kElements);
    std::abort();
  }
  trees.Plain().element->InvalidateMeasure();
  Tovi::UpdateFrame();
  Tovi::RenderQueuedVisuals();
  PlainFullPass(trees.Plain());
  if (!Trees::Matches(trees.Plain(), "first pass")) {
    std::fprintf(stderr, "the frame pass and the plain pass laid the panels out differently\n");
    std::abort();
  }
  PlainNode& leaf = trees.MiddleLeaf();
  const float width = leaf.fixed.width;
  for (const float changed : {width + kWidthChange, width}) {
    ResizeLeaf(leaf, changed);
    Tovi::UpdateFrame();
    PlainFullPass(trees.Plain());
    if (!Trees::Matches(trees.Plain(), "re-layout")) {
      std::fprintf(stderr, "after a leaf's width changed, the frame pass and the plain pass differ\n");
      std::abort();
    }
  }
}

void BM_Tovi_PanelsFirstPass(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto trees = std::make_unique<Trees>();
    trees->Plain().element->InvalidateMeasure();
    state.ResumeTiming();
    Tovi::UpdateFrame();
    state.PauseTiming();
    trees.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Tovi_PanelsFirstPass)->Unit(benchmark::kMicrosecond);

void BM_Plain_PanelsFullPass(benchmark::State& state) {
  Trees trees;
  for (auto _ : state) {
    PlainFullPass(trees.Plain());
    benchmark::DoNotOptimize(trees.Plain().desired);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Plain_PanelsFullPass)->Unit(benchmark::kMicrosecond);

void BM_Tovi_PanelsRelayoutOneLeaf(benchmark::State& state) {
  Trees trees;
  trees.Plain().element->InvalidateMeasure();
  Tovi::UpdateFrame();
  Tovi::RenderQueuedVisuals();
  PlainNode& leaf = trees.MiddleLeaf();
  const float narrow = leaf.fixed.width;
  bool toggle = false;
  for (auto _ : state) {
    toggle = !toggle;
    leaf.element->SetWidth(toggle ? narrow + kWidthChange : narrow);
    Tovi::UpdateFrame();
  }
}
BENCHMARK(BM_Tovi_PanelsRelayoutOneLeaf)->Unit(benchmark::kMicrosecond);

void BM_Tovi_PanelsIdleFrame(benchmark::State& state) {
  Trees trees;
  trees.Plain().element->InvalidateMeasure();
  Tovi::UpdateFrame();
  Tovi::RenderQueuedVisuals();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tovi::UpdateFrame());
  }
}
BENCHMARK(BM_Tovi_PanelsIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  TheEnvironment();
  CheckSameLayout();
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Panels layout, 1,000 elements (goals: 2, 0.05)");
  summary.PrintRatio("first full pass / plain full pass", "BM_Tovi_PanelsFirstPass",
                     "BM_Plain_PanelsFullPass");
  summary.PrintRatio("one leaf's width changed / plain full pass", "BM_Tovi_PanelsRelayoutOneLeaf",
                     "BM_Plain_PanelsFullPass");
  summary.PrintRatio("idle frame / plain full pass", "BM_Tovi_PanelsIdleFrame", "BM_Plain_PanelsFullPass");
  benchmark::Shutdown();
  return 0;
}

// The point hit test of the visual tree: the search rectangle and its clips,
// the order children are tried in, and the point the hit carries.

#include "Component/source/Tovi/HitTestVisual.h"

#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/HitTestParameters.h"
#include "Component/source/Tovi/Visual.h"

namespace Tovi::hit_test_visual_test {

using Media::PointHitTestParameters;
using Media::PointHitTestResult;
using Media::Visual;

// A visual that reports a hit anywhere inside [0, width) x [0, height) of
// its own coordinates, whatever the search rectangle says: only the walk
// keeps it from hitting outside its clips.
class ProbeVisual final : public Visual {
 public:
  ProbeVisual(std::string name, Point offset, Size size, RectTemplate<float> clip = {})
      : name_(std::move(name)), size_(size) {
    SetVisualOffset(offset);
    SetVisualClip(clip);
  }

  void HitTestCore(const PointHitTestParameters& parameters, PointHitTestResult& result) override {
    ++asked;
    const Point& p = parameters.point;
    if (p.x >= 0.0f && p.y >= 0.0f && p.x < size_.width && p.y < size_.height) {
      result.visualHit = this;
      result.point = p;
    }
  }

  const std::string& Name() const { return name_; }
  int asked = 0;

 private:
  std::string name_;
  Size size_;
};

// The name of what a test of `root` at `point` hits, or "none".
std::string HitName(Visual& root, Point point) {
  PointHitTestResult result;
  Media::HitTestVisual(root, point, result);
  const auto* hit = dynamic_cast<const ProbeVisual*>(result.visualHit);
  return hit != nullptr ? hit->Name() : "none";
}

struct PointCase {
  const char* name;
  Point point;
  const char* expected;
};

void ExpectHits(Visual& root, const std::vector<PointCase>& cases) {
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitName(root, c.point), c.expected);
  }
}

TEST(HitTestVisualTest, NestedClipsCutEachOther) {
  // outer at (10, 10), clipped to its (0, 0, 50, 50): root (60, 60) end.
  //   inner at (20, 20), 100 x 100, clipped by outer only: root (30..60).
  //   pin at (40, 0) with its own clip (5, 5, 10, 10): root (55..60) x (15..25)
  //   once outer's clip cuts it.
  ProbeVisual root{"root", {0, 0}, {400, 400}};
  ProbeVisual outer{"outer", {10, 10}, {100, 100}, {0, 0, 50, 50}};
  ProbeVisual inner{"inner", {20, 20}, {100, 100}};
  ProbeVisual pin{"pin", {40, 0}, {30, 30}, {5, 5, 10, 10}};
  root.AddVisualChild(outer);
  outer.AddVisualChild(inner);
  outer.AddVisualChild(pin);
  ExpectHits(root, {
                       {"inner inside outer's clip", {40, 40}, "inner"},
                       {"inner past outer's clip falls to root", {70, 70}, "root"},
                       {"outer left of inner", {20, 20}, "outer"},
                       {"pin inside both clips", {57, 17}, "pin"},
                       {"pin inside its clip, outside outer's", {62, 17}, "root"},
                       {"pin's area outside its own clip", {52, 12}, "outer"},
                       {"outer's own area past its clip", {80, 15}, "root"},
                   });
}

TEST(HitTestVisualTest, RightAndBottomEdgesAreOutside) {
  // The child's clip (0, 0, 20, 20) sits at (10, 10) of the root.
  ProbeVisual root{"root", {0, 0}, {400, 400}};
  ProbeVisual child{"child", {10, 10}, {100, 100}, {0, 0, 20, 20}};
  root.AddVisualChild(child);
  ExpectHits(root, {
                       {"the left and top edges are inside", {10, 10}, "child"},
                       {"just before the right edge", {29.5f, 15}, "child"},
                       {"the right edge is outside", {30, 15}, "root"},
                       {"the bottom edge is outside", {15, 30}, "root"},
                       {"just before the left edge", {9.5f, 15}, "root"},
                   });

  // The visual's own test reads the clip it is handed.
  struct ClipCase {
    const char* name;
    Point point;
    bool hit;
  };
  const RectTemplate<float> clip{5, 5, 10, 10};
  for (const ClipCase& c :
       {ClipCase{"at the clip's origin", {5, 5}, true}, ClipCase{"at x + width", {15, 6}, false},
        ClipCase{"at y + height", {6, 15}, false}, ClipCase{"before the origin", {4.5f, 6}, false}}) {
    SCOPED_TRACE(c.name);
    ProbeVisual lone{"lone", {0, 0}, {100, 100}};
    PointHitTestResult result;
    Media::HitTestVisualClipped(lone, c.point, result, clip);
    EXPECT_EQ(result.visualHit, c.hit ? &lone : nullptr);
  }
}

TEST(HitTestVisualTest, ClipsWithoutWidthOrHeightDoNotClip) {
  struct Case {
    const char* name;
    RectTemplate<float> clip;
  };
  const Case cases[] = {
      {"no width", {0, 0, 0, 50}},
      {"no height", {0, 0, 50, 0}},
      {"a bare position", {5, 5, 0, 0}},
      {"a negative width", {0, 0, -10, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeVisual root{"root", {0, 0}, {400, 400}, c.clip};
    ProbeVisual child{"child", {10, 10}, {100, 100}, c.clip};
    root.AddVisualChild(child);
    ASSERT_TRUE(child.HasVisualClip());
    EXPECT_EQ(HitName(root, {100, 100}), "child") << "the child's clip leaves it whole";
    EXPECT_EQ(HitName(root, {300, 300}), "root") << "the root's clip leaves it whole";
  }
}

TEST(HitTestVisualTest, WithoutClipsTheSearchCovers99999Units) {
  // A child far out, as large as the range, and one to the upper left.
  ProbeVisual root{"root", {0, 0}, {0, 0}};
  ProbeVisual far{"far", {99000, 99000}, {5000, 5000}};
  ProbeVisual before{"before", {-50, -50}, {100, 100}};
  root.AddVisualChild(far);
  root.AddVisualChild(before);
  ExpectHits(root, {
                       {"the last unit inside", {99998, 99998}, "far"},
                       {"99999 is outside", {99999, 99000}, "none"},
                       {"beyond the range", {100500, 99500}, "none"},
                       {"the origin is inside", {0, 0}, "before"},
                       {"left of the origin", {-1, 10}, "none"},
                       {"above the origin", {10, -1}, "none"},
                   });
  // The range starts at the visual asked, wherever that sits.
  ProbeVisual placed{"placed", {1000, 1000}, {10, 10}};
  ProbeVisual holder{"holder", {0, 0}, {0, 0}};
  holder.AddVisualChild(placed);
  EXPECT_EQ(HitName(placed, {5, 5}), "placed");
  EXPECT_EQ(HitName(placed, {-1, 5}), "none");
}

TEST(HitTestVisualTest, TheTopmostDeepestVisualWins) {
  ProbeVisual root{"root", {0, 0}, {400, 400}};
  ProbeVisual first{"first", {0, 0}, {100, 100}};
  ProbeVisual second{"second", {50, 50}, {100, 100}};
  ProbeVisual leaf{"leaf", {10, 10}, {10, 10}};
  root.AddVisualChild(first);
  root.AddVisualChild(second);
  first.AddVisualChild(leaf);
  ExpectHits(root, {
                       {"the later child over the earlier", {75, 75}, "second"},
                       {"the earlier child where it alone lies", {25, 25}, "first"},
                       {"a child before its parent", {15, 15}, "leaf"},
                       {"the parent where no child lies", {200, 200}, "root"},
                   });
  first.BringToFront();
  EXPECT_EQ(HitName(root, {75, 75}), "first") << "brought to the front";

  // The first hit ends the walk: nothing after it is asked.
  second.asked = 0;
  root.asked = 0;
  EXPECT_EQ(HitName(root, {75, 75}), "first");
  EXPECT_EQ(second.asked, 0);
  EXPECT_EQ(root.asked, 0);
}

TEST(HitTestVisualTest, AChildClippedAwayIsSkippedAlone) {
  // root is searched within its clip (0, 0, 100, 100); top's own clip lies
  // wholly outside it, so nothing of top is left. The earlier sibling and
  // the parent are still tried.
  ProbeVisual root{"root", {0, 0}, {400, 400}, {0, 0, 100, 100}};
  ProbeVisual under{"under", {0, 0}, {50, 50}};
  ProbeVisual top{"top", {0, 0}, {400, 400}, {200, 200, 50, 50}};
  root.AddVisualChild(under);
  root.AddVisualChild(top);
  ExpectHits(root, {
                       {"the earlier sibling", {10, 10}, "under"},
                       {"the parent itself", {70, 70}, "root"},
                       {"top's clip outside the parent's", {210, 210}, "none"},
                   });
  EXPECT_EQ(top.asked, 0) << "a child clipped away is never asked";

  // A visual whose own clip misses the whole range is not hit at all.
  ProbeVisual away{"away", {0, 0}, {400, 400}, {-50, -50, 10, 10}};
  EXPECT_EQ(HitName(away, {-45, -45}), "none");
}

TEST(HitTestVisualTest, TheHitCarriesThePointInTheHitVisualsCoordinates) {
  ProbeVisual root{"root", {0, 0}, {400, 400}};
  ProbeVisual child{"child", {30, 40}, {100, 100}};
  ProbeVisual grandchild{"grandchild", {5, 6}, {10, 10}};
  root.AddVisualChild(child);
  child.AddVisualChild(grandchild);
  PointHitTestResult result;
  Media::HitTestVisual(root, {37, 47}, result);
  ASSERT_EQ(result.visualHit, &grandchild);
  EXPECT_EQ(result.point.x, 2.0f);
  EXPECT_EQ(result.point.y, 1.0f);

  // A plain visual never hits; the search passes it on to its children.
  Visual plain;
  ProbeVisual inside{"inside", {0, 0}, {10, 10}};
  plain.AddVisualChild(inside);
  EXPECT_EQ(HitName(plain, {5, 5}), "inside");
  EXPECT_EQ(HitName(plain, {50, 50}), "none");
}

TEST(HitTestVisualTest, ChildrenByIndex) {
  Visual parent;
  Visual a;
  Visual b;
  EXPECT_EQ(Media::GetVisualChildrenCount(parent), 0);
  EXPECT_EQ(Media::GetVisualChild(parent, 0), nullptr) << "no children";
  parent.AddVisualChild(a);
  EXPECT_EQ(Media::GetVisualChild(parent, 0), &a);
  EXPECT_EQ(Media::GetVisualChild(parent, 1), nullptr) << "one child, past the end";
  parent.AddVisualChild(b);
  EXPECT_EQ(Media::GetVisualChildrenCount(parent), 2);
  EXPECT_EQ(Media::GetVisualChild(parent, 1), &b);
  EXPECT_EQ(Media::GetVisualChild(parent, -1), nullptr);
  EXPECT_EQ(Media::GetVisualChild(parent, 2), nullptr);
}

}  // namespace Tovi::hit_test_visual_test

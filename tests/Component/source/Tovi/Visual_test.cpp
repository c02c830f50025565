// The visual tree: child lists and parent links, the drawing context that
// mirrors a visual's properties (checked as the exact list of host calls a
// recording host and its contexts see), and the visual's copy of a render
// transform's matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "VisualTestDoubles.h"

namespace {

using Tovi::Point;
using Tovi::RectTemplate;
using Tovi::Media::Matrix;
using Tovi::Media::RotateTransform;
using Tovi::Media::ScaleTransform;
using Tovi::Media::Transform;
using Tovi::Media::Visual;
using Tovi::Test::CallLog;
using Tovi::Test::ContextHost;
using Tovi::Test::HookVisual;
using Yorb::Misc::Utf8String;

std::vector<std::string> ChildNames(const Visual& parent) {
  std::vector<std::string> names;
  for (int i = 0; i < parent.GetVisualChildrenCount(); ++i) {
    names.push_back(HookVisual::NameOf(parent.GetVisualChild(i)));
  }
  return names;
}

// Keeps the process-wide host-released flag clear for the next test.
class HostReleasedGuard {
 public:
  HostReleasedGuard() { Tovi::ToviInterface::SetHostReleased(true); }
  ~HostReleasedGuard() { Tovi::ToviInterface::SetHostReleased(false); }
  HostReleasedGuard(const HostReleasedGuard&) = delete;
  HostReleasedGuard& operator=(const HostReleasedGuard&) = delete;
};

// ---- child list and parent links ----

struct ChildOp {
  enum Kind { kAdd, kRemove } kind;
  int child;  // index into {a, b, c}; 3 is the parent itself
};

struct ChildListCase {
  const char* name;
  std::vector<ChildOp> ops;
  std::vector<std::string> children;
  int childrenChangedHooks;
};

TEST(VisualTree, ChildListOperationsKeepOrderCountAndLinks) {
  const ChildListCase cases[] = {
      {"appending keeps order",
       {{ChildOp::kAdd, 0}, {ChildOp::kAdd, 1}, {ChildOp::kAdd, 2}},
       {"a", "b", "c"},
       3},
      {"adding the same child twice counts once", {{ChildOp::kAdd, 0}, {ChildOp::kAdd, 0}}, {"a"}, 1},
      {"a visual is not its own child", {{ChildOp::kAdd, 3}}, {}, 0},
      {"removing the middle child",
       {{ChildOp::kAdd, 0}, {ChildOp::kAdd, 1}, {ChildOp::kAdd, 2}, {ChildOp::kRemove, 1}},
       {"a", "c"},
       4},
      {"removing a stranger changes nothing", {{ChildOp::kAdd, 0}, {ChildOp::kRemove, 1}}, {"a"}, 1},
      {"a child added again after removal goes last",
       {{ChildOp::kAdd, 0}, {ChildOp::kAdd, 1}, {ChildOp::kRemove, 0}, {ChildOp::kAdd, 0}},
       {"b", "a"},
       4},
      {"removing the only child empties the list", {{ChildOp::kAdd, 0}, {ChildOp::kRemove, 0}}, {}, 2},
  };
  for (const ChildListCase& test : cases) {
    SCOPED_TRACE(test.name);
    CallLog log;
    HookVisual parent("p", log);
    HookVisual a("a", log);
    HookVisual b("b", log);
    HookVisual c("c", log);
    HookVisual* visuals[] = {&a, &b, &c, &parent};
    for (const ChildOp& op : test.ops) {
      if (op.kind == ChildOp::kAdd) {
        parent.AddVisualChild(*visuals[op.child]);
      } else {
        parent.RemoveVisualChild(*visuals[op.child]);
      }
    }
    EXPECT_EQ(ChildNames(parent), test.children);
    EXPECT_EQ(parent.GetChildrenCount(), static_cast<int>(test.children.size()));
    int hooks = 0;
    for (const std::string& line : log) {
      hooks += line.rfind("p children", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(hooks, test.childrenChangedHooks);
    for (HookVisual* child : {&a, &b, &c}) {
      const bool listed = parent.IndexOfVisualChild(*child) >= 0;
      EXPECT_EQ(child->GetVisualParent(), listed ? &parent : nullptr);
      EXPECT_EQ(child->GetParent(), listed ? &parent : nullptr);
    }
    EXPECT_EQ(parent.GetVisualParent(), nullptr);
  }
}

TEST(VisualTree, MovingAChildBetweenParentsUpdatesBothAndTellsTheChild) {
  CallLog log;
  HookVisual first("p1", log);
  HookVisual second("p2", log);
  HookVisual child("x", log);
  first.AddVisualChild(child);
  log.clear();
  second.AddVisualChild(child);
  EXPECT_EQ(first.GetVisualChildrenCount(), 0);
  EXPECT_EQ(second.GetVisualChildrenCount(), 1);
  EXPECT_EQ(child.GetVisualParent(), &second);
  const CallLog expected = {"p1 children +none -x", "x parent p1->none", "p2 children +x -none",
                            "x parent none->p2"};
  EXPECT_EQ(log, expected);
}

TEST(VisualTree, GetChildAnswersNullOutOfRangeWhateverTheCount) {
  struct Case {
    const char* name;
    int children;
    int index;
    const char* expected;
  };
  const Case cases[] = {
      {"no children", 0, 0, "none"},
      {"one child, first", 1, 0, "a"},
      {"one child, past the end", 1, 1, "none"},
      {"one child, negative", 1, -1, "none"},
      {"one child, far", 1, 7, "none"},
      {"three children, last", 3, 2, "c"},
      {"three children, past the end", 3, 3, "none"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CallLog log;
    HookVisual parent("p", log);
    HookVisual a("a", log);
    HookVisual b("b", log);
    HookVisual c("c", log);
    HookVisual* visuals[] = {&a, &b, &c};
    for (int i = 0; i < test.children; ++i) {
      parent.AddVisualChild(*visuals[i]);
    }
    EXPECT_EQ(HookVisual::NameOf(parent.GetVisualChild(test.index)), test.expected);
    EXPECT_EQ(parent.GetChild(test.index), parent.GetVisualChild(test.index));
  }
}

TEST(VisualTree, AncestorAndContainmentFollowTheTree) {
  CallLog log;
  HookVisual root("r", log);
  HookVisual middle("m", log);
  HookVisual leaf("l", log);
  HookVisual other("o", log);
  root.AddVisualChild(middle);
  middle.AddVisualChild(leaf);
  struct Case {
    const char* name;
    const Visual& upper;
    const Visual& lower;
    bool ancestor;
  };
  const Case cases[] = {
      {"parent of child", root, middle, true},  {"grandparent", root, leaf, true},
      {"child of parent", middle, root, false}, {"itself", middle, middle, false},
      {"outside the tree", other, leaf, false}, {"leaf above root", leaf, root, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(test.upper.IsAncestorOf(test.lower), test.ancestor);
    EXPECT_EQ(test.upper.ContainsVisual(test.lower), test.ancestor);
  }
}

TEST(VisualTree, AnAncestorIsNotTakenAsAChild) {
  CallLog log;
  HookVisual root("r", log);
  HookVisual middle("m", log);
  HookVisual leaf("l", log);
  root.AddVisualChild(middle);
  middle.AddVisualChild(leaf);
  struct Case {
    const char* name;
    Visual& parent;
    Visual& child;
  };
  const Case cases[] = {{"parent under its child", middle, root}, {"root under its grandchild", leaf, root}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    test.parent.AddVisualChild(test.child);
    EXPECT_EQ(root.GetVisualParent(), nullptr);
    EXPECT_EQ(ChildNames(root), std::vector<std::string>{"m"});
    EXPECT_FALSE(root.IsAncestorOf(root)) << "no loop was closed";
  }
}

TEST(VisualTree, DestroyingAChildTakesItOutOfItsParent) {
  CallLog log;
  HookVisual parent("p", log);
  HookVisual first("a", log);
  {
    HookVisual second("b", log);
    parent.AddVisualChild(first);
    parent.AddVisualChild(second);
  }
  EXPECT_EQ(ChildNames(parent), std::vector<std::string>{"a"});
}

// ---- drawing contexts ----

struct CreationCase {
  const char* name;
  bool withParent;         // the visual is a child of a parent that has a context
  void (*setUp)(Visual&);  // property writes before the context exists
  CallLog expected;        // calls from the visual's context creation on
};

TEST(VisualContext, CreationSendsOnlyThePropertiesSetInOrder) {
  const CreationCase cases[] = {
      {"nothing set, no parent",
       false,
       [](Visual&) {},
       {"create v", "v visibility false", "v attached-hook"}},
      {"a root is hidden whatever its visibility",
       false,
       [](Visual& v) { v.SetVisualVisibility(false), v.SetVisualVisibility(true); },
       {"create v", "v visibility false", "v attached-hook"}},
      {"one opacity factor sends all four",
       true,
       [](Visual& v) { v.SetVisualOpacityGreen(0.5f); },
       {"create v", "v opacity 1,1,0.5,1", "attach v under p", "v attached-hook"}},
      {"every property, under a parent",
       true,
       [](Visual& v) {
         ScaleTransform scale;
         scale.SetScaleX(2.0f);
         v.SetVisualTransform(scale);
         v.SetVisualOffset({3.0f, 4.0f});
         v.SetVisualOpacity(0.25f);
         v.SetVisualClip({1.0f, 2.0f, 30.0f, 40.0f});
         v.SetVisualVisibility(false);
         v.SetVisualBounds({0.0f, 0.0f, 100.0f, 50.0f});
         v.SetDrawOrder(2.0f);
       },
       {"create v", "v transform 2,0,0,1,0,0", "v offset 3,4", "v opacity 0.25,1,1,1", "v clip 1,2,30,40",
        "v visibility false", "v bounds 0,0,100,50", "attach v under p", "v order 2", "v attached-hook"}},
      {"visibility under a parent is sent when set",
       true,
       [](Visual& v) { v.SetVisualVisibility(false); },
       {"create v", "v visibility false", "attach v under p", "v attached-hook"}},
  };
  for (const CreationCase& test : cases) {
    SCOPED_TRACE(test.name);
    CallLog log;
    ContextHost host(log);
    HookVisual parent("p", log);
    parent.desktop = true;
    HookVisual visual("v", log);
    if (test.withParent) {
      host.nextName = "p";
      ASSERT_NE(parent.GetDrawingContext(), nullptr);
      parent.AddVisualChild(visual);
    }
    test.setUp(visual);
    log.clear();
    host.nextName = "v";
    Tovi::DrawingContext* context = visual.GetDrawingContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(log, test.expected);
    EXPECT_EQ(visual.GetDrawingContext(), context) << "an existing context is returned unchanged";
  }
}

TEST(VisualContext, ALaterParentContextAttachesTheChildContexts) {
  CallLog log;
  ContextHost host(log);
  HookVisual parent("p", log);
  parent.desktop = true;
  HookVisual child("x", log);
  parent.AddVisualChild(child);
  host.nextName = "x";
  ASSERT_NE(child.GetDrawingContext(), nullptr);
  log.clear();
  host.nextName = "p";
  ASSERT_NE(parent.GetDrawingContext(), nullptr);
  const CallLog expected = {"create p", "attach x under p", "p attached-hook"};
  EXPECT_EQ(log, expected);
}

struct PushCase {
  const char* name;
  void (*write)(Visual&);
  CallLog expected;
};

TEST(VisualContext, PropertyChangesArePushedAsTheyHappen) {
  const PushCase cases[] = {
      {"offset",
       [](Visual& v) {
         v.SetVisualOffset({5.0f, 6.0f});
       },
       {"v offset 5,6", "v offset-hook"}},
      {"equal offset is no change",
       [](Visual& v) {
         v.SetVisualOffset({0.0f, 0.0f});
       },
       {}},
      {"opacity factor sends all four",
       [](Visual& v) { v.SetVisualOpacityBlue(0.0f); },
       {"v opacity 1,1,1,0"}},
      {"clip",
       [](Visual& v) {
         v.SetVisualClip({0.0f, 0.0f, 8.0f, 9.0f});
       },
       {"v clip 0,0,8,9", "v clip-hook"}},
      {"empty clip without a clip is no change", [](Visual& v) { v.SetVisualClip({}); }, {}},
      {"visibility", [](Visual& v) { v.SetVisualVisibility(false); }, {"v visibility false"}},
      {"bounds",
       [](Visual& v) {
         v.SetVisualBounds({1.0f, 1.0f, 2.0f, 2.0f});
       },
       {"v bounds 1,1,2,2"}},
      {"draw order", [](Visual& v) { v.SetDrawOrder(3.5f); }, {"v order 3.5"}},
      {"transform",
       [](Visual& v) {
         RotateTransform quarter;
         quarter.SetAngleZ(90.0f);
         v.SetVisualTransform(quarter);
       },
       {"v transform -4.37114e-08,1,-1,-4.37114e-08,0,0"}},
      {"identity transform is no change", [](Visual& v) { v.SetVisualTransform(Transform()); }, {}},
      {"unnotified write is stored but not pushed",
       [](Visual& v) { v.SetDrawOrder(1.0f, Tovi::Local, false); },
       {}},
      {"text write pushes too",
       [](Visual& v) { v.SetValueFromString("ToviDrawOrder", Utf8String("4"), Tovi::Local); },
       {"v order 4"}},
  };
  for (const PushCase& test : cases) {
    SCOPED_TRACE(test.name);
    CallLog log;
    ContextHost host(log);
    HookVisual visual("v", log);
    host.nextName = "v";
    ASSERT_NE(visual.GetDrawingContext(), nullptr);
    log.clear();
    test.write(visual);
    EXPECT_EQ(log, test.expected);
    EXPECT_EQ(visual.overrideChanges, 0) << "derived classes do not see the visual properties change";
  }
}

TEST(VisualContext, ParentChangesReattachAndHideTheContext) {
  CallLog log;
  ContextHost host(log);
  HookVisual parent("p", log);
  parent.desktop = true;
  HookVisual child("x", log);
  host.nextName = "p";
  ASSERT_NE(parent.GetDrawingContext(), nullptr);
  host.nextName = "x";
  ASSERT_NE(child.GetDrawingContext(), nullptr);
  log.clear();
  parent.AddVisualChild(child);
  parent.RemoveVisualChild(child);
  const CallLog expected = {"p children +x -none", "x visibility true",   "attach x under p",
                            "x parent none->p",    "p children +none -x", "x visibility false",
                            "x parent p->none"};
  EXPECT_EQ(log, expected);
}

TEST(VisualContext, BringToFrontMovesOnlyAChildThatIsNotLast) {
  struct Case {
    const char* name;
    int moved;
    std::vector<std::string> order;
    CallLog expected;
  };
  const Case cases[] = {
      {"last child changes nothing", 2, {"a", "b", "c"}, {}},
      {"first child goes last", 0, {"b", "c", "a"}, {"a order 0", "a order-hook p"}},
      {"middle child goes last", 1, {"a", "c", "b"}, {"b order 0", "b order-hook p"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CallLog log;
    ContextHost host(log);
    HookVisual parent("p", log);
    HookVisual a("a", log);
    HookVisual b("b", log);
    HookVisual c("c", log);
    HookVisual* visuals[] = {&a, &b, &c};
    for (HookVisual* child : visuals) {
      parent.AddVisualChild(*child);
      host.nextName = HookVisual::NameOf(child);
      ASSERT_NE(child->GetDrawingContext(), nullptr);
    }
    log.clear();
    visuals[test.moved]->BringToFront();
    EXPECT_EQ(ChildNames(parent), test.order);
    EXPECT_EQ(log, test.expected);
  }
}

TEST(VisualContext, ReleaseHandsBackDetachesAndDeletesFlaggedChildren) {
  CallLog log;
  ContextHost host(log);
  HookVisual parent("p", log);
  HookVisual kept("k", log);
  auto* owned = new HookVisual("o", log);
  parent.AddVisualChild(kept);
  parent.AddVisualChild(*owned);
  owned->SetDeleteOnRelease(true);
  for (HookVisual* visual : {&parent, &kept, owned}) {
    host.nextName = HookVisual::NameOf(visual);
    ASSERT_NE(visual->GetDrawingContext(), nullptr);
  }
  log.clear();
  parent.ReleaseDrawingContexts();
  EXPECT_FALSE(parent.HasDrawingContext());
  EXPECT_FALSE(kept.HasDrawingContext());
  EXPECT_EQ(parent.GetVisualChildrenCount(), 0);
  EXPECT_EQ(kept.GetVisualParent(), nullptr);
  EXPECT_EQ(log.front(), "release p");
  EXPECT_NE(std::find(log.begin(), log.end(), "release k"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "release o"), log.end());
  // The flagged child is gone (the address sanitizer reports a leak if not).
}

TEST(VisualContext, ReleasingTheTreeKeepsItWhole) {
  CallLog log;
  ContextHost host(log);
  HookVisual parent("p", log);
  HookVisual child("x", log);
  parent.AddVisualChild(child);
  host.nextName = "p";
  ASSERT_NE(parent.GetDrawingContext(), nullptr);
  host.nextName = "x";
  ASSERT_NE(child.GetDrawingContext(), nullptr);
  log.clear();
  parent.ReleaseDrawingContextTree();
  const CallLog expected = {"release p", "release x"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(child.GetVisualParent(), &parent);
  EXPECT_FALSE(child.HasDrawingContext());
}

TEST(VisualContext, NoHostOrAReleasedHostMakesNoContextAndTheTreeStillWorks) {
  CallLog log;
  {
    HookVisual orphan("v", log);
    EXPECT_EQ(orphan.GetDrawingContext(), nullptr) << "no host";
  }
  ContextHost host(log);
  HookVisual parent("p", log);
  HookVisual child("x", log);
  host.nextName = "x";
  ASSERT_NE(child.GetDrawingContext(), nullptr);
  {
    const HostReleasedGuard released;
    log.clear();
    EXPECT_EQ(parent.GetDrawingContext(), nullptr);
    child.SetVisualOffset({1.0f, 1.0f});
    parent.AddVisualChild(child);
    EXPECT_EQ(parent.GetVisualChildrenCount(), 1);
    const CallLog hooksOnly = {"x offset-hook", "p children +x -none", "x parent none->p"};
    EXPECT_EQ(log, hooksOnly);
  }
}

// ---- text forms ----

TEST(VisualText, PropertiesReadAndWriteTheirTextByName) {
  CallLog log;
  HookVisual visual("v", log);
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {{"VisualOffset", "3,4"},       {"VisualOpacity", "0.5"},
                        {"VisualOpacityRed", "0.25"},  {"VisualClip", "1,2,3,4"},
                        {"VisualVisibility", "false"}, {"VisualBounds", "5,6,7,8"},
                        {"ToviDrawOrder", "2"}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Utf8String before;
    ASSERT_TRUE(visual.GetValueAsString(test.name, before));
    EXPECT_TRUE(visual.SetValueFromString(test.name, Utf8String(test.text), Tovi::Local));
    Utf8String after;
    ASSERT_TRUE(visual.GetValueAsString(test.name, after));
    EXPECT_NE(std::string(after.GetBuffer()), std::string(before.GetBuffer()));
    // The text read back parses to the same value again: no change.
    visual.SetValueFromString(test.name, after, Tovi::Local);
    Utf8String again;
    visual.GetValueAsString(test.name, again);
    EXPECT_EQ(std::string(again.GetBuffer()), std::string(after.GetBuffer()));
  }
  EXPECT_EQ(visual.GetVisualOffset(), (Point{3.0f, 4.0f}));
  EXPECT_EQ(visual.GetVisualClip(), (RectTemplate<float>{1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_FALSE(visual.GetVisualVisibility());
  EXPECT_EQ(visual.GetDrawOrder(), 2.0f);
}

TEST(VisualText, AnAbsentClipReadsAsTheEmptyRectangle) {
  CallLog log;
  HookVisual visual("v", log);
  HookVisual reference("r", log);
  reference.SetVisualBounds({});
  Utf8String clip;
  Utf8String emptyBounds;
  ASSERT_TRUE(visual.GetValueAsString("VisualClip", clip));
  ASSERT_TRUE(reference.GetValueAsString("VisualBounds", emptyBounds));
  EXPECT_EQ(std::string(clip.GetBuffer()), std::string(emptyBounds.GetBuffer()));
  EXPECT_FALSE(visual.HasVisualClip());
}

TEST(VisualText, CountParentAndTransformHaveNoTextAndIgnoreWrites) {
  CallLog log;
  HookVisual parent("p", log);
  HookVisual child("x", log);
  parent.AddVisualChild(child);
  for (const char* name : {"VisualChildrenCount", "VisualParent", "VisualTransform"}) {
    SCOPED_TRACE(name);
    Utf8String text;
    EXPECT_FALSE(parent.GetValueAsString(name, text));
    parent.SetValueFromString(name, Utf8String("7"), Tovi::Local);
  }
  EXPECT_EQ(parent.GetVisualChildrenCount(), 1);
  EXPECT_FALSE(parent.GetVisualTransform().HasMatrix());
}

// ---- transforms ----

TEST(VisualTransform, MatricesAreRebuiltAfterAChangeAndCopiedIntoTheVisual) {
  ScaleTransform scale;
  EXPECT_EQ(scale.GetMatrix(), Matrix::Identity());
  scale.SetScaleX(4.0f);
  EXPECT_EQ(scale.GetMatrix().At(0, 0), 4.0f) << "a setter invalidates the built matrix";

  CallLog log;
  HookVisual visual("v", log);
  EXPECT_EQ(visual.GetVisualTransform().GetMatrix(), Matrix::Identity());
  visual.SetVisualTransform(scale);
  scale.SetScaleX(8.0f);
  EXPECT_EQ(visual.GetVisualTransform().GetMatrix().At(0, 0), 4.0f) << "the visual keeps its own copy";
  EXPECT_NE(visual.GetPropertyState(Visual::kTransform) & Tovi::kStateModified, 0);
}

}  // namespace

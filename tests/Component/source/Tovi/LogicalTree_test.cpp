#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/LogicalTreeHelper.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace {

using Tovi::FrameworkElement;
using Log = std::vector<std::string>;

// An element that writes what it is told about its tree into a shared log:
// "a+c" (c joined a), "a-c" (c left a), "c^a" (c's parent changed, a was the
// old one; "-" for none).
class Recorder : public FrameworkElement {
 public:
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(&log) {}

  const std::string& Name() const { return name_; }
  static std::string NameOf(const FrameworkElement* element) {
    const auto* recorder = dynamic_cast<const Recorder*>(element);
    return recorder != nullptr ? recorder->Name() : "-";
  }

  void OnLogicalChildrenChanged(FrameworkElement* added, FrameworkElement* removed) override {
    if (added != nullptr) {
      log_->push_back(name_ + "+" + NameOf(added));
    }
    if (removed != nullptr) {
      log_->push_back(name_ + "-" + NameOf(removed));
    }
    if (onChildren) {
      onChildren(added, removed);
    }
  }
  void OnParentChanged(FrameworkElement* oldParent) override {
    log_->push_back(name_ + "^" + NameOf(oldParent));
  }

  std::function<void(FrameworkElement*, FrameworkElement*)> onChildren;

 private:
  std::string name_;
  Log* log_;
};

// A small forest of recorders built by name; the log is cleared after the
// set-up so each case sees only what its action does.
class Forest {
 public:
  Recorder& operator[](const std::string& name) {
    auto& slot = elements_[name];
    if (!slot) {
      slot = std::make_unique<Recorder>(name, log);
    }
    return *slot;
  }
  void Destroy(const std::string& name) { elements_.erase(name); }
  std::vector<std::string> ChildrenOf(const std::string& name) {
    std::vector<std::string> names;
    for (FrameworkElement* child : (*this)[name].GetLogicalChildVector()) {
      names.push_back(Recorder::NameOf(child));
    }
    return names;
  }

  Log log;

 private:
  std::map<std::string, std::unique_ptr<Recorder>> elements_;
};

class LogicalTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    context.GetMeasureQueue().clear();
    context.GetArrangeQueue().clear();
  }
};

struct JoinCase {
  const char* name;
  std::function<void(Forest&)> setUp;
  std::function<void(Forest&)> act;
  Log expectedLog;
  std::map<std::string, std::vector<std::string>> expectedChildren;
  std::map<std::string, std::string> expectedParents;
};

TEST_F(LogicalTreeTest, JoiningAndLeavingParents) {
  const JoinCase cases[] = {
      {"a child joins its first parent",
       [](Forest&) {},
       [](Forest& f) { f["a"].AddLogicalChild(f["c"]); },
       {"c^-", "a+c"},
       {{"a", {"c"}}},
       {{"c", "a"}}},
      {"a child with another parent moves: removed from the old before added to the new",
       [](Forest& f) { f["a"].AddLogicalChild(f["c"]); },
       [](Forest& f) { f["b"].AddLogicalChild(f["c"]); },
       {"c^a", "a-c", "c^-", "b+c"},
       {{"a", {}}, {"b", {"c"}}},
       {{"c", "b"}}},
      {"adding a child twice changes nothing",
       [](Forest& f) { f["a"].AddLogicalChild(f["c"]); },
       [](Forest& f) { f["a"].AddLogicalChild(f["c"]); },
       {},
       {{"a", {"c"}}},
       {{"c", "a"}}},
      {"an element never becomes its own child",
       [](Forest&) {},
       [](Forest& f) { f["a"].AddLogicalChild(f["a"]); },
       {},
       {{"a", {}}},
       {{"a", "-"}}},
      {"an ancestor never becomes a descendant's child (no cycle)",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["b"]);
         f["b"].AddLogicalChild(f["c"]);
       },
       [](Forest& f) { f["c"].AddLogicalChild(f["a"]); },
       {},
       {{"a", {"b"}}, {"b", {"c"}}, {"c", {}}},
       {{"a", "-"}, {"b", "a"}, {"c", "b"}}},
      {"children keep the order they joined in",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["x"]);
         f["a"].AddLogicalChild(f["y"]);
       },
       [](Forest& f) {
         f["a"].RemoveLogicalChild(f["x"]);
         f["a"].AddLogicalChild(f["x"]);
       },
       {"x^a", "a-x", "x^-", "a+x"},
       {{"a", {"y", "x"}}},
       {{"x", "a"}, {"y", "a"}}},
      {"removing an element that is not a child changes nothing",
       [](Forest& f) { f["b"].AddLogicalChild(f["c"]); },
       [](Forest& f) { EXPECT_FALSE(f["a"].RemoveLogicalChild(f["c"])); },
       {},
       {{"a", {}}, {"b", {"c"}}},
       {{"c", "b"}}},
      {"removing a child answers true and clears its parent",
       [](Forest& f) { f["a"].AddLogicalChild(f["c"]); },
       [](Forest& f) { EXPECT_TRUE(f["a"].RemoveLogicalChild(f["c"])); },
       {"c^a", "a-c"},
       {{"a", {}}},
       {{"c", "-"}}},
      {"removing a raw-appended child of another parent leaves that parent's slot",
       [](Forest& f) {
         f["b"].AddLogicalChild(f["c"]);
         f["a"].AppendLogicalChildRaw(f["c"]);
       },
       [](Forest& f) { EXPECT_TRUE(f["a"].RemoveLogicalChild(f["c"])); },
       {"a-c"},
       {{"a", {}}, {"b", {"c"}}},
       {{"c", "b"}}},
      {"a child listed twice through a raw append loses its first copy",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["y"]);
         f["a"].AddLogicalChild(f["x"]);
         f["a"].AddLogicalChild(f["c"]);
         f["a"].AppendLogicalChildRaw(f["x"]);
       },
       [](Forest& f) {
         EXPECT_TRUE(f["a"].RemoveLogicalChild(f["x"]));
         EXPECT_EQ(f.ChildrenOf("a"), (std::vector<std::string>{"y", "c", "x"}));
         // The copy left behind goes too, so nothing points at x later.
         EXPECT_TRUE(f["a"].RemoveLogicalChild(f["x"]));
       },
       {"x^a", "a-x", "a-x"},
       {{"a", {"y", "c"}}},
       {{"x", "-"}, {"y", "a"}, {"c", "a"}}},
      {"children removed last to first leave in that order",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["x"]);
         f["a"].AddLogicalChild(f["y"]);
         f["a"].AddLogicalChild(f["c"]);
       },
       [](Forest& f) {
         EXPECT_TRUE(f["a"].RemoveLogicalChild(f["c"]));
         EXPECT_TRUE(f["a"].RemoveLogicalChild(f["y"]));
       },
       {"c^a", "a-c", "y^a", "a-y"},
       {{"a", {"x"}}},
       {{"x", "a"}, {"y", "-"}, {"c", "-"}}},
      {"a child cleared from the vector raw can still be adopted by another parent",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["c"]);
         f["a"].ClearLogicalChildVector();
       },
       [](Forest& f) { f["b"].AddLogicalChild(f["c"]); },
       {"c^a", "b+c"},
       {{"a", {}}, {"b", {"c"}}},
       {{"c", "b"}}},
      {"removing all children removes each in order",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["x"]);
         f["a"].AddLogicalChild(f["y"]);
       },
       [](Forest& f) { f["a"].RemoveAllLogicalChildren(); },
       {"x^a", "a-x", "y^a", "a-y"},
       {{"a", {}}},
       {{"x", "-"}, {"y", "-"}}},
      {"a destroyed parent leaves its children without a parent",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["x"]);
         f["a"].AddLogicalChild(f["y"]);
       },
       [](Forest& f) { f.Destroy("a"); },
       {},
       {{"x", {}}},
       {{"x", "-"}, {"y", "-"}}},
      {"a destroyed child leaves its parent's vector",
       [](Forest& f) {
         f["a"].AddLogicalChild(f["x"]);
         f["a"].AddLogicalChild(f["y"]);
       },
       [](Forest& f) { f.Destroy("x"); },
       {},
       {{"a", {"y"}}},
       {{"y", "a"}}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    Forest forest;
    c.setUp(forest);
    forest.log.clear();
    c.act(forest);
    EXPECT_EQ(forest.log, c.expectedLog);
    for (const auto& [parent, children] : c.expectedChildren) {
      EXPECT_EQ(forest.ChildrenOf(parent), children) << "children of " << parent;
    }
    for (const auto& [child, parent] : c.expectedParents) {
      EXPECT_EQ(Recorder::NameOf(forest[child].GetLogicalParent()), parent) << "parent of " << child;
      EXPECT_EQ(Recorder::NameOf(dynamic_cast<FrameworkElement*>(forest[child].GetParent())), parent);
    }
  }
}

TEST_F(LogicalTreeTest, JoiningAsksBothForANewLayout) {
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  // Only elements inside the visual tree wait for a measure.
  Tovi::UIElement root;
  FrameworkElement parent;
  FrameworkElement child;
  root.AddVisualChild(parent);
  root.AddVisualChild(child);
  parent.AddLogicalChild(child);
  EXPECT_TRUE(parent.IsMeasureQueued());
  EXPECT_TRUE(parent.IsArrangeQueued());
  EXPECT_TRUE(child.IsMeasureQueued());
  context.GetMeasureQueue().clear();
  context.GetArrangeQueue().clear();
  ASSERT_TRUE(parent.RemoveLogicalChild(child));
  EXPECT_TRUE(parent.IsMeasureQueued());
  EXPECT_FALSE(parent.IsArrangeQueued()) << "leaving asks the parent for a measure only";
  EXPECT_TRUE(child.IsMeasureQueued());
}

TEST_F(LogicalTreeTest, LookupsAnswerAbsenceWithNull) {
  Forest f;
  f["a"].AddLogicalChild(f["b"]);
  f["a"].AddLogicalChild(f["c"]);
  f["b"].AddLogicalChild(f["d"]);
  Recorder& a = f["a"];
  EXPECT_EQ(a.GetLogicalChildCount(), 2);
  EXPECT_EQ(a.GetChildrenCount(), 2);
  EXPECT_EQ(a.GetLogicalChild(1), &f["c"]);
  EXPECT_EQ(a.GetChild(0), &f["b"]);
  for (const int index : {-1, 2, 100}) {
    EXPECT_EQ(a.GetLogicalChild(index), nullptr) << index;
    EXPECT_EQ(a.GetChild(index), nullptr) << index;
  }
  EXPECT_EQ(a.ContainsLogicalChild(&f["c"]), &f["c"]);
  EXPECT_EQ(a.ContainsLogicalChild(&f["d"]), nullptr) << "a grandchild is not a child";
  EXPECT_EQ(a.ContainsLogicalChild(nullptr), nullptr);
}

TEST_F(LogicalTreeTest, DescendantsAndAncestors) {
  Forest f;
  f["a"].AddLogicalChild(f["b"]);
  f["a"].AddLogicalChild(f["c"]);
  f["b"].AddLogicalChild(f["d"]);
  f["x"];
  struct Case {
    const char* name;
    const char* of;
    const char* other;
    bool descendant;  // other is a descendant of `of`
    bool ancestor;    // other is an ancestor of `of`
  };
  const Case cases[] = {
      {"a child", "a", "b", true, false},
      {"a grandchild", "a", "d", true, false},
      {"a parent", "d", "b", false, true},
      {"a grandparent", "d", "a", false, true},
      {"the element itself", "a", "a", false, false},
      {"a sibling", "b", "c", false, false},
      {"a sibling's child", "c", "d", false, false},
      {"an element of another tree", "a", "x", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f[c.of].IsLogicalDescendant(&f[c.other]), c.descendant);
    EXPECT_EQ(f[c.of].HasLogicalAncestor(&f[c.other]), c.ancestor);
  }
  EXPECT_FALSE(f["a"].IsLogicalDescendant(nullptr));
  EXPECT_FALSE(f["d"].HasLogicalAncestor(nullptr));
}

TEST_F(LogicalTreeTest, LeavingForgetsTheFocusRememberedInsideTheSubtree) {
  struct Case {
    const char* name;
    const char* focused;
    const char* leaving;
    bool forgotten;
  };
  const Case cases[] = {
      {"the leaving child itself", "c", "c", true},
      {"inside the leaving child", "d", "c", true},
      {"the parent the child leaves", "p", "c", true},
      {"a sibling of the leaving child", "s", "c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forest f;
    Recorder& scope = f["scope"];
    scope.AddLogicalChild(f["p"]);
    f["p"].AddLogicalChild(f["c"]);
    f["p"].AddLogicalChild(f["s"]);
    f["c"].AddLogicalChild(f["d"]);
    Tovi::FocusManager::SetIsFocusScope(&scope, true);
    Tovi::FocusManager::SetFocusedElement(&scope, &f[c.focused]);
    ASSERT_TRUE(f["p"].RemoveLogicalChild(f[c.leaving]));
    EXPECT_EQ(Tovi::FocusManager::GetFocusedElement(&scope), c.forgotten ? nullptr : &f[c.focused]);
    Tovi::FocusManager::SetIsFocusScope(&scope, false);
  }
}

// What a walk over "p" (children a, b, c, d) does to the tree when it
// reaches the child named in `at`.
struct WalkCase {
  const char* name;
  const char* at;
  std::function<void(Forest&)> change;
  std::vector<std::string> visited;
};

const WalkCase kWalkCases[] = {
    {"nothing changes", "b", [](Forest&) {}, {"a", "b", "c", "d"}},
    {"the current child leaves",
     "b",
     [](Forest& f) { f["p"].RemoveLogicalChild(f["b"]); },
     {"a", "b", "c", "d"}},
    {"a later child leaves", "a", [](Forest& f) { f["p"].RemoveLogicalChild(f["c"]); }, {"a", "b", "d"}},
    {"a later child is destroyed", "a", [](Forest& f) { f.Destroy("c"); }, {"a", "b", "d"}},
    {"the current child is destroyed", "b", [](Forest& f) { f.Destroy("b"); }, {"a", "b", "c", "d"}},
    {"an earlier child leaves",
     "c",
     [](Forest& f) { f["p"].RemoveLogicalChild(f["a"]); },
     {"a", "b", "c", "d"}},
    {"a later child moves to another parent",
     "a",
     [](Forest& f) { f["q"].AddLogicalChild(f["c"]); },
     {"a", "b", "d"}},
    {"a child joins", "a", [](Forest& f) { f["p"].AddLogicalChild(f["e"]); }, {"a", "b", "c", "d"}},
    {"all children leave", "b", [](Forest& f) { f["p"].RemoveAllLogicalChildren(); }, {"a", "b"}},
    {"all children are destroyed",
     "a",
     [](Forest& f) {
       for (const char* name : {"a", "b", "c", "d"}) {
         f.Destroy(name);
       }
     },
     {"a"}},
};

void BuildWalkTree(Forest& f) {
  for (const char* name : {"a", "b", "c", "d"}) {
    f["p"].AddLogicalChild(f[name]);
  }
}

TEST_F(LogicalTreeTest, AHelperWalkSurvivesTheTreeChangingUnderIt) {
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    Forest f;
    BuildWalkTree(f);
    std::vector<std::string> visited;
    Tovi::LogicalTreeHelper helper(f["p"]);
    // Bounded: the walk never answers more children than it copied.
    for (int i = 0; i < 8 && helper.MoveNext(); ++i) {
      const std::string name = Recorder::NameOf(helper.Current());
      visited.push_back(name);
      if (name == c.at) {
        c.change(f);
      }
    }
    EXPECT_EQ(visited, c.visited);
    EXPECT_FALSE(helper.MoveNext());
  }
}

TEST_F(LogicalTreeTest, TheElementsOwnCursorNeverReadsPastAShrunkVector) {
  // The own cursor is an index into the live vector: it may skip or repeat
  // children when the vector changes, but it never answers a stale slot.
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    Forest f;
    BuildWalkTree(f);
    auto& cursor = f["p"].GetLogicalChildren();
    cursor.Reset();
    int steps = 0;
    for (; steps < 8 && cursor.MoveNext(); ++steps) {
      FrameworkElement* current = cursor.Current();
      ASSERT_NE(current, nullptr);
      if (Recorder::NameOf(current) == c.at) {
        c.change(f);
        // Whatever is answered now must still be a child.
        if (FrameworkElement* after = cursor.Current()) {
          EXPECT_EQ(f["p"].ContainsLogicalChild(after), after);
        }
      }
    }
    EXPECT_LE(steps, 5);
  }
}

TEST_F(LogicalTreeTest, TheOwnCursorWalksInOrderAndStartsOverAtTheEnd) {
  Forest f;
  BuildWalkTree(f);
  auto& cursor = f["p"].GetLogicalChildren();
  EXPECT_EQ(cursor.Current(), nullptr) << "before the first child";
  std::vector<std::string> visited;
  for (int i = 0; i < 8 && cursor.MoveNext(); ++i) {
    visited.push_back(Recorder::NameOf(cursor.Current()));
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(cursor.Current(), nullptr) << "after the end";
  ASSERT_TRUE(cursor.MoveNext()) << "the end leaves the cursor before the first child again";
  EXPECT_EQ(Recorder::NameOf(cursor.Current()), "a");
}

TEST_F(LogicalTreeTest, RemovingAllSurvivesHandlersThatChangeTheTree) {
  struct Case {
    const char* name;
    std::function<void(Forest&, FrameworkElement* removed)> onRemoved;
  };
  const Case cases[] = {
      {"a handler removes a later child",
       [](Forest& f, FrameworkElement* removed) {
         if (removed == &f["x"]) {
           f["p"].RemoveLogicalChild(f["z"]);
         }
       }},
      {"a handler destroys a later child",
       [](Forest& f, FrameworkElement* removed) {
         if (removed == &f["x"]) {
           f.Destroy("z");
         }
       }},
      {"a handler adds a new child",
       [](Forest& f, FrameworkElement* removed) {
         if (removed == &f["x"]) {
           f["p"].AddLogicalChild(f["late"]);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forest f;
    f["late"];
    for (const char* name : {"x", "y", "z"}) {
      f["p"].AddLogicalChild(f[name]);
    }
    f["p"].onChildren = [&f, &c](FrameworkElement*, FrameworkElement* removed) {
      if (removed != nullptr) {
        c.onRemoved(f, removed);
      }
    };
    f["p"].RemoveAllLogicalChildren();
    f["p"].onChildren = nullptr;
    EXPECT_EQ(f["p"].GetLogicalChildCount(), 0);
    EXPECT_EQ(f["late"].GetLogicalParent(), nullptr) << "no child keeps a parent it is not a child of";
    EXPECT_EQ(f["y"].GetLogicalParent(), nullptr);
  }
}

}  // namespace

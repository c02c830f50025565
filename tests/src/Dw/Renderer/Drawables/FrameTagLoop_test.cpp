// The collector's draw loop: the pre-layer run, the bucket-set notices, the
// context's phase callback and the after-draw callback, recorded as one
// ordered log of what the loop did.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Drawables/DrawLayer.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "tests/src/Dw/QuietRenderListener.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace TagLoopTest {

using Log = std::vector<std::string>;

// A tag that writes its name, and what it found in the context, into the log.
class LoggedTag : public DrawTag {
 public:
  LoggedTag(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
  void Draw(DrawContext& context) override {
    log_->push_back(name_);
    seenStateGroup = context.lastStateGroup;
    seenStateChanged = GetCurrentDrawState().stateChanged;
    seenColourAAlphas.push_back(context.colourA.w);
    // What the mesh tags do: they decide from the group keys.
    GetCurrentDrawState().stateChanged = false;
  }
  void GetPosition(float out[4]) const override {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = z;
    out[3] = 1.0f;
  }
  const std::string& Name() const { return name_; }

  float z = -5.0f;
  std::uint32_t seenStateGroup = 99;
  bool seenStateChanged = false;
  std::vector<float> seenColourAAlphas;

 private:
  std::string name_;
  Log* log_;
};

class BucketSetNotices : public RenderInterface::QuietRenderListener {
 public:
  explicit BucketSetNotices(Log* log) : log_(log) { RenderInterface::RegisterRenderInterfaceListener(this); }
  ~BucketSetNotices() override { RenderInterface::UnregisterRenderInterfaceListener(this); }
  void OnBucketSetBegin(int index) override { log_->push_back("begin " + std::to_string(index)); }
  void OnBucketSetEnd(int index) override { log_->push_back("end " + std::to_string(index)); }

 private:
  Log* log_;
};

void PhaseToLog(void* user, std::int32_t a, std::int32_t b, std::int32_t c) {
  static_cast<Log*>(user)->push_back("phase " + std::to_string(a) + std::to_string(b) + std::to_string(c));
}

// The after-draw double answers true for the tags whose name it was given.
struct AfterDrawDouble {
  Log* log;
  std::string resetAfter;
  static bool Call(void* user, DrawTag& tag) {
    auto* self = static_cast<AfterDrawDouble*>(user);
    const std::string& name = static_cast<LoggedTag&>(tag).Name();
    self->log->push_back("after " + name);
    return name == self->resetAfter;
  }
};

// Two bucket sets as the default layers have them: set 0 (9, 12, 3, 0) with
// depth and sorted buckets, set 1 (4, 4, 0, 0).
struct TagLoop {
  Log log;
  DrawContext context;
  DrawTagCollector collector;
  BucketSetNotices notices{&log};
  std::vector<std::unique_ptr<LoggedTag>> tags;

  TagLoop() {
    collector.CreateBucketSet(9, 12, 3, 0);
    collector.CreateBucketSet(4, 4, 0, 0);
    collector.Begin(&context, nullptr, 0, 0);
  }
  ~TagLoop() { DrawTagCollector::SetSkipPreLayer(false); }

  // Opaque tags go to the depth buckets by their view depth, sorted ones to
  // the sorted buckets by priority and depth.
  LoggedTag* Opaque(const char* name, float z) {
    tags.push_back(std::make_unique<LoggedTag>(name, &log));
    tags.back()->z = z;
    return tags.back().get();
  }
  LoggedTag* Sorted(const char* name, std::int8_t priority, float depth) {
    LoggedTag* t = Opaque(name, 0.0f);
    t->flags |= DrawTag::kSorted;
    t->priority = priority;
    t->sortValue = depth;
    return t;
  }
  void File(std::int32_t set, std::vector<LoggedTag*> list) {
    collector.CollectLayer({}, set);
    for (LoggedTag* t : list) collector.Add(t);
  }
  void Run() {
    log.clear();
    collector.DrawMeshTags();
  }
  void UsePhaseCallback() {
    context.phaseCallback = &PhaseToLog;
    context.phaseCallbackUser = &log;
  }
};

TEST(FrameTagLoopTest, PhaseCallbackSitsBetweenDepthAndSortedBucketsAndWherePrioritiesFallBelowThree) {
  TagLoop loop;
  loop.UsePhaseCallback();
  loop.File(0, {loop.Opaque("far", -50.0f), loop.Opaque("near", -2.0f), loop.Sorted("p2", 2, -3.0f),
                loop.Sorted("p7", 7, -3.0f), loop.Sorted("unset", -1, -3.0f), loop.Sorted("p1", 1, -3.0f),
                loop.Sorted("p5", 5, -3.0f)});
  loop.File(1, {loop.Opaque("second", -2.0f), loop.Sorted("second sorted", 1, -3.0f)});
  loop.Run();
  // Sorted buckets run from the highest priority down; a tag without a
  // priority files in the middle (4) and counts as 5 for the callback.
  const Log expected = {"begin 0", "near",          "far",  "phase 100", "p7",    "p5",
                        "unset",   "phase 011",     "p2",   "p1",        "end 0", "begin 1",
                        "second",  "second sorted", "end 1"};
  EXPECT_EQ(loop.log, expected);
}

TEST(FrameTagLoopTest, PhaseCallbackFallsBackToTheEndOfTheFirstEnabledSetOncePerRun) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    bool sortedLow;
    Log expected;
  } cases[] = {
      {"OnlyHighPrioritiesCallAtTheEndOfTheSet",
       3,
       false,
       {"begin 0", "a", "phase 100", "p6", "phase 011", "end 0", "begin 1", "b", "end 1"}},
      {"TheFirstEnabledSetIsTheOneInTheMask", 2, false, {"begin 1", "b", "phase 100", "phase 011", "end 1"}},
      // The call falls once per loop: a later set's low tag does not call again.
      {"ALaterSetDoesNotCallAgain",
       3,
       true,
       {"begin 0", "a", "phase 100", "p6", "phase 011", "end 0", "begin 1", "b", "low", "end 1"}},
  };
  for (const Case& c : cases) {
    TagLoop loop;
    loop.UsePhaseCallback();
    loop.File(0, {loop.Opaque("a", -2.0f), loop.Sorted("p6", 6, -3.0f)});
    std::vector<LoggedTag*> second = {loop.Opaque("b", -2.0f)};
    if (c.sortedLow) second.push_back(loop.Sorted("low", 1, -3.0f));
    loop.File(1, second);
    loop.collector.SetBucketMask(c.mask);
    loop.Run();
    EXPECT_EQ(loop.log, c.expected) << c.name;
    // Every call of the loop gets its own two calls.
    loop.Run();
    EXPECT_EQ(loop.log, c.expected) << c.name << " (again)";
  }
}

TEST(FrameTagLoopTest, WithoutCallbacksTheLoopRunsTheSetsAsBefore) {
  TagLoop loop;
  loop.File(0, {loop.Opaque("a", -2.0f), loop.Sorted("p1", 1, -3.0f)});
  loop.File(1, {loop.Opaque("b", -2.0f)});
  loop.Run();
  EXPECT_EQ(loop.log, (Log{"begin 0", "a", "p1", "end 0", "begin 1", "b", "end 1"}));
}

TEST(FrameTagLoopTest, CallbacksMakeTheNextTagSetUpItsStateAgain) {
  TagLoop loop;
  loop.UsePhaseCallback();
  AfterDrawDouble after{&loop.log, "second"};
  loop.collector.SetAfterDrawCallback(&AfterDrawDouble::Call, &after);
  LoggedTag* first = loop.Opaque("first", -3.0f);
  LoggedTag* second = loop.Opaque("second", -2.0f);
  LoggedTag* third = loop.Opaque("third", -1.0f);
  LoggedTag* sorted = loop.Sorted("sorted", 6, -3.0f);
  for (LoggedTag* t : {first, second, third, sorted}) t->stateGroup = 1;
  loop.File(0, {first, second, third, sorted});
  loop.collector.SetBucketMask(1);
  loop.Run();
  EXPECT_EQ(loop.log, (Log{"begin 0", "third", "after third", "second", "after second", "first",
                           "after first", "phase 100", "sorted", "after sorted", "phase 011", "end 0"}));
  // Tags of one group continue each other's state; after a tag whose
  // after-draw answer is true, and after a phase callback, the next starts over.
  EXPECT_EQ(third->seenStateGroup, 0u);
  EXPECT_EQ(second->seenStateGroup, 1u);
  EXPECT_EQ(first->seenStateGroup, 0u);
  EXPECT_EQ(sorted->seenStateGroup, 0u);
  EXPECT_TRUE(sorted->seenStateChanged);
  EXPECT_FALSE(first->seenStateChanged);
  EXPECT_EQ(loop.context.lastStateGroup, 0u);  // the final phase call
}

TEST(FrameTagLoopTest, PreLayerRunsTheFirstEnabledSetsDepthBucketsFirst) {
  struct Case {
    const char* name;
    bool preLayer;
    bool only;
    bool skip;
    std::uint32_t mask;
    Log expected;
  } cases[] = {
      {"Off", false, false, false, 3, {"begin 0", "a", "p1", "end 0", "begin 1", "b", "end 1"}},
      {"On", true, false, false, 3, {"a", "begin 0", "a", "p1", "end 0", "begin 1", "b", "end 1"}},
      {"SkippedByTheProcessSwitch",
       true,
       false,
       true,
       3,
       {"begin 0", "a", "p1", "end 0", "begin 1", "b", "end 1"}},
      {"OnlyDrawsThePreLayer", false, true, false, 3, {"a"}},
      {"OnlyIgnoresTheSkipSwitch", false, true, true, 3, {"a"}},
      {"FirstEnabledSetOfTheMask", true, false, false, 2, {"b", "begin 1", "b", "end 1"}},
      {"NoEnabledSet", true, false, false, 0, {}},
  };
  for (const Case& c : cases) {
    TagLoop loop;
    loop.File(0, {loop.Opaque("a", -2.0f), loop.Sorted("p1", 1, -3.0f)});
    loop.File(1, {loop.Opaque("b", -2.0f)});
    loop.collector.SetPreLayer(c.preLayer);
    loop.collector.SetPreLayerOnly(c.only);
    DrawTagCollector::SetSkipPreLayer(c.skip);
    loop.collector.SetBucketMask(c.mask);
    loop.Run();
    EXPECT_EQ(loop.log, c.expected) << c.name;
  }
}

TEST(FrameTagLoopTest, PreLayerAndDepthBucketsDrawTheNodeOpaqueSortedBucketsWithItsAlpha) {
  TagLoop loop;
  FrameTest::TestDrawable node(1);
  node.SetBounds(Math::Vector{-1, -1, -1, 1}, Math::Vector{1, 1, 1, 1});
  node.SetAlpha(0.5f);
  LoggedTag* opaque = loop.Opaque("opaque", -2.0f);
  LoggedTag* sorted = loop.Sorted("sorted", 2, -3.0f);
  node.AddTag(opaque);
  node.AddTag(sorted);
  // While a program override is set a see-through node does not fade, so
  // its opaque tag keeps to the depth buckets.
  const int program = 0;
  loop.context.pixelProgramOverride = &program;
  loop.collector.CollectLayer({&node}, 0);
  loop.context.pixelProgramOverride = nullptr;
  loop.collector.SetPreLayer(true);
  loop.collector.SetBucketMask(1);
  loop.Run();
  ASSERT_EQ(loop.log, (Log{"opaque", "begin 0", "opaque", "sorted", "end 0"}));
  EXPECT_EQ(opaque->seenColourAAlphas, (std::vector<float>{1.0f, 1.0f}));
  EXPECT_EQ(sorted->seenColourAAlphas, (std::vector<float>{0.5f}));
}

TEST(FrameTagLoopTest, EveryLayerOfADrawRunsTheLoopWithItsOwnPhaseCalls) {
  Log log;
  BucketSetNotices notices(&log);
  DrawManager dm;  // "BG", "CHR", "EFF" on bucket set 0, "MENU" on set 1
  dm.GetContext().phaseCallback = &PhaseToLog;
  dm.GetContext().phaseCallbackUser = &log;
  LoggedTag bgTag("bg", &log), effTag("eff", &log), effSorted("eff sorted", &log);
  effSorted.flags |= DrawTag::kSorted;
  effSorted.priority = 1;
  effSorted.sortValue = -5.0f;
  auto* bg = new FrameTest::TestDrawable(1);
  auto* eff = new FrameTest::TestDrawable(2);
  bg->AddTag(&bgTag);
  eff->AddTag(&effTag);
  eff->AddTag(&effSorted);
  bg->SetLayerIndex(0);
  eff->SetLayerIndex(2);
  for (FrameTest::TestDrawable* d : {bg, eff}) {
    d->SetBounds(Math::Vector{-1, -1, -1, 1}, Math::Vector{1, 1, 1, 1});
    d->Place(FrameTest::Placement(0, 0, -5));
    dm.AddDrawable(d);
  }
  dm.UpdateModelClip();
  Math::Matrix view, projection;
  view.SetIdentity();
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 50.0f);
  dm.SetView(view);
  dm.SetProjection(projection);
  dm.SetBucketMask(1);
  dm.GetLayer(3)->enabled = 0;
  dm.Draw();
  // Each enabled layer collects and runs its own tags; an empty layer still
  // runs the loop over its set and makes both calls.
  const Log expected = {"begin 0", "bg",        "phase 100", "phase 011", "end 0",       // BG
                        "begin 0", "phase 100", "phase 011", "end 0",                    // CHR
                        "begin 0", "eff",       "phase 100", "phase 011", "eff sorted",  // EFF
                        "end 0"};
  EXPECT_EQ(log, expected);
  dm.RemoveDrawable(bg);
  dm.RemoveDrawable(eff);
}

}  // namespace TagLoopTest
}  // namespace YORB::Ulka::Engine::Dw::Renderer

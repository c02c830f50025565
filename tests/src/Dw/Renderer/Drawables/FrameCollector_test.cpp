#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;

// A tag at a fixed world position that records its draws.
class PointTag : public DrawTag {
 public:
  explicit PointTag(Vector p, std::vector<const PointTag*>* log = nullptr) : p_(p), log_(log) {}
  void Draw(DrawContext&) override {
    if (log_ != nullptr) log_->push_back(this);
  }
  void GetPosition(float out[4]) const override {
    out[0] = p_.x;
    out[1] = p_.y;
    out[2] = p_.z;
    out[3] = 1.0f;
  }

 private:
  Vector p_;
  std::vector<const PointTag*>* log_;
};

struct Collecting {
  DrawContext context;  // identity view: view z is world z
  DrawTagCollector collector;
  std::int32_t set;
  TestDrawable drawable{0};

  explicit Collecting(std::uint32_t d = 9, std::uint32_t b = 12, std::uint32_t p = 3) {
    set = collector.CreateBucketSet(d, b, p, 0);
    collector.Begin(&context, nullptr, 0, 0);
    drawable.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    collector.CollectLayer({}, set);
  }

  // Index of the bucket the tag was filed into (-1 when none).
  std::int64_t SortedBucketOf(const DrawTag* tag) const {
    const DrawBucketSet& s = *collector.GetBucketSet(set);
    for (std::size_t i = 0; i < s.sorted.size(); ++i)
      for (const DrawTag* t = s.sorted[i]; t != nullptr; t = t->next)
        if (t == tag) return static_cast<std::int64_t>(i);
    return -1;
  }
  std::int64_t DepthBucketOf(const DrawTag* tag) const {
    const DrawBucketSet& s = *collector.GetBucketSet(set);
    for (std::size_t i = 0; i < s.depth.size(); ++i)
      for (const DrawTag* t = s.depth[i]; t != nullptr; t = t->next)
        if (t == tag) return static_cast<std::int64_t>(i);
    return -1;
  }
};

TEST(FrameCollectorTest, SortedKeysFromDepthAndPriority) {
  struct Case {
    const char* name;
    float sortValue;
    std::int8_t priority;
    std::uint32_t explicitKey;
    std::int64_t bucket;
  } cases[] = {
      {"ExplicitKeyOverDepthAndPriorityBits", -1.0f, 7, 3000, 3000},
      {"ExplicitKeyClampedToTheSet", -1.0f, 7, 9999, 4095},
      {"PriorityZeroIsTheMiddle", -10.0f, 0, 0, (4 << 9) | 127},
      {"PriorityMinusOneIsTheMiddle", -10.0f, -1, 0, (4 << 9) | 127},
      {"PrioritySevenSortsFirst", -10.0f, 7, 0, (7 << 9) | 127},
      {"DepthFortyClampsTo511", -40.0f, 1, 0, (1 << 9) | 511},
      {"FarDepthSharesTheClamp", -300.0f, 1, 0, (1 << 9) | 511},
      {"BehindTheCameraIsZero", 5.0f, 2, 0, 2 << 9},
      {"PriorityBeyondTheSetIsTheHighest", -10.0f, 100, 0, (7 << 9) | 127},
  };
  for (const Case& c : cases) {
    Collecting col;
    PointTag tag(Vector{0, 0, 0, 1});
    tag.flags |= DrawTag::kSorted;
    tag.sortValue = c.sortValue;
    tag.priority = c.priority;
    tag.explicitKey = c.explicitKey;
    col.collector.Add(&tag);
    EXPECT_EQ(col.SortedBucketOf(&tag), c.bucket) << c.name;
  }
}

TEST(FrameCollectorTest, OpaqueTagsFileNearTagsHigh) {
  struct Case {
    const char* name;
    float z;
    std::int64_t bucket;
  } cases[] = {{"OneUnitAway", -1.5f, 4094},
               {"BehindTheCamera", 3.0f, 4095},
               {"BeyondTheLastBucket", -5000.0f, 0},
               {"AtTheLastBucket", -4095.0f, 0},
               {"Near", -0.5f, 4095}};
  for (const Case& c : cases) {
    Collecting col;
    PointTag tag(Vector{0, 0, c.z, 1});
    col.collector.Add(&tag);
    EXPECT_EQ(col.DepthBucketOf(&tag), c.bucket) << c.name;
  }
  Collecting col;
  PointTag fixed(Vector{0, 0, -3, 1});
  fixed.sortValue = 4100.0f;  // a bucket number, wrapped into the set
  col.collector.Add(&fixed);
  EXPECT_EQ(col.DepthBucketOf(&fixed), 4100 & 4095);
}

TEST(FrameCollectorTest, OrderedTagsKeepSortValueAndOrderInsideABucket) {
  Collecting col;
  std::vector<std::unique_ptr<PointTag>> tags;
  const float values[] = {-10.12f, -10.10f, -10.11f, -10.10f};
  const std::uint8_t orders[] = {0, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    tags.push_back(std::make_unique<PointTag>(Vector{0, 0, 0, 1}));
    PointTag& t = *tags.back();
    t.flags |= DrawTag::kSorted;
    t.secondFlags |= DrawTag::kOrdered;
    t.sortValue = values[i];
    t.priority = 3;
    t.order = orders[i];
    col.collector.Add(&t);
  }
  const std::int64_t bucket = col.SortedBucketOf(tags[0].get());
  for (const auto& t : tags) ASSERT_EQ(col.SortedBucketOf(t.get()), bucket);
  std::vector<const DrawTag*> chain;
  for (const DrawTag* t = col.collector.GetBucketSet(col.set)->sorted[static_cast<std::size_t>(bucket)];
       t != nullptr; t = t->next)
    chain.push_back(t);
  // Ascending sort value, then ascending order byte.
  const std::vector<const DrawTag*> expected = {tags[0].get(), tags[2].get(), tags[3].get(), tags[1].get()};
  EXPECT_EQ(chain, expected);
}

TEST(FrameCollectorTest, DisabledAndCulledTagsAreNotFiled) {
  Collecting col;
  PointTag off(Vector{0, 0, -2, 1});
  off.flags &= static_cast<std::uint8_t>(~DrawTag::kEnabled);
  PointTag culled(Vector{0, 0, -2, 1});
  culled.flags |= DrawTag::kCulledOneByOne;
  culled.secondFlags |= DrawTag::kHiddenByCuller;
  col.collector.Add(&off);
  col.collector.Add(&culled);
  EXPECT_EQ(col.DepthBucketOf(&off), -1);
  EXPECT_EQ(col.DepthBucketOf(&culled), -1);
  EXPECT_EQ(col.collector.GetTagCount(), 0u);
  col.context.cullingEnabled = 0;  // without culling the per-tag mark is not looked at
  col.collector.Add(&culled);
  EXPECT_NE(col.DepthBucketOf(&culled), -1);
}

TEST(FrameCollectorTest, DrawOrderRunsDepthBucketsThenSortedBucketsFromTheTop) {
  std::vector<const PointTag*> drawn;
  Collecting col;
  PointTag nearOpaque(Vector{0, 0, -2, 1}, &drawn), farOpaque(Vector{0, 0, -50, 1}, &drawn);
  PointTag lowNear(Vector{0, 0, 0, 1}, &drawn), lowFar(Vector{0, 0, 0, 1}, &drawn),
      high(Vector{0, 0, 0, 1}, &drawn);
  for (PointTag* t : {&lowNear, &lowFar, &high}) t->flags |= DrawTag::kSorted;
  lowNear.priority = 1;
  lowNear.sortValue = -2.0f;
  lowFar.priority = 1;
  lowFar.sortValue = -20.0f;
  high.priority = 6;
  high.sortValue = -1.0f + 0.5f;
  for (PointTag* t : {&lowNear, &farOpaque, &high, &nearOpaque, &lowFar}) col.collector.Add(t);
  col.collector.End();
  const std::vector<const PointTag*> expected = {&nearOpaque, &farOpaque, &high, &lowFar, &lowNear};
  EXPECT_EQ(drawn, expected);
}

TEST(FrameCollectorTest, BucketSetsOutsideTheMaskAndMissingSetsDrawNothing) {
  std::vector<const PointTag*> drawn;
  Collecting col;
  PointTag t(Vector{0, 0, -2, 1}, &drawn);
  col.collector.Add(&t);
  col.collector.SetBucketMask(0);
  col.collector.End();
  EXPECT_TRUE(drawn.empty());
  TestDrawable::Collected().clear();
  DrawTagCollector other;
  DrawContext context;
  other.Begin(&context, nullptr, 0, 0);
  TestDrawable d(1);
  d.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  other.CollectLayer({&d}, 5);  // no such set
  EXPECT_TRUE(TestDrawable::Collected().empty());
}

TEST(FrameCollectorTest, AlphaDecidesWhetherAndHowADrawableSubmits) {
  TestDrawable::Collected().clear();
  Collecting col;
  auto* zero = new TestDrawable(1);
  auto* half = new TestDrawable(2);
  for (TestDrawable* d : {zero, half}) {
    d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    d->Place(Placement(0, 0, -12));
  }
  zero->SetAlpha(0.0f);
  half->SetAlpha(0.5f);
  PointTag opaque(Vector{0, 0, -3, 1});
  opaque.priority = 2;
  half->AddTag(&opaque);
  col.collector.CollectLayer({zero, half}, col.set);
  EXPECT_EQ(TestDrawable::Collected(), std::vector<TestDrawable*>{half});
  // The opaque tag of a fading drawable sorts at the drawable's centre (-12):
  // key trunc(12.796875 * 12) = 153, priority 2.
  EXPECT_EQ(col.SortedBucketOf(&opaque), (2 << 9) | 153);
  // Its own depth tag is added too and its explicit key raised to the highest key.
  EXPECT_EQ(col.SortedBucketOf(&half->GetDepthTag()), (4 << 9) | 153);
  EXPECT_EQ(half->GetDepthTag().explicitKey, static_cast<std::uint32_t>((4 << 9) | 153));
  EXPECT_EQ(col.collector.GetTagCount(), 2u);
  delete zero;
  delete half;
}

TEST(FrameCollectorTest, TagOwnersSubmitReceiverThenCaster) {
  struct Owner : ITagOwner {
    PointTag receiverTag{Vector{0, 0, -2, 1}};
    PointTag casterTag{Vector{0, 0, -3, 1}};
    DrawTag* GetReceiverDrawTag() override { return &receiverTag; }
    DrawTag* GetCasterDrawTag() override { return &casterTag; }
  } first, second;
  TestDrawable d(1);
  d.SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  EXPECT_FALSE(d.HasTagOwners());
  d.AddTagOwner(&first);
  d.AddTagOwner(&second);
  EXPECT_TRUE(d.HasTagOwners());
  EXPECT_EQ(first.receiver, &d);
  EXPECT_EQ(first.nextOwner, &second);
  Collecting col;
  col.collector.CollectLayer({&d}, col.set);
  EXPECT_EQ(col.collector.GetTagCount(), 4u);
  EXPECT_EQ(first.receiverTag.owner, &d);
  EXPECT_NE(col.DepthBucketOf(&second.casterTag), -1);
}

TEST(FrameCollectorTest, BucketSetsOfImpossibleSizeAreRefused) {
  DrawTagCollector collector;
  EXPECT_EQ(collector.CreateBucketSet(30, 4, 3, 0), -1);
  EXPECT_EQ(collector.CreateBucketSet(4, 40, 0, 0), -1);
  EXPECT_EQ(collector.CreateBucketSet(9, 12, 3, 0), 0);
}

// --- drawable node ------------------------------------------------------------

TEST(FrameDrawableNodeTest, LayerIndexIsASignedSevenBitField) {
  struct Case {
    std::int32_t set;
    std::int32_t read;
  } cases[] = {{200, -56}, {100, -28}, {40, 40}, {63, 63}, {64, -64}, {-1, -1}};
  for (const Case& c : cases) {
    TestDrawable d(0);
    d.SetLayerWord(0xFFF00000u);
    d.SetLayerIndex(c.set);
    EXPECT_EQ(d.GetLayerIndex(), c.read) << c.set;
    EXPECT_EQ(d.GetLayerWord() & 0xFFF00000u, 0xFFF00000u) << "bits 20-31 untouched";
  }
}

TEST(FrameDrawableNodeTest, DefaultsAndRegistry) {
  const std::size_t before = DrawableNode::Registry().size();
  auto a = std::make_unique<TestDrawable>(1);
  auto b = std::make_unique<TestDrawable>(2);
  EXPECT_EQ(DrawableNode::Registry().size(), before + 2);
  EXPECT_EQ(a->GetCullFlags(), 0x3Du);
  EXPECT_EQ(a->GetNodeFlags(), DrawableNode::kTakesLights | DrawableNode::kVerticalFog);
  EXPECT_EQ(a->GetLifeMarker(), DrawableNode::kAlive);
  EXPECT_EQ(b->GetSerialNumber(), a->GetSerialNumber() + 1);
  EXPECT_EQ(a->GetDepthTag().flags, 0x53);
  EXPECT_EQ(a->GetDepthTag().stateGroup, 0);
  EXPECT_EQ(a->GetDepthTag().secondFlags, DrawTag::kConstructed);
  EXPECT_EQ(a->GetDepthTag().drawable, a.get());
  EXPECT_EQ(a->GetParameterVector()->x, 1.0f);
  EXPECT_EQ(a->GetParameterVector()->y, 0.0f);
  EXPECT_TRUE(IsKindOf(a.get(), CullingObject::kType));
  a.reset();
  EXPECT_EQ(DrawableNode::Registry().size(), before + 1);
  EXPECT_EQ(DrawableNode::Registry().back(), b.get());
}

TEST(FrameDrawableNodeTest, StartFadeRecordsWhetherTheFadeChanged) {
  TestDrawable d(0);
  d.SetExportFlags(DrawableNode::kFadeRunning | DrawableNode::kExportLightSlots);
  d.StartFade(1.0f, 2);
  EXPECT_FALSE(d.GetFadeChanged());  // value 0 equalled the old target 0
  EXPECT_EQ(d.GetExportFlags(), DrawableNode::kExportLightSlots);
  d.SetFadeValue(0.5f);
  d.StartFade(0.0f, 1);
  EXPECT_TRUE(d.GetFadeChanged());
  EXPECT_EQ(d.GetFadeValue(), 0.0f);
  char code[4] = {'M', 'D', 'L', '1'};
  d.SetCode(code);
  EXPECT_EQ(d.GetCode(), 0x314C444Du);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;
namespace D3D = Platform::D3D9;

// Render states no part of the renderer uses: the tags of this test write
// their number there, the layers their end.
constexpr auto kMarkState = static_cast<D3D::D3DRENDERSTATETYPE>(200);
constexpr auto kLayerEndState = static_cast<D3D::D3DRENDERSTATETYPE>(201);
constexpr std::uint32_t kDepthTagBase = 100000;

void Mark(D3D::D3DRENDERSTATETYPE state, std::uint32_t value) {
  RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
  ASSERT_NE(cache, nullptr);
  cache->SetRenderState(state, value);
  cache->SetRenderState(state, 0);  // so that the next mark is never filtered as a repeat
}

void MarkLayerEnd() {
  static std::uint32_t layers = 0;
  Mark(kLayerEndState, ++layers);
}

class MarkTag : public DrawTag {
 public:
  MarkTag(std::uint32_t number, const TestDrawable* drawable) : number_(number), drawable_(drawable) {}
  void Draw(DrawContext&) override { Mark(kMarkState, number_); }
  void GetPosition(float out[4]) const override {
    const Vector& c = drawable_->GetWorldCentre();
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = 1.0f;
  }
  std::uint32_t Number() const { return number_; }

 private:
  std::uint32_t number_;
  const TestDrawable* drawable_;
};

class MarkingDrawable : public TestDrawable {
 public:
  using TestDrawable::TestDrawable;
  void DrawDepth(DrawContext& context) override {
    TestDrawable::DrawDepth(context);
    Mark(kMarkState, kDepthTagBase + static_cast<std::uint32_t>(GetId()));
  }
};

struct BucketSpec {
  std::uint32_t d, b, p;
};

class FrameDrawManagerTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(640, 480, 0);
    TestDrawable::Collected().clear();
    TestDrawable::DepthDrawn().clear();
  }

  // Layers as a world configures them: three on a (9, 12, 3, 0) set, one on
  // a (4, 4, 0, 0) set.
  static void ConfigureLayers(DrawManager& dm) {
    dm.ClearLayers();
    const std::int32_t main = dm.CreateBucketSet(9, 12, 3, 0);
    const std::int32_t menu = dm.CreateBucketSet(4, 4, 0, 0);
    for (const char* name : {"BG", "CHR", "EFF"})
      dm.GetLayer(dm.AddLayer(name, main))->afterLayer = &MarkLayerEnd;
    dm.GetLayer(dm.AddLayer("MENU", menu))->afterLayer = &MarkLayerEnd;
  }

  std::vector<std::vector<std::uint32_t>> DrawnPerLayer() {
    std::vector<std::vector<std::uint32_t>> layers(1);
    for (const D3D::CallRecord& call :
         AsRecording(device_)->CallLog().Of(D3D::DeviceMethod::SetRenderState)) {
      const auto state = call.Int(0);
      const auto value = static_cast<std::uint32_t>(call.Int(1));
      if (value == 0) continue;
      if (state == kMarkState) layers.back().push_back(value);
      if (state == kLayerEndState) layers.emplace_back();
    }
    layers.pop_back();
    return layers;
  }
};

struct SceneTag {
  MarkTag* tag;
  MarkingDrawable* drawable;
};

struct Scene {
  std::vector<MarkingDrawable*> drawables;
  std::vector<std::unique_ptr<MarkTag>> tags;
  std::map<std::uint32_t, SceneTag> byNumber;
  std::vector<OracleOccluder> occluders;
  Matrix view, projection, viewProjection;

  void Build(DrawManager& dm, std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> p(-80.0f, 80.0f), depth(-150.0f, 20.0f), s(0.2f, 2.0f), unit(0, 1);
    std::uniform_int_distribution<int> layerChoice(0, 9), priority(-1, 7), tagCount(1, 3);
    const std::int32_t layerOf[10] = {0, 0, 1, 1, 1, 2, 2, 3, 40, -3};  // 40 and -3 fall back to layer 0
    std::uint32_t number = 1;
    for (std::size_t i = 0; i < count; ++i) {
      auto* d = new MarkingDrawable(static_cast<int>(i));
      const float h = s(random);
      d->SetBounds(Vector{-h, -h, -h, 1}, Vector{h, h, h, 1});
      d->Place(Placement(p(random), p(random) * 0.2f, depth(random), unit(random) * 3.0f));
      d->SetLayerIndex(layerOf[layerChoice(random)]);
      const float a = unit(random);
      if (a < 0.05f)
        d->SetAlpha(0.0f);  // submits nothing
      else if (a < 0.15f)
        d->SetAlpha(0.5f);  // fades: every tag sorted at its centre
      const int n = tagCount(random);
      for (int t = 0; t < n; ++t) {
        auto tag = std::make_unique<MarkTag>(number, d);
        if (unit(random) < 0.4f) {
          tag->flags |= DrawTag::kSorted;
          tag->priority = static_cast<std::int8_t>(priority(random));
          if (unit(random) < 0.2f)
            tag->explicitKey = static_cast<std::uint32_t>(unit(random) * 5000.0f);
          else
            tag->sortValue = 0.0f;  // set from the view before the draw
        }
        d->AddTag(tag.get());
        byNumber[number] = {tag.get(), d};
        ++number;
        tags.push_back(std::move(tag));
      }
      dm.AddDrawable(d);
      drawables.push_back(d);
    }
    for (int i = 0; i < 10; ++i) {
      const bool box = i % 2 == 1;
      Matrix m;
      m.SetScaling(Vector{2.0f + unit(random) * 6.0f, 2.0f + unit(random) * 4.0f, box ? 2.0f : 1.0f, 1});
      m.m[3][0] = p(random) * 0.4f;
      m.m[3][1] = 0.0f;
      m.m[3][2] = -15.0f - static_cast<float>(i) * 8.0f;
      (box ? dm.GetOcclusionCuller().AddBoxOccluder() : dm.GetOcclusionCuller().AddQuadOccluder())
          ->SetMatrix(m);
      occluders.push_back({box, m});
    }
    view.SetLookAt(Vector{0, 3, 10, 1}, Vector{0, 0, -60, 1}, Vector{0, 1, 0, 0});
    projection.SetPerspective(1.1f, 1.5f, 0.5f, 300.0f);
    projection.Multiply(viewProjection, view);
    for (auto& tag : tags) {
      if ((tag->flags & DrawTag::kSorted) == 0 || tag->sortValue == DrawTag::kComputeSortValue) continue;
      float position[4];
      tag->GetPosition(position);
      tag->sortValue = ViewZ(Vector{position[0], position[1], position[2], 1});
    }
  }

  float ViewZ(const Vector& p) const {
    Vector out;
    view.TransformPoint(out, p);
    return out.z;
  }

  void Frame(DrawManager& dm) {
    dm.Update(Common::FrameTicks(Common::kTicksPerMotionFrame));
    dm.UpdateModelClip();
    dm.UpdateCamera(view);
    dm.SetView(view);
    dm.SetProjection(projection);
    dm.SetBucketMask(~0u);
    dm.SetOverlay(0);
    dm.SetTimeStamp(0x1234567890ull);
    dm.Draw();
  }

  std::int32_t LayerIndex(const MarkingDrawable* d) const {
    const std::int32_t i = d->GetLayerIndex();
    return i >= 0 && i < 4 ? i : 0;
  }

  // Position of a drawn tag in the draw order: (1, depth bucket) for the
  // opaque path, (0, sorted key) for the sorted one; draws go from the
  // highest position down.
  std::pair<int, std::int64_t> OrderKey(std::uint32_t number, const BucketSpec& set) const {
    const bool depthTag = number >= kDepthTagBase;
    const MarkingDrawable* d = depthTag ? drawables[number - kDepthTagBase] : byNumber.at(number).drawable;
    const MarkTag* tag = depthTag ? nullptr : byNumber.at(number).tag;
    const bool fading = d->GetAlpha() < 1.0f;
    const std::int64_t sortedBuckets = std::int64_t{1} << (set.d + set.p);
    if (!depthTag && !fading && (tag->flags & DrawTag::kSorted) == 0) {
      const std::int64_t n = (std::int64_t{1} << set.b) - 1;
      float position[4];
      tag->GetPosition(position);
      const auto c = static_cast<std::int64_t>(-ViewZ(Vector{position[0], position[1], position[2], 1}));
      return {1, c > n ? 0 : (c < 0 ? n : n - c)};
    }
    const int middle = set.p == 0 ? 0 : 1 << (set.p - 1);
    const int priority = set.p == 0 ? 0 : (tag != nullptr && tag->priority > 0 ? tag->priority : middle);
    float v = tag != nullptr ? tag->sortValue : -1.0f;
    if (fading) {
      Box box = WorldBox(d->GetBoundsMin(), d->GetBoundsMax(), d->GetMatrix());
      v = ViewZ(Vector{static_cast<float>((box.min.x + box.max.x) / 2),
                       static_cast<float>((box.min.y + box.max.y) / 2),
                       static_cast<float>((box.min.z + box.max.z) / 2), 1});
    }
    if (v == -1.0f) return {0, std::clamp<std::int64_t>(tag->explicitKey, 0, sortedBuckets - 1)};
    const double scale = static_cast<double>(static_cast<float>(sortedBuckets - 1) / 320.0f);
    const auto g = std::clamp<std::int64_t>(static_cast<std::int64_t>(scale * -1.0 * v), 0,
                                            (std::int64_t{1} << set.d) - 1);
    return {0, g | (static_cast<std::int64_t>(priority) << set.d)};
  }
};

TEST_F(FrameDrawManagerTest, VisibleSetAndDrawOrderFollowTheOracleAndTheBucketRules) {
  for (const bool sceneTree : {false, true}) {
    TestDrawable::Collected().clear();
    AsRecording(device_)->ClearCallLog();
    AsRecording(device_)->EnableCallLog(true);
    DrawManager dm;
    dm.SetSceneTreeSwitch(sceneTree);
    ConfigureLayers(dm);
    Scene scene;
    scene.Build(dm, sceneTree ? 11 : 12, 1000);
    scene.Frame(dm);

    // Visible set: frustum and occlusion by brute force, less what has no alpha.
    std::set<const TestDrawable*> expected;
    for (const MarkingDrawable* d : scene.drawables) {
      if (d->GetAlpha() <= 0.0f) continue;
      if (OracleVisible(scene.viewProjection, scene.occluders,
                        WorldBox(d->GetBoundsMin(), d->GetBoundsMax(), d->GetMatrix())))
        expected.insert(d);
    }
    const std::set<const TestDrawable*> collected(TestDrawable::Collected().begin(),
                                                  TestDrawable::Collected().end());
    EXPECT_EQ(collected.size(), TestDrawable::Collected().size()) << "collected twice";
    EXPECT_EQ(collected, expected) << "scene tree " << sceneTree;
    EXPECT_GT(expected.size(), 100u);
    EXPECT_GT(dm.GetOcclusionCuller().GetHiddenCount(), 0u);

    // Draw order: layer by layer; inside a layer never from a lower position
    // to a higher one.
    const BucketSpec sets[4] = {{9, 12, 3}, {9, 12, 3}, {9, 12, 3}, {4, 4, 0}};
    const auto layers = DrawnPerLayer();
    ASSERT_EQ(layers.size(), 4u);
    std::size_t drawnTags = 0;
    for (std::size_t l = 0; l < layers.size(); ++l) {
      std::pair<int, std::int64_t> previous{2, 0};
      for (std::uint32_t number : layers[l]) {
        const MarkingDrawable* d = number >= kDepthTagBase ? scene.drawables[number - kDepthTagBase]
                                                           : scene.byNumber.at(number).drawable;
        EXPECT_EQ(scene.LayerIndex(d), static_cast<std::int32_t>(l)) << "tag " << number;
        EXPECT_EQ(expected.count(d), 1u) << "tag " << number << " of an invisible drawable";
        const auto key = scene.OrderKey(number, sets[l]);
        EXPECT_LE(key, previous) << "layer " << l << " tag " << number;
        previous = key;
        drawnTags += number < kDepthTagBase;
      }
    }
    std::size_t expectedTags = 0;
    for (const auto& [number, entry] : scene.byNumber) expectedTags += expected.count(entry.drawable);
    EXPECT_EQ(drawnTags, expectedTags);
  }
}

TEST_F(FrameDrawManagerTest, DefaultLayersAndLookUps) {
  DrawManager dm;
  EXPECT_EQ(dm.GetLayerCount(), 4);
  EXPECT_EQ(dm.FindLayer("BG"), 0);
  EXPECT_EQ(dm.FindLayer("CHR"), 1);
  EXPECT_EQ(dm.FindLayer("EFF"), 2);
  EXPECT_EQ(dm.FindLayer("MENU"), 3);
  EXPECT_EQ(dm.FindLayer("bg"), -1);
  EXPECT_EQ(dm.FindLayer(""), -1);
  EXPECT_EQ(dm.GetLayer(3)->bucketSet, 1);
  EXPECT_EQ(dm.GetCollector().GetBucketSetCount(), 2);
  dm.ClearLayers();
  EXPECT_EQ(dm.GetLayerCount(), 0);
  EXPECT_EQ(dm.GetCollector().GetBucketSetCount(), 0);
  dm.AddLayer("", dm.CreateBucketSet(4, 4, 0, 0));
  EXPECT_EQ(dm.FindLayer(""), 0);
}

TEST_F(FrameDrawManagerTest, DrawablesOutsideTheLayerRangeLandInLayerZeroAndCountByEnabledLayers) {
  DrawManager dm;
  auto* far = new TestDrawable(1);
  far->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  far->SetLayerIndex(40);
  auto* menu = new TestDrawable(2);
  menu->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  menu->SetLayerIndex(3);
  dm.AddDrawable(far);
  dm.AddDrawable(menu);
  EXPECT_EQ(dm.GetLayer(0)->drawables.size(), 1u);
  EXPECT_EQ(far->GetReferenceCount(), 1u);
  EXPECT_EQ(dm.GetDrawableCount(), 2);
  dm.GetLayer(3)->enabled = 0;
  EXPECT_EQ(dm.GetDrawableCount(), 1);
  far->AddRef();
  dm.RemoveDrawable(far);
  EXPECT_EQ(far->GetReferenceCount(), 1u);
  EXPECT_EQ(dm.GetDrawableCount(), 0);
  dm.RemoveDrawable(far);  // not in the vector: nothing changes
  far->Release();
}

TEST_F(FrameDrawManagerTest, DrawWithoutEnabledLayersStillRunsTheListeners) {
  struct Listener : DrawManager::SetupProjectionMappingListener {
    std::vector<std::string> calls;
    void OnBeforeLayers() override { calls.push_back("before"); }
    void OnAfterLayers() override { calls.push_back("after"); }
  } listener;
  DrawManager dm;
  for (std::int32_t i = 0; i < dm.GetLayerCount(); ++i) dm.GetLayer(i)->enabled = 0;
  dm.AddListener(&listener);
  dm.Draw();
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"before", "after"}));
  dm.RemoveListener(&listener);
  dm.Draw();
  EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(FrameDrawManagerTest, UpdateAdvancesClocksAndFades) {
  DrawManager dm;
  auto* d = new TestDrawable(1);
  d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  dm.AddDrawable(d);
  d->StartFade(0.25f, 5);
  EXPECT_EQ((d->GetLayerWord() >> 18) & 3u, 1u);                // mode AND 3
  dm.Update(Common::FrameTicks(Common::kTicksPerSecond / 10));  // 0.1 s
  EXPECT_FLOAT_EQ(d->GetFadeValue(), 0.1f);
  dm.Update(
      Common::FrameTicks(Common::kTicksPerSecond / 5));  // 0.3 would pass the target: the target is taken
  EXPECT_FLOAT_EQ(d->GetFadeValue(), 0.25f);
  EXPECT_FLOAT_EQ(dm.GetTotalTime(), 0.3f);
  EXPECT_EQ(dm.GetScaledTime(), 0.0f);  // time scale 0: no fog fluctuation
}

TEST_F(FrameDrawManagerTest, CameraFollowersTakeTheCameraPosition) {
  DrawManager dm;
  auto* d = new TestDrawable(1);
  d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
  Matrix rotation;
  rotation.SetRotationY(0.5f);
  d->SetMatrix(rotation);
  d->SetCullFlagBits(CullingObject::kFollowsCamera | CullingObject::kPerTagCulling);
  d->ClearCullFlagBits(CullingObject::kMoved);
  dm.AddDrawable(d);
  Matrix view;
  view.SetLookAt(Vector{4, 5, 6, 1}, Vector{0, 0, 0, 1}, Vector{0, 1, 0, 0});
  dm.UpdateCamera(view);
  EXPECT_NEAR(d->GetMatrix().m[3][0], 4.0f, 1e-4f);
  EXPECT_NEAR(d->GetMatrix().m[3][1], 5.0f, 1e-4f);
  EXPECT_NEAR(d->GetMatrix().m[3][2], 6.0f, 1e-4f);
  EXPECT_EQ(d->GetMatrix().m[0][0], rotation.m[0][0]);
  EXPECT_NE(d->GetCullFlags() & CullingObject::kMoved, 0u);
  EXPECT_NEAR(d->GetCameraDistance(), 0.0f, 1e-4f);  // it sits at the camera
  dm.PushCameraDistance(false);
  d->SetCameraDistance(3.0f);
  dm.UpdateCamera(view);
  EXPECT_EQ(d->GetCameraDistance(), 0.0f);
}

TEST_F(FrameDrawManagerTest, DepthPassDrawsTheDepthLayersIntoTheTarget) {
  DrawManager dm;
  dm.GetLayer(1)->depthPass = 1;
  auto* inPass = new TestDrawable(1);
  auto* notInPass = new TestDrawable(2);
  for (TestDrawable* d : {inPass, notInPass}) {
    d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    d->Place(Placement(0, 0, -10));
  }
  inPass->SetLayerIndex(1);
  dm.AddDrawable(inPass);
  dm.AddDrawable(notInPass);
  dm.UpdateModelClip();
  Matrix view, projection;
  view.SetIdentity();
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 100.0f);
  dm.SetView(view);
  dm.SetProjection(projection);
  RenderTextureDescription description{64, 32, 4, 0, 1, 0, 0, 0};
  auto target = CreateRenderTexture(description);
  ASSERT_NE(target, nullptr);
  dm.SetDepthTarget(target.get());
  dm.DrawDepth();
  dm.EndDepthPass();
  EXPECT_EQ(TestDrawable::DepthDrawn(), std::vector<TestDrawable*>{inPass});
  EXPECT_EQ(RenderInterface::GRC::GetViewport().width, 64u);
  EXPECT_EQ(RenderInterface::GRC::GetViewport().height, 32u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;
namespace D3D = Platform::D3D9;

class FrameDepthTagTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
  }
};

TEST_F(FrameDepthTagTest, PlainNodeDrawsNothingButRestoresColourWritesAndKeepsDepthWrites) {
  TestDrawable::DepthDrawn().clear();
  TestDrawable d(1);
  DrawContext context;
  AsRecording(device_)->ClearCallLog();
  AsRecording(device_)->EnableCallLog(true);
  d.GetDepthTag().Draw(context);
  std::vector<std::array<std::int64_t, 2>> states;  // state, value
  for (const D3D::CallRecord& call : AsRecording(device_)->CallLog().Of(D3D::DeviceMethod::SetRenderState))
    states.push_back({call.Int(0), call.Int(1)});
  // Colour writes of the four targets off, depth writes on, colour writes back on.
  const std::vector<std::array<std::int64_t, 2>> expected = {
      {168, 0}, {190, 0}, {191, 0}, {192, 0}, {14, 1}, {168, 15}, {190, 15}, {191, 15}, {192, 15}};
  EXPECT_EQ(states, expected);
  EXPECT_EQ(context.currentTag, &d.GetDepthTag());
  EXPECT_EQ(context.pixelProgramOverride, nullptr);
  EXPECT_EQ(TestDrawable::DepthDrawn().size(),
            1u);  // the double records the call; a plain node draws nothing
}

TEST_F(FrameDepthTagTest, ResetFrameClearsTheLightMarksOfEveryNode) {
  DrawManager dm;
  TestDrawable a(1), b(2);
  a.SetNodeFlags(static_cast<std::uint8_t>(a.GetNodeFlags() | DrawableNode::kLightsGathered));
  b.SetNodeFlags(static_cast<std::uint8_t>(b.GetNodeFlags() | DrawableNode::kLightsGathered));
  dm.GetContext().selectedVertexShader = &a;
  dm.ResetFrame();
  EXPECT_EQ(a.GetNodeFlags() & DrawableNode::kLightsGathered, 0);
  EXPECT_EQ(b.GetNodeFlags(), DrawableNode::kTakesLights | DrawableNode::kVerticalFog);
  EXPECT_EQ(dm.GetContext().selectedVertexShader, nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer

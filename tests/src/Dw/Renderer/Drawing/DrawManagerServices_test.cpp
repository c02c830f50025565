#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Math/TextureProjection.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FrameTest;

// What happened, in order, across hooks and layer ends.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

DrawManager* g_manager = nullptr;
std::vector<float>& LayerDepthTerms() {
  static std::vector<float> terms;
  return terms;
}

void HookA(void*, bool colour, bool depth, bool auxiliary) {
  Events().push_back(std::string("A") + (colour ? "1" : "0") + (depth ? "1" : "0") + (auxiliary ? "1" : "0"));
}
void HookB(void*) {
  Events().push_back("B");
}
template <int N>
void LayerEnd() {
  Events().push_back("layer" + std::to_string(N));
  if (g_manager != nullptr) LayerDepthTerms().push_back(g_manager->GetContext().projection.m[2][2]);
}

class UpdateRecorder : public TestDrawable {
 public:
  using TestDrawable::TestDrawable;
  void UpdateTransform() override { Events().push_back("transform" + std::to_string(GetId())); }
  void UpdateClip() override { Events().push_back("clip" + std::to_string(GetId())); }
};

class DrawManagerServicesTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(320, 240, 0);
    Events().clear();
    LayerDepthTerms().clear();
    g_manager = nullptr;
  }

  static void Prepare(DrawManager& dm, std::uint32_t overlay) {
    dm.GetLayer(0)->afterLayer = &LayerEnd<0>;
    dm.GetLayer(1)->afterLayer = &LayerEnd<1>;
    dm.GetLayer(2)->afterLayer = &LayerEnd<2>;
    dm.GetLayer(3)->afterLayer = &LayerEnd<3>;
    Matrix identity;
    identity.SetIdentity();
    Matrix projection;
    Math::MakeTextureProjectionMatrix(projection, 1.0f, 1.5f, 0.5f, 300.0f);
    dm.SetView(identity);
    dm.SetProjection(projection);
    dm.SetBucketMask(~0u);
    dm.SetOverlay(overlay);
  }
};

TEST_F(DrawManagerServicesTest, SceneCopyHooksRunBeforeTheEffectLayerAndAtTheStartOfLaterPasses) {
  struct Case {
    const char* name;
    std::uint32_t overlay;
    bool hooks;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"main pass copies the scene before the effect layer",
       0,
       true,
       {"layer0", "layer1", "A110", "layer2", "layer3"}},
      {"later passes start from the composite copy", 1, true, {"B", "layer0", "layer1", "layer2", "layer3"}},
      {"no hooks installed", 0, false, {"layer0", "layer1", "layer2", "layer3"}},
  };
  for (const Case& c : cases) {
    Events().clear();
    DrawManager dm;
    Prepare(dm, c.overlay);
    if (c.hooks) dm.SetSceneCopyHooks(&HookA, &HookB, nullptr);
    dm.Draw();
    EXPECT_EQ(Events(), c.expected) << c.name;
  }
  DrawManager dm;
  RenderTextureDescription description{16, 16, 4, 0, 1, 0, 0, 0};
  auto colour = CreateRenderTexture(description), depth = CreateRenderTexture(description);
  dm.SetSceneCopyTargets(colour.get(), depth.get());
  EXPECT_EQ(dm.GetColourCopyTarget(), colour.get());
  EXPECT_EQ(dm.GetDepthCopyTarget(), depth.get());
}

TEST_F(DrawManagerServicesTest, FrameUpdateRunsEveryTransformBeforeAnyClip) {
  DrawManager dm;
  for (int id = 1; id <= 3; ++id) {
    auto* d = new UpdateRecorder(id);
    d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    d->Place(Placement(0, 0, -5.0f * id));
    d->SetLayerIndex(id - 1);
    dm.AddDrawable(d);
  }
  Events().clear();
  dm.UpdateDrawables();
  const std::vector<std::string> expected = {"transform1", "transform2", "transform3",
                                             "clip1",      "clip2",      "clip3"};
  EXPECT_EQ(Events(), expected);
}

TEST_F(DrawManagerServicesTest, LayerCacheResetKeepsTheIndexesInStepWithTheLayers) {
  DrawManager dm;
  std::vector<TestDrawable*> drawables;
  for (int id = 1; id <= 4; ++id) {
    auto* d = new TestDrawable(id);
    d->SetBounds(Vector{-1, -1, -1, 1}, Vector{1, 1, 1, 1});
    d->Place(Placement(0, 0, -5.0f * id));
    dm.AddDrawable(d);
    drawables.push_back(d);
  }
  dm.UpdateModelClip();
  dm.RemoveDrawable(drawables[1]);
  dm.RemoveDrawable(drawables[3]);
  dm.ResetLayerCaches();
  Prepare(dm, 0);
  TestDrawable::Collected().clear();
  dm.Draw();
  std::vector<int> ids;
  for (TestDrawable* d : TestDrawable::Collected()) ids.push_back(d->GetId());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{1, 3}));
}

TEST_F(DrawManagerServicesTest, DepthRangesOfTheSplitDepthProjectionsCanBeSet) {
  struct Case {
    const char* name;
    float farNear, farFar;
  };
  const Case cases[] = {{"defaults", 100.0f, 10000.0f}, {"world's first range", 50.0f, 10000.0f}};
  for (const Case& c : cases) {
    LayerDepthTerms().clear();
    DrawManager dm;
    g_manager = &dm;
    Prepare(dm, 0);
    dm.SetSplitDepth(true);
    if (c.farNear != 100.0f) dm.SetFarDepthRange(c.farNear, c.farFar);
    dm.GetLayer(3)->nearRange = 1;
    dm.Draw();
    g_manager = nullptr;
    Matrix farTerms, nearTerms;
    Math::MakeTextureProjectionMatrix(farTerms, 1.5707964f, 1.0f, c.farNear, c.farFar);
    Math::MakeTextureProjectionMatrix(nearTerms, 1.5707964f, 1.0f, 0.1f, 2000.0f);
    ASSERT_EQ(LayerDepthTerms().size(), 4u) << c.name;
    EXPECT_FLOAT_EQ(LayerDepthTerms()[0], farTerms.m[2][2]) << c.name;
    EXPECT_FLOAT_EQ(LayerDepthTerms()[3], nearTerms.m[2][2]) << c.name;
  }
}

TEST_F(DrawManagerServicesTest, CullingDistancesAndListenersAreKept) {
  DrawManager dm;
  DrawManager::CullingDistances distances{10.0f, 800.0f, 20.0f, 300.0f};
  dm.SetCullingDistances(distances);
  EXPECT_EQ(dm.GetCullingDistances().mapFar, 800.0f);
  EXPECT_EQ(dm.GetCullingDistances().lowDetailNear, 20.0f);

  struct Listener : DrawManager::SetupProjectionMappingListener {
    int before = 0, after = 0;
    void OnBeforeLayers() override { ++before; }
    void OnAfterLayers() override { ++after; }
  } first, second;
  dm.AddListener(&first);
  dm.AddListener(&first);  // once only
  dm.AddListener(&second);
  Prepare(dm, 0);
  dm.Draw();
  EXPECT_EQ(first.before, 1);
  EXPECT_EQ(first.after, 1);
  EXPECT_EQ(second.before, 1);
  dm.RemoveListener(&first);
  dm.Draw();
  EXPECT_EQ(first.before, 1);
  EXPECT_EQ(second.after, 2);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer

#include <gtest/gtest.h>

#include <memory>

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Filters/AmbientOcclusionFilter.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/DepthOfFieldFilter.h"
#include "src/Dw/Renderer/Filters/DepthShadowFilter.h"
#include "src/Dw/Renderer/Filters/GlareFilter.h"
#include "src/Dw/Renderer/Filters/PlaneFilter.h"
#include "src/Fw/Graphics/ScreenFilterChainHolder.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Filters/FilterDeviceReplay.h"
#include "tests/src/Fw/Graphics/GraphicsDoubles.h"

namespace FwGraphicsTest = YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest;

namespace YORB::Ulka::Engine::Fw::Framework {
namespace {

using namespace Dw::Renderer;
using namespace Dw::Renderer::FilterTest;
namespace FwGraphics = Fw::Framework::Graphics;
using Fw::Framework::Graphics::InstallScreenFilterChainHolder;
using Fw::Framework::Graphics::ScreenFilterChainHolder;
using Platform::D3D9::AsRecording;
namespace RI = Dw::RenderInterface;

class ScreenFilterChainHolderTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(320, 240, 0);
  }
  void TearDown() override {
    textures_.clear();
    RenderInterfaceFixture::TearDown();
  }
  RI::BaseTexture* Make(std::uint32_t w, std::uint32_t h) {
    textures_.emplace_back(RI::BaseTexture::Create(w, h, 1, 1, 4, 0));
    return textures_.back().get();
  }
  std::vector<std::unique_ptr<RI::BaseTexture>> textures_;
};

TEST_F(ScreenFilterChainHolderTest, TheInstalledFactoryMakesTheChainHolder) {
  FwGraphics::SetPostEffectHolderFactory(nullptr);
  InstallScreenFilterChainHolder();
  ASSERT_NE(FwGraphics::GetPostEffectHolderFactory(), nullptr);
  FwGraphics::IPostEffectHolder* holder = FwGraphics::GetPostEffectHolderFactory()();
  EXPECT_NE(dynamic_cast<ScreenFilterChainHolder*>(holder), nullptr);
  delete holder;
  FwGraphics::SetPostEffectHolderFactory(nullptr);
}

TEST_F(ScreenFilterChainHolderTest, StageValuesReachTheFiltersAndTheChainRunsOnTheStageTextures) {
  auto holder = std::unique_ptr<ScreenFilterChainHolder>(new ("test") ScreenFilterChainHolder());
  FwGraphics::PostEffectValues& v = holder->Values();
  v.glare.enabled = 1;
  v.glare.type = 1;
  v.glare.threshold = 0.9f;
  v.glare.brightness = 2.0f;
  v.depthOfField.focusDistance = 30.0f;
  v.depthOfField.focusRangeNear = 4.0f;
  v.ambientOcclusion.mode = 1;
  v.ambientOcclusion.values[2] = 5.0f;
  v.colourCorrection.enabled = 1;
  v.colourCorrection.hsv = Math::Vector{120.0f, 0.5f, 0.0f, 0.0f};
  v.plane.integer = 4;
  holder->ApplyValues();
  ScreenFilterChain& chain = holder->GetChain();
  EXPECT_TRUE(chain.IsEnabled(ScreenFilterChain::kGlare));
  EXPECT_FALSE(chain.IsEnabled(ScreenFilterChain::kDepthOfField));
  EXPECT_EQ(chain.GetGlare()->GetQuality(), 1);
  EXPECT_EQ(chain.GetGlare()->GetThreshold(), 0.9f);
  EXPECT_EQ(chain.GetGlare()->GetIntensity(), 2.0f);
  EXPECT_EQ(chain.GetDepthOfField()->GetFocusDistance(), 30.0f);
  EXPECT_EQ(chain.GetDepthOfField()->GetNearRange(), 4.0f);
  EXPECT_EQ(chain.GetAmbientOcclusion()->GetMode(), 1);
  EXPECT_EQ(chain.GetAmbientOcclusion()->GetBlurRadius(), 5.0f);
  EXPECT_EQ(chain.GetColourCorrection()->GetHue(), 120.0f);
  EXPECT_EQ(chain.GetPlane()->GetBlendMode(), 4);

  RI::BaseTexture* inputs[FwGraphics::IPostEffectHolder::kInputCount];
  inputs[0] = Make(320, 240);
  inputs[1] = Make(320, 240);
  std::uint32_t w = 320, h = 240;
  for (int level = 0; level < 7; ++level) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    inputs[2 + 2 * level] = Make(w, h);
    inputs[3 + 2 * level] = Make(w, h);
  }
  RI::BaseTexture* target = Make(320, 240);
  holder->SetInputs(inputs);
  FwGraphics::CameraRecord camera;
  camera.projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
  holder->PrepareView(nullptr, &camera);
  EXPECT_EQ(holder->GetContext().latitudeBase, 0.75f);
  Math::Matrix identity;
  identity.SetIdentity();
  AsRecording(device_)->EnableCallLog(true);
  EXPECT_EQ(holder->GetFilterRuns().glare, 0u);
  // glare: source -> work A; colour correction: work A -> target.
  EXPECT_EQ(holder->RunChain(nullptr, identity, &camera, target), target);
  // The run applied the glare once, the depth of field (off) never.
  EXPECT_EQ(holder->GetFilterRuns().glare, 1u);
  EXPECT_EQ(holder->GetFilterRuns().depthOfField, 0u);
  const Replay r = ReplayCalls(AsRecording(device_)->CallLog());
  ASSERT_EQ(r.draws.size(), 21u);
  EXPECT_EQ(r.draws[19].target, Name(inputs[0]->GetLevel0Surface()->GetDeviceSurface()));
  EXPECT_EQ(r.draws[20].target, Name(target->GetLevel0Surface()->GetDeviceSurface()));
  // With nothing enabled the stage's target comes back.
  v.glare.enabled = 0;
  v.colourCorrection.enabled = 0;
  EXPECT_EQ(holder->RunChain(nullptr, identity, &camera, target), target);
  EXPECT_EQ(holder->GetFilterRuns().glare, 1u) << "a run without the glare counts none";
}

// The world's draw manager with the renderer's draw manager behind it.
class LayeredDrawManager : public FwGraphicsTest::RendererDrawManagerDouble {
 public:
  explicit LayeredDrawManager(DrawManager* layers) : layers_(layers) {}
  DrawManager* GetRendererDrawManager() override { return layers_; }

 private:
  DrawManager* layers_;
};

// A drawable with one joint that carries a depth shadow.
class JointDrawable : public DrawableNode, public IDepthShadowAnchors {
 public:
  JointDrawable() { joint_.SetTranslation(Math::Vector{0.0f, 1.0f, -5.0f, 1.0f}); }
  std::int32_t GetDepthShadowJointCount() override { return 1; }
  bool GetDepthShadowJoint(std::int32_t i, Math::Matrix* world) override {
    if (i != 0) return false;
    *world = joint_;
    return true;
  }

 private:
  Math::Matrix joint_;
};

TEST_F(ScreenFilterChainHolderTest, DepthShadowJointsComeFromTheRenderersLayersBehindTheWorldsDrawManager) {
  auto holder = std::unique_ptr<ScreenFilterChainHolder>(new ("test") ScreenFilterChainHolder());
  RI::BaseTexture* inputs[FwGraphics::IPostEffectHolder::kInputCount];
  std::uint32_t w = 320, h = 240;
  inputs[0] = Make(w, h);
  inputs[1] = Make(w, h);
  for (int level = 0; level < 7; ++level) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
    inputs[2 + 2 * level] = Make(w, h);
    inputs[3 + 2 * level] = Make(w, h);
  }
  RI::BaseTexture* source = Make(320, 240);
  holder->SetInputs(inputs);
  holder->GetChain().SetEnabled(ScreenFilterChain::kDepthShadow, true);
  FwGraphics::CameraRecord camera;
  camera.projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 100.0f);
  Math::Matrix identity;
  identity.SetIdentity();

  DrawManager layers;
  auto* drawable = new JointDrawable;
  drawable->SetBounds(Math::Vector{-1, -1, -1, 1}, Math::Vector{1, 1, 1, 1});
  drawable->SetCullFlagBits(ScreenFilterChain::kDepthShadowQueryMask);
  drawable->SetLayerIndex(0);
  layers.AddDrawable(drawable);

  struct Case {
    const char* name;
    FwGraphics::IRendererDrawManager* drawManager;
    bool shadowed;
  };
  FwGraphicsTest::RendererDrawManagerDouble withoutLayers;
  LayeredDrawManager withLayers(&layers);
  AsRecording(device_)->EnableCallLog(true);
  for (const Case& c : {Case{"no draw manager", nullptr, false},
                        Case{"a draw manager without the renderer's", &withoutLayers, false},
                        Case{"the renderer's layers", &withLayers, true}}) {
    SCOPED_TRACE(c.name);
    AsRecording(device_)->ClearCallLog();
    holder->PrepareView(c.drawManager, &camera);
    RI::BaseTexture* result = holder->RunChain(c.drawManager, identity, &camera, source);
    const Replay r = ReplayCalls(AsRecording(device_)->CallLog());
    if (!c.shadowed) {
      EXPECT_EQ(result, source);
      EXPECT_TRUE(r.draws.empty());
      continue;
    }
    // One joint shape into work B, the resolve into work A, which is the result.
    EXPECT_EQ(result, inputs[0]);
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_EQ(r.draws[0].target, Name(inputs[1]->GetLevel0Surface()->GetDeviceSurface()));
    EXPECT_EQ(r.draws[1].target, Name(inputs[0]->GetLevel0Surface()->GetDeviceSurface()));
    EXPECT_EQ(holder->GetChain().GetDepthShadow()->GetShapeCount(), 0);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework

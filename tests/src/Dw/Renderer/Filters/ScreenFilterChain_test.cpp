#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Filters/AmbientOcclusionFilter.h"
#include "src/Dw/Renderer/Filters/CellEdgeFilter.h"
#include "src/Dw/Renderer/Filters/ColorCorrectionFilter.h"
#include "src/Dw/Renderer/Filters/DepthOfFieldFilter.h"
#include "src/Dw/Renderer/Filters/DepthShadowFilter.h"
#include "src/Dw/Renderer/Filters/GlareFilter.h"
#include "src/Dw/Renderer/Filters/PlaneFilter.h"
#include "src/Dw/Renderer/Filters/ScreenBlurFilter.h"
#include "src/Dw/Renderer/Filters/ScreenFilterChain.h"
#include "src/Dw/Renderer/Filters/VolumetricLightFilter.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/src/Dw/Renderer/Filters/FilterDeviceReplay.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using namespace FilterTest;
using Platform::D3D9::AsRecording;

constexpr std::uint32_t kArgb = 4;
constexpr std::uint32_t kWidth = 320, kHeight = 240;

// A drawable with joints that carry depth shadows.
class AnchorDrawable : public DrawableNode, public IDepthShadowAnchors {
 public:
  explicit AnchorDrawable(int anchors) {
    for (int i = 0; i < anchors; ++i) {
      Math::Matrix m;
      m.SetTranslation(Math::Vector{static_cast<float>(i), 1.0f, -5.0f, 1.0f});
      joints_.push_back(m);
    }
  }
  std::int32_t GetDepthShadowJointCount() override { return static_cast<std::int32_t>(joints_.size()); }
  bool GetDepthShadowJoint(std::int32_t i, Math::Matrix* world) override {
    if (i < 0 || i >= GetDepthShadowJointCount()) return false;
    *world = joints_[static_cast<std::size_t>(i)];
    return true;
  }

 private:
  std::vector<Math::Matrix> joints_;
};

class ScreenFilterChainTest : public RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(kWidth, kHeight, 0);
    source_ = Make(kWidth, kHeight);
    workA_ = Make(kWidth, kHeight);
    workB_ = Make(kWidth, kHeight);
    history_ = Make(kWidth, kHeight);
    std::uint32_t w = kWidth, h = kHeight;
    for (int level = 0; level < 7; ++level) {
      w = (w + 1) / 2;
      h = (h + 1) / 2;
      reduced_[2 * level] = Make(w, h);
      reduced_[2 * level + 1] = Make(w, h);
    }
    depth_.reset(RenderInterface::BaseTexture::Create(kWidth, kHeight, 1, 1, 9, 0));
    chain_ = std::make_unique<ScreenFilterChain>();
    RenderTexture* reduced[14];
    for (int i = 0; i < 14; ++i) reduced[i] = reduced_[i].get();
    chain_->SetTargets(workA_.get(), workB_.get(), reduced);
    chain_->SetDepthTexture(depth_.get());
    chain_->SetScreenBlurHistory(history_.get());
    context_ = std::make_unique<DrawContext>();
    // A camera at the origin looking down -z, the light straight ahead.
    Math::Matrix view, projection;
    view.SetIdentity();
    projection.SetPerspective(1.0f, 4.0f / 3.0f, 0.5f, 500.0f);
    RenderInterface::GRC::SetTransform(RenderInterface::GRC::kView, view);
    RenderInterface::GRC::SetTransform(RenderInterface::GRC::kProjection, projection);
    chain_->GetVolumetricLight()->SetLightPosition(Math::Vector{0.0f, 0.0f, -100.0f, 1.0f});
    AsRecording(device_)->EnableCallLog(true);
  }

  void TearDown() override {
    chain_.reset();
    context_.reset();
    depth_.reset();
    for (auto& r : reduced_) r.reset();
    source_.reset();
    workA_.reset();
    workB_.reset();
    history_.reset();
    RenderInterfaceFixture::TearDown();
  }

  static std::unique_ptr<RenderTexture> Make(std::uint32_t w, std::uint32_t h) {
    return CreateRenderTexture(RenderTextureDescription{w, h, kArgb, 0, 1, 0, 0, 0});
  }

  Replay Calls() { return ReplayCalls(AsRecording(device_)->CallLog()); }

  void EnableAll() {
    for (int f = 0; f < ScreenFilterChain::kFilterCount; ++f)
      chain_->SetEnabled(static_cast<ScreenFilterChain::Filter>(f), true);
  }

  std::vector<std::string> Targets(const Replay& r) {
    std::vector<std::string> out;
    for (const auto& d : r.draws) out.push_back(d.target);
    return out;
  }

  std::string S(const std::unique_ptr<RenderTexture>& t) { return SurfaceName(t.get()); }
  std::string R(int i) { return SurfaceName(reduced_[i].get()); }

  std::unique_ptr<RenderTexture> source_, workA_, workB_, history_;
  std::unique_ptr<RenderTexture> reduced_[14];
  std::unique_ptr<RenderInterface::BaseTexture> depth_;
  std::unique_ptr<ScreenFilterChain> chain_;
  std::unique_ptr<DrawContext> context_;
  Math::Matrix identity_ = [] {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }();
};

TEST_F(ScreenFilterChainTest, WithNoFilterEnabledTheSourceComesBackUndrawn) {
  EXPECT_EQ(chain_->Run(nullptr, identity_, *context_, source_.get()), source_.get());
  EXPECT_TRUE(Calls().draws.empty());
}

// Every filter enabled, no draw manager (so no depth shadow): the passes run
// in the fixed order and image and spare alternate between the source and
// work texture A.
TEST_F(ScreenFilterChainTest, EveryFilterRunsInOrderAndTheImagesAlternate) {
  EnableAll();
  RenderTexture* result = chain_->Run(nullptr, identity_, *context_, source_.get());
  const Replay r = Calls();
  const std::string a = S(workA_), s = S(source_);
  std::vector<std::string> expected = {
      // ambient occlusion: occlusion, blur x, blur y, combine into spare (A)
      R(0), R(1), R(0), a,
      // glare: bright pass, six downsamples, six blurred levels, composite into spare (source)
      R(0), R(2), R(4), R(6), R(8), R(10), R(12), R(3), R(2), R(5), R(4), R(7), R(6), R(9), R(8), R(11),
      R(10), R(13), R(12), s,
      // volumetric light: mask, five radial passes, smoothing, composite into spare (A)
      R(3), R(2), R(3), R(2), R(3), R(2), R(3), a,
      // volumetric cloud without a volume: only the composite, into spare (source)
      s,
      // depth of field: near, blur, blur, far into spare (A)
      R(2), R(3), R(2), a,
      // colour correction into source, LUT into A
      s, a,
      // plane: four downsamples, blend into spare (source)
      R(0), R(4), R(6), R(8), s};
  EXPECT_EQ(Targets(r), expected);
  // The plane's result is the image; the screen blur only keeps a history copy.
  EXPECT_EQ(result, source_.get());
  ASSERT_EQ(r.copies.size(), 1u);
  EXPECT_EQ(ToString(r.copies[0].Arg(0)), s) << r.copies[0];
  EXPECT_TRUE(chain_->GetScreenBlur()->IsHistoryValid());
}

TEST_F(ScreenFilterChainTest, AFilterThatDoesNotDrawLeavesTheImageForTheNext) {
  chain_->SetEnabled(ScreenFilterChain::kAmbientOcclusion, true);
  chain_->GetAmbientOcclusion()->SetMode(5);  // draws nothing
  chain_->SetEnabled(ScreenFilterChain::kColourCorrection, true);
  EXPECT_EQ(chain_->Run(nullptr, identity_, *context_, source_.get()), workA_.get());
  const Replay r = Calls();
  ASSERT_EQ(r.draws.size(), 1u);
  EXPECT_EQ(r.draws[0].target, S(workA_));
  EXPECT_EQ(r.draws[0].textures.at(0), TextureName(source_.get()));
}

TEST_F(ScreenFilterChainTest, DepthShadowResultIsWorkAAndTheSourceBecomesTheSpare) {
  DrawManager manager;
  auto* drawable = new AnchorDrawable(2);
  drawable->SetBounds(Math::Vector{-1, -1, -1, 1}, Math::Vector{1, 1, 1, 1});
  drawable->SetCullFlagBits(ScreenFilterChain::kDepthShadowQueryMask);
  drawable->SetLayerIndex(0);
  manager.AddDrawable(drawable);
  chain_->SetEnabled(ScreenFilterChain::kDepthShadow, true);
  // Depth shadow alone: the result is work A.
  EXPECT_EQ(chain_->Run(&manager, identity_, *context_, source_.get()), workA_.get());
  Replay r = Calls();
  // Two shapes into work B, then the resolve into work A.
  ASSERT_EQ(r.draws.size(), 3u);
  EXPECT_EQ(r.draws[0].target, S(workB_));
  EXPECT_EQ(r.draws[1].target, S(workB_));
  EXPECT_EQ(r.draws[2].target, S(workA_));
  EXPECT_EQ(r.clears, 1);
  EXPECT_EQ(chain_->GetDepthShadow()->GetShapeCount(), 0);
  // With one further filter the result is the source texture object again.
  AsRecording(device_)->ClearCallLog();
  chain_->SetEnabled(ScreenFilterChain::kColourCorrection, true);
  EXPECT_EQ(chain_->Run(&manager, identity_, *context_, source_.get()), source_.get());
  r = Calls();
  ASSERT_EQ(r.draws.size(), 4u);
  EXPECT_EQ(r.draws[3].target, S(source_));
  EXPECT_EQ(r.draws[3].textures.at(0), TextureName(workA_.get()));
}

TEST_F(ScreenFilterChainTest, DepthShadowWithoutJointsOrWithoutManagerLeavesTheTargets) {
  chain_->SetEnabled(ScreenFilterChain::kDepthShadow, true);
  EXPECT_EQ(chain_->Run(nullptr, identity_, *context_, source_.get()), source_.get());
  DrawManager manager;
  EXPECT_EQ(chain_->Run(&manager, identity_, *context_, source_.get()), source_.get());
  EXPECT_TRUE(Calls().draws.empty());
}

TEST_F(ScreenFilterChainTest, PlaneWritesTheSpareAndKeepsIt) {
  chain_->SetEnabled(ScreenFilterChain::kPlane, true);
  chain_->SetEnabled(ScreenFilterChain::kColourCorrection, true);
  // colour correction: source -> A (image A, spare source); plane: A -> source, image := source.
  EXPECT_EQ(chain_->Run(nullptr, identity_, *context_, source_.get()), source_.get());
  // A plane layer override is read as the layer instead of the image.
  AsRecording(device_)->ClearCallLog();
  chain_->SetEnabled(ScreenFilterChain::kColourCorrection, false);
  chain_->SetPlaneSource(history_.get());
  EXPECT_EQ(chain_->Run(nullptr, identity_, *context_, source_.get()), workA_.get());
  const Replay r = Calls();
  ASSERT_EQ(r.draws.size(), 5u);
  EXPECT_EQ(r.draws[0].textures.at(0), TextureName(history_.get()));  // first downsample reads the layer
  EXPECT_EQ(r.draws[4].textures.at(0), TextureName(source_.get()));   // frame
  EXPECT_EQ(r.draws[4].textures.at(1), TextureName(history_.get()));  // layer
}

TEST_F(ScreenFilterChainTest, PlaneModeOutsideTheTableDrawsNothing) {
  chain_->SetEnabled(ScreenFilterChain::kPlane, true);
  for (std::int32_t mode : {-1, 17, 1000}) {
    chain_->GetPlane()->SetBlendMode(mode);
    EXPECT_EQ(chain_->Run(nullptr, identity_, *context_, source_.get()), source_.get()) << mode;
  }
  EXPECT_TRUE(Calls().draws.empty());
}

TEST_F(ScreenFilterChainTest, ScreenBlurBlendsTheHistoryFromTheSecondFrame) {
  chain_->SetEnabled(ScreenFilterChain::kScreenBlur, true);
  chain_->Run(nullptr, identity_, *context_, source_.get());
  Replay r = Calls();
  EXPECT_TRUE(r.draws.empty());
  EXPECT_EQ(r.copies.size(), 1u);
  AsRecording(device_)->ClearCallLog();
  chain_->Run(nullptr, identity_, *context_, source_.get());
  r = Calls();
  ASSERT_EQ(r.draws.size(), 1u);
  EXPECT_EQ(r.draws[0].target, S(source_));
  EXPECT_TRUE(r.draws[0].blending);
  EXPECT_EQ(r.draws[0].Pixel(0), (std::array<float, 4>{1, 1, 1, 0.5f}));
  // Switching it off drops the history.
  chain_->SetEnabled(ScreenFilterChain::kScreenBlur, false);
  EXPECT_FALSE(chain_->GetScreenBlur()->IsHistoryValid());
}

TEST_F(ScreenFilterChainTest, CellEdgeIsReplacedAndItsAccessorsAreSafeWithoutIt) {
  std::int32_t colour[4];
  chain_->GetCellEdgeColour(colour);
  EXPECT_EQ((std::array<std::int32_t, 4>{colour[0], colour[1], colour[2], colour[3]}),
            (std::array<std::int32_t, 4>{0, 0, 0, 192}));
  EXPECT_EQ(chain_->GetCellEdgeWidth(), 1.0f);
  chain_->SetCellEdgeWidth(3.0f);  // nothing to set
  chain_->SetCellEdge(true);
  CellEdgeFilter* first = chain_->GetCellEdge();
  ASSERT_NE(first, nullptr);
  chain_->SetCellEdgeWidth(2.0f);
  EXPECT_EQ(chain_->GetCellEdgeWidth(), 2.0f);
  chain_->SetCellEdge(true);
  EXPECT_NE(chain_->GetCellEdge(), nullptr);
  EXPECT_EQ(chain_->GetCellEdgeWidth(), 1.0f);  // a new filter
  const std::int32_t red[4] = {255, 0, 0, 100};
  chain_->GetCellEdge()->SetEdgeColour(red);
  chain_->CopyCellEdgeColour(*context_);
  EXPECT_EQ(context_->cellEdgeColour[0], 255);
  EXPECT_EQ(context_->cellEdgeColour[3], 100);
  chain_->SetCellEdge(false);
  EXPECT_EQ(chain_->GetCellEdge(), nullptr);
}

TEST_F(ScreenFilterChainTest, ShadowLightDirectionIsNormalisedAndTheOverrideMovesOnlyTheDepthShadow) {
  context_->lightDirection = Math::Vector{0, -3, 4, 0};
  context_->lightDirectionOverridden = 0;
  chain_->SetShadowLightDirection(*context_);
  EXPECT_NEAR(chain_->GetDepthShadowLightDirection().y, -0.6f, 1e-6f);
  EXPECT_NEAR(chain_->GetSecondLightDirection().z, 0.8f, 1e-6f);
  context_->lightDirectionOverride = Math::Vector{2, 0, 0, 0};
  context_->lightDirectionOverridden = 1;
  chain_->SetShadowLightDirection(*context_);
  EXPECT_NEAR(chain_->GetDepthShadowLightDirection().x, 1.0f, 1e-6f);
  EXPECT_NEAR(chain_->GetSecondLightDirection().z, 0.8f, 1e-6f);
}

TEST_F(ScreenFilterChainTest, UpdateAdvancesOnlyEnabledAnimatedFilters) {
  const std::int64_t second = YORB::Ulka::Engine::Common::kTicksPerSecond;
  chain_->Update(YORB::Ulka::Engine::Common::FrameTicks(second));
  EXPECT_EQ(chain_->GetVolumetricLight()->GetPhase(0), 0.0f);
  chain_->SetEnabled(ScreenFilterChain::kVolumetricLight, true);
  chain_->SetEnabled(ScreenFilterChain::kColourCorrection, true);
  chain_->Update(YORB::Ulka::Engine::Common::FrameTicks(second));
  EXPECT_NEAR(chain_->GetVolumetricLight()->GetPhase(11), 1.7f, 1e-6f);
  // noise phase: 1 s x speed 0.1 x 0.001 x 30
  EXPECT_NEAR(chain_->GetColourCorrection()->GetNoisePhase(), 0.003f, 1e-7f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer

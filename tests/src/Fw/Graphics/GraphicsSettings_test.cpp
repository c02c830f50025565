// The post-effect parameter set, the shadow manager, the plane and cross
// fades and the framework draw manager's passes, with the graphics manager
// over the recording device and a stand-in renderer draw manager.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GraphicsDoubles.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Fw/Graphics/CrossFadeManager.h"
#include "src/Fw/Graphics/FrameworkDrawManager.h"
#include "src/Fw/Graphics/MultiScreenManager.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"
#include "src/Fw/Graphics/PostEffect.h"
#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Fw/Graphics/ProjectionRecord.h"
#include "src/Fw/Graphics/ShadowManager.h"
#include "src/Fw/SceneObject/MatrixCamera.h"

namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest {

namespace G = YORB::Ulka::Engine::Fw::Framework::Graphics;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace {

namespace Draw = YORB::Ulka::Engine::Fw::Framework::Draw;
using G::PostEffectParameter;

constexpr std::int64_t kFrameTicks = 10010;

// --- Post-effect parameter set ----------------------------------------------------

class PostEffectParameterTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    StartGraphics(320, 180);
  }

  // Every destination back to a state that no group's values match.
  void Blank() {
    Post()->GetHolder()->Values() = G::PostEffectValues{};
    RendererDrawManagerDouble& draw = world_.drawManager;
    draw.shadow = G::ShadowSettings{};
    draw.latitudeMinimum = draw.latitudeMaximum = -1.0f;
    draw.latitude = G::LatitudeRecord{};
    draw.latitude.blend = -1.0f;
    draw.lightEnv.values[0] = -1.0f;
  }

  G::PostEffect* Post() { return graphics_->GetPostEffect(); }
  const G::PostEffectValues& Values() { return *Post()->GetValues(); }

  // Which destinations hold the record's values, one letter a group.
  std::string Reached(const PostEffectParameter& p) {
    const G::PostEffectValues& v = Values();
    const RendererDrawManagerDouble& d = world_.drawManager;
    std::string s;
    s += d.latitudeMaximum == p.latitude.maximum && d.latitude.blend == p.latitude.directions.blend ? "L"
                                                                                                    : "-";
    s += v.glare.threshold == p.glare.threshold ? "G" : "-";
    s += v.depthOfField.focusDistance == p.depthOfField.focusDistance ? "D" : "-";
    s += v.colourCorrection.hsv.w == p.colourCorrection.hsv.w ? "C" : "-";
    s += v.lookUpTable.value == p.lookUpTable.value ? "T" : "-";
    s += v.screenBlur.scale == p.screenBlur.scale ? "B" : "-";
    s += d.shadow.value8 == p.shadow.value8 ? "S" : "-";
    s += v.volumetricLight.values[5] == p.volumetricLight.values[5] ? "V" : "-";
    s += v.plane.values[0] == p.plane.values[0] ? "P" : "-";
    s += d.lightEnv.values[0] == p.lightEnvironment.values[0] ? "E" : "-";
    return s;
  }
};

TEST_F(PostEffectParameterTest, ApplySendsExactlyTheGroupsOfItsBits) {
  const PostEffectParameter p;
  struct Case {
    std::uint32_t bits;
    const char* reached;
  };
  const Case table[] = {
      {0x001, "L---------"}, {0x002, "-G--------"}, {0x004, "--D-------"}, {0x008, "---C------"},
      {0x010, "----T-----"}, {0x020, "-----B----"}, {0x040, "------S---"}, {0x080, "-------V--"},
      {0x100, "--------P-"}, {0x200, "---------E"}, {0x000, "----------"}, {0xFC00, "----------"},
      {0x104, "--D-----P-"}, {0x3FF, "LGDCTBSVPE"},
  };
  for (const Case& c : table) {
    Blank();
    p.Apply(c.bits);
    EXPECT_EQ(Reached(p), c.reached) << "bits 0x" << std::hex << c.bits;
  }
}

// The two-set apply against the two applies it replaces, on the renderer:
// the map's set for its groups, then the override set for its own.
TEST_F(PostEffectParameterTest, OnePassOverTwoSetsLeavesWhatTheTwoAppliesLeave) {
  const auto make = [](float v) {
    PostEffectParameter p;
    p.latitude.maximum = v;
    p.latitude.directions.blend = v;
    p.glare.threshold = v;
    p.depthOfField.focusDistance = v;
    p.colourCorrection.hsv.w = v;
    p.lookUpTable.value = v;
    p.screenBlur.scale = v;
    p.shadow.value8 = v;
    p.volumetricLight.values[5] = v;
    p.plane.values[0] = v;
    p.lightEnvironment.values[0] = v;
    return p;
  };
  const PostEffectParameter map = make(2.5f), overrides = make(7.25f);
  struct Case {
    const char* name;
    std::uint32_t mapBits;
    std::uint32_t overrideBits;
    const char* fromMap;
    const char* fromOverrides;
  };
  const Case table[] = {
      {"map only", ~0u, 0x000, "LGDCTBSVPE", "----------"},
      {"overrides only", 0x000, 0x206, "----------", "-GD------E"},
      {"a release's pass", ~0x1FDu, 0x1FD, "-G-------E", "L-DCTBSVP-"},
      {"every group overridden", ~0x3FFu, 0x3FF, "----------", "LGDCTBSVPE"},
      {"bits past the groups", 0xFC01, 0xF802, "L---------", "-G--------"},
      {"groups in both masks", 0x007, 0x006, "L---------", "-GD-------"},
      {"neither", 0x000, 0x000, "----------", "----------"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    Blank();
    map.Apply(c.mapBits & ~c.overrideBits);
    overrides.Apply(c.overrideBits);
    const std::string twoApplies = Reached(map) + " " + Reached(overrides);
    Blank();
    PostEffectParameter::Apply(map, c.mapBits, overrides, c.overrideBits);
    EXPECT_EQ(Reached(map) + " " + Reached(overrides), twoApplies);
    EXPECT_EQ(twoApplies, std::string(c.fromMap) + " " + c.fromOverrides);
  }
}

TEST_F(PostEffectParameterTest, DefaultRecordDisablesTheFiltersAndSwitchesShadowsOn) {
  Post()->SetGlareEnabled(true);
  G::PostEffectValues& v = Post()->GetHolder()->Values();
  v.depthOfField.enabled = v.colourCorrection.enabled = v.lookUpTable.enabled = 1;
  v.screenBlur.enabled = v.volumetricLight.enabled = v.plane.enabled = 1;
  EXPECT_EQ(world_.drawManager.shadow.enableSwitch, 0);  // cleared by the post-effect manager's set-up
  PostEffectParameter().Apply(PostEffectParameter::kAllGroups);
  EXPECT_EQ(v.glare.enabled, 0);
  EXPECT_EQ(v.depthOfField.enabled, 0);
  EXPECT_EQ(v.colourCorrection.enabled, 0);
  EXPECT_EQ(v.lookUpTable.enabled, 0);
  EXPECT_EQ(v.screenBlur.enabled, 0);
  EXPECT_EQ(v.volumetricLight.enabled, 0);
  EXPECT_EQ(v.plane.enabled, 0);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(v.lookUpTable.table[i][0], i);
    EXPECT_EQ(v.lookUpTable.table[i][2], i);
  }
  EXPECT_EQ(world_.drawManager.shadow.enableSwitch, 1);
  EXPECT_EQ(world_.drawManager.shadow.switch2, 1);
  EXPECT_TRUE(world_.drawManager.shadow.IsActive());
  EXPECT_EQ(world_.drawManager.shadow.flagWord, 256u + 2u);  // mode 2 in the low byte
  EXPECT_FLOAT_EQ(Post()->GetBrightness(), 1.0f);            // glare off again
  EXPECT_FLOAT_EQ(world_.drawManager.brightness, 1.0f);
}

TEST_F(PostEffectParameterTest, LatitudeRangeIsKeptWhileDirectionsAreGiven) {
  PostEffectParameter p;
  p.latitude.minimum = 0.25f;
  p.latitude.maximum = 0.75f;
  p.latitude.directions.count = 2;
  p.latitude.directions.entries[1].cone = 0.5f;
  Blank();
  p.Apply(PostEffectParameter::kLatitude);
  EXPECT_FLOAT_EQ(world_.drawManager.latitudeMinimum, -1.0f);
  EXPECT_FLOAT_EQ(world_.drawManager.latitudeMaximum, -1.0f);
  EXPECT_EQ(world_.drawManager.latitude.count, 2u);
  EXPECT_FLOAT_EQ(world_.drawManager.latitude.entries[1].cone, 0.5f);
  p.latitude.directions.count = 0;
  p.Apply(PostEffectParameter::kLatitude);
  EXPECT_FLOAT_EQ(world_.drawManager.latitudeMinimum, 0.25f);
  EXPECT_FLOAT_EQ(world_.drawManager.latitudeMaximum, 0.75f);
}

TEST_F(PostEffectParameterTest, NegativeFocusRangesAreStoredAsZeroAndSparesStayBehind) {
  PostEffectParameter p;
  p.depthOfField.focusRangeNear = -3.0f;
  p.depthOfField.focusRangeFar = -0.5f;
  p.glare.spare = 99.0f;
  p.Apply(PostEffectParameter::kDepthOfField | PostEffectParameter::kGlare);
  EXPECT_FLOAT_EQ(Values().depthOfField.focusRangeNear, 0.0f);
  EXPECT_FLOAT_EQ(Values().depthOfField.focusRangeFar, 0.0f);
  EXPECT_FLOAT_EQ(Values().glare.extra, 32.0f);
}

TEST_F(PostEffectParameterTest, GlareDarkensTheClearAndAmbientOcclusionKeepsAWholeRadius) {
  Post()->SetGlareEnabled(true);
  EXPECT_FLOAT_EQ(Post()->GetBrightness(), 0.75f);
  EXPECT_FALSE(Post()->IsDepthFilterActive());  // glare reads no depth
  Post()->SetAmbientOcclusionEnabled(true);
  Post()->SetAmbientOcclusion(1, 0.5f, 1.5f, 2.7f, 3.0f);
  EXPECT_FLOAT_EQ(Values().ambientOcclusion.values[2], 2.0f);
  EXPECT_TRUE(Post()->IsDepthFilterActive());
  EXPECT_TRUE(graphics_->IsDepthFilterActive());
  Post()->SetEnabled(false);
  EXPECT_FALSE(Post()->IsDepthFilterActive());
}

TEST_F(PostEffectParameterTest, EntriesAreFoundByTheirKeyUntilRemovedOrFinalized) {
  G::PostEffect* post = Post();
  EXPECT_EQ(post->FindEntry(7), 0);
  EXPECT_TRUE(post->SetEntry(7, 70));
  EXPECT_TRUE(post->SetEntry(-2, 20));
  EXPECT_TRUE(post->SetEntry(7, 71));  // the same key is replaced, not added
  EXPECT_EQ(post->GetEntryCount(), 2);
  const struct {
    std::int32_t key;
    std::intptr_t value;
  } found[] = {{7, 71}, {-2, 20}, {0, 0}, {8, 0}};
  for (const auto& c : found) EXPECT_EQ(post->FindEntry(c.key), c.value) << c.key;
  post->RemoveEntry(7);
  post->RemoveEntry(99);  // not there: nothing happens
  EXPECT_EQ(post->FindEntry(7), 0);
  EXPECT_EQ(post->FindEntry(-2), 20);
  // The table is bounded; a full table still replaces existing keys.
  for (std::int32_t key = 100; post->GetEntryCount() < G::PostEffect::kMaxEntries; ++key)
    ASSERT_TRUE(post->SetEntry(key, key));
  EXPECT_FALSE(post->SetEntry(5000, 1));
  EXPECT_EQ(post->FindEntry(5000), 0);
  EXPECT_TRUE(post->SetEntry(-2, 21));
  EXPECT_EQ(post->FindEntry(-2), 21);
  post->Finalize();
  EXPECT_EQ(post->FindEntry(-2), 0);
  EXPECT_EQ(post->GetEntryCount(), 0);
}

TEST_F(PostEffectParameterTest, DefaultInputsAndOverrides) {
  RI::BaseTexture* inputs[G::PostEffect::kInputCount];
  Post()->GetDefaultInputs(inputs);
  G::MultiScreenManager* screens = graphics_->GetMultiScreenManager();
  EXPECT_EQ(inputs[0], screens->GetSceneTarget(0));
  EXPECT_EQ(inputs[1], screens->GetSceneTarget(1));
  for (int i = 2; i < G::PostEffect::kInputCount; ++i) ASSERT_NE(inputs[i], nullptr) << i;
  // Level 1 is half the multisample size (1280 x 720), each level halved and rounded up.
  EXPECT_EQ(inputs[2]->GetWidth(), 640u);
  EXPECT_EQ(inputs[3]->GetHeight(), 360u);
  EXPECT_EQ(inputs[10]->GetHeight(), 23u);  // level 5: 45 -> 23
  EXPECT_EQ(inputs[15]->GetWidth(), 10u);
  EXPECT_NE(inputs[14], inputs[15]);
  // An override replaces exactly its input.
  RI::BaseTexture* replacement = graphics_->GetMultiScreenManager()->GetSceneTarget(2);
  Post()->SetTextureOverride(5, replacement);
  world_.drawManager.log.clear();
  ASSERT_TRUE(RI::BeginScene());
  Post()->Draw();  // no filter enabled: the picture is left alone
  RI::EndScene();
  Post()->SetTextureOverride(5, nullptr);
}

// --- Shadow manager ------------------------------------------------------------------

class ShadowManagerTest : public GraphicsFixture {
 protected:
  void TearDown() override {
    options_->graphicsScale = 1.0f;
    options_->graphicsSize1 = 512;
    GraphicsFixture::TearDown();
  }
};

TEST_F(ShadowManagerTest, InitializeWritesTheDefaultsAndSettersWriteThrough) {
  options_->graphicsScale = 2.0f;
  options_->graphicsSize1 = 511;
  StartGraphics(320, 180);
  G::ShadowManager* shadows = graphics_->GetShadowManager();
  RendererDrawManagerDouble& draw = world_.drawManager;
  EXPECT_EQ(draw.shadow.flagWord, 256u);
  EXPECT_EQ(draw.shadow.secondWord, 1u);
  EXPECT_FLOAT_EQ(draw.shadow.colour.w, 0.5f);
  EXPECT_EQ(draw.shadowMaps[0], shadows->GetShadowMap(0));
  EXPECT_EQ(draw.shadowMaps[1], shadows->GetShadowMap(1));
  ASSERT_NE(draw.shadowMaps[0], nullptr);
  EXPECT_EQ(draw.shadowMaps[0]->GetWidth(), 1024u);
  EXPECT_EQ(draw.secondary[1]->GetWidth(), 511u);
  EXPECT_EQ(draw.secondary[2]->GetWidth(), 255u);
  shadows->SetValue9(1.5f);
  EXPECT_FLOAT_EQ(draw.shadow.value9, 3.0f);
  shadows->SetMode(3);
  EXPECT_EQ(draw.shadow.flagWord, 259u);
  shadows->SetValue3to5(2, 4.0f);
  EXPECT_FLOAT_EQ(draw.shadow.values3to5[2], 4.0f);
  shadows->SetLocalBoxSwitch(true);
  EXPECT_TRUE(shadows->GetLocalBoxSwitch());
}

// --- Plane fade --------------------------------------------------------------------------

class FadeTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    StartGraphics(320, 180);
  }
  void Update(std::int64_t ticks) {
    tasks_->RunRange(464, 464, YORB::Ulka::Engine::Common::FrameTicks(ticks));
  }
};

TEST_F(FadeTest, PlaneFadeFromTransparentChangesOnlyTheOpacityOverItsTicks) {
  G::PlaneFadeManager* fade = graphics_->GetPlaneFadeManager();
  fade->FadeTo(Math::Vector{1.0f, 1.0f, 1.0f, 1.0f}, 30 * kFrameTicks);
  EXPECT_FLOAT_EQ(fade->GetColour().x, 1.0f);
  EXPECT_FLOAT_EQ(fade->GetColour().w, 0.0f);
  for (int frame = 1; frame < 30; ++frame) {
    Update(kFrameTicks);
    ASSERT_NEAR(fade->GetColour().w, frame / 30.0f, 1e-5f) << frame;
    ASSERT_FALSE(fade->IsFinished()) << frame;
  }
  Update(0);  // a frame without time does not advance
  EXPECT_NEAR(fade->GetColour().w, 29 / 30.0f, 1e-5f);
  Update(kFrameTicks);
  EXPECT_TRUE(fade->IsFinished());
  EXPECT_FLOAT_EQ(fade->GetColour().w, 1.0f);
  EXPECT_FALSE(fade->IsFinishedDrawn());
  ASSERT_TRUE(RI::BeginScene());
  fade->Draw();
  RI::EndScene();
  EXPECT_TRUE(fade->IsFinishedDrawn());
}

TEST_F(FadeTest, PlaneFadeFromAColourBlendsEveryChannel) {
  G::PlaneFadeManager* fade = graphics_->GetPlaneFadeManager();
  fade->SetColour(Math::Vector{1.0f, 0.0f, 0.0f, 1.0f});
  fade->FadeTo(Math::Vector{0.0f, 0.0f, 1.0f, 0.5f}, 4 * kFrameTicks);
  Update(kFrameTicks);
  EXPECT_NEAR(fade->GetColour().x, 0.75f, 1e-6f);
  EXPECT_NEAR(fade->GetColour().z, 0.25f, 1e-6f);
  EXPECT_NEAR(fade->GetColour().w, 0.875f, 1e-6f);
}

TEST_F(FadeTest, ImmediatePlaneFadeFinishesOnTheNextUpdateAndDrawsBlended) {
  G::PlaneFadeManager* fade = graphics_->GetPlaneFadeManager();
  fade->SetColour(Math::Vector{0.0f, 0.0f, 0.0f, 0.5f});
  EXPECT_FLOAT_EQ(fade->GetColour().w, 0.5f);
  EXPECT_FALSE(fade->IsFinished());
  Update(0);
  EXPECT_TRUE(fade->IsFinished());
  ASSERT_TRUE(RI::BeginScene());
  Recording()->ClearRecords();
  fade->Draw();
  RI::EndScene();
  EXPECT_TRUE(fade->IsFinishedDrawn());
  const Platform::D3D9::DeviceState state = Recording()->GetState();
  EXPECT_EQ(state.RenderState(Platform::D3D9::D3DRS_ALPHABLENDENABLE), 1u);
  EXPECT_EQ(state.RenderState(Platform::D3D9::D3DRS_SRCBLEND), 5u);   // source alpha
  EXPECT_EQ(state.RenderState(Platform::D3D9::D3DRS_DESTBLEND), 6u);  // inverse source alpha
  EXPECT_EQ(state.RenderState(Platform::D3D9::D3DRS_ZENABLE), 0u);
  EXPECT_EQ(Recording()->GetDraws().size(), 1u);
  // Transparent: nothing is drawn.
  fade->SetColour(Math::Vector{0.0f, 0.0f, 0.0f, 0.0f});
  Recording()->ClearRecords();
  ASSERT_TRUE(RI::BeginScene());
  fade->Draw();
  RI::EndScene();
  EXPECT_TRUE(Recording()->GetDraws().empty());
}

// --- Cross fade ----------------------------------------------------------------------------

TEST_F(FadeTest, UnnamedCrossFadeOpensScreenOneAndClosesItWhenTheBlendReachesZero) {
  G::MultiScreenManager* screens = graphics_->GetMultiScreenManager();
  G::CrossFadeManager* cross = graphics_->GetCrossFadeManager();
  SO::ICamera* main = world_.cameras.CreateCamera("Main", 0);
  Math::Matrix view;
  view.SetLookAt(Math::Vector{0, 2, 5, 1}, Math::Vector{0, 0, 0, 1}, Math::Vector{0, 1, 0, 0});
  main->SetMatrixA(view);

  cross->StartCrossFade(30 * kFrameTicks, 0.0f);
  EXPECT_EQ(cross->GetScreen(), 1);
  EXPECT_FLOAT_EQ(cross->GetBlend(), 1.0f);
  SO::ICamera* camera = world_.cameras.FindCamera(G::CrossFadeManager::kCameraName);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetUserValue(), 1);
  EXPECT_EQ(camera->GetMatrixA()->m[3][2], view.m[3][2]);  // a frozen copy of camera 0's view
  // The first frame draws only the cross-fade screen, composed opaque.
  EXPECT_TRUE(screens->IsScreenVisible(1));
  EXPECT_FALSE(screens->IsScreenVisible(0));
  EXPECT_EQ(graphics_->GetScreenCount(), 1);
  screens->Interval();  // screen 1 gets its texture
  ASSERT_TRUE(RI::BeginScene());
  cross->DrawComposite();
  RI::EndScene();
  EXPECT_EQ(Recording()->GetState().RenderState(Platform::D3D9::D3DRS_ALPHABLENDENABLE), 0u);
  // From the next frame screen 0 is live and the frozen picture is blended over it.
  Update(kFrameTicks);
  EXPECT_FALSE(screens->IsScreenVisible(1));
  EXPECT_TRUE(screens->IsScreenVisible(0));
  EXPECT_NEAR(cross->GetBlend(), 29.0f / 30.0f, 1e-5f);
  ASSERT_TRUE(RI::BeginScene());
  cross->DrawComposite();
  RI::EndScene();
  EXPECT_EQ(Recording()->GetState().RenderState(Platform::D3D9::D3DRS_ALPHABLENDENABLE), 1u);
  // A second start keeps the open screen.
  cross->StartCrossFade(29 * kFrameTicks, 0.0f);
  EXPECT_EQ(cross->GetScreen(), 1);
  for (int frame = 0; frame < 29; ++frame) Update(kFrameTicks);
  EXPECT_FLOAT_EQ(cross->GetBlend(), 0.0f);
  EXPECT_TRUE(cross->IsFinished());
  EXPECT_TRUE(screens->IsScreenUsed(1));
  // The next update closes screen 1 and removes the camera.
  Update(kFrameTicks);
  EXPECT_EQ(cross->GetScreen(), 0);
  EXPECT_FALSE(screens->IsScreenUsed(1));
  EXPECT_EQ(world_.cameras.FindCamera(G::CrossFadeManager::kCameraName), nullptr);
  EXPECT_TRUE(screens->IsScreenVisible(0));
  EXPECT_EQ(graphics_->GetScreenCount(), 1);
}

// --- Framework draw manager --------------------------------------------------------------

class FrameworkDrawTest : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    StartGraphics(320, 180);
    draw_ = std::make_unique<Draw::FrameworkDrawManager>();
    draw_->Bind(&world_);
  }
  void TearDown() override {
    draw_.reset();
    GraphicsFixture::TearDown();
  }
  std::unique_ptr<Draw::FrameworkDrawManager> draw_;
};

TEST_F(FrameworkDrawTest, BindHandsTheDrawManagerItsInputs) {
  EXPECT_EQ(world_.drawManager.bindBytes[1], 1);
  EXPECT_EQ(world_.drawManager.colourInput, graphics_->GetMultiScreenManager()->GetColourCopyTarget());
  EXPECT_EQ(world_.drawManager.depthInput, graphics_->GetMultiScreenManager()->GetDepthCopyTarget());
}

TEST_F(FrameworkDrawTest, WithoutLayerManagerOnlyTheModelPassDraws) {
  draw_->DrawShadows();
  draw_->DrawModels();
  EXPECT_EQ(world_.drawManager.log, (std::vector<std::string>{"latitude", "draw"}));
  EXPECT_EQ(draw_->GetStatistics()[0], 3);
  draw_->SetMenuPassEnabled(true);
  draw_->DrawMenu();
  EXPECT_EQ(world_.drawManager.log.size(), 2u);
}

TEST_F(FrameworkDrawTest, DepthPrepassRunsBeforeTheModelDrawAndRestoresTheBias) {
  LayersDouble layers;
  layers.answeredMasks = 1 | 8 | 16;
  world_.layers = &layers;
  world_.drawManager.shadow.bias = 0.25f;
  draw_->SetDepthPrepassWanted(true);
  draw_->DrawShadows();
  draw_->DrawModels();
  EXPECT_EQ(draw_->GetStatistics()[1], 7);
  draw_->DrawMenu();  // the menu pass is off by default
  const std::vector<std::string> expected = {"layers 256", "shadow pass",  "depth pass", "end pass",
                                             "layers 256", "culling view", "latitude",   "draw"};
  EXPECT_EQ(world_.drawManager.log, expected);
  EXPECT_FLOAT_EQ(world_.drawManager.biasDuringDepthPass, 0.0f);
  EXPECT_FLOAT_EQ(world_.drawManager.shadow.bias, 0.25f);
  EXPECT_EQ(world_.drawManager.depthTarget, graphics_->GetMultiScreenManager()->GetDepthTexture());
  EXPECT_EQ(world_.drawManager.passFlag, G::IRendererDrawManager::kMainPass);
  world_.drawManager.log.clear();
  draw_->DrawComposite();
  EXPECT_EQ(world_.drawManager.log, (std::vector<std::string>{"layers 2048", "latitude", "draw"}));
  EXPECT_EQ(world_.drawManager.passFlag, G::IRendererDrawManager::kOverlayPass);
  world_.layers = nullptr;
}

TEST_F(FrameworkDrawTest, UpdateReachesTheDrawManagerWithTheElapsedTicks) {
  std::int64_t elapsed = 1234;
  tasks_->RunRange(450, 460, YORB::Ulka::Engine::Common::FrameTicks(elapsed));
  EXPECT_EQ(world_.drawManager.updates, (std::vector<std::int64_t>{1234}));
  EXPECT_EQ(world_.drawManager.log, (std::vector<std::string>{"model clip"}));
}

TEST_F(FrameworkDrawTest, NodeBlockIsSharedByBothAllocators) {
  alignas(16) unsigned char block[64];
  draw_->SetNodeBlock(block, sizeof(block));
  EXPECT_EQ(draw_->GetRendererNodeAllocator().block, reinterpret_cast<std::uintptr_t>(block));
  EXPECT_EQ(draw_->GetRendererNodeAllocator().used, draw_->GetSceneGraphNodeAllocator().used);
  EXPECT_EQ(draw_->GetSceneGraphNodeAllocator().size, sizeof(block));
  draw_->SetNodeBlock(nullptr, 0);
  EXPECT_EQ(draw_->GetRendererNodeAllocator().block, 0u);
}

// The latitude blend is asked with the camera's forward axis in world space.
TEST_F(FrameworkDrawTest, LatitudeBlendIsGivenTheViewDirection) {
  struct Case {
    const char* what;
    Math::Vector eye, target;
  };
  const Case cases[] = {
      {"along +x", {0, 0, 0, 1}, {1, 0, 0, 1}},
      {"along -z", {3, 1, 2, 1}, {3, 1, -8, 1}},
      {"down and away", {0, 10, 0, 1}, {0, 0, -10, 1}},
  };
  for (const Case& c : cases) {
    Math::Matrix view;
    view.SetLookAt(c.eye, c.target, Math::Vector{0, 1, 0, 0});
    RI::GRC::SetTransform(RI::GRC::kView, view);
    world_.drawManager.viewDirections.clear();
    draw_->DrawModels();
    ASSERT_EQ(world_.drawManager.viewDirections.size(), 1u) << c.what;
    const Math::Vector d = world_.drawManager.viewDirections[0];
    float fx = c.target.x - c.eye.x, fy = c.target.y - c.eye.y, fz = c.target.z - c.eye.z;
    const float length = std::sqrt(fx * fx + fy * fy + fz * fz);
    EXPECT_NEAR(d.x, fx / length, 1e-4f) << c.what;
    EXPECT_NEAR(d.y, fy / length, 1e-4f) << c.what;
    EXPECT_NEAR(d.z, fz / length, 1e-4f) << c.what;
    EXPECT_NEAR(d.w, 0.0f, 1e-6f) << c.what;
  }
}

// --- Projection record ---------------------------------------------------------------

TEST(ProjectionRecordTest, OrthographicSpansHalfTheWidthAndHeight) {
  G::ProjectionRecord record;
  record.width = 10.0f;
  record.aspect = 2.0f;
  record.nearDistance = 1.0f;
  record.farDistance = 100.0f;
  record.Update(G::ProjectionRecord::kOrthographic);
  Math::Vector corner;
  record.matrix.TransformPoint(corner, Math::Vector{5.0f, 2.5f, -1.0f, 1.0f});
  EXPECT_NEAR(corner.x, 1.0f, 1e-6f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-6f);
  const Math::Matrix before = record.matrix;
  record.Update(2);
  EXPECT_EQ(record.matrix.m[0][0], before.m[0][0]);
  record.fieldOfView = 1.0f;
  record.Update(G::ProjectionRecord::kPerspective);
  EXPECT_NE(record.matrix.m[0][0], before.m[0][0]);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Fw::Framework::FwGraphicsTest

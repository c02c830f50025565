#include "src/UlkaVfx/Draw/UnitDraw.h"

#include <gtest/gtest.h>

#include "MatrixHelpers.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "platform/Kernel/Time.h"
#include "src/Dw/Renderer/Context/DefaultDrawEnvHolder.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"
#include "src/UlkaVfx/Draw/DrawTimings.h"
#include "src/UlkaVfx/Draw/EffectModelSource.h"
#include "src/UlkaVfx/Draw/EffectTextureSource.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Draw/VekDrawTag.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
namespace {

using Testing::Equal;
using Testing::Numbered;
using Testing::Translation;

// A unit with a list of controls that record when they draw.
class FakeUnit final : public IUnitDrawSource {
 public:
  FakeUnit() {
    world.SetIdentity();
    effectWorld = Translation(3.0f, 4.0f, -12.0f);
    ownView = Translation(0.0f, 0.0f, -100.0f);
    ownProjection.SetPerspective(0.5f, 2.0f, 2.0f, 50.0f);
  }
  const UnitDrawData& GetDrawData() const override { return data; }
  std::uint16_t GetPriority() const override { return priority; }
  std::int16_t GetSortKey() const override { return sortKey; }
  float GetDepthBias() const override { return depthBias; }
  std::uint8_t GetDrawOrder() const override { return 7; }
  std::uint8_t GetDefinitionFlags() const override { return definitionFlags; }
  std::uint32_t GetUnitFlags() const override { return unitFlags; }
  void AddUnitFlags(std::uint32_t f) override { unitFlags |= f; }
  std::int32_t GetPendingReleaseCount() const override { return pendingRelease; }
  std::uint32_t GetEffectVisibilityMask() const override { return visibilityMask; }
  std::uint32_t GetEffectState() const override { return effectState; }
  const Math::Matrix& GetWorldMatrix() const override { return world; }
  void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const override {
    minimum = Math::Vector{-2.0f, -2.0f, -2.0f, 1.0f};
    maximum = Math::Vector{2.0f, 2.0f, 2.0f, 1.0f};
  }
  const Math::Matrix& GetEffectWorldMatrix() const override { return effectWorld; }
  const Math::Matrix& GetOwnCameraView() const override { return ownView; }
  const Math::Matrix& GetOwnCameraProjection() const override { return ownProjection; }
  Math::Vector GetOwnCameraOffset() const override { return Math::Vector{0.0f, 0.0f, 5.0f, 0.0f}; }
  std::int32_t GetControlDrawCount() const override { return static_cast<std::int32_t>(pending.size()); }
  void DrawControl(std::int32_t index) override {
    const VfxDrawState& state = VfxDrawState::Instance();
    if (onDraw) onDraw(index);
    drawn.push_back(index);
    viewsSeen.push_back(state.camera.view);
    pending[static_cast<std::size_t>(index)] = false;
    fogSeen.assign(state.fogColour, state.fogColour + 4);
    fogSeen.insert(fogSeen.end(), state.fogParameters, state.fogParameters + 4);
    lightsSeen = state.lightSlots;
    texturesSeen = state.textures;
    modelsSeen = state.models;
    colourSeen.assign(state.effectColour, state.effectColour + 4);
  }
  EffectDrawSurroundings GetDrawSurroundings() const override { return surroundings; }
  bool IsControlDrawPending(std::int32_t index) const override {
    return pending[static_cast<std::size_t>(index)];
  }
  const void* GetEffectKey() const override { return effectKey; }
  std::int32_t GetDrawValueA() const override { return drawValueA; }
  std::int32_t GetDrawValueB() const override { return drawValueB; }
  const void* GetControlKey(std::int32_t index) const override { return &pending + index; }

  UnitDrawData data;
  std::uint16_t priority = 0x1234;
  std::int16_t sortKey = -9;
  float depthBias = 0.25f;
  std::uint8_t definitionFlags = 0;
  std::uint32_t unitFlags = kUnitDrawable;
  std::int32_t pendingRelease = 0;
  std::uint32_t visibilityMask = 0;
  std::uint32_t effectState = 0;
  std::int32_t drawValueA = 0, drawValueB = 0;
  Math::Matrix world, effectWorld, ownView, ownProjection;
  std::vector<bool> pending = {true, true, true};
  std::vector<std::int32_t> drawn;
  std::vector<Math::Matrix> viewsSeen;
  EffectDrawSurroundings surroundings;
  std::vector<float> fogSeen;  // colour, then near, far, density, 1 / (far - near)
  const Dw::Renderer::LightSlots* lightsSeen = nullptr;
  const IEffectTextureSource* texturesSeen = nullptr;
  const IEffectModelSource* modelsSeen = nullptr;
  std::vector<float> colourSeen;
  std::function<void(std::int32_t)> onDraw;
  const void* effectKey = nullptr;
};

class RecordingCamera final : public IUnitDrawCamera {
 public:
  void SetMatrices(const Math::Matrix& v, const Math::Matrix& p) override {
    view = v;
    projection = p;
    ++sets;
  }
  const Math::Matrix& GetView() const override { return view; }
  const Math::Matrix& GetProjection() const override { return projection; }
  Math::Matrix view{}, projection{};
  int sets = 0;
};

class UnitDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VfxDrawState::Instance().Reset();
    Platform::D3D9::ClearPerfEvents();
    context_.view = Translation(0.0f, 0.0f, -10.0f);
    context_.projection.SetPerspective(0.8f, 1.7777778f, 1.0f, 1001.0f);
    context_.nearDistance = 1.0f;
    context_.farDistance = 1001.0f;
    context_.thirdDepth = 0.5f;
    context_.camera = &camera_;
  }
  UnitDrawContext context_;
  RecordingCamera camera_;
};

TEST_F(UnitDrawTest, OneUnitDrawCallStream) {
  Platform::D3D9::PerfEventRecorder recorder;
  struct Case {
    const char* name;
    std::uint8_t ownCamera;
    std::uint8_t stateSwitch;
  };
  for (const Case& c : {Case{"pass camera", 0, 0}, Case{"own camera", 1, 1}}) {
    SCOPED_TRACE(c.name);
    Platform::D3D9::ClearPerfEvents();
    VfxDrawState& state = VfxDrawState::Instance();
    state.Reset();
    const Math::Matrix before = Translation(1.0f, 2.0f, 3.0f);
    state.camera.view = before;
    FakeUnit unit;
    unit.data.bytes[UnitDrawData::kOwnCamera] = c.ownCamera;
    unit.data.bytes[UnitDrawData::kModelStateSwitch] = c.stateSwitch;
    VekDrawableObject drawable(unit);
    drawable.GetTag().DrawUnitTag(context_);

    EXPECT_EQ(unit.drawn, (std::vector<std::int32_t>{0, 1, 2}));
    for (const Math::Matrix& seen : unit.viewsSeen)
      EXPECT_TRUE(Equal(seen, c.ownCamera ? unit.ownView : before));
    // The camera block is as the draw found it.
    EXPECT_TRUE(Equal(state.camera.view, before));
    EXPECT_TRUE(Equal(camera_.view, context_.view));
    EXPECT_EQ(state.depthParameters[0], 1.0f / 1000.0f);
    EXPECT_EQ(state.depthParameters[1], -1.0f / 1000.0f);
    EXPECT_EQ(state.depthParameters[2], 0.5f);
    EXPECT_EQ(state.depthParameters[3], 1.0f);
    EXPECT_EQ((state.forcedOffMask & VfxDrawState::kForcedOffRenderState) != 0, c.stateSwitch == 0);
    EXPECT_EQ(context_.currentTag, &drawable.GetTag());
    const std::vector<Platform::D3D9::PerfEvent> events = Platform::D3D9::GetPerfEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].begin);
    EXPECT_EQ(events[0].name, u"Vek Draw Tag");
    EXPECT_EQ(events[0].color, 0xFF0000u);
    EXPECT_FALSE(events[1].begin);
  }
}

// Draw timings: off, the totals stay as they are; on, a unit's draw and each
// control draw are timed in microseconds of the performance counter, added
// to the frame's totals, and the watched effect, unit and control keep
// their own times (the effect's summed over its units).
TEST_F(UnitDrawTest, DrawTimingsTimeUnitsAndControlsWhileOn) {
  Platform::ManualClock clock;
  Platform::ClockSource* previous = Platform::SetClockSource(&clock);
  DrawTimings& timings = DrawTimings::Instance();
  timings.ResetTotals();
  const int effect = 0;
  FakeUnit unit;
  unit.effectKey = &effect;
  // Control i takes i + 1 milliseconds.
  unit.onDraw = [&clock](std::int32_t i) { clock.Advance(static_cast<std::uint64_t>(i) + 1); };
  VekDrawableObject drawable(unit);
  struct Step {
    const char* name;
    bool on;
    std::uint64_t unitDraw, controlDraw;
    std::uint32_t units;
    std::uint64_t watchedEffect, watchedUnit, watchedControl;
  };
  const Step steps[] = {
      {"off", false, 0, 0, 0, 0, 0, 0},
      {"on", true, 6000, 6000, 1, 6000, 6000, 2000},
      {"on again: totals and the effect add up, unit and control are the last", true, 12000, 12000, 2, 12000,
       6000, 2000},
  };
  timings.Watch(&effect, unit.GetUnitKey(), unit.GetControlKey(1));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    timings.SetEnabled(s.on);
    drawable.GetTag().DrawUnitTag(context_);
    const DrawTimings::Totals& t = timings.GetTotals();
    EXPECT_EQ(t.unitDraw, s.unitDraw);
    EXPECT_EQ(t.controlDraw, s.controlDraw);
    EXPECT_EQ(t.units, s.units);
    EXPECT_EQ(t.watchedEffect, s.watchedEffect);
    EXPECT_EQ(t.watchedUnit, s.watchedUnit);
    EXPECT_EQ(t.watchedControl, s.watchedControl);
  }
  timings.ResetTotals();
  EXPECT_EQ(timings.GetTotals().unitDraw, 0u);
  timings.SetEnabled(false);
  timings.Watch(nullptr, nullptr, nullptr);
  Platform::SetClockSource(previous);
}

TEST_F(UnitDrawTest, DirectDrawOnlyUnitsRecordThePassUnlessDrawnDirectly) {
  FakeUnit unit;
  unit.definitionFlags = IUnitDrawSource::kDirectDrawOnly;
  VekDrawableObject drawable(unit);
  context_.pass = 5;
  drawable.GetTag().DrawUnitTag(context_);
  EXPECT_TRUE(unit.drawn.empty());
  EXPECT_EQ(drawable.GetTag().GetPass(), 5);
  drawable.DrawAll(context_);
  EXPECT_EQ(unit.drawn.size(), 3u);
  EXPECT_EQ(VfxDrawState::Instance().directDraw, 0);
}

TEST_F(UnitDrawTest, SortDepthByDrawDataBytes) {
  struct Case {
    const char* name;
    std::uint8_t byte3, byte4, byte6;
    float depth;  // before the bias
    std::uint32_t key;
  };
  // Effect at z -12 seen through a view that moves it by -10: view z -22.
  const Case cases[] = {
      {"depth from effect", 1, 1, 1, -22.0f, 0},
      {"unsorted: sort key", 0, 0, 0, 0.0f, static_cast<std::uint32_t>(-9)},
      {"sorted, pass camera", 0, 1, 0, -22.0f, 0},
      {"sorted, own camera", 1, 1, 0, -7.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeUnit unit;
    unit.data.bytes[3] = c.byte3;
    unit.data.bytes[4] = c.byte4;
    unit.data.bytes[6] = c.byte6;
    VekDrawableObject drawable(unit);
    drawable.UpdateBounds();
    drawable.CollectDrawTagsForView(context_.view);
    const VekDrawTag& tag = drawable.GetTag();
    EXPECT_FLOAT_EQ(tag.sortValue, c.depth + 0.25f);
    EXPECT_EQ(tag.explicitKey, c.key);
    EXPECT_EQ(tag.priority, 0x34);
    EXPECT_EQ(tag.order, 7);
    EXPECT_EQ((tag.flags & Renderer::DrawTag::kSorted) != 0, c.byte4 != 0);
  }
}

TEST_F(UnitDrawTest, VisibilityFromTheEffectAndTheUnit) {
  struct Case {
    const char* name;
    std::uint32_t mask, state, unitFlags, lock;
    bool startVisible, visible;
  };
  const Case cases[] = {
      {"shown", 0, 0, IUnitDrawSource::kUnitDrawable, 0, false, true},
      {"mask hides even when locked", 1, 0, IUnitDrawSource::kUnitDrawable, 0x100, true, false},
      {"state bit 21", 0, 1u << 21, IUnitDrawSource::kUnitDrawable, 0, true, false},
      {"state bit 28", 0, 1u << 28, IUnitDrawSource::kUnitDrawable, 0, true, false},
      {"not a drawing unit", 0, 0, 0, 0, true, false},
      {"locked keeps hidden", 0, 0, IUnitDrawSource::kUnitDrawable, 0x100, false, false},
      {"locked keeps shown", 0, 0, IUnitDrawSource::kUnitDrawable, 0x100, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeUnit unit;
    unit.visibilityMask = c.mask;
    unit.effectState = c.state;
    unit.unitFlags = c.unitFlags;
    unit.drawValueA = 41;
    unit.drawValueB = -7;
    VekDrawableObject drawable(unit);
    drawable.SetCullFlags(c.lock | (c.startVisible ? 1u : 0u));
    drawable.UpdateBounds();
    EXPECT_EQ((drawable.GetCullFlags() & 1u) != 0, c.visible);
    // The effect's draw values reach the renderer node, shown or hidden.
    EXPECT_EQ(drawable.GetDrawValueA(), 41);
    EXPECT_EQ(drawable.GetDrawValueB(), -7);
    if (c.mask == 0 && c.state == 0 && c.unitFlags != 0) {
      EXPECT_EQ(drawable.GetPosition().z, -12.0f);
      EXPECT_EQ(drawable.GetPositionDistance(), 9.0f + 16.0f + 144.0f + 1.0f);
      EXPECT_EQ(drawable.GetBoundsMaximum().x, 2.0f);
    }
  }
}

TEST_F(UnitDrawTest, AUnitWithPendingControlDrawsIsNotFreed) {
  FakeUnit unit;
  VekDrawableObject drawable(unit);
  drawable.UpdateBounds();
  drawable.CollectDrawTagsForView(context_.view);  // collected: drawn bit set
  EXPECT_TRUE(drawable.IsInUse());
  EXPECT_FALSE(drawable.RequestRelease());
  EXPECT_EQ(unit.unitFlags & IUnitDrawSource::kReadyToFree, 0u);
  EXPECT_NE(drawable.GetState() & VekDrawableObject::kReleased, 0);

  drawable.GetTag().DrawUnitTag(context_);  // the controls draw
  EXPECT_TRUE(drawable.RequestRelease());
  EXPECT_NE(unit.unitFlags & IUnitDrawSource::kReadyToFree, 0u);
  EXPECT_EQ(drawable.GetState() & VekDrawableObject::kDrawn, 0);

  FakeUnit held;
  held.pendingRelease = 1;
  VekDrawableObject heldDrawable(held);
  EXPECT_TRUE(heldDrawable.RequestRelease());
  EXPECT_EQ(held.unitFlags & IUnitDrawSource::kReadyToFree, 0u);
}

// The base drawable: always in use (a release is refused but marked), no
// own camera without draw data, byte 3 of the draw data otherwise.
TEST(BaseDrawableObjectTest, ReleaseAndOwnCamera) {
  BaseDrawableObject bare(nullptr);
  EXPECT_FALSE(bare.UsesOwnCamera());
  EXPECT_TRUE(bare.IsInUse());
  EXPECT_FALSE(bare.RequestRelease());
  EXPECT_EQ(bare.GetState(), BaseDrawableObject::kReleased);
  bare.SetLit(true);
  bare.SetFrustumCulled(false);  // nothing on the base
  UnitDrawData data;
  data.bytes[UnitDrawData::kOwnCamera] = 1;
  BaseDrawableObject own(&data);
  EXPECT_TRUE(own.UsesOwnCamera());
  own.SetSortValue(2.5f);
  EXPECT_EQ(own.GetSortValue(), 2.5f);
}

// The effect's draw environment and light set reach its unit's controls
// through the renderer's own paths: the light gathering and the collector's
// environment set-up, with the draw manager's default environment where the
// effect sets none. The reference is a plain renderer node given the same
// environment and light set.
class EffectSurroundingsTest : public ::testing::Test {
 protected:
  using Vector = Math::Vector;

  void SetUp() override {
    VfxDrawState::Instance().Reset();
    ShaderParameterRegistry& registry = ShaderParameterRegistry::Instance();
    ASSERT_TRUE(registry.Register(kFogColourParameter));
    ASSERT_TRUE(registry.Register(kFogParameter));
    ASSERT_TRUE(holder.Create());
    Renderer::DrawEnv& fallback = *holder.Get();
    fallback.SetSingleFogColour(Vector{0.5f, 0.5f, 0.5f, 1.0f});
    fallback.SetSingleFogParameters(10.0f, 110.0f, 0.25f);
    fallback.GetLightEnv()->AddLight(0, Make("sun", Renderer::LightType::DIRECTIONAL));
    own.SetSingleFogColour(Vector{1.0f, 0.0f, 0.0f, 1.0f});
    own.SetSingleFogParameters(2.0f, 42.0f, 0.75f);
    torches.AddLight(Make("torch", Renderer::LightType::POINT), false);
    own.SetLightSet(&torches);
    own.GetLightEnv()->AddLight(3, Make("window", Renderer::LightType::DIRECTIONAL));
    lanterns.AddLight(Make("lantern", Renderer::LightType::POINT), false);
  }

  Renderer::LightNode* Make(const char* name, Renderer::LightType type) {
    lights.emplace_back(new Renderer::LightNode());
    Renderer::LightNode* l = lights.back().get();
    l->SetName(name);
    l->SetType(type);
    l->SetColor(Vector{1.0f, 1.0f, 1.0f, 1.0f});
    l->SetRadius(50.0f);
    return l;
  }

  static std::vector<std::string> Names(const Renderer::LightSlots& slots) {
    std::vector<std::string> names;
    for (int i = 0; i < slots.count; ++i) names.emplace_back(slots.slots[i].light->GetName());
    return names;
  }

  // The unit drawn through a collector run, as the draw manager draws a layer.
  void Draw(VekDrawableObject& drawable) {
    drawable.SetLit(true);
    drawable.UpdateBounds();
    Renderer::DrawManager::GatherLights(holder, &drawable);
    Renderer::DrawContext context;
    Renderer::DrawTagCollector collector;
    const std::int32_t set = collector.CreateBucketSet(9, 12, 3, Renderer::DrawBucketSet::kModeDepth);
    collector.Begin(&context, holder.Get(), 0, 0);
    collector.CollectLayer({&drawable}, set);
    collector.End();
  }

  std::vector<std::unique_ptr<Renderer::LightNode>> lights;
  Renderer::DefaultDrawEnvHolder holder;
  Renderer::DrawEnv own{false};
  Renderer::LightSet torches;
  Renderer::LightSet lanterns;
};

TEST_F(EffectSurroundingsTest, TheUnitDrawsWithItsEffectsFogAndLightsElseTheDefaults) {
  struct Case {
    const char* name;
    bool ownEnvironment;
    bool lightSet;
    std::vector<double> fog;  // colour, near, far, density, 1 / (far - near)
    const char* presentLight;
    const char* absentLight;
  };
  const Case cases[] = {
      {"none: the default environment",
       false,
       false,
       {0.5, 0.5, 0.5, 1, 10, 110, 0.25, 1.0 / 100.0},
       "sun",
       "torch"},
      {"own environment: its fog and its light set",
       true,
       false,
       {1, 0, 0, 1, 2, 42, 0.75, 1.0 / 40.0},
       "torch",
       "lantern"},
      {"own environment and light set: the set replaces the environment's",
       true,
       true,
       {1, 0, 0, 1, 2, 42, 0.75, 1.0 / 40.0},
       "lantern",
       "torch"},
      {"light set only: default fog",
       false,
       true,
       {0.5, 0.5, 0.5, 1, 10, 110, 0.25, 1.0 / 100.0},
       "lantern",
       "torch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeUnit unit;
    unit.pending = {true};
    unit.surroundings.drawEnvironment = c.ownEnvironment ? &own : nullptr;
    unit.surroundings.lightSet = c.lightSet ? &lanterns : nullptr;
    VekDrawableObject drawable(unit);
    Draw(drawable);
    ASSERT_EQ(unit.drawn, std::vector<std::int32_t>{0});
    EXPECT_EQ(drawable.GetDrawEnv(), unit.surroundings.drawEnvironment);
    EXPECT_EQ(drawable.GetLightSet(), unit.surroundings.lightSet);

    ASSERT_EQ(unit.fogSeen.size(), c.fog.size());
    for (std::size_t i = 0; i < c.fog.size(); ++i)
      EXPECT_NEAR(unit.fogSeen[i], c.fog[i], 1e-6) << "fog " << i;
    const float* colour = ShaderParameterRegistry::Instance().GetVector(kFogColourParameter);
    const float* parameters = ShaderParameterRegistry::Instance().GetVector(kFogParameter);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(parameters, nullptr);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(colour[i], c.fog[i], 1e-6) << "fogColor " << i;
      EXPECT_NEAR(parameters[i], c.fog[i + 4], 1e-6) << "fogParam " << i;
    }

    // The controls see the drawable's own gathered lights, the same a plain
    // renderer node with that environment and light set gathers.
    ASSERT_EQ(unit.lightsSeen, &drawable.GetLightSlots());
    Renderer::DrawableNode reference;
    reference.SetBounds(Vector{-2.0f, -2.0f, -2.0f, 1.0f}, Vector{2.0f, 2.0f, 2.0f, 1.0f});
    reference.SetCullFlagBits(Renderer::CullingObject::kReceivesLights);
    reference.SetDrawEnv(unit.surroundings.drawEnvironment);
    reference.SetLightSet(unit.surroundings.lightSet);
    Renderer::DrawManager::GatherLights(holder, &reference);
    const std::vector<std::string> seen = Names(*unit.lightsSeen);
    EXPECT_EQ(seen, Names(reference.GetLightSlots()));
    EXPECT_NE(std::find(seen.begin(), seen.end(), c.presentLight), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), c.absentLight), seen.end());
  }
}

TEST_F(EffectSurroundingsTest, TheEffectColourReachesTheControlsAndAFadedOutEffectIsNotDrawn) {
  struct Case {
    const char* name;
    Vector colour;
    bool drawn;
  };
  const Case cases[] = {
      {"white", Vector{1.0f, 1.0f, 1.0f, 1.0f}, true},
      {"tinted, half faded", Vector{0.2f, 0.4f, 0.6f, 0.5f}, true},
      {"faded out", Vector{1.0f, 1.0f, 1.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeUnit unit;
    unit.pending = {true};
    unit.surroundings.colour = c.colour;
    VekDrawableObject drawable(unit);
    Draw(drawable);
    EXPECT_EQ(unit.drawn.size(), c.drawn ? 1u : 0u);
    if (c.drawn)
      EXPECT_EQ(unit.colourSeen, (std::vector<float>{c.colour.x, c.colour.y, c.colour.z, c.colour.w}));
  }
}

// The controls of a unit find their textures through the texture source
// of the unit's own effect, published in the draw state for their draw; a
// unit of an effect without one leaves none there from the unit before.
TEST_F(EffectSurroundingsTest, TheControlsSeeTheTextureAndModelSourcesOfTheirEffect) {
  class NoTextures final : public IEffectTextureSource {
   public:
    Dw::RenderInterface::BaseTexture* FindTexture(std::uint32_t) const override { return nullptr; }
  };
  class NoModels final : public IEffectModelSource {
   public:
    const IEffectModel* FindModel(std::uint32_t) const override { return nullptr; }
  };
  const NoTextures source;
  const NoModels models;
  FakeUnit withSource, without;
  withSource.pending = {true};
  without.pending = {true};
  withSource.surroundings.textures = &source;
  withSource.surroundings.models = &models;
  VekDrawableObject first(withSource), second(without);
  Draw(first);
  Draw(second);
  ASSERT_EQ(withSource.drawn.size(), 1u);
  ASSERT_EQ(without.drawn.size(), 1u);
  EXPECT_EQ(withSource.texturesSeen, &source);
  EXPECT_EQ(without.texturesSeen, nullptr);
  EXPECT_EQ(withSource.modelsSeen, &models);
  EXPECT_EQ(without.modelsSeen, nullptr);
}

TEST_F(EffectSurroundingsTest, AnUnlitDrawableGathersNoLights) {
  FakeUnit unit;
  unit.surroundings.lightSet = &lanterns;
  VekDrawableObject drawable(unit);
  drawable.SetLit(true);
  drawable.SetLit(false);
  EXPECT_EQ(drawable.GetCullFlags() & VekDrawableObject::kLit, 0u);
  drawable.UpdateBounds();
  Renderer::DrawManager::GatherLights(holder, &drawable);
  EXPECT_EQ(drawable.GetLightSlots().count, 0);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw

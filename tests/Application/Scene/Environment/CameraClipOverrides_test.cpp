// Cut post-effect groups handed to the camera's screen-environment
// controller: a real controller over a renderer double that records every
// apply, reached through a camera actor double.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Application/Scene/Environment/CameraClipOverrides.h"
#include "Application/Scene/Environment/TalmereScreenEnvController.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Controllers::camera_clip_overrides_test {

using YORB::Ulka::Engine::Dw::Renderer::DrawEnv;
using Ops = CameraClipOverrides;
using Groups = PostEffectParameter;
using Values = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues;

// One apply the controller handed the renderer: the groups and whether it
// was the override set (else the map's blended set).
struct Applied {
  std::uint32_t groups;
  bool overrideSet;
  float glareThreshold;
};

struct RecordingServices : IScreenEnvControllerServices {
  void FindScreenEnv(const Vector&, IScreenEnvArea*& area, IDrawEnvArea*& drawEnv) override {
    area = nullptr;
    drawEnv = nullptr;
  }
  void LoadScreenEnvParameters(PostEffectParameter&, IScreenEnvArea&) override {}
  void PrepareScreenEnvIncrements(const PostEffectParameter&, const PostEffectParameter&,
                                  PostEffectParameter&, int) override {}
  void AddScreenEnvIncrements(const PostEffectParameter&, float, PostEffectParameter&) override {}
  IScreenEnvWeather* GetWeatherManager() override { return nullptr; }
  void ApplyPostEffect(const PostEffectParameter& set, std::uint32_t groups) override {
    applied.push_back({groups, &set == overrideSet, set.glare.threshold});
  }
  const PostEffectParameter* overrideSet = nullptr;
  std::vector<Applied> applied;
};

class CameraDouble : public Interfaces::ICameraActor {
 public:
  explicit CameraDouble(Interfaces::IScreenEnvOverrides* controller) : controller_(controller) {}
  void EnterCutMode() override {}
  void LeaveCutMode() override {}
  void SetDesiredEye(const Vector&) override {}
  void SetDesiredLookAt(const Vector&) override {}
  void SetFieldOfView(float) override {}
  void RestartScreenEnv() override {}
  Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override { return controller_; }

 private:
  Interfaces::IScreenEnvOverrides* controller_;
};

// An override side that keeps its mask to itself: the setters raise through
// RaiseOverride (the controller lets them OR into its mask directly).
struct PlainOverrides : Interfaces::IScreenEnvOverrides {
  PostEffectParameter& GetOverrideSet() override { return set; }
  void RaiseOverride(std::uint32_t groups) override {
    mask |= groups;
    ++raises;
  }
  void ReleaseOverride(std::uint32_t groups) override { mask &= ~groups; }
  PostEffectParameter set;
  std::uint32_t mask = 0;
  int raises = 0;
};

// What the tests compare after each call.
struct State {
  std::uint32_t mask;
  std::uint8_t flags;
  std::uint8_t areaCountdown;
  std::uint8_t applyCountdown;
  bool ownFog;
};

class CameraClipOverridesTest : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kAreaPeriod = 4;
  static constexpr std::uint8_t kApplyPeriod = 1;

  void SetUp() override {
    DrawEnv::SetFogSwitch(true);
    services.overrideSet = &controller.GetOverrideSet();
    controller.SetPeriods(kAreaPeriod, kApplyPeriod);
    Tick();  // the first update searches and applies, then counts down
    services.applied.clear();
  }
  void TearDown() override { DrawEnv::SetFogSwitch(true); }

  void Tick() { controller.Update(YORB::Ulka::Engine::Common::FrameTicks(0)); }
  State Now() const {
    return {controller.GetOverrideMask(), controller.GetFlags(), controller.GetAreaCountdown(),
            controller.GetApplyCountdown(), DrawEnv::GetFogSwitch()};
  }
  void Expect(const State& want, const char* step) const {
    SCOPED_TRACE(step);
    const State now = Now();
    EXPECT_EQ(now.mask, want.mask);
    EXPECT_EQ(now.flags, want.flags);
    EXPECT_EQ(now.areaCountdown, want.areaCountdown);
    EXPECT_EQ(now.applyCountdown, want.applyCountdown);
    EXPECT_EQ(now.ownFog, want.ownFog);
  }
  std::vector<Applied> TakeApplied() {
    std::vector<Applied> out;
    out.swap(services.applied);
    return out;
  }

  RecordingServices services;
  TalmereScreenEnvController controller{services};
  CameraDouble camera{&controller};
};

constexpr std::uint8_t kRunning =
    TalmereScreenEnvController::kUpdating | TalmereScreenEnvController::kApplying;
constexpr std::uint8_t kRestore = TalmereScreenEnvController::kReapply;

// Set glare, depth of field and fog; tick to an apply; release the glare;
// tick; refresh; tick: the state after each call and what reaches the
// renderer.
TEST_F(CameraClipOverridesTest, OverridesStayInForceUntilReleasedAndTheMapsValuesComeBackAtOnce) {
  Groups::Glare glare;
  glare.enabled = 1;
  glare.threshold = 0.7f;
  Ops::SetGlare(&camera, glare);
  Expect({0x002, kRunning, kAreaPeriod, kApplyPeriod, true}, "glare set");
  Groups::DepthOfField focus;
  focus.enabled = 1;
  focus.focusDistance = 6.0f;
  Ops::SetDepthOfField(&camera, focus);
  Expect({0x006, kRunning, kAreaPeriod, kApplyPeriod, true}, "depth of field set");
  YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter fog;
  fog.lightCount = 2;
  fog.values[0] = 9.0f;
  Ops::SetFog(&camera, fog);
  Expect({0x206, kRunning, kAreaPeriod, kApplyPeriod, false}, "fog set");
  EXPECT_TRUE(TakeApplied().empty());

  Tick();  // counts down to the apply
  Expect({0x206, kRunning, kAreaPeriod - 1, 0, false}, "first tick");
  EXPECT_TRUE(TakeApplied().empty());
  Tick();
  Expect({0x206, kRunning, kAreaPeriod - 2, kApplyPeriod, false}, "apply tick");
  std::vector<Applied> applied = TakeApplied();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].groups, 0x206u);
  EXPECT_TRUE(applied[0].overrideSet);
  EXPECT_FLOAT_EQ(applied[0].glareThreshold, 0.7f);
  EXPECT_EQ(controller.GetLastOverrideMask(), 0x206u);

  Ops::ReleaseGroups(&camera, Groups::kGlare);
  Expect({0x204, kRunning | kRestore, kAreaPeriod - 2, 0, false}, "glare released");
  EXPECT_FLOAT_EQ(controller.GetOverrideSet().glare.threshold, 0.7f);  // kept, no longer applied

  Tick();  // the very next tick restores the map's glare
  Expect({0x204, kRunning, kAreaPeriod - 3, kApplyPeriod, false}, "restore tick");
  applied = TakeApplied();
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[0].groups, ~0x204u);
  EXPECT_FALSE(applied[0].overrideSet);
  EXPECT_EQ(applied[1].groups, 0x204u);
  EXPECT_TRUE(applied[1].overrideSet);

  Ops::RefreshScreenEnv(&camera);
  Expect({0x204, kRunning, 0, 0, false}, "refreshed");
  EXPECT_TRUE(TakeApplied().empty());
  Tick();  // searches and applies at once
  Expect({0x204, kRunning, kAreaPeriod, kApplyPeriod, false}, "tick after the refresh");
  applied = TakeApplied();
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].groups, 0x204u);
  EXPECT_TRUE(applied[0].overrideSet);

  Ops::ReleaseGroups(&camera, Groups::kLightEnvironment);
  Expect({0x004, kRunning | kRestore, kAreaPeriod, 0, true}, "fog released");
}

// Each setter copies its record into its group and ORs its bit; none
// touches a countdown, the flags or another group.
TEST_F(CameraClipOverridesTest, EachSetterCopiesItsGroupAndRaisesOnlyItsBit) {
  struct Case {
    const char* name;
    std::uint32_t bit;
    std::function<void(Interfaces::ICameraActor*, float)> set;
    std::function<float(const PostEffectParameter&)> read;
  };
  const Case cases[] = {
      {"latitude", 0x001,
       [](auto* c, float v) {
         Groups::Latitude r;
         r.minimum = v;
         r.maximum = v + 1.0f;
         r.directions.count = 3;
         Ops::SetLatitude(c, r);
       },
       [](const PostEffectParameter& s) {
         return s.latitude.directions.count == 3 && s.latitude.maximum == s.latitude.minimum + 1.0f
                    ? s.latitude.minimum
                    : -1.0f;
       }},
      {"glare", 0x002,
       [](auto* c, float v) {
         Groups::Glare r;
         r.brightness = v;
         Ops::SetGlare(c, r);
       },
       [](const PostEffectParameter& s) { return s.glare.brightness; }},
      {"depth of field", 0x004,
       [](auto* c, float v) {
         Groups::DepthOfField r;
         r.farLimit = v;
         Ops::SetDepthOfField(c, r);
       },
       [](const PostEffectParameter& s) { return s.depthOfField.farLimit; }},
      {"colour correction", 0x008,
       [](auto* c, float v) {
         Values::ColourCorrection r;
         r.vignetting.z = v;
         Ops::SetColorCorrection(c, r);
       },
       [](const PostEffectParameter& s) { return s.colourCorrection.vignetting.z; }},
      {"LUT colour correction", 0x010,
       [](auto* c, float v) {
         Values::LookUpTable r;
         r.table[255][2] = 7;
         r.value = v;
         Ops::SetLutColorCorrection(c, r);
       },
       [](const PostEffectParameter& s) {
         return s.lookUpTable.table[255][2] == 7 ? s.lookUpTable.value : -1.0f;
       }},
      {"blur", 0x020,
       [](auto* c, float v) {
         Values::ScreenBlur r;
         r.colour.w = v;
         Ops::SetBlur(c, r);
       },
       [](const PostEffectParameter& s) { return s.screenBlur.colour.w; }},
      {"shadow", 0x040,
       [](auto* c, float v) {
         Groups::Shadow r;
         r.values3to5[2] = v;
         Ops::SetShadow(c, r);
       },
       [](const PostEffectParameter& s) { return s.shadow.values3to5[2]; }},
      {"volumetric light", 0x080,
       [](auto* c, float v) {
         Values::VolumetricLight r;
         r.vectors[2].y = v;
         r.integers[1] = 11;
         Ops::SetVolumetricLight(c, r);
       },
       [](const PostEffectParameter& s) {
         return s.volumetricLight.integers[1] == 11 ? s.volumetricLight.vectors[2].y : -1.0f;
       }},
      {"plane", 0x100,
       [](auto* c, float v) {
         Values::Plane r;
         r.values[1] = v;
         Ops::SetPlane(c, r);
       },
       [](const PostEffectParameter& s) { return s.plane.values[1]; }},
      {"fog", 0x200,
       [](auto* c, float v) {
         YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter r;
         r.entries[7].pairB[1] = v;
         Ops::SetFog(c, r);
       },
       [](const PostEffectParameter& s) { return s.lightEnvironment.entries[7].pairB[1]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ops::ReleaseGroups(&camera, Groups::kAllGroups);
    Tick();  // restores and counts down; no apply pending
    const State before = Now();
    ASSERT_EQ(before.mask, 0u);
    c.set(&camera, 2.5f);
    EXPECT_FLOAT_EQ(c.read(controller.GetOverrideSet()), 2.5f);
    EXPECT_EQ(controller.GetOverrideMask(), c.bit);
    EXPECT_EQ(controller.GetFlags(), before.flags);
    EXPECT_EQ(controller.GetAreaCountdown(), before.areaCountdown);
    EXPECT_EQ(controller.GetApplyCountdown(), before.applyCountdown);
    // A second call leaves the second record and the bit once.
    c.set(&camera, 4.0f);
    EXPECT_FLOAT_EQ(c.read(controller.GetOverrideSet()), 4.0f);
    EXPECT_EQ(controller.GetOverrideMask(), c.bit);
    // The same through an override side without direct slots.
    PlainOverrides plain;
    CameraDouble plainCamera(&plain);
    c.set(&plainCamera, 2.5f);
    c.set(&plainCamera, 4.0f);
    EXPECT_FLOAT_EQ(c.read(plain.set), 4.0f);
    EXPECT_EQ(plain.mask, c.bit);
    EXPECT_EQ(plain.raises, 2);
  }
}

TEST_F(CameraClipOverridesTest, ANullCameraChangesNothing) {
  Groups::Glare glare;
  glare.threshold = 0.25f;
  Ops::SetGlare(&camera, glare);
  Tick();
  const State before = Now();
  const float threshold = controller.GetOverrideSet().glare.threshold;
  const std::vector<std::function<void()>> calls = {
      [] { Ops::SetLatitude(nullptr, Groups::Latitude{}); },
      [] { Ops::SetGlare(nullptr, Groups::Glare{}); },
      [] { Ops::SetDepthOfField(nullptr, Groups::DepthOfField{}); },
      [] { Ops::SetColorCorrection(nullptr, Values::ColourCorrection{}); },
      [] { Ops::SetLutColorCorrection(nullptr, Values::LookUpTable{}); },
      [] { Ops::SetBlur(nullptr, Values::ScreenBlur{}); },
      [] { Ops::SetShadow(nullptr, Groups::Shadow{}); },
      [] { Ops::SetVolumetricLight(nullptr, Values::VolumetricLight{}); },
      [] { Ops::SetPlane(nullptr, Values::Plane{}); },
      [] { Ops::SetFog(nullptr, YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter{}); },
      [] { Ops::ReleaseGroups(nullptr, Groups::kAllGroups); },
      [] { Ops::RefreshScreenEnv(nullptr); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    calls[i]();
    Expect(before, "after a call without a camera");
    EXPECT_FLOAT_EQ(controller.GetOverrideSet().glare.threshold, threshold);
  }
}

TEST_F(CameraClipOverridesTest, ReleasingTheFogBitMakesTheDrawEnvironmentsUseTheirOwnFogEvenWhenNoneWasSet) {
  struct Case {
    const char* name;
    std::uint32_t mask;
    bool ownFogAfter;
  };
  const Case cases[] = {{"fog alone", 0x200, true},
                        {"fog among others", 0x3FF, true},
                        {"no fog bit", 0x002, false},
                        {"nothing", 0x000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawEnv::SetFogSwitch(false);
    Ops::ReleaseGroups(&camera, c.mask);
    EXPECT_EQ(DrawEnv::GetFogSwitch(), c.ownFogAfter);
    EXPECT_NE(controller.GetFlags() & kRestore, 0);
    EXPECT_EQ(controller.GetApplyCountdown(), 0);
  }
}

// A camera without a controller keeps nothing; the process-wide fog switch
// still follows the fog calls.
TEST_F(CameraClipOverridesTest, ACameraWithoutAControllerOnlyMovesTheFogSwitch) {
  CameraDouble bare(nullptr);
  Ops::SetGlare(&bare, Groups::Glare{});
  Ops::RefreshScreenEnv(&bare);
  Ops::SetFog(&bare, YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter{});
  EXPECT_FALSE(DrawEnv::GetFogSwitch());
  Ops::ReleaseGroups(&bare, Groups::kLightEnvironment);
  EXPECT_TRUE(DrawEnv::GetFogSwitch());
  Expect({0, kRunning, kAreaPeriod, kApplyPeriod, true}, "the controller of the other camera");
}

// ---- One apply pass against the two applies it replaces ----

// The renderer as the apply passes leave it: one value a group, from the set
// that sent it last.
using Screen = std::array<float, 10>;

float GroupValue(const PostEffectParameter& set, int group) {
  switch (group) {
    case 0:
      return set.latitude.maximum;
    case 1:
      return set.glare.threshold;
    case 2:
      return set.depthOfField.focusDistance;
    case 3:
      return set.colourCorrection.hsv.w;
    case 4:
      return set.lookUpTable.value;
    case 5:
      return set.screenBlur.scale;
    case 6:
      return set.shadow.value8;
    case 7:
      return set.volumetricLight.values[5];
    case 8:
      return set.plane.values[0];
    default:
      return set.lightEnvironment.values[0];
  }
}

struct MapArea : IScreenEnvArea {
  const char* GetName() const override { return "field"; }
  PostEffectParameter set;
};

// The map's probe finds the area while `present`; every apply lands on the
// screen. With `onePass` the pass comes as one call (what the program's
// services take), which hands each group from the override set when its bit
// is among the override groups, else from the map's set when among the map
// groups; otherwise the default's two applies.
struct ScreenServices : IScreenEnvControllerServices {
  explicit ScreenServices(bool one) : onePass(one) {
    for (int g = 0; g < 10; ++g) screen[g] = -1.0f;
  }
  void FindScreenEnv(const Vector&, IScreenEnvArea*& a, IDrawEnvArea*& drawEnv) override {
    a = present ? &area : nullptr;
    drawEnv = nullptr;
  }
  void LoadScreenEnvParameters(PostEffectParameter& set, IScreenEnvArea& a) override {
    set = static_cast<MapArea&>(a).set;
  }
  void PrepareScreenEnvIncrements(const PostEffectParameter&, const PostEffectParameter&,
                                  PostEffectParameter&, int) override {}
  void AddScreenEnvIncrements(const PostEffectParameter&, float, PostEffectParameter&) override {}
  IScreenEnvWeather* GetWeatherManager() override { return nullptr; }
  void ApplyPostEffect(const PostEffectParameter& set, std::uint32_t groups) override {
    ++calls;
    for (int g = 0; g < 10; ++g)
      if (groups & (1u << g)) screen[g] = GroupValue(set, g);
  }
  void ApplyPostEffects(const PostEffectParameter* map, std::uint32_t mapGroups,
                        const PostEffectParameter* overrides, std::uint32_t overrideGroups) override {
    if (!onePass) {
      IScreenEnvControllerServices::ApplyPostEffects(map, mapGroups, overrides, overrideGroups);
      return;
    }
    ++calls;
    EXPECT_EQ(map != nullptr ? mapGroups & overrideGroups : 0u, 0u) << "a group from both sets";
    for (int g = 0; g < 10; ++g) {
      const std::uint32_t bit = 1u << g;
      if (overrides && (overrideGroups & bit)) {
        screen[g] = GroupValue(*overrides, g);
      } else if (map && (mapGroups & bit)) {
        screen[g] = GroupValue(*map, g);
      }
    }
  }
  bool onePass;
  bool present = true;
  MapArea area;
  Screen screen{};
  int calls = 0;
};

// Both paths under one camera each, driven alike.
struct Rig {
  explicit Rig(bool onePass) : services(onePass) {
    for (int g = 0; g < 10; ++g) {
      // Map values apart from every value a step sets.
      PostEffectParameter& set = services.area.set;
      const float v = 100.0f + static_cast<float>(g);
      switch (g) {
        case 0:
          set.latitude.maximum = v;
          break;
        case 1:
          set.glare.threshold = v;
          break;
        case 2:
          set.depthOfField.focusDistance = v;
          break;
        case 3:
          set.colourCorrection.hsv.w = v;
          break;
        case 4:
          set.lookUpTable.value = v;
          break;
        case 5:
          set.screenBlur.scale = v;
          break;
        case 6:
          set.shadow.value8 = v;
          break;
        case 7:
          set.volumetricLight.values[5] = v;
          break;
        case 8:
          set.plane.values[0] = v;
          break;
        default:
          set.lightEnvironment.values[0] = v;
          break;
      }
    }
    controller.SetPeriods(2, 1);
  }
  // Every group of `bits` set to `v` through its setter.
  void Set(std::uint32_t bits, float v) {
    Groups::Latitude latitude;
    latitude.maximum = v;
    Groups::Glare glare;
    glare.threshold = v;
    Groups::DepthOfField focus;
    focus.focusDistance = v;
    Values::ColourCorrection colour;
    colour.hsv.w = v;
    Values::LookUpTable table;
    table.value = v;
    Values::ScreenBlur blur;
    blur.scale = v;
    Groups::Shadow shadow;
    shadow.value8 = v;
    Values::VolumetricLight light;
    light.values[5] = v;
    Values::Plane plane;
    plane.values[0] = v;
    YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter fog;
    fog.values[0] = v;
    if (bits & Groups::kLatitude) Ops::SetLatitude(&camera, latitude);
    if (bits & Groups::kGlare) Ops::SetGlare(&camera, glare);
    if (bits & Groups::kDepthOfField) Ops::SetDepthOfField(&camera, focus);
    if (bits & Groups::kColourCorrection) Ops::SetColorCorrection(&camera, colour);
    if (bits & Groups::kLookUpTable) Ops::SetLutColorCorrection(&camera, table);
    if (bits & Groups::kScreenBlur) Ops::SetBlur(&camera, blur);
    if (bits & Groups::kShadow) Ops::SetShadow(&camera, shadow);
    if (bits & Groups::kVolumetricLight) Ops::SetVolumetricLight(&camera, light);
    if (bits & Groups::kPlane) Ops::SetPlane(&camera, plane);
    if (bits & Groups::kLightEnvironment) Ops::SetFog(&camera, fog);
  }
  ScreenServices services;
  TalmereScreenEnvController controller{services};
  CameraDouble camera{&controller};
};

TEST(CameraClipOverridesApplyPass, OneCallAPassLeavesTheRendererAsTheTwoAppliesDo) {
  enum class Op { kSet, kRelease, kRefresh, kTick, kArea };
  struct Step {
    Op op;
    std::uint32_t bits;
    float value;
  };
  const Step set9 = {Op::kSet, 0x1FF, 1.5f}, tick = {Op::kTick, 0, 0.0f};
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"nine set, glare released, refreshed, each frame",
       {set9,
        {Op::kRelease, 0x002, 0},
        {Op::kRefresh, 0, 0},
        tick,
        {Op::kSet, 0x1FF, 2.5f},
        {Op::kRelease, 0x002, 0},
        {Op::kRefresh, 0, 0},
        tick,
        tick,
        tick}},
      {"overrides over the map, then all released",
       {tick, tick, {Op::kSet, 0x246, 3.0f}, tick, tick, {Op::kRelease, 0x3FF, 0}, tick, tick}},
      {"fog set and released without an area",
       {{Op::kArea, 0, 0}, tick, {Op::kSet, 0x200, 4.0f}, tick, tick, {Op::kRelease, 0x200, 0}, tick}},
      {"the area goes and comes back under overrides",
       {{Op::kSet, 0x081, 5.0f},
        tick,
        {Op::kArea, 0, 0},
        {Op::kRefresh, 0, 0},
        tick,
        {Op::kArea, 1, 0},
        {Op::kRefresh, 0, 0},
        tick,
        {Op::kRelease, 0x001, 0},
        tick}},
      {"a group set again after its release",
       {{Op::kSet, 0x010, 6.0f},
        tick,
        tick,
        {Op::kRelease, 0x010, 0},
        tick,
        {Op::kSet, 0x010, 7.0f},
        tick,
        tick}},
      {"released twice before a pass",
       {{Op::kSet, 0x3FF, 8.0f}, tick, {Op::kRelease, 0x00F, 0}, {Op::kRelease, 0x0F0, 0}, tick, tick}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawEnv::SetFogSwitch(true);
    Rig two(false), one(true);
    int passes = 0;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = c.steps[i];
      for (Rig* rig : {&two, &one}) {
        switch (step.op) {
          case Op::kSet:
            rig->Set(step.bits, step.value);
            break;
          case Op::kRelease:
            Ops::ReleaseGroups(&rig->camera, step.bits);
            break;
          case Op::kRefresh:
            Ops::RefreshScreenEnv(&rig->camera);
            break;
          case Op::kTick:
            rig->controller.Update(YORB::Ulka::Engine::Common::FrameTicks(0));
            break;
          case Op::kArea:
            rig->services.present = step.bits != 0;
            break;
        }
      }
      const int twoCalls = two.services.calls, oneCalls = one.services.calls;
      two.services.calls = one.services.calls = 0;
      passes += oneCalls;
      EXPECT_EQ(one.services.screen, two.services.screen);
      EXPECT_EQ(oneCalls, twoCalls == 0 ? 0 : 1);
      EXPECT_EQ(one.controller.GetOverrideMask(), two.controller.GetOverrideMask());
      EXPECT_EQ(one.controller.GetFlags(), two.controller.GetFlags());
      EXPECT_EQ(one.controller.GetLastOverrideMask(), two.controller.GetLastOverrideMask());
    }
    EXPECT_GT(passes, 0);
  }
  DrawEnv::SetFogSwitch(true);
}

}  // namespace Application::Scene::Controllers::camera_clip_overrides_test

// Cut post-effect groups handed to the camera's screen-environment
// controller: a real controller over a renderer double that records every
// apply, reached through a camera actor double.

#include <gtest/gtest.h>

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
  explicit CameraDouble(TalmereScreenEnvController* controller) : controller_(controller) {}
  void EnterCutMode() override {}
  void LeaveCutMode() override {}
  void SetDesiredEye(const Vector&) override {}
  void SetDesiredLookAt(const Vector&) override {}
  void SetFieldOfView(float) override {}
  void RestartScreenEnv() override {}
  Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override { return controller_; }

 private:
  TalmereScreenEnvController* controller_;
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

}  // namespace Application::Scene::Controllers::camera_clip_overrides_test

// The application's layout clips played from written cuts through the real
// player and scheduler (the clip harness), against a scene double that
// answers the sky sets and the camera: the sun's orbit by local frame, a
// light aimed at the origin, the extended and basic sky sets compared with an
// independent double-precision sampling of the same curves, the system
// actor's clip that only computes, the flow-control clips' waits and fade
// units, the layout twins' class names in the application's catalog, and the
// angle wrap and look rotation of the sky objects.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipClasses.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "LayoutClipFixture.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Fw/SceneObject/World.h"
#include "src/Lay/CutScheduler/LaySchedulerActors.h"
#include "tools/CutData/LayoutClipRecords.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

namespace Application::Scene::Cut::Clip::LayoutClipsTest {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Math = YORB::Ulka::Engine::Math;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using namespace Application::Scene::Cut::Clip::LayoutClipFixture;

// Sun and moon ---------------------------------------------------------------------------

TEST_F(LayoutClips, TheSunOrbitsByItsLocalFrame) {
  // Phase 0, no rotation, radius 100, one orbit per 20 frames: frame 0 at
  // the top, half an orbit at the bottom (270 degrees wraps to -90).
  Files::SunMoonClipSpec spec;
  spec.radius = 100.0f;
  spec.end = 20 * kFrameTicks;
  Start(Cut("LayTalmereSunMoonClip", Files::SunMoonRecord(spec), kCommonActor));
  Frame(11);
  const std::vector<Call> moves = listeners.Of("SetTranslation");
  ASSERT_GE(moves.size(), 11u);
  struct Case {
    const char* name;
    std::size_t frame;
    double y;
    double z;
  } cases[] = {{"local frame 0", 0, 100.0, 0.0},
               {"a quarter orbit", 5, 0.0, 100.0},
               {"half an orbit", 10, -100.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNumbers(moves[c.frame], {0.0, c.y, c.z, 1.0, 1.0}, 1e-4);  // the trailing flag set
  }
}

TEST_F(LayoutClips, AnOrbitOfLengthZeroMovesNothing) {
  Files::SunMoonClipSpec spec;
  spec.radius = 100.0f;
  spec.end = 0;
  Start(Cut("LayTalmereSunMoonClip", Files::SunMoonRecord(spec), kCommonActor));
  Frame(2);
  EXPECT_TRUE(listeners.Of("SetTranslation").empty());
}

TEST(SkyArithmetic, AnglesWrapWithTheSinglePrecisionPi) {
  const double pi = 3.1415927410125732;
  struct Case {
    const char* name;
    double angle;
    double expected;
  } cases[] = {{"zero", 0.0, 0.0},
               {"270 degrees", 1.5 * pi, -0.5 * pi},
               {"just under pi", pi - 1e-6, pi - 1e-6},
               {"pi itself becomes -pi", pi, -pi},
               {"-pi stays pi", -pi, pi},
               {"three turns and a bit", 6 * pi + 0.25, 0.25},
               {"negative three turns", -6 * pi - 0.25, -0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reference: the same rule in double precision, rounded once.
    const double turns = std::trunc(c.angle >= 0 ? (c.angle + pi) / (2 * pi) : (c.angle - pi) / (2 * pi));
    const double reference = c.angle - turns * 2 * pi;
    EXPECT_NEAR(reference, c.expected, 1e-6);
    EXPECT_FLOAT_EQ(AppClip::WrapAngle(c.angle), static_cast<float>(reference));
  }
}

TEST(SkyArithmetic, TheLookRotationPointsTheObjectsZAxisBackToItsSource) {
  struct Case {
    const char* name;
    Vector from;
  } cases[] = {{"above", {0, 100, 0, 1}}, {"beside", {100, 0, 0, 1}}, {"oblique", {30, -40, 120, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Math::Matrix m;
    const Vector origin{0, 0, 0, 0};
    const Vector up = std::string(c.name) == "above" ? Vector{1, 0, 0, 0} : Vector{0, 1, 0, 0};
    ASSERT_TRUE(AppClip::LookRotation(c.from, origin, up, m));
    const double length = std::sqrt(c.from.x * c.from.x + c.from.y * c.from.y + c.from.z * c.from.z);
    // The third row is -F: the direction from the target back to the source.
    EXPECT_NEAR(m.m[2][0], c.from.x / length, 1e-5);
    EXPECT_NEAR(m.m[2][1], c.from.y / length, 1e-5);
    EXPECT_NEAR(m.m[2][2], c.from.z / length, 1e-5);
    EXPECT_EQ(m.m[3][3], 1.0f);
  }
  // An up vector along the forward direction gives no rotation.
  Math::Matrix unused;
  EXPECT_FALSE(AppClip::LookRotation({0, -5, 0, 1}, {0, 0, 0, 0}, {0, 1, 0, 0}, unused));
  EXPECT_FALSE(AppClip::LookRotation({0, 5, 0, 1}, {0, 0, 0, 0}, {0, 1, 0, 0}, unused));
}

// Sky sets ---------------------------------------------------------------------------------

// A linear channel from (0, a) to (40, b), and its value at t in double precision.
struct Line {
  const char* channel;
  float a;
  float b;
  double At(double t) const { return a + (b - a) * t / 40.0; }
};
Files::CurveTrack Group(const std::string& name, const std::vector<Line>& lines) {
  Files::CurveTrack track{name, {}};
  for (const Line& l : lines) track.curves.push_back(Files::LinearCurve(l.channel, {{0, l.a}, {40, l.b}}));
  return track;
}
const std::vector<Line> kColourLines = {{"tx", 0.2f, 0.8f}, {"ty", 0.1f, 0.5f}, {"tz", 1.0f, 0.0f},
                                        {"sx", 2.0f, 1.0f}, {"sy", 1.0f, 3.0f}, {"sz", 0.5f, 0.5f}};

Bytes SkyCurves() {
  std::vector<Files::CurveTrack> tracks = {Group("Root", {{"tx", 0, 1}}), Group("Ambient", kColourLines),
                                           Group("Diffuse", kColourLines)};
  for (int key = 0; key < 3; ++key) {
    tracks.push_back(Group("Virtical_Key" + std::to_string(key), kColourLines));
    tracks.push_back(Group("Virtical_Key" + std::to_string(key) + "_Color", kColourLines));
  }
  for (const char* prefix : {"MainLight", "SubLight"})
    for (int key = 0; key < 2; ++key)
      tracks.push_back(Group(prefix + std::string("_Key") + std::to_string(key), kColourLines));
  for (const char* prefix : {"Vertical", "Light"}) {
    tracks.push_back(Group(prefix, kColourLines));
    for (int key = 0; key < 8; ++key)
      tracks.push_back(Group(prefix + std::string("_Key") + std::to_string(key),
                             {{"tx", 1, 2}, {"ty", 3, 4}, {"tz", 5, 6}, {"rx", static_cast<float>(key), 7}}));
  }
  return Files::CurveData(tracks);
}

double ValueOf(const char* channel, double t) {
  for (const Line& l : kColourLines)
    if (std::strcmp(l.channel, channel) == 0) return l.At(t);
  return 0.0;
}

class SkyClips : public LayoutClips {
 protected:
  // Plays a sky clip of `kind` for `frames` frames; answers t of the last frame.
  double Play(Files::EnvironmentRecordKind kind, const char* clipName, std::uint8_t actor, int frames) {
    Files::CutFileWriter writer = Cut(clipName, {}, actor);
    writer.dataResources = {SkyCurves()};
    Files::EnvironmentClipSpec spec;
    spec.resource = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    spec.end = 40 * kFrameTicks;
    spec.name = "sky";
    writer.blocks[0].clips[0].record = Files::EnvironmentRecord(kind, spec);
    Start(writer);
    Frame(frames);
    return static_cast<double>(GetClip(0)->GetLocalTime()) / kFrameTicks;
  }
};

TEST_F(SkyClips, TheExtendedSetFollowsTheCurvesAndKeepsTheColoursFourthValues) {
  for (int i = 0; i < 60; ++i) World().extended[i] = -7.0f;
  const double t = Play(Files::EnvironmentRecordKind::kCelestialSphereEx, "LayTalmereCelestialSphereExClip",
                        kCommonActor, 9);
  ASSERT_GT(t, 0.0);
  const float* sky = World().extended;
  const double product[3] = {ValueOf("tx", t) * ValueOf("sx", t), ValueOf("ty", t) * ValueOf("sy", t),
                             ValueOf("tz", t) * ValueOf("sz", t)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(sky[0 + i], product[i], 1e-5) << "ambient " << i;
    EXPECT_NEAR(sky[4 + i], product[i], 1e-5) << "diffuse " << i;
  }
  EXPECT_EQ(sky[3], -7.0f);
  EXPECT_EQ(sky[7], -7.0f);
  for (int key = 0; key < 3; ++key) {
    const float* entry = sky + 8 + key * 12;
    SCOPED_TRACE(key);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(entry[i], product[i], 1e-5);
      EXPECT_NEAR(entry[4 + i], ValueOf(i == 0 ? "tx" : i == 1 ? "ty" : "tz", t), 1e-5);
      EXPECT_NEAR(entry[8 + i], ValueOf(i == 0 ? "sx" : i == 1 ? "sy" : "sz", t), 1e-5);
    }
    EXPECT_EQ(entry[3], 1.0f);
    EXPECT_EQ(entry[7], 1.0f);
    EXPECT_EQ(entry[11], 1.0f);
  }
  for (int key = 0; key < 4; ++key) {
    const float* light = sky + 44 + key * 4;
    EXPECT_NEAR(light[0], ValueOf("tx", t), 1e-5) << key;
    EXPECT_NEAR(light[2], ValueOf("tz", t), 1e-5) << key;
    EXPECT_EQ(light[3], 1.0f) << key;
  }
}

TEST_F(SkyClips, TheSystemActorsClipOnlyComputesIntoItsBuffer) {
  for (int i = 0; i < 60; ++i) World().extended[i] = -7.0f;
  const double t = Play(Files::EnvironmentRecordKind::kCelestialSphereEx, "LayTalmereCelestialSphereExClip",
                        kSystemActor, 5);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(World().extended[i], -7.0f) << i;
  auto* clip = dynamic_cast<AppClip::TalmereCelestialSphereExClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->IsSystemActorClip());
  EXPECT_NEAR(clip->GetBuffer()[0], ValueOf("tx", t) * ValueOf("sx", t), 1e-5);
  // Cleared at construction, never copied from the target: the fourth
  // values the clip does not write stay zero.
  EXPECT_EQ(clip->GetBuffer()[3], 0.0f);
  EXPECT_EQ(clip->GetBuffer()[7], 0.0f);
  EXPECT_STREQ(clip->GetName(), "sky");
}

TEST_F(SkyClips, TheBasicSetLeavesTheWordsAfterTranslateAndScale) {
  for (int i = 0; i < 97; ++i) World().basic[i] = -3.0f;
  const double t =
      Play(Files::EnvironmentRecordKind::kCelestialSphere, "LayTalmereCelestialSphereClip", kCommonActor, 7);
  const float* sky = World().basic;
  for (int r = 0; r < 2; ++r) {
    const float* record = sky + r * 48;
    SCOPED_TRACE(r);
    EXPECT_NEAR(record[0], ValueOf("tx", t), 1e-5);
    EXPECT_NEAR(record[6], ValueOf("sz", t), 1e-5);
    EXPECT_EQ(record[3], -3.0f);
    EXPECT_EQ(record[7], -3.0f);
    for (int key = 0; key < 8; ++key) {
      EXPECT_NEAR(record[8 + key * 4], 1.0 + t / 40.0, 1e-5);
      EXPECT_EQ(record[8 + key * 4 + 3], 1.0f);
      EXPECT_NEAR(record[40 + key], key + (7.0 - key) * t / 40.0, 1e-5);
    }
  }
  EXPECT_NEAR(sky[96], t / 40.0, 1e-5);
}

TEST_F(SkyClips, AbsentGroupsLeaveTheirValues) {
  // Curves without any of the sky's groups: the set comes back unchanged.
  Files::CutFileWriter writer = Cut("LayTalmereCelestialSphereExClip", {}, kCommonActor);
  writer.dataResources = {Files::CurveData({Group("Other", kColourLines)})};
  Files::EnvironmentClipSpec spec;
  spec.resource = static_cast<std::int32_t>(writer.DataResourceIndex(0));
  spec.end = 40 * kFrameTicks;
  writer.blocks[0].clips[0].record =
      Files::EnvironmentRecord(Files::EnvironmentRecordKind::kCelestialSphereEx, spec);
  for (int i = 0; i < 60; ++i) World().extended[i] = static_cast<float>(i);
  Start(writer);
  Frame(3);
  for (int i = 0; i < 60; ++i) {
    const bool fourth = i >= 8 && ((i - 8) < 36 ? (i - 8) % 4 == 3 : (i - 44) % 4 == 3);
    if (!fourth) EXPECT_EQ(World().extended[i], static_cast<float>(i)) << i;
  }
}

// Flow control ------------------------------------------------------------------------------

TEST_F(LayoutClips, AWaitWithoutATargetDoesNotHoldItsSchedule) {
  // Built outside a unit's set-up: no instance table, so no target.
  Start(Cut("LayTalmereWaitEndClip", Files::FlowControlRecord(5, 0, 3 * kFrameTicks), kCommonActor));
  Frame(1);
  auto* clip = dynamic_cast<AppClip::TalmereWaitEndClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetInstanceTable(), nullptr);
  EXPECT_EQ(clip->GetHoldMode(), 0);
  Frame(5);
  EXPECT_EQ(clip->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
}

TEST(FlowControl, FadeOutUnitsAreSixtiethsOfASecond) {
  struct Case {
    float units;
    std::int32_t ticks;
  } cases[] = {{30.0f, 150000}, {60.0f, 300000}, {1.0f, 5000}, {0.0f, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(AppClip::TalmereEffectFadeOutClip::FadeTicks(c.units), c.ticks) << c.units;
}

TEST(TimeUnits, FramesBecomeMillisecondsAndTicksTruncated) {
  EXPECT_EQ(AppClip::FramesToMilliseconds(45), 1500);
  EXPECT_EQ(AppClip::FramesToMilliseconds(1), 33);
  EXPECT_EQ(AppClip::FramesToMilliseconds(-1), -33);
  EXPECT_EQ(AppClip::FramesToTicks(15), 150000);
}

// Registration ---------------------------------------------------------------------------------

TEST(LayoutClipClasses, EveryLayoutClassNameBuildsTheApplicationsClass) {
  auto& catalog = AppClip::GetTalmereClipClasses();
  struct Case {
    const char* name;
    std::size_t size;
  } cases[] = {
      {"LayTalmereSunMoonClip", sizeof(AppClip::LayTalmereSunMoonClip)},
      {"LayTalmereSunMoonChildClip", sizeof(AppClip::LayTalmereSunMoonChildClip)},
      {"LayTalmereCallSchedulerClip", sizeof(AppClip::LayTalmereCallSchedulerClip)},
      {"LayTalmereLoopOnOffClip", sizeof(AppClip::LayTalmereLoopOnOffClip)},
      {"LayTalmereEffectLoopOnOffClip", sizeof(AppClip::LayTalmereEffectLoopOnOffClip)},
      {"LayTalmereEffectFadeOutClip", sizeof(AppClip::LayTalmereEffectFadeOutClip)},
      {"LayTalmereWaitEndClip", sizeof(AppClip::LayTalmereWaitEndClip)},
      {"LayTalmereFogParamClip", sizeof(AppClip::LayTalmereFogParamClip)},
      {"LayTalmereScreenEnvGlareClip", sizeof(AppClip::LayTalmereScreenEnvGlareClip)},
      {"LayTalmereCelestialSphereClip", sizeof(AppClip::LayTalmereCelestialSphereClip)},
      {"LayTalmereCelestialSphereExClip", sizeof(AppClip::LayTalmereCelestialSphereExClip)},
      {"LayTalmereExAlphaClip", sizeof(AppClip::LayTalmereExAlphaClip)},
      {"LayTalmereVerticalFogClip", sizeof(AppClip::LayTalmereVerticalFogClip)},
      {"LayTalmereAmbientLightClip", sizeof(AppClip::LayTalmereAmbientLightClip)},
      {"LayTalmereDirectionalLightClip", sizeof(AppClip::LayTalmereDirectionalLightClip)},
      {"LayTalmerePointLightClip", sizeof(AppClip::LayTalmerePointLightClip)},
      {"LayTalmereSpotLightClip", sizeof(AppClip::LayTalmereSpotLightClip)},
      {"LayTalmereEnvSoundClip", sizeof(AppClip::LayTalmereEnvSoundClip)},
      {"LaySEClip", sizeof(AppClip::LaySEClip)},
      {"LaySEFadeOutClip", sizeof(AppClip::LaySEFadeOutClip)},
      {"LayVFXClip", sizeof(AppClip::LayVFXClip)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sch::ClipCreator creator = catalog.ToCutCreator(catalog.FindClipCreator(c.name));
    ASSERT_NE(creator, nullptr);
    // Asked for its size, a creator builds nothing.
    std::size_t size = 0;
    EXPECT_EQ(creator(nullptr, nullptr, nullptr, &size), nullptr);
    EXPECT_EQ(size, c.size);
  }
}

}  // namespace Application::Scene::Cut::Clip::LayoutClipsTest

namespace Application::Scene::Cut::Clip::LayoutClipsTest {

TEST(LayoutClipClasses, TheLayoutRegistryGetsTheApplicationsClassesInPlaceOfTheDefaults) {
  namespace App = Application::Scene::Cut::Scheduler;
  namespace FwS = YORB::Ulka::Engine::Fw::Framework::Scheduler;
  // The layout system's own default clips under two of the replaced names.
  FwS::ClipKindRegistry kinds;
  const FwS::ClipCreator defaultVfx = &Sch::FrameworkClipCreator<ClipHarness::SpanClip>;
  ASSERT_TRUE(kinds.Insert("LayVFXClip", defaultVfx));
  ASSERT_TRUE(kinds.Insert("LaySEClip", defaultVfx));
  const App::RegistrationCount count = App::RegisterTalmereClipKinds(
      App::ClipRegistry::kLayout, kinds, &AppClip::GetTalmereClipClasses(), nullptr);
  EXPECT_EQ(kinds.Find("LayVFXClip"), &Sch::FrameworkClipCreator<AppClip::LayVFXClip>);
  EXPECT_EQ(kinds.Find("LaySEClip"), &Sch::FrameworkClipCreator<AppClip::LaySEClip>);
  EXPECT_EQ(kinds.Find("LayTalmereSunMoonClip"), &Sch::FrameworkClipCreator<AppClip::LayTalmereSunMoonClip>);
  EXPECT_EQ(kinds.Find("LayTalmereSpotLightClip"),
            &Sch::FrameworkClipCreator<AppClip::LayTalmereSpotLightClip>);
  // Every layout line but the two engine clips (no engine catalog here).
  EXPECT_EQ(count.registered, 24u);
  EXPECT_EQ(kinds.Find("LayTalmereLookAtClip"), &Sch::FrameworkClipCreator<AppClip::LayTalmereLookAtClip>);
}

}  // namespace Application::Scene::Cut::Clip::LayoutClipsTest

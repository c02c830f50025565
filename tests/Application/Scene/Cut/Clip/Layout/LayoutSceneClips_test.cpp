// The layout clips that find their objects in their layout (the layout under
// set-up when they were built) and in the map: the light-node clip's biased
// copies, by name and through its actor's instance, and its forgetting of a
// released light; the fog clip's bias blocks handed to its weather layout;
// the vertical fog of a named draw environment; glare settings of a named
// screen environment in the clip's own layout only; the sun's light aimed at
// the origin and its sky vector, and the child's orbit around its parent.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereWindParamClip.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "LayoutClipFixture.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LightInstanceObjectProperty.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"
#include "tools/CutData/LibraryClipRecords.h"
#include "tools/LayoutData/LayoutFiles.h"

namespace Application::Scene::Cut::Clip::LayoutSceneClipsTest {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Math = YORB::Ulka::Engine::Math;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using namespace Application::Scene::Cut::Clip::LayoutClipFixture;
using namespace Application::Scene::Cut::Clip::LayoutClipDoubles;
namespace Kind = AppClip::LayoutKind;
namespace Lay = YORB::Ulka::Engine::Lay::Parvel;

class SceneClips : public LayoutClips {
 protected:
  Log log;
  LayoutManagerDouble layout;
  void SetUp() override {
    LayoutClips::SetUp();
    log.calls.clear();
    World().map.layouts = {&layout};
  }
  // Builds the cut during `manager`'s set-up.
  void StartIn(Lay::Layout::ILayoutManager* manager, const Files::CutFileWriter& writer,
               InstanceDouble* member = nullptr) {
    Lay::LayoutSetupScope setup(manager);
    if (member != nullptr) {
      StartBound(writer, member);
    } else {
      Start(writer);
    }
  }
};

// Light nodes ------------------------------------------------------------------------------

class LightNodeClips : public SceneClips {
 protected:
  LayoutTesting::LayoutSystemScope system;
  std::unique_ptr<Lay::LightInstanceObjectProperty> light;
  std::unique_ptr<InstanceDouble> lamp;
  InstanceDouble unrelated{"member", 21, log};
  void SetUp() override {
    SceneClips::SetUp();
    light = std::make_unique<Lay::LightInstanceObjectProperty>();
    lamp = std::make_unique<InstanceDouble>("lamp", Kind::kLight, log);
    lamp->property = light.get();
  }
  void TearDown() override {
    SceneClips::TearDown();
    lamp.reset();
    light.reset();
  }
  static Bytes Curves() {
    return Files::CurveData({{"Color",
                              {Files::ConstantCurve("tx", 0.5f), Files::ConstantCurve("ty", 0.25f),
                               Files::ConstantCurve("tz", 1.0f), Files::ConstantCurve("sx", 2.0f),
                               Files::ConstantCurve("sy", 2.0f), Files::ConstantCurve("sz", 0.5f)}},
                             {"CharaBias",
                              {Files::LinearCurve("tx", {{0, 1}, {10, 3}}), Files::ConstantCurve("ty", 2.0f),
                               Files::ConstantCurve("tz", 0.5f)}},
                             {"VfxBias",
                              {Files::ConstantCurve("tx", 0.5f), Files::ConstantCurve("ty", 4.0f),
                               Files::ConstantCurve("tz", 1.0f)}}});
  }
  Files::CutFileWriter LightCut(std::int32_t relative, bool byName) {
    Files::CutFileWriter writer = Cut("LayTalmerePointLightClip", {}, kMemberActor);
    writer.dataResources = {Curves()};
    Files::TransformClipSpec spec;
    spec.end = 10 * kFrameTicks;
    spec.curveLength = 10;
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
    Files::LightNodeExtension extension;
    extension.effectRelative = relative;
    extension.nameIndex = writer.AddString(byName ? "lamp" : "nothing");
    extension.environmentFlag = 1;
    writer.blocks[0].clips[0].record = Files::LightNodeRecord(spec, extension);
    return writer;
  }
};

TEST_F(LightNodeClips, TheCopiesAreTheBaseColourScaledByTheirBiasCurves) {
  struct Case {
    const char* name;
    std::int32_t relative;
    bool byName;
  } cases[] = {{"by name, from the base", 0, true},
               {"by name, relative", 1, true},
               {"through the actor's instance", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    layout.instances[{Kind::kLight, "lamp"}] = lamp.get();
    // By name the layout holds the lamp; otherwise the member actor stands for it.
    if (!c.byName) layout.instances.clear();
    StartIn(&layout, LightCut(c.relative, c.byName), c.byName ? &unrelated : lamp.get());
    Frame(4);
    auto* clip = dynamic_cast<AppClip::TalmereLightNodeClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->GetBoundLightNode(), light->GetLightNode());
    EXPECT_EQ(clip->GetListenedInstance(), lamp.get());
    EXPECT_EQ(clip->GetEnvironmentFlag(), 1);
    const double t = static_cast<double>(clip->GetLocalTime()) / kFrameTicks;
    const double base[3] = {1.0, 0.5, 0.5};  // Color tx * sx and so on
    const double chara[3] = {base[0] * (1 + 2 * t / 10), base[1] * 2, base[2] * 0.5};
    const double from[3] = {c.relative ? chara[0] : base[0], c.relative ? chara[1] : base[1],
                            c.relative ? chara[2] : base[2]};
    const double vfx[3] = {from[0] * 0.5, from[1] * 4, from[2] * 1};
    const Vector charaColour = clip->GetCharaLightNode().GetColor();
    const Vector vfxColour = clip->GetVfxLightNode().GetColor();
    EXPECT_NEAR(charaColour.x, chara[0], 1e-5);
    EXPECT_NEAR(charaColour.y, chara[1], 1e-5);
    EXPECT_NEAR(charaColour.z, chara[2], 1e-5);
    EXPECT_EQ(charaColour.w, 1.0f);
    EXPECT_NEAR(vfxColour.x, vfx[0], 1e-5);
    EXPECT_NEAR(vfxColour.y, vfx[1], 1e-5);
    EXPECT_NEAR(vfxColour.z, vfx[2], 1e-5);
    // The layout light object keeps the intensity the bound node has after the frame.
    light->GetLightNode()->SetIntensity(2.5f);
    Frame();
    EXPECT_EQ(light->GetIntensity(), light->GetLightNode()->GetIntensity());
  }
}

TEST_F(LightNodeClips, AReleasedLightIsLeftAloneAfterwards) {
  layout.instances[{Kind::kLight, "lamp"}] = lamp.get();
  StartIn(&layout, LightCut(0, true), &unrelated);
  Frame(2);
  auto* clip = dynamic_cast<AppClip::TalmereLightNodeClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  const float before = light->GetParameterRecord()->colour.x;
  lamp->ReleaseInstance();
  EXPECT_EQ(clip->GetBoundLightNode(), nullptr);
  EXPECT_EQ(clip->GetListenedInstance(), nullptr);
  light->GetParameterRecord()->colour.x = -1.0f;
  Frame(2);
  EXPECT_EQ(light->GetParameterRecord()->colour.x, -1.0f);
  EXPECT_NE(before, -1.0f);
}

// Fog ----------------------------------------------------------------------------------------

TEST_F(SceneClips, TheFogClipHandsItsBiasBlocksToItsWeatherLayout) {
  LayoutTesting::LayoutSystemScope system;
  LayoutTesting::WrittenLayout written(LayoutFiles::LayoutWriter().Write());
  ASSERT_NE(written.Manager(), nullptr);
  written.Manager()->GetDrawEnvContainer()->CreateDrawEnvObject("valley", "mist");
  WeatherLayoutDouble weather(written.Manager(), log);
  WeatherLayoutDouble other(&layout, log);
  World().map.weathers = {&other, &weather};
  for (std::int32_t relative : {0, 1}) {
    SCOPED_TRACE(relative);
    log.calls.clear();
    Files::CutFileWriter writer = Cut("LayTalmereFogParamClip", {}, kCommonActor);
    writer.dataResources = {
        Files::CurveData({{"Color",
                           {Files::ConstantCurve("tx", 0.5f), Files::ConstantCurve("ty", 0.5f),
                            Files::ConstantCurve("tz", 0.5f), Files::ConstantCurve("sx", 1.0f),
                            Files::ConstantCurve("sy", 1.0f), Files::ConstantCurve("sz", 1.0f),
                            Files::ConstantCurve("rx", 0.75f)}},
                          {"CharaBias", {Files::ConstantCurve("tx", 2.0f), Files::ConstantCurve("ty", 1.0f)}},
                          {"VfxBias",
                           {Files::ConstantCurve("tx", 3.0f), Files::ConstantCurve("ty", 3.0f),
                            Files::ConstantCurve("tz", 3.0f)}}})};
    Files::FogParamClipSpec spec;
    spec.resource = static_cast<std::int32_t>(writer.DataResourceIndex(0));
    spec.end = 10 * kFrameTicks;
    spec.source = "mist";
    writer.blocks[0].clips[0].record = Files::TalmereFogParamRecord(spec, relative);
    StartIn(written.Manager(), writer);
    Frame(3);
    auto* clip = dynamic_cast<AppClip::TalmereFogParamClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWeatherLayout(), &weather);
    EXPECT_STREQ(clip->GetFogName(), "mist");
    EXPECT_EQ(log.Text(), "SetFogBias(mist) SetFogBias(mist) SetFogBias(mist) SetFogBias(mist)");
    // Character: (0.5 x 2, 0.5 x 1, 0.5 without a tz channel), alpha kept.
    EXPECT_FLOAT_EQ(weather.chara.values[0], 1.0f);
    EXPECT_FLOAT_EQ(weather.chara.values[1], 0.5f);
    EXPECT_FLOAT_EQ(weather.chara.values[2], 0.5f);
    EXPECT_FLOAT_EQ(weather.chara.values[3], 0.75f);
    const float from[3] = {relative ? 1.0f : 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(weather.vfx.values[i], from[i] * 3.0f) << i;
    EXPECT_FLOAT_EQ(weather.vfx.values[3], 0.75f);
    TearDown();
    SetUp();
    World().map.weathers = {&other, &weather};
  }
}

// Vertical fog -----------------------------------------------------------------------------------

TEST_F(SceneClips, TheVerticalFogOfTheNamedDrawEnvironmentFollowsTheCurves) {
  LayoutTesting::LayoutSystemScope system;
  LayoutTesting::WrittenLayout written(LayoutFiles::LayoutWriter().Write());
  ASSERT_NE(written.Manager(), nullptr);
  Lay::LayoutDrawEnvObject* valley =
      written.Manager()->GetDrawEnvContainer()->CreateDrawEnvObject("valley", nullptr);
  ASSERT_NE(valley, nullptr);
  auto* environment = valley->GetDrawEnv();
  environment->SetVerticalFogMidColor({9, 9, 9, 9});
  Files::CutFileWriter writer = Cut("LayTalmereVerticalFogClip", {}, kCommonActor);
  writer.dataResources = {Files::CurveData(
      {{"Range",
        {Files::LinearCurve("tx", {{0, 0}, {40, 40}}), Files::ConstantCurve("ty", 5),
         Files::ConstantCurve("tz", 6)}},
       {"TopColor",
        {Files::ConstantCurve("tx", 0.5f), Files::ConstantCurve("ty", 0.25f),
         Files::ConstantCurve("tz", 1.0f), Files::ConstantCurve("rx", 2.0f), Files::ConstantCurve("ry", 2.0f),
         Files::ConstantCurve("rz", 0.5f), Files::ConstantCurve("sx", 0.3f)}}})};
  writer.blocks[0].clips[0].record = Files::VerticalFogRecord(
      static_cast<std::int32_t>(writer.DataResourceIndex(0)), 40 * kFrameTicks, writer.AddString("valley"));
  StartIn(written.Manager(), writer);
  Frame(6);
  auto* clip = dynamic_cast<AppClip::TalmereVerticalFogClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetTarget(), environment);
  const double t = static_cast<double>(clip->GetLocalTime()) / kFrameTicks;
  const Vector range = *environment->GetVerticalFogRange();
  EXPECT_NEAR(range.x, t, 1e-4);
  EXPECT_EQ(range.y, 5.0f);
  EXPECT_EQ(range.w, 1.0f);
  const Vector top = *environment->GetVerticalFogTopColor();
  EXPECT_FLOAT_EQ(top.x, 1.0f);
  EXPECT_FLOAT_EQ(top.y, 0.5f);
  EXPECT_FLOAT_EQ(top.z, 0.5f);
  EXPECT_FLOAT_EQ(top.w, 0.3f);  // sx, not 1
  // No "MiddleColor" group: the middle colour keeps its values.
  EXPECT_EQ(environment->GetVerticalFogMidColor()->x, 9.0f);
}

TEST_F(SceneClips, AVerticalFogNamingNoDrawEnvironmentWritesNothing) {
  LayoutTesting::LayoutSystemScope system;
  LayoutTesting::WrittenLayout written(LayoutFiles::LayoutWriter().Write());
  Files::CutFileWriter writer = Cut("LayTalmereVerticalFogClip", {}, kCommonActor);
  writer.dataResources = {Files::CurveData({{"Range", {Files::ConstantCurve("tx", 3)}}})};
  writer.blocks[0].clips[0].record =
      Files::VerticalFogRecord(static_cast<std::int32_t>(writer.DataResourceIndex(0)), 40 * kFrameTicks,
                               writer.AddString("elsewhere"));
  StartIn(written.Manager(), writer);
  Frame(3);
  auto* clip = dynamic_cast<AppClip::TalmereVerticalFogClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetTarget(), nullptr);
}

// Glare ------------------------------------------------------------------------------------------

TEST_F(SceneClips, GlareIsWrittenToTheNamedScreenEnvironmentOfTheClipsOwnLayout) {
  GlareDouble glare(log);
  LayoutManagerDouble other;
  GlareDouble otherGlare(log);
  other.bases[{Kind::kScreenEnv, "bright"}] = &otherGlare;
  layout.bases[{Kind::kScreenEnv, "bright"}] = &glare;
  World().map.layouts = {&other, &layout};
  Files::CutFileWriter writer = Cut("LayTalmereScreenEnvGlareClip", {}, kCommonActor);
  writer.dataResources = {Files::CurveData(
      {{"Glare",
        {Files::ConstantCurve("tx", 1), Files::ConstantCurve("ty", 2), Files::ConstantCurve("tz", 3),
         Files::ConstantCurve("sx", 4), Files::ConstantCurve("sy", 5), Files::ConstantCurve("sz", 6),
         Files::ConstantCurve("rx", 7)}}})};
  Files::EnvironmentClipSpec spec{static_cast<std::int32_t>(writer.DataResourceIndex(0)), 40 * kFrameTicks,
                                  "bright", 3};
  writer.blocks[0].clips[0].record =
      Files::EnvironmentRecord(Files::EnvironmentRecordKind::kScreenEnvGlare, spec);
  StartIn(&layout, writer);
  Frame(1);
  EXPECT_EQ(log.Text(), "type threshold brightness saturation setting13 setting14 latitudeMin latitudeMax");
  EXPECT_EQ(glare.values["type"], 3.0);
  EXPECT_EQ(glare.values["threshold"], 1.0);
  EXPECT_EQ(glare.values["setting13"], 6.0);
  EXPECT_EQ(glare.values["setting14"], 7.0);
  EXPECT_EQ(glare.values["latitudeMax"], 5.0);
  EXPECT_TRUE(otherGlare.values.empty());
}

TEST_F(SceneClips, GlareOfALayoutTheMapDoesNotHoldIsNotWritten) {
  GlareDouble glare(log);
  LayoutManagerDouble notInMap;
  notInMap.bases[{Kind::kScreenEnv, "bright"}] = &glare;
  Files::CutFileWriter writer = Cut("LayTalmereScreenEnvGlareClip", {}, kCommonActor);
  writer.dataResources = {Files::CurveData({{"Glare", {Files::ConstantCurve("tx", 1)}}})};
  Files::EnvironmentClipSpec spec{static_cast<std::int32_t>(writer.DataResourceIndex(0)), 40 * kFrameTicks,
                                  "bright", 3};
  writer.blocks[0].clips[0].record =
      Files::EnvironmentRecord(Files::EnvironmentRecordKind::kScreenEnvGlare, spec);
  StartIn(&notInMap, writer);
  Frame(2);
  EXPECT_TRUE(glare.values.empty());
}

// Sun and moon -------------------------------------------------------------------------------------

class SunClips : public SceneClips {
 protected:
  InstanceDouble member{"member", 21, log};
  Files::CutFileWriter SunCut(std::int32_t follow, std::int32_t phase = 0) {
    Files::SunMoonClipSpec spec;
    spec.radius = 100.0f;
    spec.phase = phase;
    spec.follow = follow;
    spec.end = 20 * kFrameTicks;
    // The clip's cut actor is "member": its layout objects are looked up by that name.
    return Cut("LayTalmereSunMoonClip", Files::SunMoonRecord(spec), kMemberActor);
  }
};

TEST_F(SunClips, ALightSunPointsFromItsOrbitToTheOrigin) {
  InstanceDouble sunLight("member", Kind::kLight, log);
  layout.instances[{Kind::kLight, "member"}] = &sunLight;
  StartIn(&layout, SunCut(0), &member);
  Frame(3);
  auto* clip = dynamic_cast<AppClip::TalmereSunMoonClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetKind(), Kind::kLight);
  EXPECT_EQ(clip->GetInstance(), &sunLight);
  // Each frame: the orbit position, then position (0, 0, 0, 0), rotation and scale 1.
  EXPECT_EQ(listeners.Sequence(3, 3), "SetTranslation SetTranslation SetRotation SetScale");
  const std::vector<Call> moves = listeners.Of("SetTranslation");
  ExpectNumbers(moves.back(), {0, 0, 0, 0, 1});
  ExpectNumbers(listeners.Of("SetScale").back(), {1, 1, 1, 1});
  // The rotation turns the object's z axis toward its orbit position.
  const Call orbit = moves[moves.size() - 2];
  const Call rotation = listeners.Of("SetRotation").back();
  Math::Matrix m;
  m.SetRotation(Vector{static_cast<float>(rotation.numbers[0]), static_cast<float>(rotation.numbers[1]),
                       static_cast<float>(rotation.numbers[2]), 0.0f});
  const double length = std::hypot(orbit.numbers[0], orbit.numbers[1], orbit.numbers[2]);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.m[2][i], orbit.numbers[i] / length, 1e-4) << i;
  sunLight.ReleaseInstance();
  EXPECT_EQ(clip->GetInstance(), nullptr);
}

TEST_F(SunClips, AFollowingEffectSunGetsItsTransformAndTheFirstSkyVector) {
  InstanceDouble sunEffect("member", Kind::kVfx, log);
  VfxPropertyDouble vfx(log);
  sunEffect.property = &vfx;
  layout.instances[{Kind::kVfx, "member"}] = &sunEffect;
  StartIn(&layout, SunCut(1), &member);
  Frame(2);
  EXPECT_EQ(vfx.own.vector.x, World().map.weather.sky[0].x);
  EXPECT_EQ(vfx.own.vector.w, World().map.weather.sky[0].w);
  // The transform is the translation to the object's position on its orbit.
  const Call position = listeners.Of("SetTranslation").back();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(vfx.own.transform.m[3][i], position.numbers[i], 1e-4) << i;
  EXPECT_FALSE(listeners.Of("SetRotation").empty());  // turned toward the camera
  TearDown();                                         // the clip listens to the instance: it goes first
  SetUp();
}

TEST_F(SunClips, TheDayOverrideTurnsTheFacingByFortyFiveDegreesADay) {
  InstanceDouble sunModel("member", Kind::kBGChip, log);
  BGPropertyDouble chip(Kind::kBGChip);
  sunModel.property = &chip;
  layout.instances[{Kind::kBGChip, "member"}] = &sunModel;
  std::vector<Vector> angles;
  for (std::int32_t day : {0, 2}) {
    World().map.weather.dayOverride = day;
    StartIn(&layout, SunCut(1), &member);
    Frame(1);
    const Call rotation = listeners.Of("SetRotation").back();
    angles.push_back({static_cast<float>(rotation.numbers[0]), static_cast<float>(rotation.numbers[1]),
                      static_cast<float>(rotation.numbers[2]), 0.0f});
    EXPECT_EQ(chip.model.colourA.x, World().map.weather.sky[0].x);
    TearDown();
    SetUp();
    layout.instances[{Kind::kBGChip, "member"}] = &sunModel;
  }
  // Day 2 is day 0 followed by a quarter turn about y.
  Math::Matrix first, second, turn, expected;
  first.SetRotation(angles[0]);
  second.SetRotation(angles[1]);
  turn.SetRotationY(static_cast<float>(3.1415927410125732 / 2));
  first.Multiply(expected, turn);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(second.m[r][c], expected.m[r][c], 1e-4) << r << c;
}

TEST_F(SunClips, AChildWithoutSpeedStaysAtItsFirstOrbitPoint) {
  InstanceDouble parent("sun", Kind::kBGChip, log);
  parent.position = {10.0f, 20.0f, 30.0f, 1.0f};
  layout.instances[{Kind::kBGChip, "sun"}] = &parent;
  InstanceDouble moon("member", Kind::kVfx, log);
  VfxPropertyDouble vfx(log);
  moon.property = &vfx;
  layout.instances[{Kind::kVfx, "member"}] = &moon;
  World().camera = {10.0f, 20.0f, 530.0f, 1.0f};  // straight along +z from the parent
  Files::SunMoonChildClipSpec spec;
  spec.parent = "sun";
  spec.radius = 10.0f;
  spec.zScale = 2.0f;
  spec.end = 20 * kFrameTicks;
  StartIn(&layout, Cut("LayTalmereSunMoonChildClip", Files::SunMoonChildRecord(spec), kMemberActor), &member);
  Frame(2);
  auto* clip = dynamic_cast<AppClip::TalmereSunMoonChildClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetParent(), &parent);
  // Angle 0: (0, 0, radius x z scale) in the plane facing the camera, whose
  // look rotation maps z onto the direction from the camera to the parent.
  Math::Matrix look;
  ASSERT_TRUE(AppClip::LookRotation({0, 0, 1, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, look));
  Vector expected;
  look.TransformPoint(expected, Vector{0.0f, 0.0f, 20.0f, 1.0f});
  ExpectNumbers(listeners.Of("SetTranslation").back(),
                {expected.x + 10.0, expected.y + 20.0, expected.z + 30.0, 1.0, 1.0});
  EXPECT_EQ(vfx.own.vector.x, World().map.weather.sky[1].x);
  parent.ReleaseInstance();
  EXPECT_EQ(clip->GetParent(), nullptr);
  const std::size_t moves = listeners.Of("SetTranslation").size();
  Frame(2);
  EXPECT_EQ(listeners.Of("SetTranslation").size(), moves);
}

TEST_F(SunClips, AChildWithoutACameraSkipsTheFrame) {
  InstanceDouble parent("sun", Kind::kBGChip, log);
  layout.instances[{Kind::kBGChip, "sun"}] = &parent;
  World().hasCamera = false;
  Files::SunMoonChildClipSpec spec;
  spec.parent = "sun";
  spec.radius = 10.0f;
  spec.end = 20 * kFrameTicks;
  StartIn(&layout, Cut("LayTalmereSunMoonChildClip", Files::SunMoonChildRecord(spec), kMemberActor), &member);
  Frame(3);
  EXPECT_TRUE(listeners.Of("SetTranslation").empty());
  TearDown();
  SetUp();
}

// Wind ---------------------------------------------------------------------------------------------

// The program's wind-parameter clip ("WindParamClip" in cuts, built from the
// application's catalog) finds its sources and its draw environment in the
// map's layouts: two layouts of the layout system both hold "calm" and
// "gust", the map lists only the second, whose environment carries the wind
// parameter "calm_def". Calm, gust and calm again leave exactly the keyed
// source of the map's layout holding the environment's item, and nothing
// in the layout the map does not list.
TEST_F(SceneClips, TheWindClipSwitchesTheSourcesOfTheMapsLayouts) {
  LayoutTesting::LayoutSystemScope system;
  const auto windLayout = [] {
    LayoutFiles::LayoutWriter writer;
    for (const char* name : {"calm", "gust"}) {
      LayoutFiles::Instance instance;
      instance.name = name;
      instance.base = writer.AddBaseObject(Lay::ObjectKind::kWind, std::string(name) + "_def");
      instance.wholeLife = true;
      writer.AddInstance(instance);
    }
    return writer.Write();
  };
  LayoutTesting::WrittenLayout elsewhere(windLayout());
  LayoutTesting::WrittenLayout mapLayout(windLayout());
  ASSERT_NE(elsewhere.Manager(), nullptr);
  ASSERT_NE(mapLayout.Manager(), nullptr);
  const auto source = [](const LayoutTesting::WrittenLayout& written, const char* name) {
    return dynamic_cast<Lay::LayoutInstanceObject*>(
        written.Manager()->FindInstanceObjectOfKindByName(Lay::ObjectKind::kWind, name));
  };
  Lay::LayoutInstanceObject* calm = source(mapLayout, "calm");
  Lay::LayoutInstanceObject* gust = source(mapLayout, "gust");
  ASSERT_NE(calm, nullptr);
  ASSERT_NE(gust, nullptr);
  Lay::LayoutDrawEnvObject* target =
      mapLayout.Manager()->GetDrawEnvContainer()->CreateDrawEnvObject("camp", nullptr);
  target->SetWindParameterName("calm_def");
  target->AddItem({2.0f, 0.0f, 0.0f, 1.0f});
  World().map.layouts = {mapLayout.Manager()};
  Register([](Sch::ClipFactory& registry) {
    auto& catalog = AppClip::GetTalmereClipClasses();
    registry.Regist("WindParamClip", catalog.ToCutCreator(catalog.FindClipCreator("TalmereWindParamClip")));
  });
  Start(Cut("WindParamClip",
            CutDataFiles::LibraryClips::WindParamRecord(
                60 * kFrameTicks, "calm_def",
                {{0, "calm"}, {19, "calm"}, {20, "gust"}, {39, "gust"}, {40, "calm"}}),
            kCommonActor, 100 * kFrameTicks));
  auto* clip = dynamic_cast<AppClip::TalmereWindParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  const auto frameOf = [&] { return std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks); };
  struct Stage {
    const char* name;
    long untilFrame;
    Lay::LayoutInstanceObject* holder;
    Lay::LayoutInstanceObject* other;
  };
  for (const Stage& stage :
       {Stage{"calm", 10, calm, gust}, Stage{"gust", 25, gust, calm}, Stage{"calm again", 45, calm, gust}}) {
    SCOPED_TRACE(stage.name);
    for (int i = 0; i < 80 && frameOf() < stage.untilFrame; ++i) Frame();
    EXPECT_EQ(clip->GetTargets(), std::vector<Lay::LayoutDrawEnvObject*>{target});
    EXPECT_EQ(clip->GetAppliedSource(), stage.holder);
    ASSERT_EQ(stage.holder->GetFedItems().size(), 1u);
    EXPECT_EQ(stage.holder->GetFedItems()[0].owner, target);
    EXPECT_TRUE(stage.other->GetFedItems().empty());
    EXPECT_TRUE(source(elsewhere, "calm")->GetFedItems().empty());
    EXPECT_TRUE(source(elsewhere, "gust")->GetFedItems().empty());
  }
  // The cut goes before its layouts (the clip gives the wind parameter back).
  TearDown();
  SetUp();
}

}  // namespace Application::Scene::Cut::Clip::LayoutSceneClipsTest

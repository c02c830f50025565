// The layout clips that act on layout instance objects, played from written
// cuts with a unit-member actor bound to instance doubles: the effect and
// sound clips in the place of the layout system's defaults (start offsets,
// fade times, what they leave running), the environment sound's wanted and
// unwanted table, the flow-control clips on time-line and effect doubles,
// and the material clips' parameters.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Layout/LayoutClipSupport.h"
#include "LayoutClipFixture.h"

namespace Application::Scene::Cut::Clip::LayoutObjectClipsTest {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
using namespace Application::Scene::Cut::Clip::LayoutClipFixture;
using namespace Application::Scene::Cut::Clip::LayoutClipDoubles;
namespace Kind = AppClip::LayoutKind;

class ObjectClips : public LayoutClips {
 protected:
  Log log;
  InstanceDouble effect{"fx", Kind::kVfx, log};
  VfxPropertyDouble vfx{log};
  InstanceDouble sound{"se", Kind::kSE, log};
  SEPropertyDouble se{log};
  void SetUp() override {
    LayoutClips::SetUp();
    log.calls.clear();
    effect.property = &vfx;
    sound.property = &se;
  }
};

// Effects ----------------------------------------------------------------------------------

TEST_F(ObjectClips, TheEffectClipStartsTheInstancesEffectAtItsOffsetAndStopsItAtExit) {
  struct Case {
    const char* name;
    Files::LayVfxClipSpec spec;
    std::string enter;
    std::string exit;
  } cases[] = {
      {"at its beginning",
       {3 * kFrameTicks, false, false, false, 15},
       "fx.SetVisible(true) own.Start(0) own.Switch(true) RefreshDrawEnv(false)",
       "fx.SetVisible(false) own.Stop"},
      {"15 frames in",
       {3 * kFrameTicks, false, false, true, 15},
       "fx.SetVisible(true) own.Start(150000) own.Switch(true) RefreshDrawEnv(false)",
       "fx.SetVisible(false) own.Stop"},
      {"a further effect, left running",
       {3 * kFrameTicks, false, true, true, 2},
       "fx.SetVisible(true) CreateEffect(20000) created.Switch(true) RefreshDrawEnv(false)",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartBound(Cut("LayVFXClip", Files::LayVfxRecord(c.spec), kMemberActor), &effect);
    Frame(1);
    EXPECT_EQ(log.Text(), c.enter);
    log.calls.clear();
    Frame(5);
    EXPECT_EQ(log.Text(), c.exit);
  }
}

TEST_F(ObjectClips, AnEffectClipThatWaitsRunsUntilTheEffectHasEnded) {
  Files::LayVfxClipSpec spec{2 * kFrameTicks, true, false, false, 0};
  StartBound(Cut("LayVFXClip", Files::LayVfxRecord(spec), kMemberActor), &effect);
  Frame(6);
  Sch::ClipBase* clip = GetClip(0);
  EXPECT_EQ(clip->GetHoldMode(), static_cast<std::int32_t>(Sch::HoldMode::kRunPastEnd));
  EXPECT_EQ(clip->GetState(), static_cast<std::int32_t>(Sch::ClipState::kRunning));
  vfx.own.finished = true;
  Frame(2);
  EXPECT_EQ(clip->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
  // The effect is left running and the instance visible.
  EXPECT_EQ(log.Text().find("own.Stop"), std::string::npos);
  EXPECT_TRUE(effect.shown);
}

TEST_F(ObjectClips, AnEffectClipOnAnotherKindOrWithoutAHandleDoesNothingFurther) {
  Files::LayVfxClipSpec spec{2 * kFrameTicks, true, false, false, 0};
  vfx.hasOwn = false;
  StartBound(Cut("LayVFXClip", Files::LayVfxRecord(spec), kMemberActor), &effect);
  Frame(1);
  EXPECT_EQ(log.Text(), "fx.SetVisible(true)");
  // No handle: the wait mode was not set, the clip ends at its end frame.
  EXPECT_EQ(GetClip(0)->GetHoldMode(), 0);
  TearDown();
  SetUp();
  StartBound(Cut("LayVFXClip", Files::LayVfxRecord(spec), kMemberActor), &sound);
  Frame(1);
  EXPECT_EQ(log.Text(), "");
}

// Sounds -----------------------------------------------------------------------------------

TEST_F(ObjectClips, SoundClipsTurnFramesIntoMilliseconds) {
  struct Case {
    const char* name;
    const char* clip;
    Bytes record;
    std::string calls;
  } cases[] = {
      {"fade in 45, out 1", "LaySEClip", Files::LaySeRecord(2 * kFrameTicks, false, 45, 1),
       "se.SetVisible(true) Play(1500) se.SetVisible(false) Stop(33)"},
      {"kept playing", "LaySEClip", Files::LaySeRecord(2 * kFrameTicks, true, 3, 3),
       "se.SetVisible(true) Play(100)"},
      {"fade out only", "LaySEFadeOutClip", Files::LaySeFadeOutRecord(60), "se.SetVisible(false) Stop(2000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartBound(Cut(c.clip, c.record, kMemberActor), &sound);
    Frame(6);
    EXPECT_EQ(log.Text(), c.calls);
  }
}

// Environment sound ------------------------------------------------------------------------

TEST_F(ObjectClips, TheEnvironmentSoundIsWantedWithinItsFramesAndMatchingPlace) {
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager* weatherLayout =
      reinterpret_cast<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutManager*>(&log);  // compared only
  struct Case {
    const char* name;
    std::int32_t frame;
    std::uint8_t condition;
    std::string second;
    std::string managerArea;
    bool current;
    bool wanted;
  } cases[] = {
      {"at its start frame", 100, 0, "", "field", true, true},
      {"at its end frame", 200, 0, "", "field", true, false},
      {"before its start", 99, 0, "", "field", true, false},
      {"another area", 150, 0, "", "town", true, false},
      {"not the current weather's sound", 150, 0, "", "field", false, false},
      {"second name must equal: equal", 150, 1, "rain", "field", true, true},
      {"second name must equal: differs", 150, 1, "snow", "field", true, false},
      {"second name must differ: equal", 150, 2, "rain", "field", true, false},
      {"second name must differ: differs", 150, 2, "snow", "field", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    sound.manager = weatherLayout;
    World().map.weather.current = c.current ? weatherLayout : nullptr;
    World().map.sound.area = c.managerArea;
    Files::EnvSoundClipSpec spec{200, 2, c.condition, "field", c.second};
    Files::CutFileWriter writer = Cut("LayTalmereEnvSoundClip", Files::EnvSoundRecord(spec), kMemberActor);
    writer.blocks[0].clips[0].start = 100;
    StartBound(writer, &sound);
    Frame(1);  // the clip's scheduler is known once the cut has run
    auto* clip = dynamic_cast<AppClip::LayTalmereEnvSoundClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    World().map.sound.reports.clear();
    clip->SetLocalTime(c.frame);
    ASSERT_EQ(World().map.sound.reports.size(), 1u);
    EXPECT_EQ(World().map.sound.reports[0].first, &sound);
    EXPECT_EQ(World().map.sound.reports[0].second, c.wanted);
  }
}

TEST_F(ObjectClips, AnEnvironmentSoundWithoutAMapReportsNothing) {
  World().hasMap = false;
  Files::EnvSoundClipSpec spec{200, 2, 0, "field", ""};
  StartBound(Cut("LayTalmereEnvSoundClip", Files::EnvSoundRecord(spec), kMemberActor), &sound);
  Frame(1);
  auto* clip = dynamic_cast<AppClip::LayTalmereEnvSoundClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  clip->SetLocalTime(10);
  EXPECT_EQ(clip->GetSound(), &sound);
  EXPECT_FALSE(clip->IsWanted());
  EXPECT_TRUE(World().map.sound.reports.empty());
}

// Flow control -----------------------------------------------------------------------------

class FlowClips : public ObjectClips {
 protected:
  InstanceDouble line{"line", 21, log};
  TimeLinePropertyDouble timeLine{log};
  InstanceTableDouble table;
  void SetUp() override {
    ObjectClips::SetUp();
    line.property = &timeLine;
    table.objects = {{7, &line}, {9, &effect}};
  }
  // Builds the cut inside the unit's set-up, so its clips see the table.
  void StartInUnit(const Files::CutFileWriter& writer) {
    AppClip::SetupInstanceTableScope unit(&table);
    Start(writer);
  }
};

TEST_F(FlowClips, AWaitHoldsItsScheduleUntilTheTargetTimeLineStops) {
  StartInUnit(Cut("LayTalmereWaitEndClip", Files::FlowControlRecord(7, 0, kFrameTicks), kCommonActor));
  Frame(4);
  Sch::ClipBase* clip = GetClip(0);
  EXPECT_EQ(clip->GetHoldMode(), static_cast<std::int32_t>(Sch::HoldMode::kHoldTimeline));
  EXPECT_NE(clip->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
  timeLine.manipulator.state = AppClip::ILaySchedulerManipulator::kStopped;
  Frame(2);
  EXPECT_EQ(clip->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
  EXPECT_EQ(AppClip::CurrentSetupInstanceTable(), nullptr);
}

TEST_F(FlowClips, TimeLinesAreStartedAndLoopedAsTheRecordsSay) {
  struct Case {
    const char* name;
    const char* clip;
    Bytes record;
    std::string calls;
  } cases[] = {
      {"call with loop on and a next block", "LayTalmereCallSchedulerClip",
       Files::CallSchedulerRecord({7, 3, 1, 1, 5, 0}), "SetLoop(true) SetNextBlock(5) StartBlock(3,-1)"},
      {"call with loop off", "LayTalmereCallSchedulerClip", Files::CallSchedulerRecord({7, 2, 2, 0, 5, 0}),
       "SetLoop(false) StartBlock(2,-1)"},
      {"call of a missing target", "LayTalmereCallSchedulerClip",
       Files::CallSchedulerRecord({8, 2, 2, 0, 5, 0}), ""},
      {"loop on", "LayTalmereLoopOnOffClip", Files::FlowControlRecord(7, 1, 0), "SetLoop(true)"},
      {"loop off", "LayTalmereLoopOnOffClip", Files::FlowControlRecord(7, 2, 0), "SetLoop(false)"},
      {"loop switch 0", "LayTalmereLoopOnOffClip", Files::FlowControlRecord(7, 0, 0), ""},
      {"loop switch 3", "LayTalmereLoopOnOffClip", Files::FlowControlRecord(7, 3, 0), ""},
      {"effect fade over 30 sixtieths", "LayTalmereEffectFadeOutClip",
       Files::EffectFadeOutRecord(9, 30.0f, 0),
       "fx.SetVisible(false) Effect.StartFadeOut(150000) Effect.SetRootMode(4) Effect.SetLoopEnd(true)"},
      {"effect loop end", "LayTalmereEffectLoopOnOffClip", Files::FlowControlRecord(9, 0, 0),
       "Effect.SetLoopEnd(true)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    StartInUnit(Cut(c.clip, c.record, kCommonActor));
    Frame(2);
    EXPECT_EQ(log.Text(), c.calls);
  }
}

// Materials --------------------------------------------------------------------------------

class MaterialClips : public ObjectClips {
 protected:
  InstanceDouble parts{"parts", Kind::kBGParts, log};
  BGPropertyDouble model{Kind::kBGParts};
  void SetUp() override {
    ObjectClips::SetUp();
    parts.property = &model;
    model.model.materials.push_back(std::make_unique<MaterialDouble>(std::vector<std::string>{"Glow"}));
    model.model.materials.push_back(std::make_unique<MaterialDouble>(std::vector<std::string>{"Other"}));
    model.model.materials.push_back(
        std::make_unique<MaterialDouble>(std::vector<std::string>{"Glow", "Other"}));
  }
  static Bytes AttrCurves() {
    return Files::CurveData(
        {{"Attr",
          {Files::LinearCurve("tx", {{0, 0}, {40, 4}}), Files::ConstantCurve("ty", 0.5f),
           Files::ConstantCurve("tz", 2.0f), Files::LinearCurve("sx", {{0, 1}, {40, 0}})}}});
  }
};

TEST_F(MaterialClips, TheMaterialClipWritesEveryMaterialThatHasTheParameter) {
  Files::CutFileWriter writer = Cut("LayTalmereMaterialClip", {}, kMemberActor);
  writer.dataResources = {AttrCurves()};
  const std::uint16_t first = writer.AddString("first");
  const std::uint16_t glow = writer.AddString("Glow");
  Bytes record;
  Files::AppendZeros(record, 4);
  Files::AppendU32(record, static_cast<std::uint32_t>(writer.DataResourceIndex(0)));
  Files::AppendU32(record, 40 * kFrameTicks);
  Files::AppendU32(record, first);
  Files::AppendU32(record, glow);
  writer.blocks[0].clips[0].record = record;
  StartBound(writer, &parts);
  Frame(9);
  auto* clip = dynamic_cast<AppClip::TalmereMaterialClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetFirstName(), "first");
  EXPECT_EQ(clip->GetTargetCount(), 2u);
  const double t = static_cast<double>(clip->GetLocalTime()) / kFrameTicks;
  const double expected[4] = {4.0 * t / 40.0, 0.5, 2.0, 1.0 - t / 40.0};
  for (int m : {0, 2}) {
    const auto& value = model.model.materials[m]->parameters["Glow"];
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(value[i], expected[i], 1e-5) << m << " " << i;
  }
  EXPECT_EQ(model.model.materials[1]->parameters["Other"][0], 0.0f);
}

TEST_F(MaterialClips, TheSecondMaterialClipWritesTheFourComponents) {
  for (auto& material : model.model.materials) material->parameters["GlowR"];  // never written whole
  Files::CutFileWriter writer = Cut("LayTalmereMaterial2Clip", {}, kMemberActor);
  writer.dataResources = {AttrCurves()};
  Bytes record;
  Files::AppendZeros(record, 4);
  Files::AppendU32(record, static_cast<std::uint32_t>(writer.DataResourceIndex(0)));
  Files::AppendU32(record, 40 * kFrameTicks);
  for (std::uint32_t key : {1u, 2u, 3u}) Files::AppendU32(record, key);
  Bytes name(64, 0), base(64, 0);
  std::memcpy(name.data(), "lamp", 4);
  std::memcpy(base.data(), "Glow", 4);
  record.insert(record.end(), name.begin(), name.end());
  record.insert(record.end(), base.begin(), base.end());
  writer.blocks[0].clips[0].record = record;
  StartBound(writer, &parts);
  Frame(5);
  auto* clip = dynamic_cast<AppClip::TalmereMaterial2Clip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetKeyB(), 2);
  EXPECT_STREQ(clip->GetMaterialName(), "lamp");
  EXPECT_STREQ(clip->GetBaseName(), "Glow");
  const double t = static_cast<double>(clip->GetLocalTime()) / kFrameTicks;
  const double expected[4] = {4.0 * t / 40.0, 0.5, 2.0, 1.0 - t / 40.0};
  for (int m : {0, 2}) {
    const auto& value = model.model.materials[m]->parameters["Glow"];
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(value[i], expected[i], 1e-5) << m << " " << i;
  }
  const Vector value = clip->GetValue();
  const float kept[4] = {value.x, value.y, value.z, value.w};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(kept[i], expected[i], 1e-5);
}

// The keys and names the layouts' material managers and the weather read:
// a name filling its 64 bytes without a terminator is read up to them, and a
// record too short to hold the keys answers zero keys and empty names (they
// were read past the record's end).
TEST_F(MaterialClips, TheSecondMaterialClipsKeysAndNamesStayInsideItsRecord) {
  struct Case {
    const char* name;
    std::size_t recordBytes;  // after the clip header
    std::string expectedName;
    std::int32_t expectedKeys[3];
  };
  const Case cases[] = {
      {"a whole record, the name filling its field", 152, std::string(64, 'n'), {1, 2, 3}},
      {"a record ending before its keys", 8, "", {0, 0, 0}},
      {"a record ending inside its names", 100, "", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files::CutFileWriter writer = Cut("LayTalmereMaterial2Clip", {}, kMemberActor);
    writer.dataResources = {AttrCurves()};
    Bytes record;
    Files::AppendZeros(record, 4);
    Files::AppendU32(record, static_cast<std::uint32_t>(writer.DataResourceIndex(0)));
    Files::AppendU32(record, 40 * kFrameTicks);
    for (std::uint32_t key : {1u, 2u, 3u}) Files::AppendU32(record, key);
    const Bytes name(64, 'n');
    Bytes base(64, 0);
    std::memcpy(base.data(), "Glow", 4);
    record.insert(record.end(), name.begin(), name.end());
    record.insert(record.end(), base.begin(), base.end());
    record.resize(c.recordBytes);
    writer.blocks[0].clips[0].record = record;
    StartBound(writer, &parts);
    Frame(1);
    auto* clip = dynamic_cast<AppClip::TalmereMaterial2Clip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetKeyA(), c.expectedKeys[0]);
    EXPECT_EQ(clip->GetKeyB(), c.expectedKeys[1]);
    EXPECT_EQ(clip->GetKeyC(), c.expectedKeys[2]);
    EXPECT_EQ(std::string(clip->GetMaterialName()), c.expectedName);
  }
}

TEST_F(MaterialClips, AModelWithoutMaterialsIsTriedAgainEachFrame) {
  model.model.hasMaterials = false;
  Files::CutFileWriter writer = Cut("LayTalmereMaterial2Clip", {}, kMemberActor);
  writer.dataResources = {AttrCurves()};
  Bytes record;
  Files::AppendZeros(record, 4);
  Files::AppendU32(record, static_cast<std::uint32_t>(writer.DataResourceIndex(0)));
  Files::AppendU32(record, 40 * kFrameTicks);
  Files::AppendZeros(record, 12 + 64);
  Bytes base(64, 0);
  std::memcpy(base.data(), "Glow", 4);
  record.insert(record.end(), base.begin(), base.end());
  writer.blocks[0].clips[0].record = record;
  StartBound(writer, &parts);
  Frame(3);
  EXPECT_EQ(model.model.materials[0]->parameters["Glow"][1], 0.0f);
  model.model.hasMaterials = true;
  Frame(1);
  EXPECT_NEAR(model.model.materials[0]->parameters["Glow"][1], 0.5f, 1e-6);
}

}  // namespace Application::Scene::Cut::Clip::LayoutObjectClipsTest

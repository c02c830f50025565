// The background clips played in a one-block cut against recording doubles
// of the map, its weather manager, the camera and the cut manager actor's
// background control. Records come from the cut-file writer; expected clock
// values are computed here from days, hours and minutes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Cut/Clip/Background/TalmereBgClips.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "BackgroundSceneDoubles.h"
#include "platform/Kernel/Debug.h"
#include "src/Cut/Plugins/Registry/SceneClipRegistry.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/BackgroundClipRecords.h"
#include "tools/SampleData/SampleCuts.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::BackgroundSceneDoubles;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;
using AppClip::TalmereBgSetupClip;

constexpr std::int32_t kNormal = 0;
constexpr std::int32_t kHoldTimeline = 1;
constexpr std::int32_t kRunPastEnd = 2;

constexpr const char* kBackgroundNames[] = {
    "TalmereBgSetupClip", "TalmereBgShowHideClip", "TalmereBgActionClip",     "TalmereBgFocusClip",
    "TalmereBgLoadClip",  "TalmereBgWeatherClip",  "TalmereBgLightTargetClip"};

std::int64_t ClockOf(std::int64_t day, std::int64_t hour, std::int64_t minute, std::int64_t second) {
  return ((day * 24 + hour) * 60 + minute) * 60 + second;
}

void ExpectCall(const BgCall& call, const std::vector<double>& numbers, const std::string& text = {}) {
  ASSERT_EQ(call.numbers.size(), numbers.size()) << call.op;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    EXPECT_NEAR(call.numbers[i], numbers[i], 1e-5) << call.op << " number " << i;
  if (!text.empty()) EXPECT_EQ(call.text, text) << call.op;
}

class BackgroundClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    world_ = std::make_unique<SceneWorld>();
    ClipHarnessTest::SetUp();
    Register(&RegisterBackgroundClips);
    Platform::OutputDebugStringA("");
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    world_.reset();
  }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return world_.get(); }

  // Every background class of the application's catalog under its name.
  static void RegisterBackgroundClips(Sch::ClipFactory& registry) {
    auto& catalog = AppClip::GetTalmereClipClasses();
    for (const char* name : kBackgroundNames)
      registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
  }

  // A cut of one clip of `name` with the strings "gate", "tower", "door"
  // at 0 to 2 of the writer's additions.
  Files::CutFileWriter Cut(const char* name, std::uint8_t version, const Bytes& record,
                           std::uint8_t actor = kCommonActor) {
    return OneClipCut(name, version, record, 40 * kFrameTicks, 0, actor);
  }
  template <class Clip>
  Clip* Played() {
    return dynamic_cast<Clip*>(GetClip(0));
  }

  SceneWorld& World() { return *world_; }
  BgLog& Log() { return world_->log; }

 private:
  std::unique_ptr<SceneWorld> world_;
};

TEST_F(BackgroundClips, EveryClassIsInTheCatalog) {
  auto& catalog = AppClip::GetTalmereClipClasses();
  for (const char* name : kBackgroundNames) EXPECT_NE(catalog.FindClipCreator(name), nullptr) << name;
}

// The main road: the set-up clip sets the map up on entry, waits for the
// layouts, places the cut at the object, waits for the loading to end, then
// sets the clock and lets the cut go on.
TEST_F(BackgroundClips, SetupWaitsForTheLayoutsThenForTheLoadThenSetsTheClock) {
  World().map.weather.clock.seconds = ClockOf(9, 23, 59, 17);
  World().map.objects["gate"] = {100.0f, 5.0f, -40.0f, 1.0f};
  Files::BgSetupClipSpec spec;
  spec.version = 6;
  spec.map = 12;
  spec.mapParameter = 5;
  spec.flags = 1u | 4u;
  spec.mapMode = 7;
  spec.offset[0] = 1.0f;
  spec.offset[1] = 2.0f;
  spec.offset[2] = 3.0f;
  spec.day = 2;
  spec.hour = 6;
  spec.minute = 30;
  Files::CutFileWriter writer = Cut("TalmereBgSetupClip", 6, {});
  spec.nameIndex = writer.AddString("gate");
  spec.names = {writer.AddString("tower"), writer.AddString("door")};
  writer.blocks[0].clips[0].record = Files::BgSetupRecord(spec);
  Start(writer);
  Frame();
  auto* clip = Played<TalmereBgSetupClip>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(Log().Of("Map.SetMapMode").size(), 1u);
  ASSERT_EQ(Log().Of("Map.AddMapObjectName").size(), 2u);
  EXPECT_EQ(Log().Of("Map.AddMapObjectName")[0].text, "tower");
  EXPECT_EQ(Log().Of("Map.AddMapObjectName")[1].text, "door");
  ASSERT_EQ(Log().Of("Cut.SetMapCommand").size(), 1u);
  ExpectCall(Log().Of("Cut.SetMapCommand")[0], {12, 5, 1});
  EXPECT_EQ(clip->GetHoldMode(), kRunPastEnd);

  // The map takes a few frames for its layouts.
  Frame(4);
  EXPECT_EQ(clip->GetPhase(), TalmereBgSetupClip::kPhaseLayouts);
  EXPECT_TRUE(Log().Of("Cut.FocusOnPosition").empty());
  World().map.layoutsLoaded = true;
  Frame();
  EXPECT_EQ(clip->GetPhase(), TalmereBgSetupClip::kPhaseLoading);
  ASSERT_EQ(Log().Of("Cut.FocusOnPosition").size(), 1u);
  ExpectCall(Log().Of("Cut.FocusOnPosition")[0], {30.0, 101, 7, -37, 1, 1}, "gate");
  ExpectCall(Log().Of("Camera.SetFocusPoint")[0], {101, 7, -37, 1});
  EXPECT_EQ(Log().Of("Map.SetMapMode").size(), 2u);
  EXPECT_FLOAT_EQ(GetScheduler()->GetRootPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(GetScheduler()->GetRootPosition().z, -40.0f);

  // ... and a few more to finish loading.
  Frame(3);
  EXPECT_TRUE(Log().Of("Weather.SetClock").empty());
  World().map.loading = false;
  Frame();
  EXPECT_EQ(clip->GetPhase(), TalmereBgSetupClip::kPhaseDone);
  EXPECT_EQ(clip->GetHoldMode(), kNormal);
  EXPECT_EQ(World().map.weather.clock.seconds, ClockOf(2, 6, 30, 17));
  ASSERT_EQ(Log().Of("Weather.SetWeatherTime").size(), 1u);
  ExpectCall(Log().Of("Weather.SetWeatherTime")[0], {0});
  EXPECT_TRUE(clip->GetStopMessage().empty());
}

// Older versions: inline name and offset at 40 (1), no clock (1, 2), the
// record's distance only from 5 on; map parameter 0 and map option 1 before 6.
TEST_F(BackgroundClips, SetupVersionsReadTheirOwnLayout) {
  struct Case {
    const char* name;
    std::uint8_t version;
    float distance;
    double expectDistance;
    bool setsClock;
  };
  const Case cases[] = {{"version 1", 1, 0.0f, 30.0, false},
                        {"version 2", 2, 0.0f, 30.0, false},
                        {"version 4", 4, 0.0f, 30.0, true},
                        {"version 5 with a distance", 5, 12.5f, 12.5, true},
                        {"version 5 distance 0 is the default", 5, 0.0f, 30.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    World().map.weather.clock.seconds = ClockOf(3, 4, 5, 6);
    World().map.objects["gate"] = {10.0f, 0.0f, 0.0f, 1.0f};
    World().map.layoutsLoaded = true;
    World().map.loading = false;
    Files::BgSetupClipSpec spec;
    spec.version = c.version;
    spec.map = 3;
    spec.mapParameter = 9;
    spec.inlineName = "gate";
    spec.distance = c.distance;
    spec.offset[1] = 4.0f;
    spec.day = 1;
    spec.hour = 1;
    spec.minute = 1;
    Files::CutFileWriter writer = Cut("TalmereBgSetupClip", c.version, {});
    spec.nameIndex = writer.AddString("gate");
    writer.blocks[0].clips[0].record = Files::BgSetupRecord(spec);
    Start(writer);
    Frame(3);
    ASSERT_EQ(Log().Of("Cut.SetMapCommand").size(), 1u);
    ExpectCall(Log().Of("Cut.SetMapCommand")[0], {3, c.version >= 3 ? 9.0 : 0.0, 1});
    ASSERT_EQ(Log().Of("Cut.FocusOnPosition").size(), 1u);
    ExpectCall(Log().Of("Cut.FocusOnPosition")[0], {c.expectDistance, 10, 4, 0, 1, 0}, "gate");
    EXPECT_TRUE(Log().Of("Map.SetMapMode").empty());
    EXPECT_EQ(World().map.weather.clock.seconds, c.setsClock ? ClockOf(1, 1, 1, 6) : ClockOf(3, 4, 5, 6));
    ASSERT_EQ(Log().Of("Weather.SetWeatherTime").size(), 1u);
  }
}

// A failed map ends the wait with a message naming the reason; the cut goes
// on without the map.
TEST_F(BackgroundClips, SetupStopsWaitingForAFailedMapWithAMessage) {
  Platform::GetRecordedDebugOutput();
  Files::BgSetupClipSpec spec;
  Files::CutFileWriter writer = Cut("TalmereBgSetupClip", 6, {});
  spec.nameIndex = writer.AddString("gate");
  writer.blocks[0].clips[0].record = Files::BgSetupRecord(spec);
  Start(writer);
  Frame(3);
  auto* clip = Played<TalmereBgSetupClip>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetPhase(), TalmereBgSetupClip::kPhaseLayouts);
  World().map.result = {AppClip::IBackgroundMap::LoadState::kFailed, "region table 03C00000 missing"};
  Frame();
  EXPECT_EQ(clip->GetPhase(), TalmereBgSetupClip::kPhaseDone);
  EXPECT_EQ(clip->GetHoldMode(), kNormal);
  EXPECT_NE(clip->GetStopMessage().find("region table 03C00000 missing"), std::string::npos);
  bool logged = false;
  for (const std::string& line : Platform::GetRecordedDebugOutput())
    logged = logged || line.find("region table 03C00000 missing") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_TRUE(Log().Of("Cut.FocusOnPosition").empty());
}

// A map that never reports loaded does not hold the cut for ever.
TEST_F(BackgroundClips, SetupWaitIsBounded) {
  Files::BgSetupClipSpec spec;
  Files::CutFileWriter writer =
      OneClipCut("TalmereBgSetupClip", 6, {}, (TalmereBgSetupClip::kMaxWaitPasses + 100) * kFrameTicks);
  spec.nameIndex = writer.AddString("gate");
  writer.blocks[0].clips[0].record = Files::BgSetupRecord(spec);
  Start(writer);
  Frame(TalmereBgSetupClip::kMaxWaitPasses + 2);
  auto* clip = Played<TalmereBgSetupClip>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetPhase(), TalmereBgSetupClip::kPhaseDone);
  EXPECT_FALSE(clip->GetStopMessage().empty());
}

// A name count beyond the record's end hands over only the names it holds.
TEST_F(BackgroundClips, SetupNameCountIsBoundByTheRecord) {
  Files::BgSetupClipSpec spec;
  Files::CutFileWriter writer = Cut("TalmereBgSetupClip", 6, {});
  spec.names = {writer.AddString("tower"), writer.AddString("door"), 9999};
  spec.nameCountOverride = 0x7FFFFFF0;
  writer.blocks[0].clips[0].record = Files::BgSetupRecord(spec);
  Start(writer);
  Frame();
  ASSERT_EQ(Log().Of("Map.AddMapObjectName").size(), 2u);  // the third index names no string
  EXPECT_EQ(Log().Of("Cut.SetMapCommand").size(), 1u);
}

TEST_F(BackgroundClips, SetupWithoutMapOrControlDoesNothing) {
  World().hasMap = false;
  Files::BgSetupClipSpec spec;
  Start(Cut("TalmereBgSetupClip", 6, Files::BgSetupRecord(spec)));
  Frame(3);
  EXPECT_TRUE(Log().calls.empty());
  EXPECT_EQ(GetClip(0)->GetHoldMode(), kNormal);
}

// SetWeatherClock against clocks computed from their parts.
// The benchmark's sample cuts: their loading block lasts one tick, and the
// set-up clip only runs on past it; the block must still hold the cut until
// the map has loaded, or the scene opens with its blocks still loading.
TEST_F(BackgroundClips, TheSampleCutsLoadingBlockHoldsUntilTheMapHasLoaded) {
  Register(&YORB::Ulka::Engine::Cut::Plugins::RegisterSceneClips);
  Start(SampleData::MapCutWriter(SampleData::kCutShots[1], 1, 40 * kFrameTicks));
  Frame();
  ASSERT_EQ(Log().Of("Cut.SetMapCommand").size(), 1u);
  // The layouts and then the blocks take many frames: the cut stays in its
  // loading block throughout.
  Frame(10);
  EXPECT_EQ(GetScheduler()->GetCurrentBlockIndex(), 0);
  World().map.layoutsLoaded = true;
  Frame(20);
  EXPECT_EQ(GetScheduler()->GetCurrentBlockIndex(), 0);
  World().map.loading = false;
  Frame(3);
  EXPECT_EQ(GetScheduler()->GetCurrentBlockIndex(), 1) << "the scene block follows once the map is done";
}

TEST(BackgroundWeatherClock, NegativeFieldsKeepTheCurrentValue) {
  struct Case {
    const char* name;
    std::int32_t day, hour, minute, weatherTime;
    std::int64_t expected;
    bool setsClock;
  };
  const std::int64_t start = ClockOf(35, 13, 47, 29);  // day 35 is day 3 of the 32-day clock
  const Case cases[] = {
      {"all kept", -1, -1, -1, -1, start, false},
      {"hour 6 keeps day, minute and seconds", -1, 6, -1, -1, ClockOf(3, 6, 47, 29), true},
      {"day only", 7, -1, -1, 5, ClockOf(7, 13, 47, 29), true},
      {"all set", 0, 0, 0, 0, ClockOf(0, 0, 0, 29), true},
      {"weather time only", -1, -1, -1, 12, start, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BgLog log;
    WeatherDouble weather(log);
    weather.clock.seconds = start;
    AppClip::SetWeatherClock(&weather, c.day, c.hour, c.minute, c.weatherTime);
    EXPECT_EQ(weather.clock.seconds, c.expected);
    EXPECT_EQ(log.Of("Weather.SetClock").size(), c.setsClock ? 1u : 0u);
    EXPECT_EQ(log.Of("Weather.SetWeatherTime").size(), c.weatherTime >= 0 ? 1u : 0u);
  }
  BgLog log;
  WeatherDouble weather(log);
  weather.clock.seconds = start;
  EXPECT_EQ(AppClip::GetWeatherClockDay(&weather), 3);
}

TEST_F(BackgroundClips, WeatherClipReadsTheWeatherTimeOfItsVersionAndRunsTheCommand) {
  for (std::uint8_t version : {0, 1}) {
    SCOPED_TRACE(int(version));
    TearDown();
    SetUp();
    World().map.weather.clock.seconds = ClockOf(1, 2, 3, 4);
    Files::BgWeatherClipSpec spec;
    spec.version = version;
    spec.mapCommand = 21;
    spec.hour = 6;
    spec.weatherTime = 77;
    Start(Cut("TalmereBgWeatherClip", version, Files::BgWeatherRecord(spec)));
    Frame();
    EXPECT_EQ(World().map.weather.clock.seconds, ClockOf(1, 6, 3, 4));
    ASSERT_EQ(Log().Of("Weather.SetWeatherTime").size(), 1u);
    ExpectCall(Log().Of("Weather.SetWeatherTime")[0], {77});
    ASSERT_EQ(Log().Of("Map.RunMapCommand").size(), 1u);
    EXPECT_EQ(Log().Of("Map.RunMapCommand")[0].numbers[0], 21);
  }
}

TEST_F(BackgroundClips, WeatherClipWithEverythingNegativeChangesNothing) {
  Files::BgWeatherClipSpec spec;
  Start(Cut("TalmereBgWeatherClip", 1, Files::BgWeatherRecord(spec)));
  Frame();
  EXPECT_TRUE(Log().calls.empty());
}

TEST_F(BackgroundClips, ShowHideReplacesKind17Only_ForVersion0WithHeaderWord0) {
  struct Case {
    const char* name;
    std::uint8_t version;
    std::int32_t headerWord, kind, expected;
  };
  const Case cases[] = {{"version 0, word 0", 0, 0, 17, 18},
                        {"version 0, word 1", 0, 1, 17, 17},
                        {"version 1", 1, 0, 17, 17},
                        {"other kind", 0, 0, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Files::CutFileWriter writer = Cut("TalmereBgShowHideClip", c.version, {});
    Files::BgShowHideClipSpec spec;
    spec.headerWord = c.headerWord;
    spec.kind = c.kind;
    spec.nameIndex = writer.AddString("gate");
    spec.secondIndex = writer.AddString("lamp");
    spec.value = 4;
    spec.show = 1;
    spec.option = 2;
    writer.blocks[0].clips[0].record = Files::BgShowHideRecord(spec);
    Start(writer);
    Frame();
    ASSERT_EQ(Log().Of("Cut.ShowHideMapObject").size(), 1u);
    ExpectCall(Log().Of("Cut.ShowHideMapObject")[0], {double(c.expected), 1, 4, 2}, "gate/lamp");
  }
}

TEST_F(BackgroundClips, ActionTypesGiveActionKinds) {
  const std::pair<std::uint8_t, std::int32_t> cases[] = {{0, 109}, {1, 110}, {2, 111}, {3, 112}, {4, 109}};
  for (auto [type, kind] : cases) {
    SCOPED_TRACE(int(type));
    TearDown();
    SetUp();
    Files::CutFileWriter writer = Cut("TalmereBgActionClip", 0, {});
    Files::BgActionClipSpec spec;
    spec.nameIndex = writer.AddString("gate");
    spec.actionIndex = writer.AddString("open");
    spec.value = 3;
    spec.option = 1;
    spec.actionType = type;
    writer.blocks[0].clips[0].record = Files::BgActionRecord(spec);
    Start(writer);
    Frame();
    ASSERT_EQ(Log().Of("Cut.PlayMapObjectAction").size(), 1u);
    ExpectCall(Log().Of("Cut.PlayMapObjectAction")[0], {1, 3, double(kind)}, "gate/open");
  }
}

// Focus by position places the cut at the object and holds until the map
// has loaded; the end check starts on the second idle pass.
TEST_F(BackgroundClips, FocusOnPositionPlacesTheCutAndRunsOnUntilLoaded) {
  World().map.objects["gate"] = {10.0f, 20.0f, 30.0f, 1.0f};
  Files::CutFileWriter writer = Cut("TalmereBgFocusClip", 2, {});
  Files::BgFocusClipSpec spec;
  spec.version = 2;
  spec.nameIndex = writer.AddString("gate");
  spec.mode = 2;
  spec.hold = true;
  spec.option = true;
  spec.offset[0] = -1.0f;
  writer.blocks[0].clips[0].record = Files::BgFocusRecord(spec);
  Start(writer);
  Frame();
  ASSERT_EQ(Log().Of("Cut.FocusOnPosition").size(), 1u);
  ExpectCall(Log().Of("Cut.FocusOnPosition")[0], {30, 9, 20, 30, 1, 1}, "gate");
  EXPECT_FLOAT_EQ(GetScheduler()->GetRootPosition().y, 20.0f);
  EXPECT_EQ(GetClip(0)->GetHoldMode(), kHoldTimeline);  // the entering frame's idle pass starts the check
  Frame(2);
  EXPECT_EQ(GetClip(0)->GetHoldMode(), kHoldTimeline);
  World().map.loading = false;
  Frame();
  EXPECT_EQ(GetClip(0)->GetHoldMode(), kNormal);
}

TEST_F(BackgroundClips, FocusVersionsAndModes) {
  CharaDouble hero("hero-chara");
  struct Case {
    const char* name;
    std::uint8_t version;
    std::int8_t mode;
    std::int32_t word;
    bool bindCharacter;
    const char* op;
    std::vector<double> numbers;
  };
  const Case cases[] = {
      {"v0 value: default distance", 0, 0, 5, false, "Cut.FocusOnValue", {30, 5, 1, 0}},
      {"v1 value with distance", 1, 0, 6, false, "Cut.FocusOnValue", {8, 6, 1, 0}},
      {"v2 character", 2, 1, kBoundActor, true, "Cut.FocusOnCharacter", {8, 1, 0}},
      {"v2 unbound character: nothing", 2, 1, kCommonActor, false, "", {}},
      {"v2 negative actor: nothing", 2, 1, -1, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.bindCharacter) SceneObjectStandIn() = &hero;
    Files::CutFileWriter writer = Cut("TalmereBgFocusClip", c.version, {});
    Files::BgFocusClipSpec spec;
    spec.version = c.version;
    spec.nameIndex = writer.AddString("gate");
    spec.distance = 8.0f;
    spec.mode = c.mode;
    spec.word = c.word;
    spec.flag = 1;
    writer.blocks[0].clips[0].record = Files::BgFocusRecord(spec);
    Start(writer);
    Frame();
    if (c.op[0] == '\0') {
      EXPECT_TRUE(Log().calls.empty());
      EXPECT_EQ(GetClip(0)->GetHoldMode(), kNormal);
      continue;
    }
    ASSERT_EQ(Log().Of(c.op).size(), 1u);
    ExpectCall(Log().Of(c.op)[0], c.numbers);
    EXPECT_EQ(GetClip(0)->GetHoldMode(), kRunPastEnd);
  }
}

TEST_F(BackgroundClips, LoadRaisesSmallRadiiAndPassesPositionsRelativeToTheObject) {
  CharaDouble hero("hero-chara");
  hero.SetPositionUnchecked({15.0f, 1.0f, 7.0f, 1.0f});
  struct Case {
    const char* name;
    float radius;
    std::int8_t mode;
    double expectRadius;
    std::vector<double> position;
  };
  const Case cases[] = {{"radius 0 is the default, raised", 0.0f, 1, 64, {1, 2, 3, 1}},
                        {"radius below 64 raised", 10.0f, 1, 64, {1, 2, 3, 1}},
                        {"radius kept", 100.0f, 1, 100, {1, 2, 3, 1}},
                        {"around the character", 80.0f, 0, 80, {5, -1, 4, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    SceneObjectStandIn() = &hero;
    World().map.objects["gate"] = {10.0f, 2.0f, 3.0f, 1.0f};
    Files::CutFileWriter writer = Cut("TalmereBgLoadClip", 0, {});
    Files::BgLoadClipSpec spec;
    spec.nameIndex = writer.AddString("gate");
    spec.slot = 4;
    spec.radius = c.radius;
    spec.mode = c.mode;
    spec.actorIndex = kBoundActor;
    spec.offset[0] = 1.0f;
    spec.offset[1] = 2.0f;
    spec.offset[2] = 3.0f;
    writer.blocks[0].clips[0].record = Files::BgLoadRecord(spec);
    Start(writer);
    Frame();
    ASSERT_EQ(Log().Of("Cut.LoadSlot").size(), 1u);
    std::vector<double> numbers{4, c.expectRadius};
    numbers.insert(numbers.end(), c.position.begin(), c.position.end());
    ExpectCall(Log().Of("Cut.LoadSlot")[0], numbers, "gate");
  }
}

TEST_F(BackgroundClips, LightTargetSwitches) {
  struct Case {
    const char* name;
    std::uint8_t version;
    std::uint32_t flags;
    std::vector<std::pair<std::string, double>> calls;
  };
  const Case cases[] = {
      {"v0 character on", 0, 0x3, {{"Cut.SetCharacterFlag1", 1}, {"Cut.SetCharacterFlag3A", 1}}},
      {"v0 character off", 0, 0x1, {{"Cut.SetCharacterFlag1", 0}, {"Cut.SetCharacterFlag3A", 0}}},
      {"v1 character off, no condition",
       1,
       0x1,
       {{"Cut.SetCharacterFlag1", 0}, {"Cut.SetCharacterFlag3A", 1}}},
      {"v0 weather off", 0, 0x4, {{"Cut.SetCutWeather", 0}, {"Cut.SetCharacterFlag3B", 0}}},
      {"v0 weather on", 0, 0xC, {{"Cut.SetCutWeather", 1}, {"Cut.SetCharacterFlag3B", 1}}},
      {"v1 weather off, no condition", 1, 0x4, {{"Cut.SetCutWeather", 0}, {"Cut.SetCharacterFlag3B", 1}}},
      {"v2 acts as bit 0 only", 2, 0xE, {{"Cut.SetCharacterFlag1", 0}, {"Cut.SetCharacterFlag3A", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Start(Cut("TalmereBgLightTargetClip", c.version, Files::BgLightTargetRecord(c.flags)));
    Frame();
    ASSERT_EQ(Log().calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(Log().calls[i].op, c.calls[i].first);
      ExpectCall(Log().calls[i], {c.calls[i].second});
    }
  }
}

}  // namespace

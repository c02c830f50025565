#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "LibraryClipFixture.h"
#include "src/Common/Random.h"
#include "src/Cut/Plugins/CutLightCounters.h"
#include "src/Cut/Plugins/KeyFrames.h"
#include "src/Cut/Plugins/LightAddClip.h"
#include "src/Cut/Plugins/MessageValueClips.h"
#include "src/Cut/Plugins/ObjectClips.h"
#include "src/Cut/Plugins/PlacementClips.h"
#include "src/Cut/Plugins/SoundControlClips.h"
#include "src/Cut/Plugins/WindClips.h"

namespace {

using namespace LibraryClipTest;
namespace Common = YORB::Ulka::Engine::Common;
namespace Files = CutDataFiles;

// Object clips ----------------------------------------------------------------------

TEST_F(LibraryClips, KillClipSkipsPositionsWithoutAClip) {
  // Clip 0 a long push-pop clip that would run past its end, clip 1 the
  // kill clip two frames later.
  Files::CutFileWriter writer =
      OneClipCut("PushPopClip", 0, Records::PushPopRecord(8 * kFrameTicks, true), 10 * kFrameTicks, 0, kBoundActor);
  writer.blocks[0].clips[0].flags = 1;  // once: not entered again after it ends
  writer.clipClasses.push_back({"KillClip", 0});
  CutDataFiles::Clip kill;
  kill.clipClass = 1;
  kill.start = 2 * kFrameTicks;
  kill.record = Records::KillRecord({5, 0, -3});
  writer.blocks[0].clips.push_back(kill);
  StartBound(writer);
  Frame(2);
  ASSERT_NE(GetClip(0), nullptr);
  EXPECT_NE(GetClip(0)->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
  Frame(4);
  // The listed clip was told to finish long before its end (and restored
  // its actor); the positions without a clip were passed over.
  EXPECT_EQ(GetClip(0)->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
  EXPECT_NE(listeners.Sequence().find("SetTranslation"), std::string::npos);
}

TEST_F(LibraryClips, ShowHideChoosesTheTreeOrTheObject) {
  RunOne("ShowHideClip", 0, Records::ShowHideRecord(true, false), 1);
  ASSERT_EQ(listeners.Of("ShowObject").size(), 1u);
  ExpectNumbers(listeners.Of("ShowObject")[0], {1.0});
  Restart();
  RunOne("ShowHideClip", 0, Records::ShowHideRecord(false, true), 1);
  ASSERT_EQ(listeners.Of("ShowObjectTree").size(), 1u);
  ExpectNumbers(listeners.Of("ShowObjectTree")[0], {0.0});
}

TEST_F(LibraryClips, LoadClipByNamePollsUntilTheListenerConfirms) {
  RunOne("LoadClip", 0, Records::LoadRecord(0, true, "voice_pack"), 4);
  ASSERT_EQ(listeners.Of("LoadPackEx").size(), 1u);
  EXPECT_EQ(listeners.Of("LoadPackEx")[0].text, "voice_pack");
  const auto polls = listeners.Of("IsPackLoadedEx");
  ASSERT_FALSE(polls.empty());
  EXPECT_EQ(polls[0].text, "voice_pack");
}

// The light listener of the harness with a render light to hand out.
class LightingListeners : public RecordingListeners {
 public:
  P::SceneObject* CreateLight(IClip* clip, Actor* actor, const char* name, P::ResourceNode* resource) override {
    RecordingListeners::CreateLight(clip, actor, name, resource);
    return &light;
  }
  YORB::Ulka::Engine::Fw::SceneObject::Actor light{"light", 6, nullptr};
  P::RenderLightList* GetRenderLight(IClip*, Actor*, P::SceneObject*) override { return &renderLight; }
  int renderLight = 0;
};

struct LightAddCase {
  const char* name;
  std::uint8_t flags;
  std::int32_t kind;
  std::int32_t raisedWhileRunning;
  const char* attach;  // the operation the attach kind uses
};

TEST_F(LibraryClips, LightAddCountsItsLightOnceAndTakesItBack) {
  const LightAddCase cases[] = {
      {"counted light, environment group", 0, 1, 1, "AddLightsToGroup"},
      {"not counted (bit 0)", 1, 0, 0, "AddLightsToGroup"},
      {"model lights of the attach actor", 0, 3, 1, "AddModelLights"},
  };
  for (const LightAddCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    P::CutLightCounters::Reset();
    LightingListeners lighting;
    Holder().light = &lighting;
    Files::CutFileWriter writer = OneClipCut(
        "LightAddClip", 0, Records::LightAddRecord(3 * kFrameTicks, c.kind, 0, c.flags, kBoundActor), 10 * kFrameTicks,
        0, kBoundActor);
    writer.lights = {Records::TableEntry("light_a", Bytes(16, 1)), Records::TableEntry("light_a_motion", Bytes(16, 2))};
    StartBound(writer);
    Frame(2);
    for (int i = 0; i < P::CutLightCounters::kCount; ++i) EXPECT_EQ(P::CutLightCounters::Get(i), c.raisedWhileRunning);
    EXPECT_EQ(lighting.Of("CreateLight").size(), 1u);
    EXPECT_EQ(lighting.Of("CreateLight")[0].text, "LightAddClip0");
    EXPECT_EQ(listeners.Of(c.attach).size() + lighting.Of(c.attach).size(), 1u);
    Frame(14);
    for (int i = 0; i < P::CutLightCounters::kCount; ++i) EXPECT_EQ(P::CutLightCounters::Get(i), 0);
    EXPECT_EQ(lighting.Of("DeleteLight").size(), 1u);
    EXPECT_EQ(lighting.Of("RemoveLightMotion").size(), 1u);
    Holder().light = &listeners;
  }
}

// The light resource is made over the light's own bytes in the cut data's
// block, through a part-handle that follows the block when it moves.
TEST_F(LibraryClips, LightAddHandsTheLightDataAsAPartOfTheCutBlock) {
  Files::CutFileWriter writer = OneClipCut("LightAddClip", 0, Records::LightAddRecord(3 * kFrameTicks, 0, 0, 1, 255),
                                           10 * kFrameTicks, 0, kBoundActor);
  const Bytes data = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
  writer.lights = {Records::TableEntry("light_b", data), Records::TableEntry("light_b_motion", Bytes(16, 2))};
  StartBound(writer);
  Frame(2);
  const auto made = listeners.Of("CreateLightResource");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].text, "light_b");
  ExpectNumbers(made[0], {static_cast<double>(data.size()), 1.0, static_cast<double>(data.size()), 9, 8, 7, 6});
  Frame(14);  // the clip ends and lets its part-handle go (a leak shows under AddressSanitizer)
}

// Value clips ----------------------------------------------------------------------

TEST_F(LibraryClips, RandomTakesTheFirstBandAboveTheDraw) {
  const std::vector<Records::RandomBand> bands = {{0, 10, 0.5f}, {100, 110, 1.0f}};
  for (std::uint32_t seed : {1u, 2u, 3u, 12345u, 777u}) {
    SCOPED_TRACE(seed);
    Restart();
    // The same per-thread generator, seeded alike, gives the expected value.
    Common::RandomSeed(seed);
    const float r = Common::RandomFloat();
    const std::int32_t expected = r < 0.5f ? Common::RandomInt(0, 10) : Common::RandomInt(100, 110);
    Common::RandomSeed(seed);
    RunOne("RandomClip", 0, Records::RandomRecord(bands), 1);
    ASSERT_NE(GetClip(0), nullptr);
    EXPECT_EQ(GetClip(0)->GetValue16(), expected);
  }
  Restart();
  // A last threshold below every draw leaves the value as the entry set it.
  RunOne("RandomClip", 0, Records::RandomRecord({{5, 6, -1.0f}}), 1);
  EXPECT_EQ(GetClip(0)->GetValue16(), -1);
}

TEST_F(LibraryClips, GetStringTakesTheActorNameOnlyForName) {
  const std::pair<const char*, const char*> cases[] = {{"Name", "mover"}, {"Names", "Names"}, {"hello", "hello"}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    Restart();
    RunOne("GetStringClip", 0, Records::StringValueRecord(text, "other", 2 * kFrameTicks, false), 1);
    ASSERT_NE(GetClip(0), nullptr);
    EXPECT_STREQ(GetClip(0)->GetText(), expected);
  }
  Restart();
  RunOne("GetStringClip", 0, Records::NumberValueRecord(-42, 0, kFrameTicks, false), 1);
  EXPECT_STREQ(GetClip(0)->GetText(), "-42");
}

TEST_F(LibraryClips, GetNumberEndlessNeverEndsByTime) {
  RunOne("GetNumberClip", 0, Records::NumberValueRecord(17, 3, kFrameTicks, true), 2);
  ASSERT_NE(GetClip(0), nullptr);
  EXPECT_EQ(GetClip(0)->GetEndFrame(), 2147483647);
  EXPECT_EQ(GetClip(0)->GetValue16(), 17);
  Restart();
  RunOne("GetNumberClip", 0, Records::StringValueRecord("abcd", "", kFrameTicks, false), 1);
  EXPECT_EQ(GetClip(0)->GetValue16(), 4);
  EXPECT_EQ(GetClip(0)->GetEndFrame(), kFrameTicks);
}

TEST_F(LibraryClips, TextLabelRefusedByTheResourceListenerEnds) {
  RunOne("TextLabelClip", 2, Records::MessageRecord(9 * kFrameTicks, "hello", 6), 1);
  const auto checks = listeners.Of("CheckMessage");
  ASSERT_EQ(checks.size(), 1u);
  ExpectNumbers(checks[0], {0.0, 6.0});
  Restart();
  RunOne("TextLabelClip", 1, Records::MessageRecord(9 * kFrameTicks, "hello", 6), 1);
  EXPECT_TRUE(listeners.Of("CheckMessage").empty());  // version 1 has no message
}

// Sound control ---------------------------------------------------------------------

TEST_F(LibraryClips, BGMVolumeClampsAndSetsTheStartVolumeFirst) {
  RunOne("BGMVolumeClip", 0, Records::BGMVolumeRecord(4 * kFrameTicks, 1, 150, 9, true, 20), 1);
  const auto calls = listeners.Of("NotifySound4");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[0].numbers[0], 0.2, 1e-6);
  EXPECT_EQ(calls[0].numbers[1], 0.0);
  EXPECT_NEAR(calls[1].numbers[0], 1.0, 1e-6);
  EXPECT_EQ(calls[1].numbers[1], 4.0 * kFrameTicks);
}

TEST_F(LibraryClips, BGMStopWithoutListedClipsStopsByNumber) {
  RunOne("BGMStopClip", 0, Records::BGMStopRecord(15, 1, 33, {}), 1);
  const auto calls = listeners.Of("NotifySound2");
  ASSERT_EQ(calls.size(), 1u);
  // 15 frames at 30 frames a second.
  ExpectNumbers(calls[0], {150000.0, 1.0, 33.0});
}

class FakeVolume : public P::ISEVolume {
 public:
  float GetRecordVolume() const override { return record; }
  float GetVolume() const override { return volume; }
  void SetVolume(float v) override { volume = v; }
  float record = 1.0f;
  float volume = 1.0f;
};

TEST(SEVolumeRamp, MovesFromTheCapturedToTheRecordVolumeQuadratically) {
  struct Case {
    const char* name;
    float captured, record, percent, t, expected;
  };
  const Case cases[] = {
      {"half way at 50 percent", 1.0f, 1.0f, 50.0f, 0.5f, 0.625f},
      {"start keeps the captured", 0.8f, 0.5f, 100.0f, 0.0f, 0.8f},
      {"end reaches record x percent", 0.8f, 0.5f, 40.0f, 1.0f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeVolume volume;
    volume.record = c.record;
    P::SEVolumeClip::Entry entry{&volume, c.captured, true};
    std::uint8_t record[28] = {};
    P::SEVolumeClip clip(record, nullptr);
    clip.ApplyEntryVolume(entry, c.percent * 0.01f * c.t, c.t);
    EXPECT_NEAR(volume.volume, c.expected, 1e-6);
  }
}

TEST_F(LibraryClips, StopSkipWithoutAPendingSkipChangesNothing) {
  RunOne("StopSkipClip", 0, Bytes{}, 1);
  ASSERT_NE(GetClip(0), nullptr);
  EXPECT_EQ(GetClip(0)->GetHoldMode(), 0);
  EXPECT_FALSE(GetScheduler()->IsSkipping());
  Restart();
  RunOne("SelectSkipClip", 0, Records::SwitchRecord(0), 1);
  EXPECT_EQ(GetScheduler()->GetSkipMode(), 0);
}

// Keyed layout clips ------------------------------------------------------------------

TEST(KeyFrames, WrapKeysAndBoundedSearch) {
  std::map<std::int32_t, std::string> keys = {{0, "A"}, {10, "B"}};
  P::AddWrapKeys(keys, 30);
  const std::map<std::int32_t, std::string> wrapped = {{-20, "B"}, {0, "A"}, {10, "B"}, {30, "A"}};
  EXPECT_EQ(keys, wrapped);
  struct Case {
    std::int32_t frame, k0, k1;
    float position;
  };
  const Case cases[] = {
      {5, 0, 10, 0.5f},      {20, 10, 30, 0.5f},  {0, 0, 10, 0.0f}, {30, 30, -20, 0.0f},
      {-50, -20, 0, 0.0f},  // below every key: the lowest key, no endless search
      {900, 30, -20, 0.0f},  // above every key: the highest key wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    std::int32_t k0 = 0, k1 = 0;
    ASSERT_TRUE(P::FindKeyPair(keys, c.frame, k0, k1));
    EXPECT_EQ(k0, c.k0);
    EXPECT_EQ(k1, c.k1);
    EXPECT_FLOAT_EQ(P::KeyPosition(c.frame, k0, k1), c.position);
  }
  std::map<std::int32_t, std::string> empty;
  std::int32_t k0 = 0, k1 = 0;
  EXPECT_FALSE(P::FindKeyPair(empty, 3, k0, k1));
}

class FakeEnvMaps : public P::IEnvMapObjects {
 public:
  bool ResolveEnvMap(const char* name, std::vector<const void*>& instances) override {
    auto it = objects.find(name);
    if (it == objects.end()) return false;
    instances = {&it->second};
    return true;
  }
  void AddListener(P::ILayoutManagerListener*) override {}
  void RemoveListener(P::ILayoutManagerListener*) override {}
  std::map<std::string, int> objects;
};

TEST_F(LibraryClips, EnvMapBlendsBetweenWrappedKeysAndWaitsForItsMaps) {
  FakeEnvMaps maps;
  P::SetEnvMapObjects(&maps);
  Files::CutFileWriter writer = OneClipCut(
      "EnvMapClip", 0, Records::EnvMapRecord(30 * kFrameTicks, "base", {{0, "A"}, {10, "B"}}), 40 * kFrameTicks);
  Register([](Sch::ClipFactory& f) { f.Regist(P::EnvMapClip::kName, &Sch::CreateClip<P::EnvMapClip>); });
  StartBound(writer);
  Frame(3);
  auto* clip = dynamic_cast<P::EnvMapClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetBaseList(), nullptr);  // the maps are not there yet
  maps.objects = {{"base", 0}, {"A", 1}, {"B", 2}};
  for (int i = 0; i < 40 && std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks) < 5; ++i) Frame();
  ASSERT_NE(clip->GetBaseList(), nullptr);
  ASSERT_EQ(std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks), 5);
  EXPECT_FLOAT_EQ(clip->GetBlend(), 0.5f);
  EXPECT_EQ(clip->GetFromList()->front(), &maps.objects["A"]);
  EXPECT_EQ(clip->GetToList()->front(), &maps.objects["B"]);
  Frame(15);
  ASSERT_EQ(std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks), 20);
  EXPECT_FLOAT_EQ(clip->GetBlend(), 0.5f);
  EXPECT_EQ(clip->GetFromList()->front(), &maps.objects["B"]);
  EXPECT_EQ(clip->GetToList()->front(), &maps.objects["A"]);
  P::SetEnvMapObjects(nullptr);
}

class FakeSource : public P::IWindSource {
 public:
  bool IsReady() const override { return ready; }
  void Clear() override { items.clear(); }
  void AddItem(const std::uint8_t* item, const void*) override { items.push_back(item[0]); }
  bool ready = true;
  std::vector<int> items;
};

class FakeTarget : public P::IWindTarget {
 public:
  const char* GetWindParameterName() const override { return "grass"; }
  std::int32_t GetItemCount() const override { return 2; }
  const std::uint8_t* GetItem(std::int32_t index) const override { return index < 2 ? items[index] : nullptr; }
  void* SaveWindParameter() override { return &saved; }
  void RestoreWindParameter(const void*) override { ++restored; }
  void DiscardWindParameter(void*) override {}
  std::uint8_t items[2][16] = {{7}, {8}};
  int saved = 0;
  int restored = 0;
};

class FakeWindLayout : public P::IWindLayout {
 public:
  std::int32_t GetObjectCount() const override { return 1; }
  P::IWindTarget* GetObject(std::int32_t) const override { return target; }
  P::IWindSource* FindWindSource(const char* name) const override {
    auto it = sources.find(name);
    return it != sources.end() ? it->second : nullptr;
  }
  P::IWindTarget* target = nullptr;
  std::map<std::string, P::IWindSource*> sources;
};

TEST_F(LibraryClips, WindParamSwitchesToTheNearerKeyAndWaitsForItsSources) {
  FakeSource a, b;
  FakeTarget target;
  FakeWindLayout layout;
  layout.target = &target;
  layout.sources = {{"A", &a}, {"B", &b}};
  b.ready = false;
  P::SetWindLayout(&layout);
  Register([](Sch::ClipFactory& f) { f.Regist(P::WindParamClip::kName, &Sch::CreateClip<P::WindParamClip>); });
  StartBound(OneClipCut("WindParamClip", 0, Records::WindParamRecord(60 * kFrameTicks, "grass", {{0, "A"}, {30, "B"}}),
                        100 * kFrameTicks));
  Frame(4);
  auto* clip = dynamic_cast<P::WindParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetLocalTime(), 0);  // a source not ready holds the clock
  EXPECT_EQ(clip->GetKeys().count(60), 1u);
  EXPECT_EQ(clip->GetKeys().count(-30), 1u);
  b.ready = true;
  auto frameOf = [&] { return std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks); };
  for (int i = 0; i < 80 && frameOf() < 14; ++i) Frame();
  EXPECT_EQ(clip->GetAppliedSource(), &a);
  Frame();
  ASSERT_EQ(frameOf(), 15);
  EXPECT_EQ(clip->GetAppliedSource(), &b);  // t = 0.5 takes the later key
  EXPECT_EQ(b.items, (std::vector<int>{7, 8}));
  for (int i = 0; i < 80 && frameOf() < 45; ++i) Frame();
  EXPECT_EQ(clip->GetAppliedSource(), &a);
  // The clip gives the wind parameter back when it goes: end the cut while
  // the target still exists.
  const int restoredBefore = target.restored;
  TearDown();
  SetUp();
  EXPECT_EQ(target.restored, restoredBefore + 1);
  P::SetWindLayout(nullptr);
}

}  // namespace

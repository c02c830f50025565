#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LibraryClipFixture.h"
#include "src/Common/Random.h"
#include "src/Cut/Plugins/Actor/ObjectClips.h"
#include "src/Cut/Plugins/Actor/PlacementClips.h"
#include "src/Cut/Plugins/Curves/KeyFrames.h"
#include "src/Cut/Plugins/Flow/MessageValueClips.h"
#include "src/Cut/Plugins/Light/CutLightCounters.h"
#include "src/Cut/Plugins/Light/LightAddClip.h"
#include "src/Cut/Plugins/Sound/SoundControlClips.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Lay/CutClips/WindClips.h"
#include "src/Lay/Library/LayoutBaseObjectCore.h"
#include "src/Lay/Library/LayoutBlock.h"
#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace {

namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace Records = CutDataFiles::LibraryClips;

using namespace YORB::Ulka::Engine::Cut::Plugins::LibraryClipTest;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;
namespace Common = YORB::Ulka::Engine::Common;
namespace Files = CutDataFiles;

// Object clips ----------------------------------------------------------------------

TEST_F(LibraryClips, KillClipSkipsPositionsWithoutAClip) {
  // Clip 0 a long push-pop clip that would run past its end, clip 1 the
  // kill clip two frames later.
  Files::CutFileWriter writer = OneClipCut("PushPopClip", 0, Records::PushPopRecord(8 * kFrameTicks, true),
                                           10 * kFrameTicks, 0, kBoundActor);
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
  P::SceneObject* CreateLight(IClip* clip, Actor* actor, const char* name,
                              P::ResourceNode* resource) override {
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
        "LightAddClip", 0, Records::LightAddRecord(3 * kFrameTicks, c.kind, 0, c.flags, kBoundActor),
        10 * kFrameTicks, 0, kBoundActor);
    writer.lights = {Records::TableEntry("light_a", Bytes(16, 1)),
                     Records::TableEntry("light_a_motion", Bytes(16, 2))};
    StartBound(writer);
    Frame(2);
    for (int i = 0; i < P::CutLightCounters::kCount; ++i)
      EXPECT_EQ(P::CutLightCounters::Get(i), c.raisedWhileRunning);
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
  Files::CutFileWriter writer =
      OneClipCut("LightAddClip", 0, Records::LightAddRecord(3 * kFrameTicks, 0, 0, 1, 255), 10 * kFrameTicks,
                 0, kBoundActor);
  const Bytes data = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
  writer.lights = {Records::TableEntry("light_b", data), Records::TableEntry("light_b_motion", Bytes(16, 2))};
  StartBound(writer);
  Frame(2);
  const auto made = listeners.Of("CreateLightResource");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].text, "light_b");
  ExpectNumbers(made[0],
                {static_cast<double>(data.size()), 1.0, static_cast<double>(data.size()), 9, 8, 7, 6});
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
  const std::pair<const char*, const char*> cases[] = {
      {"Name", "mover"}, {"Names", "Names"}, {"hello", "hello"}};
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
      {5, 0, 10, 0.5f},     {20, 10, 30, 0.5f},  {0, 0, 10, 0.0f},
      {30, 30, -20, 0.0f},  {-50, -20, 0, 0.0f},  // below every key: the lowest key, no endless search
      {900, 30, -20, 0.0f},                       // above every key: the highest key wraps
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

namespace Lay = YORB::Ulka::Engine::Lay::Parvel;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode;

// A written layout of cube-map objects ("base", "A", "B") and a wind object
// ("A"), each with one whole-life instance, set up on its own (not one of the
// layout system's layouts). Tests give the objects their resource slots and
// bind them.
LayoutFiles::Bytes SmallLayoutFile() {
  LayoutFiles::LayoutWriter writer;
  auto place = [&writer](std::int32_t kind, const char* name) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = writer.AddBaseObject(kind, name);
    instance.wholeLife = true;
    writer.AddInstance(instance);
  };
  for (const char* name : {"base", "A", "B"}) place(Lay::ObjectKind::kCubeMap, name);
  place(Lay::ObjectKind::kWind, "A");
  return writer.Write();
}

// A written layout of the layout system holding the given wind objects.
LayoutFiles::Bytes WindLayoutFile(const std::vector<const char*>& winds) {
  LayoutFiles::LayoutWriter writer;
  for (const char* name : winds) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = writer.AddBaseObject(Lay::ObjectKind::kWind, name);
    instance.wholeLife = true;
    writer.AddInstance(instance);
  }
  return writer.Write();
}

Lay::LayoutInstanceObject* WindOf(const Lay::LayoutManager* manager, const char* name) {
  return dynamic_cast<Lay::LayoutInstanceObject*>(
      manager->FindInstanceObjectOfKindByName(Lay::ObjectKind::kWind, name));
}

class SmallLayout {
 public:
  SmallLayout()
      : file(SmallLayoutFile()),
        node(LayoutTesting::MakeLayoutNode(file)),
        manager(new (Lay::LayoutManager::kCategory) Lay::LayoutManager(nullptr)) {
    setUp = manager->SetupFromResource(node.Get(), nullptr);
  }
  ~SmallLayout() {
    manager.reset();
    for (DefaultResourceNode* node : nodes) node->Release();
  }
  // The cube-map object's instance, showing the map "<name>_tex"; the map
  // is bound only with `bound`.
  const Lay::LayoutInstanceObject* EnvMap(const std::string& name, bool bound) {
    auto* base = dynamic_cast<Lay::LayoutBaseObject*>(
        manager->FindBaseObjectOfKindByName(Lay::ObjectKind::kCubeMap, name.c_str()));
    const std::string texture = name + "_tex";
    const std::int32_t slot = base->AddResourceSlot(Lay::LayoutBaseObject::MakeKey(texture.c_str()));
    auto* instance = dynamic_cast<Lay::LayoutInstanceObject*>(base->GetInstance(0));
    instance->SetResourceKey(texture.c_str());
    if (bound) Bind(base, slot);
    return instance;
  }
  void Bind(Lay::LayoutBaseObject* object, std::int32_t slot) {
    nodes.push_back(new DefaultResourceNode("tex", 0x786274u, static_cast<const void*>(nullptr), 0u));
    nodes.back()->AddRef();
    object->SetResource(slot, nodes.back());
  }
  // The wind object with one resource, bound with `ready`.
  Lay::LayoutInstanceObject* Wind(const char* name, bool ready) {
    auto* base = dynamic_cast<Lay::LayoutBaseObject*>(
        manager->FindBaseObjectOfKindByName(Lay::ObjectKind::kWind, name));
    const std::int32_t slot = base->AddResourceSlot(Lay::LayoutBaseObject::MakeKey(name));
    if (ready) Bind(base, slot);
    return dynamic_cast<Lay::LayoutInstanceObject*>(base->GetInstance(0));
  }
  LayoutFiles::Bytes file;
  YORB::Ulka::Engine::Dw::SceneGraph::Held<LayoutTesting::ResourceNode> node;
  std::unique_ptr<Lay::LayoutManager> manager;
  bool setUp = false;
  std::vector<DefaultResourceNode*> nodes;
};

class LayoutClips : public LibraryClips {
 protected:
  void SetUp() override {
    LibraryClips::SetUp();
    ASSERT_EQ(Lay::API::CreateLayoutSystem(nullptr, nullptr), 0);
    objects = std::make_unique<SmallLayout>();
    ASSERT_TRUE(objects->setUp);
  }
  void TearDown() override {
    LibraryClips::TearDown();
    objects.reset();
    Lay::API::DestroyLayoutSystem(nullptr);
  }
  // Built while `setup` is the layout under set-up.
  void StartIn(Lay::LayoutManager* setup, const CutDataFiles::CutFileWriter& writer) {
    Lay::LayoutSetupScope scope(setup);
    StartBound(writer);
  }
  LayoutTesting::LayoutMemoryScope memory;
  std::unique_ptr<SmallLayout> objects;  // on its own
};

TEST_F(LayoutClips, EnvMapBlendsBetweenWrappedKeysAndWaitsForItsMaps) {
  Register([](Sch::ClipFactory& f) { f.Regist(LC::EnvMapClip::kName, &Sch::CreateClip<LC::EnvMapClip>); });
  StartIn(objects->manager.get(),
          OneClipCut("EnvMapClip", 0, Records::EnvMapRecord(30 * kFrameTicks, "base", {{0, "A"}, {10, "B"}}),
                     40 * kFrameTicks));
  Frame(3);
  auto* clip = dynamic_cast<LC::EnvMapClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetBaseList(), nullptr);  // no such objects yet
  const Lay::LayoutInstanceObject* base = objects->EnvMap("base", true);
  const Lay::LayoutInstanceObject* a = objects->EnvMap("A", true);
  const Lay::LayoutInstanceObject* b = objects->EnvMap("B", false);
  Frame(2);
  EXPECT_EQ(clip->GetBaseList(), nullptr);  // B's map is not bound: the whole resolution waits
  objects->Bind(dynamic_cast<Lay::LayoutBaseObject*>(
                    objects->manager->FindBaseObjectOfKindByName(Lay::ObjectKind::kCubeMap, "B")),
                0);
  for (int i = 0; i < 40 && std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks) < 5; ++i)
    Frame();
  ASSERT_NE(clip->GetBaseList(), nullptr);
  EXPECT_EQ(*clip->GetBaseList(), LC::EnvMapClip::List{base});
  ASSERT_EQ(std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks), 5);
  EXPECT_FLOAT_EQ(clip->GetBlend(), 0.5f);
  EXPECT_EQ(*clip->GetFromList(), LC::EnvMapClip::List{a});
  EXPECT_EQ(*clip->GetToList(), LC::EnvMapClip::List{b});
  Frame(15);
  ASSERT_EQ(std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks), 20);
  EXPECT_FLOAT_EQ(clip->GetBlend(), 0.5f);
  EXPECT_EQ(*clip->GetFromList(), LC::EnvMapClip::List{b});
  EXPECT_EQ(*clip->GetToList(), LC::EnvMapClip::List{a});
}

TEST_F(LayoutClips, EnvMapWithoutALayoutUnderSetUpNeverResolves) {
  objects->EnvMap("base", true);
  Register([](Sch::ClipFactory& f) { f.Regist(LC::EnvMapClip::kName, &Sch::CreateClip<LC::EnvMapClip>); });
  StartIn(nullptr, OneClipCut("EnvMapClip", 0, Records::EnvMapRecord(30 * kFrameTicks, "base", {{0, "base"}}),
                              40 * kFrameTicks));
  Frame(5);
  auto* clip = dynamic_cast<LC::EnvMapClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetLayoutObjectManager(), nullptr);
  EXPECT_EQ(clip->GetBaseList(), nullptr);
  EXPECT_EQ(clip->GetLocalTime(), 4 * kFrameTicks);  // the clock runs; only the lists stay empty
}

// The wind clip's target: a draw-environment object of the layout under
// set-up whose wind parameter is "grass", with two items.
TEST_F(LayoutClips, WindParamFeedsTheTargetsItemsToTheNearerKeysWindSource) {
  LayoutTesting::WrittenLayout winds(WindLayoutFile({"A"}));
  Lay::LayoutManager* layout = winds.Manager();
  ASSERT_NE(layout, nullptr);
  Lay::LayoutInstanceObject* a = WindOf(layout, "A");
  // B sits in another layout of the system, its resource not bound yet.
  LayoutTesting::WrittenLayout other(WindLayoutFile({"B"}));
  ASSERT_NE(other.Manager(), nullptr);
  auto* bBase = dynamic_cast<Lay::LayoutBaseObject*>(
      other.Manager()->FindBaseObjectOfKindByName(Lay::ObjectKind::kWind, "B"));
  bBase->AddResourceSlot(Lay::LayoutBaseObject::MakeKey("B_anim"));
  Lay::LayoutInstanceObject* b = WindOf(other.Manager(), "B");
  Lay::LayoutDrawEnvObject* target = layout->GetDrawEnvContainer()->CreateDrawEnvObject("field", nullptr);
  layout->GetDrawEnvContainer()->CreateDrawEnvObject("cave", nullptr)->SetWindParameterName("moss");
  target->SetWindParameterName("grass");
  target->AddItem({7.0f, 0.0f, 0.0f, 1.0f});
  target->AddItem({8.0f, 0.0f, 0.0f, 1.0f});
  const YORB::Ulka::Engine::Math::Vector direction{0.0f, 1.0f, 0.0f, 1.0f};
  target->GetDrawEnv()->GetWindParameter()->SetDirection(direction);

  Register(
      [](Sch::ClipFactory& f) { f.Regist(LC::WindParamClip::kName, &Sch::CreateClip<LC::WindParamClip>); });
  StartIn(layout, OneClipCut("WindParamClip", 0,
                             Records::WindParamRecord(60 * kFrameTicks, "grass", {{0, "A"}, {30, "B"}}),
                             100 * kFrameTicks));
  Frame(4);
  auto* clip = dynamic_cast<LC::WindParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetLocalTime(), 0);  // a source not ready holds the clock
  EXPECT_EQ(clip->GetKeys().count(60), 1u);
  EXPECT_EQ(clip->GetKeys().count(-30), 1u);
  objects->Bind(bBase, 0);
  auto frameOf = [&] { return std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks); };
  for (int i = 0; i < 80 && frameOf() < 14; ++i) Frame();
  EXPECT_EQ(clip->GetTargets(), std::vector<Lay::LayoutDrawEnvObject*>{target});
  EXPECT_EQ(clip->GetAppliedSource(), a);
  Frame();
  ASSERT_EQ(frameOf(), 15);
  EXPECT_EQ(clip->GetAppliedSource(), b);  // t = 0.5 takes the later key
  auto firstFloats = [](const Lay::LayoutInstanceObject* source) {
    std::vector<float> out;
    for (const auto& fed : source->GetFedItems()) {
      float x = 0.0f;
      std::memcpy(&x, fed.item.data(), sizeof x);
      out.push_back(x);
    }
    return out;
  };
  EXPECT_EQ(firstFloats(b), (std::vector<float>{7.0f, 8.0f}));
  EXPECT_EQ(b->GetFedItems()[0].owner, target);
  for (int i = 0; i < 80 && frameOf() < 45; ++i) Frame();
  EXPECT_EQ(clip->GetAppliedSource(), a);
  EXPECT_EQ(firstFloats(a), (std::vector<float>{7.0f, 8.0f}));  // cleared before each feed
  EXPECT_TRUE(b->GetFedItems().empty()) << "the source switched from keeps the environment's items";
  // The clip gives the wind parameter back when it goes.
  target->GetDrawEnv()->GetWindParameter()->SetDirection({1.0f, 0.0f, 0.0f, 1.0f});
  LibraryClips::TearDown();
  LibraryClips::SetUp();
  EXPECT_EQ(target->GetDrawEnv()->GetWindParameter()->GetDirection().y, 1.0f);
  EXPECT_STREQ(target->GetDrawEnv()->GetWindParameter()->GetName(), "grass");
}

// A cut's own clip is built with no layout under set-up: it finds the
// environment whose wind parameter it names among the layouts of the layout
// world, and a calm, a gust and the calm again (keys doubled a frame apart so
// that each switch falls on its frame) leave exactly the keyed source
// holding the environment's items, with nothing left on the other.
TEST_F(LayoutClips, WindParamOfACutFindsItsTargetInTheLayoutWorldAndSwitchesCalmGustCalm) {
  LayoutTesting::WrittenLayout winds(WindLayoutFile({"calm", "gust"}));
  Lay::LayoutManager* layout = winds.Manager();
  ASSERT_NE(layout, nullptr);
  Lay::LayoutInstanceObject* calm = WindOf(layout, "calm");
  Lay::LayoutInstanceObject* gust = WindOf(layout, "gust");
  ASSERT_NE(calm, nullptr);
  ASSERT_NE(gust, nullptr);
  Lay::LayoutDrawEnvObject* target = layout->GetDrawEnvContainer()->CreateDrawEnvObject("camp", nullptr);
  target->SetWindParameterName("calm_def");
  target->AddItem({3.0f, 0.0f, 0.0f, 1.0f});
  Register(
      [](Sch::ClipFactory& f) { f.Regist(LC::WindParamClip::kName, &Sch::CreateClip<LC::WindParamClip>); });
  StartIn(nullptr, OneClipCut("WindParamClip", 0,
                              Records::WindParamRecord(
                                  60 * kFrameTicks, "calm_def",
                                  {{0, "calm"}, {19, "calm"}, {20, "gust"}, {39, "gust"}, {40, "calm"}}),
                              100 * kFrameTicks));
  auto* clip = dynamic_cast<LC::WindParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  auto frameOf = [&] { return std::lround(static_cast<float>(clip->GetLocalTime()) / kFrameTicks); };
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
  }
}

// A run ended in the middle of a cut may take the layouts down before the
// cut: the clip still puts its environment's wind parameter back when it
// goes, on an environment it kept (no freed memory is touched).
TEST_F(LayoutClips, WindParamKeepsItsEnvironmentWhenTheLayoutGoesFirst) {
  Register(
      [](Sch::ClipFactory& f) { f.Regist(LC::WindParamClip::kName, &Sch::CreateClip<LC::WindParamClip>); });
  LC::WindParamClip* clip = nullptr;
  {
    LayoutTesting::WrittenLayout winds(WindLayoutFile({"calm"}));
    Lay::LayoutManager* layout = winds.Manager();
    ASSERT_NE(layout, nullptr);
    Lay::LayoutDrawEnvObject* target = layout->GetDrawEnvContainer()->CreateDrawEnvObject("camp", nullptr);
    target->SetWindParameterName("calm");
    target->AddItem({1.0f, 0.0f, 0.0f, 1.0f});
    StartIn(nullptr,
            OneClipCut("WindParamClip", 0, Records::WindParamRecord(60 * kFrameTicks, "calm", {{0, "calm"}}),
                       100 * kFrameTicks));
    clip = dynamic_cast<LC::WindParamClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    Frame(3);
    ASSERT_EQ(clip->GetTargets(), std::vector<Lay::LayoutDrawEnvObject*>{target});
    EXPECT_EQ(target->GetReferenceCount(), 2) << "the layout's and the clip's";
  }
  LibraryClips::TearDown();
  LibraryClips::SetUp();
}

TEST_F(LayoutClips, WindParamWithoutATargetChangesNothingButStillWaitsForItsSources) {
  Lay::LayoutInstanceObject* a = objects->Wind("A", false);
  Register(
      [](Sch::ClipFactory& f) { f.Regist(LC::WindParamClip::kName, &Sch::CreateClip<LC::WindParamClip>); });
  // The wind source is looked up in the layout system: the small layout is not one of its layouts.
  StartIn(nullptr,
          OneClipCut("WindParamClip", 0, Records::WindParamRecord(60 * kFrameTicks, "grass", {{0, "A"}}),
                     100 * kFrameTicks));
  Frame(5);
  auto* clip = dynamic_cast<LC::WindParamClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetLocalTime(), 0);
  EXPECT_TRUE(a->GetFedItems().empty());
  // Now a source of that name in the system, ready: the clock runs, there is no target to feed.
  LayoutTesting::WrittenLayout inTheSystem(WindLayoutFile({"A"}));
  Lay::LayoutInstanceObject* inSystem = WindOf(inTheSystem.Manager(), "A");
  ASSERT_NE(inSystem, nullptr);
  Frame(3);
  EXPECT_GT(clip->GetLocalTime(), 0);
  EXPECT_TRUE(clip->GetTargets().empty());
  EXPECT_TRUE(inSystem->GetFedItems().empty());
}

}  // namespace

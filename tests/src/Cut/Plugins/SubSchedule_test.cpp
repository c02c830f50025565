#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <memory>

#include "SubScheduleFixture.h"
#include "src/Common/TaskManager.h"
#include "src/Cut/Plugins/Motion/AccMccSchedulerFactory.h"
#include "src/Cut/Plugins/Motion/ActionActor.h"
#include "src/Cut/Plugins/Motion/ActionClip.h"
#include "src/Cut/Plugins/Motion/MotionClips.h"
#include "src/Cut/Plugins/Motion/SubScheduleClips.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/ScheduleDataTransfer.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "tests/src/Fw/SceneObject/ControllerDoubles.h"

namespace PlayerTest = YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest;
namespace ControllerTest = YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;

namespace {

namespace Player = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace YORB::Ulka::Engine::Cut::Plugins::SubScheduleTest;
using CutDataFiles::CutFileWriter;
using PlayerTest::Log;
using PlayerTest::LogClipRecord;
using PlayerTest::LogSpec;

constexpr std::uint32_t kAcb = 0x616362;
constexpr std::uint32_t kMcb = 0x6D6362;
constexpr std::uint32_t kScb = 0x736362;

CutDataFiles::Clip ClipOf(std::uint8_t clipClass, std::int32_t start, Bytes record, std::uint8_t actor = 0) {
  CutDataFiles::Clip clip;
  clip.clipClass = clipClass;
  clip.start = start;
  clip.actor = actor;
  clip.record = std::move(record);
  return clip;
}

CutDataFiles::Actor Named(std::uint8_t kind, const std::string& name) {
  CutDataFiles::Actor actor;
  actor.kind = kind;
  actor.name = name;
  return actor;
}

// A parent cut of one block with the given clip classes and clips, actor 0
// of the test kind and one resource table entry.
CutFileWriter ParentCut(std::vector<CutDataFiles::TypeEntry> clipClasses,
                        std::vector<CutDataFiles::Clip> clips, CutDataFiles::ResourceEntry entry,
                        std::uint32_t length = 900000) {
  CutFileWriter writer;
  writer.actorKinds = {{"TestActor", 0}, {"ProxyActor", 0}};
  writer.clipClasses = std::move(clipClasses);
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {Named(0, "hero"), Named(0, "friend")};
  writer.resourceTable = {entry};
  CutDataFiles::Block block = PlayerTest::MakeBlock("main", length);
  block.clips = std::move(clips);
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

// An action schedule whose first actor is an ActionActor and whose block
// holds a log clip (position 0 of the sub-schedule: clip index 0).
Bytes ActionSchedule(std::uint32_t length, const LogSpec& spec) {
  CutFileWriter writer = CutDataFiles::CurveScheduleWriter(length);
  writer.actorKinds = {{"ActionActor", 0}};
  writer.clipClasses = {{"LogClip", 0}};
  writer.actors = {Named(0, "actor")};
  writer.blocks[0].clips = {LogClipRecord(0, 0, spec)};
  writer.resourceTable = {{"none", 0}};
  return writer.Build();
}

int Count(const std::vector<std::string>& names, const std::string& what) {
  return static_cast<int>(std::count(names.begin(), names.end(), what));
}

int CountLog(const char* what) {
  return static_cast<int>(
      std::count_if(Log().begin(), Log().end(), [&](const PlayerTest::Event& e) { return e.what == what; }));
}

// Action clips ---------------------------------------------------------------------

using ActionClipTest = SubScheduleFixture;

TEST_F(ActionClipTest, PlaysTheActionLoopsByRewindingAndTellsTheScheduleListener) {
  CutDataFiles::SubClipSpec spec;
  spec.flags = 0x80;  // rewind
  spec.loopBase = 2;
  spec.endTime = 150150;  // 15 frames
  spec.length = 40040;    // 4 frames a pass
  Player::CutSceneObject* cut = CreateCut(
      ParentCut({{"ActionClip", 0}}, {ClipOf(0, 0, CutDataFiles::ActionClipRecord(spec))}, {"act", kAcb}));
  ASSERT_NE(cut, nullptr);
  // The action's clip holds its timeline for two idles.
  Provide(cut, ActionSchedule(40040, {20020, 1, 2}), kAcb, "act");

  Frames(1);
  auto* clip = dynamic_cast<Plugins::ActionClip*>(cut->GetScheduler()->GetClip(0));
  ASSERT_NE(clip, nullptr);
  ASSERT_NE(clip->GetSubScheduler(), nullptr);
  EXPECT_EQ(clip->GetLoopCount(), 2);
  const std::vector<std::string> start(schedule_.names.begin(), schedule_.names.begin() + 4);
  EXPECT_EQ(start, (std::vector<std::string>{"transferring", "transferred", "starting", "started"}));
  EXPECT_EQ(schedule_.lastSub, clip->GetSubScheduler());
  EXPECT_EQ(schedule_.lastAction, static_cast<void*>(clip->GetActionObject()));
  EXPECT_EQ(schedule_.transferredRegisters, &cut->GetScheduler()->GetRegisters());
  // The action plays on the clip's actor.
  auto* first = dynamic_cast<Plugins::ActionActor*>(clip->GetSubScheduler()->GetActor(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetActionObject(), cut->GetScheduler()->GetActor(0));
  EXPECT_EQ(clip->GetActionObject()->GetKind(), 2);
  EXPECT_EQ(clip->GetActionObject()->GetState(), 1u);

  Frames(14);
  // Each pass enters the action's clip again; its hold is reported once a pass.
  EXPECT_GE(CountLog("enter"), 2);
  EXPECT_EQ(Count(schedule_.names, "holdBeginning"), Count(schedule_.names, "holdBegan"));
  EXPECT_GE(Count(schedule_.names, "holdBegan"), 1);
  EXPECT_GE(Count(schedule_.names, "ending"), 2);
  EXPECT_GE(clip->GetLoopsDone(), 2);

  Frames(4);
  // Past its end time the clip has ended: the end was told and the action is gone.
  EXPECT_EQ(clip->GetSubScheduler(), nullptr);
  EXPECT_EQ(schedule_.names.back(), "ended");
  EXPECT_EQ(clip->GetActionObject()->GetState(), 3u);
}

TEST_F(ActionClipTest, OnePassEndsAtTheEndTimeAndRandomLoopsStayInRange) {
  struct Case {
    const char* name;
    std::uint8_t flags;
    std::int8_t base;
    std::int8_t extra;
    std::int32_t minLoops;
    std::int32_t maxLoops;
  };
  const Case cases[] = {
      {"one pass", 0x40, 5, 3, 1, 1},
      {"endless", 0x80, -1, 0, -1, -1},
      {"two or three", 0x80, 2, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CutDataFiles::SubClipSpec spec;
    spec.flags = c.flags;
    spec.loopBase = c.base;
    spec.loopExtra = c.extra;
    spec.endTime = 60060;
    spec.length = 300000;  // longer than the clip
    Player::CutSceneObject* cut = CreateCut(
        ParentCut({{"ActionClip", 0}}, {ClipOf(0, 0, CutDataFiles::ActionClipRecord(spec))}, {"act", kAcb}));
    ASSERT_NE(cut, nullptr);
    Provide(cut, ActionSchedule(300000, {600000, 0, 0}), kAcb, "act");
    Frames(1);
    auto* clip = dynamic_cast<Plugins::ActionClip*>(cut->GetScheduler()->GetClip(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->GetLoopCount(), c.minLoops);
    EXPECT_LE(clip->GetLoopCount(), c.maxLoops);
    Frames(8);
    // One pass: the action is longer than the clip, yet the clip ends at its end time.
    if (c.flags == 0x40) {
      EXPECT_EQ(clip->GetSubScheduler(), nullptr);
    }
    // Endless: still running past the end time.
    if (c.base < 0) {
      EXPECT_NE(clip->GetSubScheduler(), nullptr);
    }
    player_->ReleaseCutSceneObject(cut);
  }
}

TEST_F(ActionClipTest, EndsQuietlyWithoutResourceOrWithUnbuildableData) {
  struct Case {
    const char* name;
    std::int32_t resource;
    bool provide;
    bool damage;
  };
  const Case cases[] = {
      {"negative index", -1, true, false},
      {"index outside the table", 7, true, false},
      {"resource not found", 0, false, false},
      {"data that does not build", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    schedule_.names.clear();
    CutDataFiles::SubClipSpec spec;
    spec.resource = c.resource;
    spec.endTime = 300000;
    spec.length = 30000;
    Player::CutSceneObject* cut = CreateCut(
        ParentCut({{"ActionClip", 0}}, {ClipOf(0, 0, CutDataFiles::ActionClipRecord(spec))}, {"act", kAcb}));
    ASSERT_NE(cut, nullptr);
    Bytes action = ActionSchedule(30000, {10000, 0, 0});
    if (c.damage) {
      // A clip class whose creator places more than it reports.
      player_->GetClipFactory()->Regist("LyingClip", &PlayerTest::LyingCreator);
      CutFileWriter writer = CutDataFiles::CurveScheduleWriter(30000);
      writer.actorKinds = {{"ActionActor", 0}};
      writer.clipClasses = {{"LyingClip", 0}};
      writer.actors = {Named(0, "actor")};
      writer.blocks[0].clips = {LogClipRecord(0, 0, {10000, 0, 0})};
      writer.resourceTable = {{"none", 0}};
      action = writer.Build();
    }
    if (c.provide) Provide(cut, action, kAcb, "act");
    Frames(2);
    auto* clip = dynamic_cast<Plugins::ActionClip*>(cut->GetScheduler()->GetClip(0));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetSubScheduler(), nullptr);
    EXPECT_FALSE(clip->IsStarted());
    EXPECT_TRUE(schedule_.names.empty());
    EXPECT_EQ(clip->GetState(), static_cast<std::int32_t>(Sch::ClipState::kFinished));
    player_->ReleaseCutSceneObject(cut);
  }
}

TEST_F(ActionClipTest, TheAccFactoryGivesNullWhenTheBuildFails) {
  Player::CutSceneObject* cut = CreateCut(ParentCut({{"ActionClip", 0}}, {}, {"act", kAcb}));
  ASSERT_NE(cut, nullptr);
  Sch::Scheduler* parent = cut->GetScheduler();
  Held<Sch::CutDataResourceNode> good = MakeNode(ActionSchedule(30000, {10000, 0, 0}), kAcb, "good");
  // No tables beyond the schedule list: the data has nothing to build from.
  CutFileWriter bare = CutDataFiles::CurveScheduleWriter(30000);
  bare.writeStrings = false;
  bare.writeResourceTable = false;
  Held<Sch::CutDataResourceNode> empty = MakeNode(bare.Build(), kAcb, "bare");
  Plugins::AccSchedulerFactory goodFactory(good.Get(), parent->GetSchedulerParameter(),
                                           parent->GetActorFactory(), parent->GetClipFactory(), parent);
  std::unique_ptr<Sch::Scheduler> built(goodFactory.Create());
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->GetKind(), Plugins::AccScheduler::kKind);
  EXPECT_EQ(static_cast<Plugins::AccScheduler*>(built.get())->GetLength(), 30000);
  Plugins::AccSchedulerFactory badFactory(empty.Get(), parent->GetSchedulerParameter(),
                                          parent->GetActorFactory(), parent->GetClipFactory(), parent);
  EXPECT_EQ(badFactory.Create(), nullptr);
  Plugins::MccSchedulerFactory none(nullptr, parent->GetSchedulerParameter(), parent->GetActorFactory(),
                                    parent->GetClipFactory(), parent);
  EXPECT_EQ(none.Create(), nullptr);
}

TEST_F(ActionClipTest, AnActionScheduleRunsOnPastTheEndOfItsBlock) {
  Player::CutSceneObject* cut = CreateCut(ParentCut({{"ActionClip", 0}}, {}, {"act", kAcb}));
  ASSERT_NE(cut, nullptr);
  Sch::Scheduler* parent = cut->GetScheduler();
  Held<Sch::CutDataResourceNode> node = MakeNode(ActionSchedule(30000, {10000, 0, 0}), kAcb, "act");
  Plugins::AccSchedulerFactory factory(node.Get(), parent->GetSchedulerParameter(), parent->GetActorFactory(),
                                       parent->GetClipFactory(), parent);
  std::unique_ptr<Sch::Scheduler> sub(factory.Create());
  ASSERT_NE(sub, nullptr);
  sub->SetRequest(Sch::ScheduleRequest::kPlay);
  for (int i = 0; i < 10; ++i) sub->Update();
  EXPECT_EQ(sub->GetState(), Sch::ScheduleState::kPlaying);
  EXPECT_GT(sub->GetBlockTime(), 30000);
  EXPECT_EQ(sub->GetCurrentBlockIndex(), 0);
}

// Motion clips ---------------------------------------------------------------------

class MotionClipTest : public SubScheduleFixture {
 protected:
  void SetUp() override {
    SubScheduleFixture::SetUp();
    controller_ = scene_.GetModelObject()->CreateMotionController(&skeleton_);
    TestSceneObject() = &scene_;
    motion_.playerFrame = 15;
  }
  void TearDown() override {
    SubScheduleFixture::TearDown();
    if (controller_ != nullptr) controller_->DestroyAllMotions();
    for (auto* n : files_) n->Release();
  }

  // A motion schedule: the motion actor (table entry 0, two layers, byte 9
  // = 5), two layer actors with one entry each, and a motion command clip.
  Bytes MotionSchedule() {
    CutFileWriter writer = CutDataFiles::CurveScheduleWriter(600000);
    writer.actorKinds = {{"MotionCommand", 0}, {"LayerActor", 0}};
    writer.clipClasses = {{"MotionCommandClip", 0}};
    CutDataFiles::MotionActorSpec header;
    header.layerCount = 2;
    header.byte9 = 5;
    writer.actors = {CutDataFiles::MotionActorRecord(header),
                     CutDataFiles::LayerActorRecord(1, true, {{7, 0x83, 0}}),
                     CutDataFiles::LayerActorRecord(1, true, {{4, 1, 9}, {9, 2, 0}})};
    writer.blocks[0].clips = {ClipOf(0, 0, {})};
    writer.resourceTable = {{"motion", YORB::Ulka::Engine::Dw::Animation::kTypeAnimation}};
    return writer.Build();
  }

  ControllerTest::SkeletonDouble skeleton_;
  YORB::Ulka::Engine::Common::TaskManager tasks_{
      YORB::Ulka::Engine::Common::TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  SO::Actor scene_{"hero", 0, nullptr};
  SO::MotionController* controller_ = nullptr;
  std::vector<YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode*> files_;
};

TEST_F(MotionClipTest, LayerActorsReachTheMotionControllerThroughTheMotionSchedule) {
  CutDataFiles::SubClipSpec spec;
  spec.loopBase = 0;  // no loop control: the clip ends at its end time
  spec.endTime = 300300;
  spec.length = 600000;
  Player::CutSceneObject* cut = CreateCut(ParentCut({{"MotionClip", 0}, {"MotionEndBlendClip", 0}},
                                                    {ClipOf(0, 0, CutDataFiles::MotionClipRecord(spec)),
                                                     ClipOf(1, 30030, CutDataFiles::MotionEndBlendRecord(0))},
                                                    {"mot", kMcb}));
  ASSERT_NE(cut, nullptr);
  Provide(cut, MotionSchedule(), kMcb, "mot");
  files_.push_back(ControllerTest::MakeMotion(60.0f, "motion"));
  cut->Insert(files_.back(), 0);

  Frames(1);
  auto* clip = dynamic_cast<Plugins::MotionClip*>(cut->GetScheduler()->GetClip(0));
  ASSERT_NE(clip, nullptr);
  Plugins::MccScheduler* sub = clip->GetMotionSchedule();
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sub->IsAttached());
  EXPECT_EQ(sub->GetKind(), 2);
  // Attached as motion 0 and played at level byte 9 + option byte 0.
  ASSERT_GE(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0], "attach");
  EXPECT_EQ(Calls()[1], "play 0 5");
  EXPECT_EQ(controller_->GetPlayingCount(), 1);
  EXPECT_EQ(clip->GetPlayerTicks(), 150000);  // frame 15 of the player
  EXPECT_EQ(clip->GetMotionState(), 1);
  EXPECT_EQ(schedule_.names, (std::vector<std::string>{"transferred", "started"}));
  EXPECT_EQ(clip->GetMotionObject()->GetHeaderByte(), 5);
  EXPECT_EQ(clip->GetParameter()->GetParameterCount(), 2);
  // The target actor is the motion actor's.
  EXPECT_EQ(sub->GetMotionActor()->GetSceneObject(), &scene_);

  auto* layers = dynamic_cast<SO::MotionLayerController*>(sub->GetLayerSet());
  ASSERT_NE(layers, nullptr);
  const std::int32_t channels = layers->GetChannelCount();
  // Only the layers that both the data and the motion have are driven.
  EXPECT_EQ(sub->GetLayerCount(), std::min(2, channels));

  Frames(4);
  // The end blend clip switched all layers by table (key 0, second byte 1,
  // mode 1): layer 0's first byte has bit 7 set and becomes 0.
  std::vector<std::string> sent;
  for (const std::string& call : Calls()) {
    if (call.rfind("channel", 0) == 0) sent.push_back(call);
  }
  std::vector<std::string> expected = {"channel 0 7 0 1", "channel 1 9 2 1"};
  expected.resize(static_cast<std::size_t>(sub->GetLayerCount()));
  EXPECT_EQ(sent, expected);
  const SO::MotionLayerController::Key* key = layers->GetKey(0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->value, 7);
  EXPECT_EQ(sub->GetLayerActor(0)->GetLayerRecord().layer, Plugins::LayerRecord::kFree);
  // The motion command clip feeds the schedule's time as 30-fps frames.
  EXPECT_NEAR(layers->GetFrame(), static_cast<float>(sub->GetTimer().GetTime() - kFrame) / 10000.0f, 1.5f);

  Frames(30);
  // Past its end time the clip detached the motion.
  EXPECT_EQ(Calls().back(), "detach");
  EXPECT_FALSE(sub->IsAttached());
  EXPECT_EQ(controller_->GetMotion(0), nullptr);
}

// The layer mask record switches the motion schedule's layer actors one by
// one; a record whose count is not the motion actor's layer count, or no
// record, changes nothing.
TEST_F(MotionClipTest, TheLayerMaskRecordSwitchesLayerActors) {
  CutDataFiles::SubClipSpec spec;
  spec.loopBase = 0;
  spec.endTime = 300300;
  spec.length = 600000;
  Player::CutSceneObject* cut = CreateCut(
      ParentCut({{"MotionClip", 0}}, {ClipOf(0, 0, CutDataFiles::MotionClipRecord(spec))}, {"mot", kMcb}));
  ASSERT_NE(cut, nullptr);
  Provide(cut, MotionSchedule(), kMcb, "mot");
  files_.push_back(ControllerTest::MakeMotion(60.0f, "motion"));
  cut->Insert(files_.back(), 0);
  Frames(1);
  auto* clip = dynamic_cast<Plugins::MotionClip*>(cut->GetScheduler()->GetClip(0));
  ASSERT_NE(clip, nullptr);
  Plugins::MccScheduler* sub = clip->GetMotionSchedule();
  ASSERT_NE(sub, nullptr);
  // int16 count at 2, then entries of 4 bytes from 4 with their int16 value at 2.
  auto mask = [](std::int16_t count, std::vector<std::int16_t> values) {
    Bytes record(4 + 4 * values.size(), 0);
    std::memcpy(record.data() + 2, &count, 2);
    for (std::size_t i = 0; i < values.size(); ++i) std::memcpy(record.data() + 4 + 4 * i + 2, &values[i], 2);
    return record;
  };
  struct Case {
    const char* name;
    Bytes record;
    std::uint8_t first, second;  // the two layer actors afterwards
  };
  const Case cases[] = {{"first off, second on", mask(2, {0, 5}), 0, 1},
                        {"both on", mask(2, {1, -1}), 1, 1},
                        {"count not the layer count: ignored", mask(3, {0, 0, 0}), 1, 1},
                        {"second off", mask(2, {7, 0}), 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clip->GetMotionObject()->ApplyLayerMask(c.record.data());
    EXPECT_EQ(sub->GetLayerActor(0)->GetEnabled(), c.first);
    EXPECT_EQ(sub->GetLayerActor(1)->GetEnabled(), c.second);
  }
  clip->GetMotionObject()->ApplyLayerMask(nullptr);
  EXPECT_EQ(sub->GetLayerActor(1)->GetEnabled(), 0);
}

TEST_F(MotionClipTest, TableEntriesAndTheDefaultEntry) {
  Player::CutSceneObject* cut = CreateCut(ParentCut({{"MotionClip", 0}}, {}, {"mot", kMcb}));
  ASSERT_NE(cut, nullptr);
  Held<Sch::CutDataResourceNode> node = MakeNode(MotionSchedule(), kMcb, "mot");
  Sch::Scheduler* parent = cut->GetScheduler();
  Plugins::MccSchedulerFactory factory(node.Get(), parent->GetSchedulerParameter(), parent->GetActorFactory(),
                                       parent->GetClipFactory(), parent);
  std::unique_ptr<Sch::Scheduler> built(factory.Create());
  auto* sub = dynamic_cast<Plugins::MccScheduler*>(built.get());
  ASSERT_NE(sub, nullptr);
  struct Case {
    const char* name;
    std::int32_t layer;
    std::uint8_t key;
    std::uint8_t value;
    std::uint8_t first;
  };
  const Case cases[] = {
      {"key 0 entry matches any key", 0, 42, 7, 0x83},
      {"exact key first", 1, 9, 4, 1},
      {"key 0 entry after a miss", 1, 3, 9, 2},
      {"no layer actor: the default entry", 5, 1, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plugins::LayerEntry entry = sub->GetEntryFor(c.layer, c.key);
    EXPECT_EQ(entry.value, c.value);
    EXPECT_EQ(entry.first, c.first);
  }
  // Mode 0: a first byte with bit 7 keeps its low bits.
  sub->SetAllLayersFromTable(0, 4, 0);
  EXPECT_EQ(sub->GetLayerActor(0)->GetLayerRecord().first, 3);
  EXPECT_EQ(sub->GetLayerActor(0)->GetLayerRecord().second, 4);
  EXPECT_EQ(sub->GetLayerActor(0)->GetLayerRecord().layer, 0);
  // Not attached: nothing is driven and nothing attaches without a scene object.
  EXPECT_EQ(sub->GetLayerCount(), 0);
  EXPECT_FALSE(sub->AttachMccObject(static_cast<Sch::IScheduleActor*>(nullptr)));
  EXPECT_EQ(sub->SetLayer(2, 0, 0, 0), nullptr);  // the data has two layers
}

TEST_F(MotionClipTest, AMotionScheduleNeverHolds) {
  Player::CutSceneObject* cut = CreateCut(ParentCut({{"MotionClip", 0}}, {}, {"mot", kMcb}));
  ASSERT_NE(cut, nullptr);
  CutFileWriter writer = CutDataFiles::CurveScheduleWriter(300000);
  writer.actorKinds = {{"MotionCommand", 0}};
  writer.clipClasses = {{"LogClip", 0}};
  writer.actors = {CutDataFiles::MotionActorRecord({})};
  writer.blocks[0].clips = {LogClipRecord(0, 0, {200000, 1, 0})};  // asks to hold the timeline
  writer.resourceTable = {{"none", 0}};
  Held<Sch::CutDataResourceNode> node = MakeNode(writer.Build(), kMcb, "mot");
  Sch::Scheduler* parent = cut->GetScheduler();
  Plugins::MccSchedulerFactory factory(node.Get(), parent->GetSchedulerParameter(), parent->GetActorFactory(),
                                       parent->GetClipFactory(), parent);
  std::unique_ptr<Sch::Scheduler> sub(factory.Create());
  ASSERT_NE(sub, nullptr);
  sub->SetRequest(Sch::ScheduleRequest::kPlay);
  sub->Update();
  EXPECT_EQ(sub->GetHoldingCount(), 0u);
  sub->Update();
  // Finished at the next update instead of holding.
  EXPECT_EQ(CountLog("enter"), 1);
  EXPECT_EQ(CountLog("finish"), 1);
  EXPECT_GT(sub->GetBlockTime(), 0);
}

// Schedule actors, schedule clips and proxy mapping -------------------------------

class ValueListener : public Sch::ISchedulerListener {
 public:
  void OnValues(std::intptr_t first, std::intptr_t second) override {
    handles.push_back(first);
    auto* transfer = reinterpret_cast<Sch::IScheduleDataTransfer*>(second);
    registers = transfer != nullptr ? transfer->GetRegisters() : nullptr;
  }
  std::vector<std::intptr_t> handles;
  Sch::ScheduleRegister* registers = nullptr;
};

// A nested cut: two proxy actors and a log clip of `length` ticks.
Bytes NestedCut(std::int32_t length) {
  CutFileWriter writer = PlayerTest::BaseWriter();
  writer.actors = {Named(1, "p0"), Named(1, "p1")};
  writer.resourceTable = {{"none", 0}};
  CutDataFiles::Block block = PlayerTest::MakeBlock("nested", static_cast<std::uint32_t>(length));
  block.clips = {LogClipRecord(0, 0, {length, 0, 0})};
  writer.blocks = {block};
  CutDataFiles::BlockInstance instance;
  writer.instances = {instance};
  return writer.Build();
}

using ScheduleActorTest = SubScheduleFixture;

TEST_F(ScheduleActorTest, ControlClipsStartStepAndStopTheSubSchedule) {
  CutFileWriter writer = ParentCut(
      {{"StartSubScheduleClip", 0}, {"ScheduleActorClip", 0}, {"EndSubScheduleClip", 0}},
      {ClipOf(0, 0, {}), ClipOf(1, 0, {}), ClipOf(0, 10010, {}), ClipOf(2, 50050, {})}, {"nested", kScb});
  writer.actorKinds.push_back({"ScheduleActor", 0});
  writer.actors = {CutDataFiles::ScheduleActorRecord(2, "sched", 0, {})};
  Player::CutSceneObject* cut = CreateCut(writer);
  ASSERT_NE(cut, nullptr);
  ValueListener values;
  cut->AddListener(&values);
  Provide(cut, NestedCut(300000), kScb, "nested");

  Frames(1);
  auto* actor = dynamic_cast<Plugins::ScheduleActor*>(cut->GetScheduler()->GetActor(0));
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->GetRunState(), Plugins::ScheduleActor::kRunning);
  ASSERT_NE(actor->GetSubSchedule(), nullptr);
  EXPECT_TRUE(actor->GetSubSchedule()->IsSubSchedule());
  // The parent's listeners were copied to the sub-schedule's handle and told.
  ASSERT_EQ(values.handles.size(), 1u);
  EXPECT_EQ(values.handles[0],
            reinterpret_cast<std::intptr_t>(static_cast<Sch::ICutSceneObject*>(actor->GetHandle())));
  EXPECT_EQ(values.registers, &cut->GetScheduler()->GetRegisters());
  Sch::Scheduler* first = actor->GetSubSchedule();

  Frames(3);
  // A second start clip while it runs does not restart it; the step clip stepped it.
  EXPECT_EQ(actor->GetSubSchedule(), first);
  EXPECT_EQ(CountLog("enter"), 1);
  EXPECT_GE(CountLog("idle"), 2);

  Frames(3);
  // The end clip stopped it: the nested clip was exited and the schedule dropped.
  EXPECT_EQ(actor->GetRunState(), Plugins::ScheduleActor::kIdle);
  EXPECT_EQ(actor->GetSubSchedule(), nullptr);
  EXPECT_EQ(CountLog("exit"), 1);
  EXPECT_EQ(CountLog("finish"), 1);
  cut->RemoveListener(&values);
}

// Drops the game's handle of the cut when the cut tells it a frame begins;
// from then on records every handle it still hears from.
class HandleDroppingListener : public Sch::ISchedulerListener {
 public:
  void OnFrameBegin(Sch::ICutSceneObject* cut, std::uint32_t) override {
    Hear(cut);
    if (drop != nullptr && cut == drop) {
      Player::CutSceneObject* handle = drop;
      drop = nullptr;
      dropped = true;
      delete handle;
    }
  }
  void OnFrameEnd(Sch::ICutSceneObject* cut, std::uint32_t) override { Hear(cut); }
  void OnEndSchedule(Sch::ICutSceneObject* cut, std::uint32_t) override { Hear(cut); }
  void OnStoppedBeforeEnd(Sch::ICutSceneObject* cut, std::uint32_t) override { Hear(cut); }
  void OnSchedulerDestroyed(Sch::ICutSceneObject* cut) override { Hear(cut); }
  void OnHandleReleased(Sch::ICutSceneObject* cut) override { Hear(cut); }

  void Hear(Sch::ICutSceneObject* cut) {
    if (dropped) heardAfterDrop.push_back(cut);
  }
  Player::CutSceneObject* drop = nullptr;
  bool dropped = false;
  std::vector<Sch::ICutSceneObject*> heardAfterDrop;
};

TEST_F(ScheduleActorTest, ADroppedHandleSilencesTheHandlesOfItsSubSchedules) {
  CutFileWriter writer = ParentCut({{"StartSubScheduleClip", 0}, {"ScheduleActorClip", 0}},
                                   {ClipOf(0, 0, {}), ClipOf(1, 0, {})}, {"nested", kScb});
  writer.actorKinds.push_back({"ScheduleActor", 0});
  writer.actors = {CutDataFiles::ScheduleActorRecord(2, "sched", 0, {})};
  Player::CutSceneObject* cut = CreateCut(writer);
  ASSERT_NE(cut, nullptr);
  HandleDroppingListener listener;
  cut->AddListener(&listener);
  Provide(cut, NestedCut(300000), kScb, "nested");
  Frames(1);
  auto* actor = dynamic_cast<Plugins::ScheduleActor*>(cut->GetScheduler()->GetActor(0));
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(actor->GetHandle(), nullptr);
  // The sub-schedule's handle carries the parent's listener.
  ASSERT_TRUE(actor->GetHandle()->HasListeners());

  // The game drops its handle while the cut plays on to the end of the
  // player's walk, stepping its sub-schedule: nothing may reach the
  // listener any more, through the sub-schedule's handle neither.
  listener.drop = cut;
  Frames(2);
  EXPECT_TRUE(listener.dropped);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 0);
  EXPECT_TRUE(listener.heardAfterDrop.empty()) << listener.heardAfterDrop.size() << " notifications";
}

TEST_F(ScheduleActorTest, ScheduleClipMapsProxiesToParentActors) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> mapping;
    std::vector<int> expectedBound;  // parent actor per proxy, -1 unbound
  };
  const Case cases[] = {
      {"both mapped", {1, 0}, {1, 0}},
      {"255 leaves a proxy unbound", {255, 1}, {-1, 1}},
      {"fewer bytes than proxies", {0}, {0, -1}},
      {"an index with no parent actor", {9, 0}, {-1, 0}},
      {"no mapping", {}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player::CutSceneObject* cut = CreateCut(
        ParentCut({{"ScheduleClip", 0}}, {ClipOf(0, 0, CutDataFiles::ScheduleClipRecord(0, c.mapping))},
                  {"nested", kScb}));
    ASSERT_NE(cut, nullptr);
    Provide(cut, NestedCut(300000), kScb, "nested");
    Frames(1);
    auto* clip = dynamic_cast<Plugins::ScheduleClip*>(cut->GetScheduler()->GetClip(0));
    ASSERT_NE(clip, nullptr);
    Sch::Scheduler* nested = clip->GetNested();
    ASSERT_NE(nested, nullptr);
    for (std::size_t i = 0; i < c.expectedBound.size(); ++i) {
      auto* proxy = dynamic_cast<Sch::ProxyActor*>(nested->GetActor(static_cast<std::int64_t>(i)));
      ASSERT_NE(proxy, nullptr);
      Sch::IScheduleActor* expected =
          c.expectedBound[i] < 0 ? nullptr : cut->GetScheduler()->GetActor(c.expectedBound[i]);
      EXPECT_EQ(proxy->GetBoundObject(), expected) << "proxy " << i;
    }
    player_->ReleaseCutSceneObject(cut);
  }
}

}  // namespace

namespace {

TEST_F(MotionClipTest, TheMotionListenerDrivesTheSceneObjectsMotionController) {
  ASSERT_NE(controller_, nullptr);
  Sch::VirtualActor bound(&scene_);
  Sch::VirtualActor unbound;
  YORB::Ulka::Engine::Cut::Listeners::CutMotionListener listener;
  files_.push_back(ControllerTest::MakeMotion(60.0f, "motion"));

  const std::int32_t index = listener.AddMotion(nullptr, &bound, files_.back());
  ASSERT_GE(index, 0);
  EXPECT_NE(controller_->GetMotion(index), nullptr);
  EXPECT_EQ(listener.PlayMotionIfBound(nullptr, &bound, index, 2), 1);
  ASSERT_EQ(controller_->GetPlayingCount(), 1);
  EXPECT_EQ(controller_->GetPlayingMotion(0), index);
  EXPECT_EQ(listener.SetRootMotionMode(nullptr, &bound, 3), 1);
  EXPECT_EQ(controller_->GetRootMode(), 3u);
  EXPECT_EQ(listener.RemoveMotion(nullptr, &bound, index), 1);
  EXPECT_EQ(controller_->GetMotion(index), nullptr);

  // An actor without a scene object reaches no controller.
  EXPECT_EQ(listener.AddMotion(nullptr, &unbound, files_.back()), -1);
  EXPECT_EQ(listener.PlayMotion(nullptr, &unbound, 0, 1), 0);
  EXPECT_EQ(listener.SetRootMotionMode(nullptr, &unbound, 1), 0);
  EXPECT_EQ(listener.RemoveMotion(nullptr, &unbound, 0), 0);
  EXPECT_EQ(controller_->GetRootMode(), 3u);
  // Sub-scheduler operations without a motion-curve scheduler answer neutrally.
  EXPECT_FALSE(listener.AttachMotion(nullptr, &bound, nullptr));
  EXPECT_EQ(listener.GetMotionPlayerFrame(nullptr, &bound, nullptr), 0);
  EXPECT_EQ(listener.ResetMotionChannels(nullptr, &bound, nullptr), 0);
  EXPECT_TRUE(listener.DetachMotion(nullptr, &bound, nullptr));
}

}  // namespace

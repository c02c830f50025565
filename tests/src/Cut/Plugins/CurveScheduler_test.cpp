// The actors' own motion-curve and action-curve schedules over the cut
// module's schedulers: written with the schedule writer, loaded through the
// resource graph's node factories, made by an actor's schedule controller
// through the installed factory and stepped by the controller's task.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Motion/AccMccScheduler.h"
#include "src/Cut/Plugins/Motion/CurveScheduler.h"
#include "src/Cut/Plugins/Motion/CurveSchedulerFactory.h"
#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ScheduleTimer.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CurveObject.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "tests/src/Cut/CutScenePlayer/PlayerFixture.h"
#include "tests/src/Fw/SceneObject/ControllerDoubles.h"
#include "tools/Animation/AnimationFiles.h"
#include "tools/CutData/CutScheduleFiles.h"

namespace PlayerTest = YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest;
namespace ControllerTest = YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;

namespace YORB::Ulka::Engine::Cut::Plugins::CurveSchedulerTests {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace C = SO::Controllers;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace F = AnimationFiles;
using CutDataFiles::Bytes;
using CutDataFiles::CutFileWriter;
using PlayerTest::Log;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::TaskManager;
using Object = ISO::IScheduleObject;

constexpr std::int64_t kTicksPerFrame = YORB::Ulka::Engine::Common::kTicksPerCurveFrame;
constexpr float kMotionFrames = 30.0f;
constexpr std::int32_t kSchedulePriority =
    YORB::Ulka::Engine::Fw::Framework::FrameTaskPriority::UPDATE_SCHEDULE_CONTROLLER;

// A motion of 30 frames moving the joint "root" along x by 0.1 a frame.
Bytes MotionFile() {
  F::AnimationFileWriter w;
  w.SetEndFrame(kMotionFrames);
  w.SetNodeNames({"root"});
  F::Group g;
  g.id = 0;
  F::Curve c;
  c.name = "tx";
  c.kind = F::Kind::kLinear16;
  c.keys = {{0, 0.0f}, {kMotionFrames, kMotionFrames * 0.1f}};
  g.curves = {c};
  w.SetCurveGroups({g});
  return w.Build();
}

CutDataFiles::Clip ClipOf(std::uint8_t clipClass, std::int32_t start, Bytes record) {
  CutDataFiles::Clip clip;
  clip.clipClass = clipClass;
  clip.start = start;
  clip.record = std::move(record);
  return clip;
}

// A motion curve over the motion "walk": its header actor (one layer,
// `flags` with the loop bit 0x40), one layer actor whose key table holds
// {7, 3} and a motion command clip from tick 0 driving the motion's frame.
Bytes MotionCurve(std::uint8_t flags = 0) {
  CutFileWriter writer = CutDataFiles::CurveScheduleWriter(300000);
  writer.actorKinds = {{"MotionCommand", 0}, {"LayerActor", 0}};
  writer.clipClasses = {{"MotionCommandClip", 0}};
  CutDataFiles::MotionActorSpec header;
  header.resource = 0;
  header.layerCount = 1;
  header.flags = flags;
  writer.actors = {CutDataFiles::MotionActorRecord(header),
                   CutDataFiles::LayerActorRecord(1, true, {{7, 3, 0}})};
  writer.blocks[0].clips = {ClipOf(0, 0, {})};
  writer.resourceTable = {{"walk", A::kTypeAnimation}};
  return writer.Build();
}

// An action curve of `length` ticks: a logging clip from 20000 for 30000
// ticks, and an action clip naming the action curve `inner`.
Bytes ActionCurve(std::uint32_t length, const char* inner) {
  CutFileWriter writer = CutDataFiles::CurveScheduleWriter(length);
  writer.actorKinds = {{"ActionActor", 0}};
  writer.clipClasses = {{"LogClip", 0}, {"ActionClip", 0}};
  // The action actor reads its flags from byte 4 of its record, where other
  // actors have their name: no name, no loop.
  writer.actors = {CutDataFiles::Actor{}};
  CutDataFiles::SubClipSpec nested;
  nested.resource = 0;
  nested.endTime = 10000;
  nested.length = 10000;
  writer.blocks[0].clips = {
      PlayerTest::LogClipRecord(0, 20000, {30000, 0, 0}),
      ClipOf(1, static_cast<std::int32_t>(length) + 100000, CutDataFiles::ActionClipRecord(nested))};
  writer.resourceTable = {{inner, Sch::kTypeActionCurve}};
  return writer.Build();
}

class CurveSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sch::SetCutFrameRate(30.0f);
    Log().clear();
    A::InitializeAnimation();
    R::ResourceManager* manager = R::ResourceManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    Sch::CutSceneResourceNodeFactory::RegisterCurveFactories(manager->GetRegistry());
    auto* holder = new Plugins::ClipListenerHolder();
    holders_.SetDefault(holder);
    factory_ = std::make_unique<Plugins::CurveSchedulerFactory>(nullptr, 0, &holders_);
    Plugins::RegisterSubScheduleActors(factory_->GetActorFactory());
    Plugins::RegisterSubScheduleClips(factory_->GetClipFactory());
    factory_->GetClipFactory().Regist("LogClip", &Sch::CreateClip<PlayerTest::LogClip>);
    C::SetSchedulerFactory(factory_.get());
    C::InitializeScheduleSystem(factory_.get(), 0);

    root_ =
        SG::Held<R::ResourceRoot>(manager->CreateRoot(nullptr, R::ResourceUid::FromText("hero"), 0, nullptr));
    ASSERT_NE(root_.Get(), nullptr);
    const Bytes motion = MotionFile();
    walk_ = Add("walk", A::kTypeAnimation, motion);
    ASSERT_NE(dynamic_cast<A::AnimationResourceNode*>(walk_), nullptr);
    actor_.CreateReferenceResource();
    actor_.Insert(root_.Get(), 0);
    motions_ = actor_.GetModelObject()->CreateMotionController(&skeleton_);
    controller_ = actor_.CreateScheduleController();
    controller_->AddMotionListener(&motionEvents_);
    controller_->AddActionListener(&actionEvents_);
  }
  void TearDown() override {
    if (controller_ != nullptr) controller_->DestroyAllScheduleObjects();
    if (motions_ != nullptr) motions_->DestroyAllMotions();
    actor_.Clear();
    C::ShutdownScheduleSystem();
    factory_.reset();
    Sch::SetCutFrameRate(PlayerTest::kRate);
  }

  // A resource of the file, made by the factory the graph has for its type.
  R::ResourceNode* Add(const char* name, std::uint32_t type, const Bytes& bytes) {
    return R::ResourceManager::GetInstance()->CreateNodeCopy(
        root_.Get(), name, R::ResourceUid::FromText(name), type, bytes.data(),
        static_cast<std::uint32_t>(bytes.size()), nullptr);
  }
  // Frames of the schedule controller's task.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      FrameTicks ticks(kTicksPerFrame);
      tasks_.Run(kSchedulePriority, kSchedulePriority, ticks);
    }
  }
  static Plugins::CurveScheduler* CurveOf(Object* object) {
    auto* base = dynamic_cast<C::ScheduleObjectBase*>(object);
    return base != nullptr ? dynamic_cast<Plugins::CurveScheduler*>(base->GetScheduler()) : nullptr;
  }

  // Counts the events one listener list is told.
  class Events : public ISO::IScheduleListener, public ISO::IMccListener {
   public:
    void OnStart(Object*) override { ++starts; }
    void OnEnd(Object*, std::int32_t) override { ++ends; }
    void OnClipsRunning(Object*) override { ++running; }
    void OnClipsStopped(Object*) override { ++stopped; }
    void OnEvent(Object*, std::int32_t) override {}
    int starts = 0, ends = 0, running = 0, stopped = 0;
  };

  TaskManager tasks_{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  Sch::ClipListenerHolderContainer holders_;
  std::unique_ptr<Plugins::CurveSchedulerFactory> factory_;
  SG::Held<R::ResourceRoot> root_;
  R::ResourceNode* walk_ = nullptr;
  ControllerTest::SkeletonDouble skeleton_;
  SO::Actor actor_{"hero", 0, nullptr};
  SO::MotionController* motions_ = nullptr;
  C::ScheduleController* controller_ = nullptr;
  Events motionEvents_, actionEvents_;
};

TEST_F(CurveSchedulerTest, TheGraphMakesCurveNodesOfTheirKinds) {
  EXPECT_NE(dynamic_cast<Sch::MccResourceNode*>(Add("mot", Sch::kTypeMotionCurve, MotionCurve())), nullptr);
  EXPECT_NE(
      dynamic_cast<Sch::AccResourceNode*>(Add("act", Sch::kTypeActionCurve, ActionCurve(60000, "none"))),
      nullptr);
}

TEST_F(CurveSchedulerTest, AMotionCurvePlaysItsMotionOnTheActorsMotionController) {
  R::ResourceNode* node = Add("mot", Sch::kTypeMotionCurve, MotionCurve());
  auto* object = dynamic_cast<C::MccObject*>(controller_->CreateMccObject(node));
  ASSERT_NE(object, nullptr);
  Plugins::CurveScheduler* curve = CurveOf(object);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->GetActorHost(), &actor_);
  EXPECT_EQ(factory_->GetLiveCount(), 1u);
  const std::int32_t index = object->GetMotionIndex();
  ASSERT_GE(index, 0);
  auto* layer = static_cast<SO::MotionLayerController*>(motions_->GetMotion(index));
  ASSERT_NE(layer, nullptr);
  // The motion's 30 frames are the object's length; the data says no loop.
  EXPECT_EQ(object->GetLength().GetTicks(), 30 * kTicksPerFrame);
  EXPECT_FALSE(object->IsLoop());
  char name[Object::kResourceNameSize];
  EXPECT_STREQ(object->GetMotionResourceName(name), "walk");

  object->SetPriority(12);
  object->SetPriorityOffset(3);
  object->SetWeight(0.5f);
  object->SetState(Object::kPlaying);
  ASSERT_EQ(motions_->GetPlayingCount(), 1);
  EXPECT_EQ(motions_->GetFirstList()[0].index, index);
  EXPECT_EQ(motions_->GetFirstList()[0].priority, 15);
  EXPECT_FLOAT_EQ(layer->GetChannelWeight(0), 0.5f);
  EXPECT_EQ(motionEvents_.starts, 1);

  // The motion command clip sets the motion's frame from its local time,
  // which runs one step behind the object's clock.
  for (int frame = 1; frame <= 12; ++frame) {
    Frames(1);
    const std::int64_t time = object->GetTime().GetTicks();
    EXPECT_EQ(time, frame * kTicksPerFrame);
    const double expected = static_cast<double>(frame - 1) * static_cast<double>(kTicksPerFrame) / 10000.0;
    EXPECT_NEAR(layer->GetFrame(), expected, 1e-4) << "frame " << frame;
  }
  EXPECT_EQ(motionEvents_.ends, 0);
  // Reaching the motion's end is told once.
  Frames(25);
  EXPECT_EQ(motionEvents_.ends, 1);

  controller_->DestroyScheduleObject(object);
  EXPECT_EQ(motions_->GetMotion(index), nullptr);
  EXPECT_EQ(motions_->GetPlayingCount(), 0);
  EXPECT_EQ(factory_->GetLiveCount(), 0u);
}

TEST_F(CurveSchedulerTest, LayerKeysReachTheMotionFromTheTableAndFromTheLayerActors) {
  R::ResourceNode* node = Add("mot", Sch::kTypeMotionCurve, MotionCurve(0x40));
  auto* object = dynamic_cast<C::MccObject*>(controller_->CreateMccObject(node));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsLoop());
  auto* layer = static_cast<SO::MotionLayerController*>(motions_->GetMotion(object->GetMotionIndex()));
  ASSERT_NE(layer, nullptr);
  object->SetState(Object::kPlaying);
  Frames(2);

  struct Case {
    const char* name;
    std::int32_t value;
    float amount;
    bool mode;
  };
  // Row 0 of layer 0's key table: value 7, amount 3.
  object->PostKeyFromTable(0, 0, 1);
  Frames(1);
  const SO::MotionLayerController::Key* key = layer->GetKey(0);
  ASSERT_NE(key, nullptr);
  const Case fromTable{"from the table", 7, 3.0f, true};
  EXPECT_EQ(key->value, fromTable.value) << fromTable.name;
  EXPECT_FLOAT_EQ(key->amount, fromTable.amount) << fromTable.name;
  EXPECT_EQ(layer->GetKeyMode(), fromTable.mode) << fromTable.name;
  // A row the table does not have posts nothing.
  C::KeyTableEntry entry;
  EXPECT_FALSE(CurveOf(object)->GetKeyTableEntry(0, 1, entry));
  EXPECT_FALSE(CurveOf(object)->GetKeyTableEntry(1, 0, entry));

  // A key a clip sets on the layer actor goes out after the update that set it.
  Plugins::MccScheduler* cut = CurveOf(object)->GetMotionScheduler();
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->IsAttached());  // the object's motion is the schedule's layer set
  EXPECT_EQ(cut->GetDataIndex(), object->GetMotionIndex());
  ASSERT_NE(cut->SetLayer(0, 2, 42, 0), nullptr);
  Frames(2);
  key = layer->GetKey(0);
  ASSERT_NE(key, nullptr);
  const Case fromClip{"from the layer actor", 42, 2.0f, false};
  EXPECT_EQ(key->value, fromClip.value) << fromClip.name;
  EXPECT_FLOAT_EQ(key->amount, fromClip.amount) << fromClip.name;
  EXPECT_EQ(layer->GetKeyMode(), fromClip.mode) << fromClip.name;
  EXPECT_EQ(cut->GetLayerActor(0)->GetLayerRecord().layer, Plugins::LayerRecord::kFree);

  // A loop passes the end, rewinds and plays on.
  Frames(40);
  EXPECT_GE(object->GetLoopCount(), 1u);
  EXPECT_EQ(object->GetState(), Object::kPlaying);
  EXPECT_LT(object->GetTime().GetTicks(), 30 * kTicksPerFrame);
  controller_->DestroyScheduleObject(object);
}

TEST_F(CurveSchedulerTest, AnActionCurveRunsItsClipsToItsEnd) {
  Add("inner", Sch::kTypeActionCurve, ActionCurve(40000, "none"));
  R::ResourceNode* node = Add("act", Sch::kTypeActionCurve, ActionCurve(60000, "inner"));
  auto* object = dynamic_cast<C::AccObject*>(controller_->CreateAccObject(node));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetLength().GetTicks(), 60000);
  EXPECT_EQ(object->GetOwnerActor(), &actor_);
  object->SetPriority(9);
  EXPECT_EQ(object->GetPriority(), 9);
  object->SetUserWord(0x1234);
  EXPECT_EQ(object->GetUserWord(), 0x1234u);
  EXPECT_NE(object->GetRegister(), nullptr);
  std::int32_t block = 0;
  EXPECT_EQ(object->SelectBlockByName(&block, "no such block"), -1);
  char name[Object::kResourceNameSize];
  EXPECT_STREQ(object->GetResourceName(name, 0), "inner");
  std::uint32_t type = 0;
  EXPECT_EQ(*object->GetResourceId(&type, 0), Sch::kTypeActionCurve);
  EXPECT_EQ(*object->GetResourceId(&type, 1), 0u);  // outside the table

  object->SetState(Object::kPlaying);
  EXPECT_EQ(actionEvents_.starts, 1);
  Frames(3);
  // The logging clip entered at tick 20000, its local time 0.
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front().what, "enter");
  EXPECT_EQ(Log().front().local, 0);
  Frames(5);
  bool exited = false;
  for (const PlayerTest::Event& e : Log()) exited = exited || e.what == "exit";
  EXPECT_TRUE(exited);
  EXPECT_EQ(actionEvents_.ends, 1);
  const std::size_t logged = Log().size();
  Frames(3);
  EXPECT_EQ(actionEvents_.ends, 1);  // once
  EXPECT_EQ(Log().size(), logged);   // nothing runs past the clip's end

  // Halted and played again: the clips run from the start again.
  object->SetState(Object::kHalted);
  Log().clear();
  object->SetState(Object::kPlaying);
  Frames(3);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front().what, "enter");
  controller_->DestroyScheduleObject(object);
  EXPECT_EQ(factory_->GetLiveCount(), 0u);
}

TEST_F(CurveSchedulerTest, ClipSearchFollowsTheActionClipsIntoTheirSchedules) {
  class Collector : public C::IClipCollector {
   public:
    bool Gather(C::IClipSource& source, const char* className) override {
      std::vector<C::ClipResourceRef> refs;
      source.GetClipResources(className, refs);
      found += static_cast<int>(refs.size());
      ++steps;
      return true;
    }
    bool Rewind() override { return steps > 0; }
    int steps = 0;
    int found = 0;
  };
  Add("inner", Sch::kTypeActionCurve, ActionCurve(40000, "nothing"));
  R::ResourceNode* node = Add("act", Sch::kTypeActionCurve, ActionCurve(60000, "inner"));
  C::IScheduler* outer = factory_->CreateActionScheduler(node, &actor_);
  ASSERT_NE(outer, nullptr);
  std::vector<C::ClipResourceRef> refs;
  outer->GetClipResources("ActionClip", refs);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].type, Sch::kTypeActionCurve);
  EXPECT_EQ(refs[0].id, R::ResourceUid::FromText("inner"));
  outer->GetClipResources("LogClip", refs);
  EXPECT_TRUE(refs.empty());  // a clip that names no schedule
  // The outer schedule, then the inner one it names (whose own "nothing" is not there).
  Collector collector;
  EXPECT_TRUE(controller_->FindClips(&collector, outer, "ActionClip"));
  EXPECT_EQ(collector.steps, 2);
  EXPECT_EQ(collector.found, 2);
  delete outer;
  EXPECT_EQ(factory_->GetLiveCount(), 0u);
}

TEST_F(CurveSchedulerTest, NodesOfTheWrongKindOrWithDamagedDataGiveNoObject) {
  const Bytes good = MotionCurve();
  Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  Bytes scrambled = good;
  for (std::size_t i = 8; i < scrambled.size(); i += 3)
    scrambled[i] = static_cast<std::uint8_t>(scrambled[i] ^ 0xA5);
  CutFileWriter noMotion = CutDataFiles::CurveScheduleWriter(300000);
  noMotion.actorKinds = {{"MotionCommand", 0}};
  noMotion.clipClasses = {{"MotionCommandClip", 0}};
  noMotion.actors = {CutDataFiles::MotionActorRecord({})};
  noMotion.resourceTable = {{"absent", A::kTypeAnimation}};
  struct Case {
    const char* name;
    std::uint32_t type;
    Bytes bytes;
    bool motion;  // asked as a motion curve (else as an action curve)
  };
  const Case cases[] = {
      {"an action curve asked as a motion curve", Sch::kTypeActionCurve, ActionCurve(60000, "x"), true},
      {"a motion curve asked as an action curve", Sch::kTypeMotionCurve, good, false},
      {"a motion resource that is not curve data", A::kTypeAnimation, MotionFile(), true},
      {"truncated", Sch::kTypeMotionCurve, truncated, true},
      {"scrambled", Sch::kTypeMotionCurve, scrambled, true},
      {"empty", Sch::kTypeMotionCurve, Bytes(1, 0), true},
      {"a motion its actor does not have", Sch::kTypeMotionCurve, noMotion.Build(), true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "bad" + std::to_string(n++);
    R::ResourceNode* node = Add(name.c_str(), c.type, c.bytes);
    Object* object = c.motion ? controller_->CreateMccObject(node) : controller_->CreateAccObject(node);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory_->GetLiveCount(), 0u);
    EXPECT_EQ(controller_->GetScheduleObjectCount(), 0);
  }
  EXPECT_EQ(motions_->GetPlayingCount(), 0);
}

TEST_F(CurveSchedulerTest, ARetiredFactorysSchedulesEndTheirClipsAndRunNoMore) {
  R::ResourceNode* node = Add("act", Sch::kTypeActionCurve, ActionCurve(900000, "none"));
  Object* object = controller_->CreateAccObject(node);
  ASSERT_NE(object, nullptr);
  object->SetState(Object::kPlaying);
  Frames(3);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().what, "idle");
  // The installer takes the factory out and deletes it before the listeners
  // go: the running clip ends now. The schedule system runs on at 30 a second.
  class Thirty : public C::IFrameRateSource {
   public:
    float GetFrameRate() const override { return 30.0f; }
  } thirty;
  C::ShutdownScheduleSystem();
  C::InitializeScheduleSystem(&thirty, 0);
  factory_.reset();
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Log()[Log().size() - 2].what, "exit");
  EXPECT_EQ(Log().back().what, "finish");
  const std::size_t logged = Log().size();
  Frames(4);
  EXPECT_EQ(Log().size(), logged);
  EXPECT_EQ(object->GetTime().GetTicks(), 7 * kTicksPerFrame);  // the clock still runs
  controller_->DestroyScheduleObject(object);
  EXPECT_EQ(Log().size(), logged);
  C::ShutdownScheduleSystem();
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins::CurveSchedulerTests

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllerDoubles.h"
#include "platform/Kernel/Debug.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CurveObject.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ReferenceResource.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

using namespace YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;
using YORB::Ulka::Engine::Common::FrameTicks;
using YORB::Ulka::Engine::Common::TaskManager;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

using Object = ISO::IScheduleObject;

// Every notification as "kind:what:value".
class Recorder : public ISO::IScheduleListener, public ISO::IMccListener {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  void OnStart(Object* o) override { Log(o, "start", 0); }
  void OnEnd(Object* o, std::int32_t v) override {
    Log(o, "end", v);
    if (onEnd) onEnd(o);
  }
  void OnClipsRunning(Object* o) override { Log(o, "running", 0); }
  void OnClipsStopped(Object* o) override { Log(o, "stopped", 0); }
  void OnEvent(Object* o, std::int32_t v) override { Log(o, "event", v); }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : events)
      if (e.find(":" + what + ":") != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> events;
  std::function<void(Object*)> onEnd;

 private:
  void Log(Object* o, const char* what, std::int32_t v) {
    events.push_back(name_ + ":" + std::to_string(o->GetKind()) + ":" + what + ":" + std::to_string(v));
  }
  std::string name_;
};

// Builds, per resource node, a scheduler set up by the test.
class FactoryDouble : public C::ISchedulerFactory {
 public:
  using Builder = std::function<SchedulerDouble*()>;
  C::IScheduler* CreateActionScheduler(ResourceNode* node, SO::Actor*) override { return Build(node); }
  C::IScheduler* CreateMotionScheduler(ResourceNode* node, SO::Actor*) override { return Build(node); }
  C::IScheduler* Build(ResourceNode* node) {
    ++built;
    auto it = builders.find(node);
    return it != builders.end() ? it->second() : nullptr;
  }
  std::map<ResourceNode*, Builder> builders;
  int built = 0;
};

class CollectorDouble : public C::IClipCollector {
 public:
  bool Gather(C::IClipSource& source, const char*) override {
    ++steps;
    if (static_cast<std::int32_t>(kept.size()) >= kCapacity) return false;
    kept.push_back(&source);
    return true;
  }
  bool Rewind() override { return !kept.empty(); }
  std::vector<C::IClipSource*> kept;
  int steps = 0;
};

class ClipSourceDouble : public C::IClipSource {
 public:
  void GetClipResources(const char* className, std::vector<C::ClipResourceRef>& out) override {
    if (std::string(className) == "ActionClip") out = actions;
  }
  std::vector<C::ClipResourceRef> actions;
};

R::ResourceNode* NewNode(const char*, std::uint32_t type, std::uint32_t id) {
  auto* node = new R::ResourceRoot(R::ResourceUid::Set(id, 0, 0, 0), type);
  node->AddRef();
  return node;
}

class ScheduleControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    C::SetSchedulerFactory(&factory);
    C::InitializeScheduleSystem(nullptr, 0);
    actionNode = NewNode("acb", C::ScheduleController::kActionCurveType, 1);
    motionNode = NewNode("mcb", C::ScheduleController::kMotionCurveType, 2);
    otherNode = NewNode("other", 0x12345678, 3);
    controller = actor.CreateScheduleController();
    controller->AddActionListener(&action);
    controller->AddMotionListener(&motion);
    controller->AddObjectListener(&all);
  }
  void TearDown() override {
    controller->DestroyAllScheduleObjects();
    actionNode->Release();
    motionNode->Release();
    otherNode->Release();
    if (motionFile != nullptr) motionFile->Release();
    C::ShutdownScheduleSystem();
    Platform::SetMessageBoxAnswer(0);
  }

  // An action schedule of `frames` cut frames.
  SchedulerDouble* ActionSchedule(std::int64_t frames, bool loop) {
    auto* s = new SchedulerDouble(&destroyed);
    s->blockLength = frames * kCutFrame;
    std::vector<std::uint8_t> header(24, 0);
    header[4] = loop ? 0x40 : 0;
    s->SetActors({header});
    return s;
  }
  Object* MakeAction(std::int64_t frames, bool loop, SchedulerDouble** out = nullptr) {
    SchedulerDouble* s = ActionSchedule(frames, loop);
    if (out != nullptr) *out = s;
    factory.builders[actionNode] = [s] { return s; };
    return controller->CreateScheduleObject(actionNode);
  }
  // One controller frame at 29.97 frames a second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      YORB::Ulka::Engine::Common::FrameTicks ticks(kCutFrame);
      controller->Update(ticks);
    }
  }

  TaskManager tasks{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  FactoryDouble factory;
  SO::Actor actor{"hero", 0, nullptr};
  C::ScheduleController* controller = nullptr;
  R::ResourceNode* actionNode = nullptr;
  R::ResourceNode* motionNode = nullptr;
  R::ResourceNode* otherNode = nullptr;
  A::AnimationResourceNode* motionFile = nullptr;
  Recorder action{"action"}, motion{"motion"}, all{"all"};
  int destroyed = 0;
};

TEST_F(ScheduleControllerTest, TaskRunsAtItsPriorityAndFollowsTheUpdateLevel) {
  EXPECT_TRUE(controller->GetTask().IsLinked());
  EXPECT_EQ(controller->GetTask().GetPriority(), 158);
  EXPECT_STREQ(controller->GetTask().GetName(), "UPDATE_SCHEDULE_CONTROLLER");
  actor.SetUpdateLevel(50);
  EXPECT_EQ(controller->GetTask().GetPriority(), 208);
  EXPECT_EQ(actor.CreateScheduleController(), nullptr);  // one per actor
}

TEST_F(ScheduleControllerTest, OneFrameOfTicksAdvancesEveryPlayingObjectByOneFrame) {
  SchedulerDouble* a = nullptr;
  Object* playing = MakeAction(100, false, &a);
  SchedulerDouble* b = nullptr;
  Object* stopped = MakeAction(100, false, &b);
  ASSERT_NE(playing, nullptr);
  ASSERT_NE(stopped, nullptr);
  playing->SetState(Object::kPlaying);
  Frames(1);
  EXPECT_EQ(a->time, kCutFrame);
  EXPECT_FLOAT_EQ(a->rate, 1.0f);
  EXPECT_EQ(b->time, 0);  // not playing
  EXPECT_EQ(b->updates, 0);

  YORB::Ulka::Engine::Common::FrameTicks none(0);
  controller->Update(none);
  EXPECT_EQ(a->time, kCutFrame);
  controller->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(a->time, kCutFrame);
  controller->SetEnabled(true);
  playing->SetSpeed(2.0f);
  YORB::Ulka::Engine::Common::FrameTicks three(3 * kCutFrame);
  controller->Update(three);
  EXPECT_FLOAT_EQ(a->rate, 6.0f);
  EXPECT_EQ(a->time, 7 * kCutFrame);
}

TEST_F(ScheduleControllerTest, PartFramesAdvanceByTheirFraction) {
  SchedulerDouble* s = nullptr;
  Object* o = MakeAction(100, false, &s);
  o->SetState(Object::kPlaying);
  YORB::Ulka::Engine::Common::FrameTicks ticks(kCutFrame * 3 / 2);
  controller->Update(ticks);
  EXPECT_FLOAT_EQ(s->rate, 1.5f);
  EXPECT_EQ(s->time, kCutFrame * 3 / 2);
}

TEST_F(ScheduleControllerTest, TheEndOfANonLoopingScheduleIsReportedOnce) {
  SchedulerDouble* s = nullptr;
  Object* o = MakeAction(5, false, &s);
  o->SetState(Object::kPlaying);
  EXPECT_EQ(action.Count("start"), 1);
  EXPECT_EQ(all.Count("start"), 1);
  Frames(4);
  EXPECT_EQ(all.Count("end"), 0);
  Frames(1);  // 4 + 1 frames reach the end of 5
  EXPECT_EQ(all.Count("end"), 1);
  EXPECT_EQ(action.Count("end"), 1);
  Frames(10);
  EXPECT_EQ(all.Count("end"), 1);
  EXPECT_EQ(action.Count("end"), 1);
  EXPECT_EQ(o->GetLoopCount(), 1u);
  EXPECT_EQ(motion.events.size(), 0u);  // action objects never reach motion listeners
  EXPECT_EQ(action.events.back(), "action:2:end:0");
}

TEST_F(ScheduleControllerTest, ALoopingScheduleWrapsAndReportsEachWrapOnce) {
  SchedulerDouble* s = nullptr;
  Object* o = MakeAction(4, true, &s);
  ASSERT_TRUE(o->IsLoop());
  o->SetState(Object::kPlaying);
  Frames(10);
  // Wraps after frames 4 and 8; two frames into the third round.
  EXPECT_EQ(all.Count("end"), 2);
  EXPECT_EQ(o->GetLoopCount(), 2u);
  EXPECT_EQ(s->time, 2 * kCutFrame);
}

TEST_F(ScheduleControllerTest, ARangeEndShorterThanTheLengthWrapsThere) {
  SchedulerDouble* s = nullptr;
  Object* o = MakeAction(10, true, &s);
  o->SetRangeEnd(FrameTicks(3 * kCutFrame));
  o->SetLoopStart(FrameTicks(kCutFrame));
  EXPECT_EQ(o->GetPlayEnd(), FrameTicks(3 * kCutFrame));
  o->SetState(Object::kPlaying);
  EXPECT_EQ(s->time, kCutFrame);  // plays from the loop start
  Frames(6);
  // 1 -> 2 -> wrap to 1 -> 2 -> wrap -> ... : a wrap every second frame.
  EXPECT_EQ(all.Count("end"), 3);
  EXPECT_EQ(s->time, kCutFrame);
}

TEST_F(ScheduleControllerTest, RunningActionClipsHoldTheEndAndAreReportedOnEachChange) {
  SchedulerDouble* s = nullptr;
  Object* o = MakeAction(2, false, &s);
  o->SetState(Object::kPlaying);
  s->runningClips = 1;
  Frames(4);
  EXPECT_EQ(action.Count("running"), 1);
  EXPECT_EQ(all.Count("running"), 1);
  EXPECT_EQ(all.Count("end"), 0);  // held while clips run
  s->runningClips = 2;
  Frames(1);
  EXPECT_EQ(action.Count("running"), 1);
  s->runningClips = 0;
  Frames(1);
  EXPECT_EQ(action.Count("stopped"), 1);
  EXPECT_EQ(all.Count("end"), 1);
  EXPECT_EQ(motion.events.size(), 0u);
}

TEST_F(ScheduleControllerTest, CheckEndReportsWithFlagOneAndKeepsTheLoopCount) {
  SchedulerDouble* s = nullptr;
  Object* o = MakeAction(3, true, &s);
  o->SetState(Object::kPlaying);
  std::uint32_t seen = 99;
  all.onEnd = [&](Object* obj) { seen = obj->GetLoopCount(); };
  YORB::Ulka::Engine::Common::FrameTicks ticks(kCutFrame);
  controller->CheckObjectEnds(ticks);
  EXPECT_EQ(all.Count("end"), 0);
  s->time = 2 * kCutFrame;
  controller->CheckObjectEnds(ticks);
  EXPECT_EQ(all.events.back(), "all:2:end:1");
  EXPECT_EQ(seen, 1u);  // one higher while the listeners hear it
  EXPECT_EQ(o->GetLoopCount(), 0u);
  EXPECT_EQ(s->time, 2 * kCutFrame);  // an end check moves nothing
}

TEST_F(ScheduleControllerTest, StatesPauseHaltAndReplay) {
  SchedulerDouble* s = nullptr;
  Object* o = MakeAction(100, false, &s);
  o->SetLoopStart(FrameTicks(5 * kCutFrame));
  o->SetState(Object::kPlaying);
  EXPECT_EQ(s->state, C::IScheduler::kPlay);
  EXPECT_TRUE(s->active);
  Frames(2);
  o->SetState(Object::kPaused);
  EXPECT_EQ(s->state, C::IScheduler::kPause);
  Frames(3);  // paused objects are not advanced
  o->SetState(Object::kPlaying);
  EXPECT_EQ(s->time, 7 * kCutFrame);  // resuming keeps the time
  EXPECT_EQ(all.Count("start"), 1);
  o->SetState(Object::kHalted);
  EXPECT_EQ(s->state, C::IScheduler::kStop);
  o->SetState(Object::kPlaying);  // stops first, then plays from the loop start
  EXPECT_EQ(s->time, 5 * kCutFrame);
  EXPECT_EQ(all.Count("start"), 2);
  o->SetState(Object::kStopped);
  EXPECT_EQ(s->time, 0);
  EXPECT_EQ(s->state, C::IScheduler::kReady);
}

TEST_F(ScheduleControllerTest, ObjectsOfOtherTypesOrWithoutSchedulerAreNotMade) {
  EXPECT_EQ(controller->CreateScheduleObject(otherNode), nullptr);
  EXPECT_EQ(controller->CreateScheduleObject(actionNode), nullptr);  // the factory gives none
  EXPECT_EQ(controller->CreateScheduleObject(motionNode), nullptr);  // no motion controller
  EXPECT_EQ(controller->GetScheduleObjectCount(), 0);
  EXPECT_FALSE(controller->HasObjects());
}

TEST_F(ScheduleControllerTest, DestroyingTakesOnlyOwnObjectsAndDeletesTheirSchedulers) {
  Object* o = MakeAction(10, false);
  EXPECT_TRUE(controller->HasObjects());
  C::AccObject foreign;
  controller->DestroyScheduleObject(&foreign);
  EXPECT_TRUE(controller->HasObjects());
  EXPECT_EQ(controller->GetScheduleObjectCount(), 1);
  controller->DestroyScheduleObject(o);
  EXPECT_FALSE(controller->HasObjects());
  EXPECT_EQ(destroyed, 1);
  MakeAction(10, false);
  MakeAction(10, false);
  actor.ReleaseModel();  // clears the schedule objects too
  EXPECT_EQ(controller->GetScheduleObjectCount(), 0);
  EXPECT_EQ(destroyed, 3);
}

TEST_F(ScheduleControllerTest, ListenersAreKeptOnceAndRoutedByKind) {
  EXPECT_FALSE(controller->AddActionListener(&action));
  EXPECT_FALSE(controller->AddMotionListener(&motion));
  C::MccObject motionObject;  // kind 1, unbound
  controller->NotifyStart(&motionObject);
  controller->NotifyClipsRunning(&motionObject);
  controller->NotifyEvent(&motionObject, 7);
  EXPECT_EQ(motion.events, (std::vector<std::string>{"motion:1:start:0", "motion:1:event:7"}));
  EXPECT_EQ(all.events, (std::vector<std::string>{"all:1:start:0", "all:1:running:0", "all:1:event:7"}));
  EXPECT_TRUE(action.events.empty());
  EXPECT_TRUE(controller->RemoveMotionListener(&motion));
  EXPECT_FALSE(controller->RemoveMotionListener(&motion));
  EXPECT_FALSE(controller->RemoveObjectListener(nullptr));
}

TEST_F(ScheduleControllerTest, ACallFromInsideTheWalkIsReportedAndMayGoOn) {
  Platform::ClearRecordedMessageBoxes();
  Platform::SetMessageBoxAnswer(Platform::IDYES);
  Object* o = MakeAction(1, false);
  o->SetState(Object::kPlaying);
  std::int32_t countInside = -1;
  all.onEnd = [&](Object*) { countInside = controller->GetScheduleObjectCount(); };
  Frames(1);
  EXPECT_EQ(countInside, 1);  // answered Yes: the call went on
  const auto boxes = Platform::GetRecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_NE(boxes[0].text.find("モーションコンテナへの残念なアクセスを検出しました。"), std::string::npos);
  EXPECT_EQ(boxes[0].type, Platform::MB_YESNO | Platform::MB_ICONWARNING);
  controller->GetScheduleObjectCount();  // outside the walk: no box
  EXPECT_EQ(Platform::GetRecordedMessageBoxes().size(), 1u);
}

TEST_F(ScheduleControllerTest, FindClipsSearchesReferencedSchedulesAndStopsAtCycles) {
  // The cut scene names A; A names B; B names A again.
  R::ResourceNode* a = NewNode("a", C::ScheduleController::kActionCurveType, 10);
  R::ResourceNode* b = NewNode("b", C::ScheduleController::kActionCurveType, 11);
  actor.CreateReferenceResource();
  actor.Insert(a, 0);
  actor.Insert(b, 0);
  const C::ClipResourceRef toA{C::ScheduleController::kActionCurveType, a->GetResourceId()};
  const C::ClipResourceRef toB{C::ScheduleController::kActionCurveType, b->GetResourceId()};
  factory.builders[a] = [&] {
    auto* s = new SchedulerDouble(&destroyed);
    s->clips["ActionClip"] = {toB};
    return s;
  };
  factory.builders[b] = [&] {
    auto* s = new SchedulerDouble(&destroyed);
    s->clips["ActionClip"] = {toA};
    return s;
  };
  ClipSourceDouble scene;
  scene.actions = {toA};
  CollectorDouble collector;
  EXPECT_TRUE(controller->FindClips(&collector, &scene, "SoundClip"));
  EXPECT_EQ(collector.steps, 3);  // the scene, A, B
  EXPECT_EQ(factory.built, 2);
  EXPECT_EQ(destroyed, 2);  // the temporary schedulers are gone
  actor.Clear();
  a->Release();
  b->Release();
}

TEST_F(ScheduleControllerTest, TheCollectorKeepsAtMost32StepsOverTheWholeSearch) {
  std::vector<R::ResourceNode*> nodes;
  actor.CreateReferenceResource();
  for (std::uint32_t i = 0; i < 40; ++i) {
    nodes.push_back(NewNode("n", C::ScheduleController::kActionCurveType, 100 + i));
    actor.Insert(nodes.back(), 0);
  }
  ClipSourceDouble scene;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    scene.actions.push_back({C::ScheduleController::kActionCurveType, nodes[i]->GetResourceId()});
    factory.builders[nodes[i]] = [&] { return new SchedulerDouble(&destroyed); };
  }
  CollectorDouble collector;
  controller->FindClips(&collector, &scene, "ActionClip");
  EXPECT_EQ(collector.steps, 41);
  EXPECT_EQ(collector.kept.size(), 32u);
  actor.Clear();
  for (auto* n : nodes) n->Release();
}

// ------------------------------------------------------------ motion curves

class MotionCurveTest : public ScheduleControllerTest {
 protected:
  void SetUp() override {
    ScheduleControllerTest::SetUp();
    motions = actor.GetModelObject()->CreateMotionController(&skeleton);
    motionFile = MakeMotion(30.0f);
  }
  // A motion schedule with two parameters.
  C::MccObject* MakeMotionCurve(SchedulerDouble** out, bool loop = false) {
    auto* s = new SchedulerDouble(&destroyed);
    s->resources = {motionFile};
    std::vector<std::uint8_t> layer(12, 0);
    s->SetActors({HeaderRecord(0, 2, loop), layer, layer});
    s->priority = 10;
    *out = s;
    factory.builders[motionNode] = [s] { return s; };
    return static_cast<C::MccObject*>(controller->CreateScheduleObject(motionNode));
  }
  SkeletonDouble skeleton;
  SO::MotionController* motions = nullptr;
};

TEST_F(MotionCurveTest, BindingCreatesTheMotionAndPlayingUsesThePriority) {
  SchedulerDouble* s = nullptr;
  C::MccObject* o = MakeMotionCurve(&s);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetKind(), Object::kMotion);
  const std::int32_t index = o->GetMotionIndex();
  ASSERT_GE(index, 0);
  EXPECT_EQ(o->GetLength().GetTicks(), 30 * 10000);  // 30 motion frames
  EXPECT_FALSE(motions->GetMotion(index)->IsEnabled());
  o->SetPriorityOffset(5);
  o->SetState(Object::kPlaying);
  ASSERT_EQ(motions->GetPlayingCount(), 1);
  EXPECT_EQ(motions->GetFirstList()[0].priority, 15);
  EXPECT_EQ(motion.Count("start"), 1);
  o->ChangePriorityOffset(7);
  ASSERT_EQ(motions->GetPlayingCount(), 1);
  EXPECT_EQ(motions->GetFirstList()[0].priority, 17);
  o->SetState(Object::kHalted);
  EXPECT_EQ(motions->GetPlayingCount(), 0);
  controller->DestroyScheduleObject(o);
  EXPECT_EQ(motions->GetMotion(index), nullptr);  // unbinding destroys the motion
}

TEST_F(MotionCurveTest, APostedKeyReachesTheLayerOnce) {
  SchedulerDouble* s = nullptr;
  C::MccObject* o = MakeMotionCurve(&s);
  ASSERT_NE(o, nullptr);
  auto* layer = static_cast<SO::MotionLayerController*>(motions->GetMotion(o->GetMotionIndex()));
  o->SetState(Object::kPlaying);
  Frames(2);
  ASSERT_EQ(layer->GetChannelCount(), 1);  // one motion: one channel
  o->PostKey(0, 9, 42, 1);
  Frames(1);
  const SO::MotionLayerController::Key* key = layer->GetKey(0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->value, 42);
  EXPECT_FLOAT_EQ(key->amount, 9.0f);
  EXPECT_FLOAT_EQ(key->time, 2.0f);  // the cut frame when it went out
  EXPECT_TRUE(layer->GetKeyMode());
  EXPECT_EQ(s->actors[1].pending.key, C::PendingKey::kNone);
  const_cast<SO::MotionLayerController::Key*>(key)->value = 0;
  Frames(3);
  EXPECT_EQ(layer->GetKey(0)->value, 0);  // not sent again
  o->PostKey(5, 1, 1, 0);                 // no such parameter: ignored
  EXPECT_EQ(layer->GetKey(5), nullptr);
}

TEST_F(MotionCurveTest, TheMotionPlayerFaceDrivesTheSameObject) {
  SchedulerDouble* s = nullptr;
  C::MccObject* o = MakeMotionCurve(&s);
  ASSERT_NE(o, nullptr);
  ISO::IMccObject* player = o;
  auto* layer = static_cast<SO::MotionLayerController*>(motions->GetMotion(o->GetMotionIndex()));
  // Play states are the schedule object's, by number.
  const struct {
    const char* name;
    std::int32_t state;
    std::uint32_t expected;
  } states[] = {{"play", 1, Object::kPlaying},       {"pause", 2, Object::kPaused},
                {"not a state", 7, Object::kPaused}, {"stop", 3, Object::kHalted},
                {"reset", 0, Object::kStopped},      {"negative", -1, Object::kStopped}};
  for (const auto& c : states) {
    player->SetPlayState(c.state);
    EXPECT_EQ(o->GetState(), c.expected) << c.name;
  }
  const std::int64_t at = 12 * kCutFrame;
  player->SetTime(FrameTicks(at));
  EXPECT_EQ(player->GetTime().GetTicks(), at);
  EXPECT_EQ(player->GetEndTime(), o->GetPlayEnd());
  EXPECT_EQ(player->GetEndTime().GetTicks(), 30 * 10000);
  // The priority is the blend order, held to a byte.
  const struct {
    std::int32_t given;
    std::uint8_t kept;
  } priorities[] = {{0, 0}, {42, 42}, {255, 255}, {256, 255}, {-3, 0}};
  for (const auto& c : priorities) {
    player->SetPriority(c.given);
    EXPECT_EQ(o->GetPriority(), c.kept) << c.given;
  }
  // Blend mode and length are kept; impossible values change nothing.
  EXPECT_EQ(o->GetAdditive(), ISO::IMccObject::kBlendNormal);
  player->SetAdditive(ISO::IMccObject::kBlendAdditive);
  player->SetAdditive(2);
  EXPECT_EQ(o->GetAdditive(), ISO::IMccObject::kBlendAdditive);
  player->SetBlendLength(0.25f);
  player->SetBlendLength(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(o->GetBlendLength(), 0.25f);
  player->SetBlendLength(-1.0f);
  EXPECT_FLOAT_EQ(o->GetBlendLength(), 0.0f);
  // The weight reaches every channel of the motion's layer, within 0..1.
  o->SetPlayState(1);
  Frames(1);
  ASSERT_EQ(layer->GetChannelCount(), 1);
  const struct {
    float given;
    float kept;
  } weights[] = {{0.5f, 0.5f}, {1.5f, 1.0f}, {-0.5f, 0.0f}};
  for (const auto& c : weights) {
    player->SetWeight(c.given);
    EXPECT_FLOAT_EQ(o->GetWeight(), c.kept) << c.given;
    EXPECT_FLOAT_EQ(layer->GetChannelWeight(0), c.kept) << c.given;
  }
  player->SetWeight(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(o->GetWeight(), 0.0f);
}

TEST_F(MotionCurveTest, BindingFailsWithoutTheNamedResource) {
  auto* s = new SchedulerDouble(&destroyed);
  s->SetActors({HeaderRecord(3, 0, false)});  // resource 3 does not exist
  factory.builders[motionNode] = [s] { return s; };
  EXPECT_EQ(controller->CreateScheduleObject(motionNode), nullptr);
  EXPECT_EQ(destroyed, 1);
  auto* t = new SchedulerDouble(&destroyed);
  t->SetActors({std::vector<std::uint8_t>(3, 0)});  // record too short to name one
  factory.builders[motionNode] = [t] { return t; };
  EXPECT_EQ(controller->CreateScheduleObject(motionNode), nullptr);
  EXPECT_EQ(destroyed, 2);
}

TEST(MccParameterTest, ReadsRecordsAndStaysInsideThem) {
  SchedulerDouble s;
  std::vector<std::uint8_t> header = HeaderRecord(0, 2, false);
  header[9] = 0x21;
  header[10] = 0x34;
  header[11] = 0x12;
  header[12] |= 0x80;
  std::vector<std::uint8_t> first(16, 0);
  first[6] = 0x40 | 2;  // two ints, floats follow
  std::vector<std::uint8_t> second(7, 0);
  second[6] = 5;  // claims five ints the record does not hold
  s.SetActors({header, first, second});
  C::MccParameter p(&s);
  EXPECT_EQ(p.GetParameterCount(), 2);
  EXPECT_EQ(p.GetHeaderByte(), 0x21);
  EXPECT_EQ(p.GetHeaderWord(), 0x1234);
  EXPECT_EQ(p.GetExtraBlock(), s.actors[0].record + 20);
  EXPECT_TRUE(p.HasFloats(0));
  EXPECT_EQ(p.GetIntCount(0), 2);
  EXPECT_EQ(p.GetInts(0), s.actors[1].record + 8);
  EXPECT_EQ(p.GetFloats(0), s.actors[1].record + 16);
  EXPECT_EQ(p.GetIntCount(1), 5);
  EXPECT_EQ(p.GetInts(1), nullptr);  // past the record's end
  EXPECT_FALSE(p.HasFloats(2));
  s.actors[1].active = false;
  EXPECT_FALSE(p.HasFloats(0));
  C::MccParameter none;
  EXPECT_EQ(none.GetParameterCount(), 0);
}

}  // namespace

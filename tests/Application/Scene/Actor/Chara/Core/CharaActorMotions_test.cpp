// A character's motions as schedules: its 'bcm' resources found by name,
// started and stopped as handles, and the motion layers playing them with
// frame units turned into engine ticks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorMotions.h"
#include "Application/Scene/Actor/Chara/Core/CharaMainStatusController.h"
#include "Application/Scene/Actor/Chara/Core/CharaOrientationController.h"
#include "Application/Scene/Actor/Chara/Lighting/CharaGround.h"
#include "src/Cut/Plugins/Motion/CurveSchedulerFactory.h"
#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "tests/Application/Scene/Actor/Chara/CharaScheduleDoubles.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Fw/SceneObject/ControllerDoubles.h"
#include "tools/CutData/CutScheduleFiles.h"

namespace ControllerTest = YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;

namespace Application::Scene::Actor::Chara::Core::CharaActorMotionsTest {

using namespace Application::Scene::Actor::Chara::CharaTest;
using CharaScheduleTest::FakeSchedule;
using CharaScheduleTest::kTicksPerFrame;
using CharaScheduleTest::RecordingRunner;
namespace Chara = Application::Scene::Actor::Chara;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;

constexpr std::uint32_t kTypeMotion =
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController::kMotionCurveType;
// Nodes the test keeps until after the character has gone.
struct HeldNodes {
  ~HeldNodes() {
    for (R::ResourceNode* node : nodes) node->Release();
  }
  std::vector<R::ResourceNode*> nodes;
};

// A character whose own resources hold the named nodes.
struct MotionCharacter {
  MotionCharacter() { h.chara->SetScheduleRunner(&runner); }
  void Own(const char* name, std::uint32_t type = kTypeMotion) {
    auto* node = new R::DefaultResourceNode(name, type, "x", 1);
    h.chara->GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(node));
  }
  void Lend(const char* name, std::uint32_t type = kTypeMotion) {
    auto* node = new R::DefaultResourceNode(name, type, "x", 1);
    node->AddRef();
    lent.nodes.push_back(node);
    h.chara->Insert(node, h.chara->GetCount());
  }
  RecordingRunner runner;
  HeldNodes lent;
  Harness h;
};

TEST(CharaActorMotions, MotionResourcesAreFoundByTypeAndNameAmongOwnAndLentResources) {
  MotionCharacter c;
  c.Own("cbnm_idle");
  c.Lend("cbnm_walk");
  c.Own("cbnm_run", Chara::Cib::kTypeCibt);
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"cbnm_idle", true},  // the character's own file
      {"cbnm_walk", true},  // lent by a cut
      {"cbnm_run", false},  // a settings record of that name is no motion
      {"cbnm_idle2", false}, {"", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c.h.chara->HasMotionResource(k.name), k.found);
    EXPECT_EQ(c.h.chara->GetMotion().GetHost()->HasMotion(k.name), k.found);
  }
  EXPECT_NE(c.h.chara->FindCharaResource(Chara::Cib::kTypeCibt, "cbnm_run"), nullptr);
}

TEST(CharaActorMotions, HandlesStartAndStopThroughTheSchedules) {
  MotionCharacter c;
  c.Own("cbnm_idle");
  Chara::Core::CharaActor& chara = *c.h.chara;
  EXPECT_EQ(chara.PlayHandle(nullptr), nullptr);
  EXPECT_EQ(chara.StartMotionSchedule("cbnm_none"), nullptr);
  EXPECT_TRUE(c.runner.started.empty());

  Chara::Core::CharaSchedule* handle = chara.StartMotionSchedule("cbnm_idle");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(c.runner.started, std::vector<std::string>{"cbnm_idle"});
  chara.StopHandle(handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(c.runner.stopped, std::vector<std::string>{"cbnm_idle"});
  chara.StopHandle(handle);  // nothing for a cleared handle
  EXPECT_EQ(c.runner.stopped.size(), 1u);

  // Without a runner the actor's own schedule controller is asked; with no
  // scheduler factory it makes nothing.
  chara.SetScheduleRunner(nullptr);
  EXPECT_EQ(chara.StartMotionSchedule("cbnm_idle"), nullptr);
}

// A layer's objects are schedules: priorities, weights and start frames in
// ticks, the parts that exist, the old layer paused under the cross-fade and
// given back once the new one is in.
TEST(CharaActorMotions, TheMotionLayersPlayTheCharactersSchedules) {
  MotionCharacter c;
  for (const char* name : {"cbnm_idle", "chnm_idle", "cbnm_walk", "cfnm_walk"}) c.Own(name);
  Chara::Core::CharaMotionController& motion = c.h.chara->GetMotion();

  ASSERT_TRUE(motion.Play("cbnm_idle", 1, 0, 5, true, false, nullptr, 0));
  motion.Update(1.0f);
  EXPECT_EQ(c.runner.started, (std::vector<std::string>{"cbnm_idle", "chnm_idle"}));
  for (const char* name : {"cbnm_idle", "chnm_idle"}) {
    SCOPED_TRACE(name);
    const FakeSchedule* s = c.runner.Last(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->priority, 16);
    EXPECT_FLOAT_EQ(s->weight, 1.0f);
    EXPECT_EQ(s->time, 5 * kTicksPerFrame);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->state, ISO::IScheduleObject::kPlaying);
    EXPECT_FLOAT_EQ(s->speed, 1.0f);
  }

  motion.SetSpeedFactor(2.0f);
  ASSERT_TRUE(motion.Play("cbnm_walk", 1, 10, 0, true, false, nullptr, 0));
  motion.Update(1.0f);
  const FakeSchedule* walk = c.runner.Last("cbnm_walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->priority, 17);
  EXPECT_FLOAT_EQ(walk->weight, 0.0f);
  EXPECT_FLOAT_EQ(walk->speed, 2.0f);
  EXPECT_EQ(c.runner.Last("cbnm_idle")->state, ISO::IScheduleObject::kPaused);
  EXPECT_TRUE(c.runner.stopped.empty());

  for (int i = 0; i < 8 && c.runner.stopped.empty(); ++i) motion.Update(1.0f);
  EXPECT_EQ(c.runner.stopped, (std::vector<std::string>{"cbnm_idle", "chnm_idle"}));
  EXPECT_FLOAT_EQ(walk->weight, 1.0f);
  EXPECT_EQ(walk->priority, 16);
  EXPECT_EQ(motion.GetLayerCount(), 1u);
}

// A loop-to-loop switch at frame 12 of a 30-frame loop into a 40-frame loop
// starts the new loop at frame 16: lengths and times read in ticks.
TEST(CharaActorMotions, LoopToLoopReadsLengthsAndTimesInTicks) {
  MotionCharacter c;
  c.Own("cbnm_walk");
  c.Own("cbnm_run");
  c.runner.lengthFrames = {{"cbnm_walk", 30}, {"cbnm_run", 40}};
  Chara::Core::CharaMotionController& motion = c.h.chara->GetMotion();
  ASSERT_TRUE(motion.Play("cbnm_walk", 1, 0, 0, true, false, nullptr, 0));
  motion.Update(1.0f);
  c.runner.Last("cbnm_walk")->time = 12 * kTicksPerFrame;
  ASSERT_TRUE(motion.Play("cbnm_run", 1, 10, 0, true, true, nullptr, 0));
  motion.Update(1.0f);
  const FakeSchedule* run = c.runner.Last("cbnm_run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->time, 16 * kTicksPerFrame);
  // The new layer starts at rate L'/L = 40/30 and the old one fades toward 30/40.
  EXPECT_NEAR(run->speed, 40.0 / 30.0, 1e-6);
}

// The falling character's status asks for both magic requests and cancels
// its target motion.
TEST(CharaActorMotions, TheStatusHostSendsTheMagicPair) {
  Harness h;
  const auto host = Chara::Core::MakeCharaStatusHost(*h.chara);
  host->RequestMagicPair();
  ASSERT_EQ(h.chara->GetActions().GetRequestCount(), 2u);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetChannel(), 8u);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId(), (112u << 24) | 2u);
  host->CancelTargetMotion();
  EXPECT_EQ(h.trace.Count("TargetMotion.Cancel"), 1u);
}

// The program's path: without a runner the actor's own schedule controller
// makes the motion curve (the engine's motion object over the model's motion
// controller), the layer plays it with its priority, and the reset gives it
// back.
class MotionCurveFactory final : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::ISchedulerFactory {
 public:
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IScheduler* CreateActionScheduler(
      ControllerTest::ResourceNode*, YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {
    return nullptr;
  }
  YORB::Ulka::Engine::Fw::SceneObject::Controllers::IScheduler* CreateMotionScheduler(
      ControllerTest::ResourceNode*, YORB::Ulka::Engine::Fw::SceneObject::Actor*) override {
    auto* scheduler = new ControllerTest::SchedulerDouble();
    scheduler->resources = {motion};
    const std::vector<std::uint8_t> layer(12, 0);
    scheduler->SetActors({ControllerTest::HeaderRecord(0, 2, true), layer, layer});
    ++made;
    return scheduler;
  }
  ControllerTest::ResourceNode* motion = nullptr;
  int made = 0;
};

TEST(CharaActorMotions, TheActorsScheduleControllerPlaysTheMotionCurve) {
  namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
  MotionCurveFactory factory;
  factory.motion = ControllerTest::MakeMotion(30.0f);
  C::SetSchedulerFactory(&factory);
  C::InitializeScheduleSystem(nullptr, 0);
  {
    ControllerTest::SkeletonDouble skeleton;
    Harness h;
    ASSERT_NE(h.chara, nullptr);
    YORB::Ulka::Engine::Fw::SceneObject::MotionController* motions =
        h.chara->GetModelObject()->CreateMotionController(&skeleton);
    ASSERT_NE(motions, nullptr);
    h.chara->GetResourceRoot()->AddChild(
        SG::Held<SG::DagNode>(new R::DefaultResourceNode("cbnm_idle", kTypeMotion, "x", 1)));
    Chara::Core::CharaMotionController& motion = h.chara->GetMotion();
    ASSERT_TRUE(motion.Play("cbnm_idle", 1, 0, 0, true, false, nullptr, 0));
    motion.Update(1.0f);
    EXPECT_EQ(factory.made, 1);
    ASSERT_EQ(motion.GetLayerCount(), 1u);
    Chara::Motion::CharaMotionObject* body = motion.GetLayerMotion(0, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetLength(), 30.0f);
    ASSERT_EQ(motions->GetPlayingCount(), 1);
    EXPECT_EQ(motions->GetFirstList()[0].priority, Chara::Core::CharaMotionController::kLayerPriorityBase);

    // A cross-fade: the new layer plays above the old one, which holds its
    // pose until it goes; the remaining layer then plays at the base order.
    h.chara->GetResourceRoot()->AddChild(
        SG::Held<SG::DagNode>(new R::DefaultResourceNode("cbnm_walk", kTypeMotion, "x", 1)));
    ASSERT_TRUE(motion.Play("cbnm_walk", 1, 4, 0, true, false, nullptr, 0));
    motion.Update(1.0f);
    ASSERT_EQ(motions->GetPlayingCount(), 2);
    EXPECT_EQ(motions->GetFirstList()[0].priority, 16);
    EXPECT_EQ(motions->GetFirstList()[1].priority, 17);
    for (int i = 0; i < 8; ++i) motion.Update(1.0f);
    EXPECT_EQ(motion.GetLayerCount(), 1u);
    ASSERT_EQ(motions->GetPlayingCount(), 1);
    EXPECT_EQ(motions->GetFirstList()[0].priority, 16);
    motion.Reset();
    EXPECT_EQ(motions->GetPlayingCount(), 0);
  }
  factory.motion->Release();
  C::ShutdownScheduleSystem();
}

// The program's factory: a name whose 'bcm' file exists plays that motion
// curve through the cut module's schedulers (its motion "walk", which no
// "btm" of the asked name stands in for), with the layer's priority.
TEST(CharaActorMotions, ABcmOfTheNamePlaysThroughTheCutSchedulers) {
  namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
  namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
  namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
  Plugins::CurveSchedulerFactory factory(nullptr, 0, nullptr);
  Plugins::RegisterSubScheduleActors(factory.GetActorFactory());
  Plugins::RegisterSubScheduleClips(factory.GetClipFactory());
  C::SetSchedulerFactory(&factory);
  C::InitializeScheduleSystem(&factory, 0);
  HeldNodes held;
  // The motion curve "cbnm_idle" over the motion "walk" (30 frames), one layer.
  CutDataFiles::CutFileWriter writer = CutDataFiles::CurveScheduleWriter(300000);
  writer.actorKinds = {{"MotionCommand", 0}, {"LayerActor", 0}};
  writer.clipClasses = {{"MotionCommandClip", 0}};
  CutDataFiles::MotionActorSpec header;
  header.layerCount = 1;
  writer.actors = {CutDataFiles::MotionActorRecord(header), CutDataFiles::LayerActorRecord(1, true, {})};
  writer.blocks[0].clips = {CutDataFiles::Clip{}};
  writer.resourceTable = {{"walk", YORB::Ulka::Engine::Dw::Animation::kTypeAnimation}};
  const CutDataFiles::Bytes bytes = writer.Build();
  Sch::CutSceneResourceNodeFactory nodes;
  R::ResourceNode* curve = nullptr;
  ASSERT_TRUE(nodes.Create(&curve, kTypeMotion, "cbnm_idle", bytes.data(),
                           static_cast<std::uint32_t>(bytes.size()), nullptr));
  curve->SetResourceId(R::ResourceUid::FromText("cbnm_idle"));
  YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* walk = ControllerTest::MakeMotion(30.0f, "walk");
  walk->SetResourceId(R::ResourceUid::FromText("walk"));
  held.nodes.push_back(walk);
  {
    ControllerTest::SkeletonDouble skeleton;
    Harness h;
    ASSERT_NE(h.chara, nullptr);
    YORB::Ulka::Engine::Fw::SceneObject::MotionController* motions =
        h.chara->GetModelObject()->CreateMotionController(&skeleton);
    ASSERT_NE(motions, nullptr);
    h.chara->GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(curve));
    h.chara->Insert(walk, h.chara->GetCount());
    Chara::Core::CharaMotionController& motion = h.chara->GetMotion();
    ASSERT_TRUE(motion.Play("cbnm_idle", 1, 0, 0, true, false, nullptr, 0));
    motion.Update(1.0f);
    EXPECT_EQ(factory.GetLiveCount(), 1u);
    ASSERT_EQ(motions->GetPlayingCount(), 1);
    EXPECT_EQ(motions->GetFirstList()[0].priority, Chara::Core::CharaMotionController::kLayerPriorityBase);
    ASSERT_NE(motions->GetFirstList()[0].motion, nullptr);
    EXPECT_FLOAT_EQ(motions->GetFirstList()[0].motion->GetEndFrame(), 30.0f);
    ASSERT_EQ(motion.GetLayerCount(), 1u);
    for (int i = 0; i < 5; ++i) motion.Update(1.0f);
    EXPECT_EQ(motions->GetPlayingCount(), 1);
    motion.Reset();
    EXPECT_EQ(motions->GetPlayingCount(), 0);
  }
  EXPECT_EQ(factory.GetLiveCount(), 0u);
  C::ShutdownScheduleSystem();
}

// The character's sub-status word reaches its weapon controller's two 2-bit
// values per slot (bits 20-21 and 22-23 of the slot's flags).
TEST(CharaActorMotions, TheSubStatusWordSetsTheWeaponSlotValues) {
  Harness h;
  ASSERT_NE(h.chara, nullptr);
  h.chara->GetSubStatus().SetSubStatus(static_cast<std::int32_t>(0xED000000u));
  const auto values = [&](std::uint32_t slot) {
    const std::uint32_t flags = h.chara->GetWeapons().GetSlotFlags(slot);
    return std::pair<std::uint32_t, std::uint32_t>{(flags >> 20) & 3u, (flags >> 22) & 3u};
  };
  // Bits 30-31 = 3, 28-29 = 2, 26-27 = 3, 24-25 = 1.
  EXPECT_EQ(values(0), (std::pair<std::uint32_t, std::uint32_t>{3, 3}));
  EXPECT_EQ(values(1), (std::pair<std::uint32_t, std::uint32_t>{2, 1}));
  EXPECT_EQ(values(5), (std::pair<std::uint32_t, std::uint32_t>{3, 3}));
  EXPECT_EQ(values(6), (std::pair<std::uint32_t, std::uint32_t>{1, 2}));
}

// A ground that records its rays and answers a fixed hit.
class RecordingGround final : public Chara::Lighting::CharaGround {
 public:
  bool CanProbe(const Vector& position) const override {
    probedAt = position;
    return probe;
  }
  bool CastRay(const Vector& origin, const Vector& direction, float length,
               Chara::Lighting::CharaGroundHit& hit) override {
    rays.push_back({origin, direction, length});
    if (!answer) return false;
    hit.position = answerAt;
    return true;
  }
  struct Ray {
    Vector origin, direction;
    float length;
  };
  mutable Vector probedAt{};
  bool probe = true;
  bool answer = true;
  Vector answerAt{1.0f, -0.5f, 2.0f, 1.0f};
  std::vector<Ray> rays;
};

// The orientation's rays are segments; the character's ground casts them as
// an origin, a unit direction and a length (against a double-precision
// reference), and its hit point is the ground point.
TEST(CharaActorMotions, TheGroundOrientationCastsSegmentsThroughTheCharactersGround) {
  Harness h;
  RecordingGround ground;
  const auto host = Chara::Core::MakeCharaOrientationHost(*h.chara);
  const Vector above{0.0f, 3.0f, 0.0f, 1.0f};
  const Vector below{0.0f, -3.0f, 0.0f, 1.0f};
  Vector hit{};
  EXPECT_FALSE(host->CanCastGround()) << "no ground";
  EXPECT_FALSE(host->CastGround(above, below, hit));

  h.chara->SetGround(&ground);
  h.chara->SetPosition(Vector{4.0f, 1.0f, -2.0f, 1.0f});
  EXPECT_TRUE(host->CanCastGround());
  EXPECT_FLOAT_EQ(ground.probedAt.x, 4.0f);
  EXPECT_FLOAT_EQ(ground.probedAt.z, -2.0f);
  ground.probe = false;
  EXPECT_FALSE(host->CanCastGround()) << "outside a region, or no body";

  struct Case {
    const char* name;
    Vector from, to;
  };
  const Case cases[] = {
      {"straight down six units", {1.0f, 3.5f, 2.0f, 1.0f}, {1.0f, -2.5f, 2.0f, 1.0f}},
      {"slanted", {0.0f, 0.0f, 0.0f, 1.0f}, {3.0f, -4.0f, 12.0f, 1.0f}},
      {"short", {0.25f, 0.5f, -0.75f, 1.0f}, {0.25f, 0.375f, -0.75f, 1.0f}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ground.rays.clear();
    ASSERT_TRUE(host->CastGround(k.from, k.to, hit));
    ASSERT_EQ(ground.rays.size(), 1u);
    const double d[3] = {double(k.to.x) - k.from.x, double(k.to.y) - k.from.y, double(k.to.z) - k.from.z};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const RecordingGround::Ray& ray = ground.rays[0];
    EXPECT_FLOAT_EQ(ray.origin.x, k.from.x);
    EXPECT_FLOAT_EQ(ray.origin.y, k.from.y);
    EXPECT_FLOAT_EQ(ray.origin.z, k.from.z);
    EXPECT_NEAR(ray.direction.x, d[0] / length, 1e-6);
    EXPECT_NEAR(ray.direction.y, d[1] / length, 1e-6);
    EXPECT_NEAR(ray.direction.z, d[2] / length, 1e-6);
    EXPECT_NEAR(ray.length, length, 1e-5 * length);
    EXPECT_FLOAT_EQ(hit.y, -0.5f);
  }
  ground.rays.clear();
  EXPECT_FALSE(host->CastGround(above, above, hit)) << "an empty segment";
  EXPECT_TRUE(ground.rays.empty());
  ground.answer = false;
  EXPECT_FALSE(host->CastGround(above, below, hit)) << "no ground under it";

  // Without a 'cibb' record or a skeleton the character stays upright.
  EXPECT_EQ(host->GetOrientationMode(), 0);
  EXPECT_EQ(host->FindLocator("EID_ORI_F_L"), -1);
  EXPECT_FALSE(host->GetLocatorPosition(-1, hit));
  EXPECT_EQ(host->Motions(), h.chara->GetMotion().GetHost());
  h.chara->SetGround(nullptr);
}

}  // namespace Application::Scene::Actor::Chara::Core::CharaActorMotionsTest

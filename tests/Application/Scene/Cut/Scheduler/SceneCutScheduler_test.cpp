// The application's cut scheduler on a framework: the scheduler manager
// fills the process-wide player, the application's proxy kind replaces the
// engine's, the inquiry actor is the player's, and a cut whose proxy names a
// character reaches the cut manager actor through the real player.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Listeners/TalmereListenerInstances.h"
#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereCutSchedulerLayer.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereSceneCutScheduler.h"
#include "Application/Scene/Cut/Scheduler/UlkaSchedulerManager.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"
#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Motion/CurveScheduler.h"
#include "src/Cut/Plugins/Motion/CurveSchedulerFactory.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Fw/Frame/Framework.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CurveObject.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "src/Lay/CutClips/EngineClassCatalog.h"
#include "tests/src/Fw/SceneObject/ControllerDoubles.h"
#include "tests/support/CutNodes.h"
#include "tools/CutData/CutDataFiles.h"
#include "tools/CutData/CutScheduleFiles.h"

namespace ControllerTest = YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CSP = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;
namespace Fw = YORB::Ulka::Engine::Fw::Framework;
namespace AppCut = Application::Scene::Cut::Scheduler;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
using Application::Scene::Actor::CutManagerActor;
using Application::Scene::Actor::TalmereWorld;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

class CutFramework : public Fw::Framework {
 public:
  explicit CutFramework(TalmereWorld* world) : world_(world) {}
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* GetWorld() override { return world_; }
  void CreateWorld() override {}
  void DestroyWorld() override {}

 private:
  TalmereWorld* world_;
};

// A cut of one identified proxy (id 500) whose character record names 4242.
CutDataFiles::Bytes ProxyCut() {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"ProxyActor", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  CutDataFiles::Actor proxy;
  proxy.kind = 0;
  proxy.name = "proxy";
  // After the 28-byte header: flags at 32, the id at 36, the extra record at 44.
  proxy.record.assign(32, 0);
  proxy.record[4] = Sch::ProxyActor::kFlag0 | Sch::ProxyActor::kExtraFlag;
  CutDataFiles::PutU32(proxy.record, 8, 500);
  CutDataFiles::PutU32(proxy.record, 16, 2);
  CutDataFiles::PutU32(proxy.record, 20, 4242);
  writer.actors = {proxy};
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 10000;
  block.flags = 1;
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer.Build();
}

TEST(SceneCutScheduler, TheSceneThreadsSetUpFillsThePlayerAndReplacesTheProxyKind) {
  TalmereWorld world;
  CutManagerActor cutManager;
  world.GetTalmereActorContainer()->SetCutManagerActor(&cutManager);
  CutFramework framework(&world);
  {
    AppCut::TalmereSceneCutScheduler cuts;
    // As the framework does at its start-up.
    cuts.GetCutSceneService()->EnsurePlayer();
    cuts.GetCutSceneService()->Initialize(&world, 0);
    CSP::CutScenePlayer* player = CSP::CutScenePlayer::GetGlobalInstance();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetActorFactory()->Find("ProxyActor"), &AppCut::CreateTalmereProxyActor);

    cuts.Initialize(framework);
    EXPECT_TRUE(AppCut::TalmereCutSchedulerLayer::IsInitialized());
    ASSERT_NE(cuts.GetSchedulerManager(), nullptr);
    EXPECT_TRUE(cuts.IsRegistered());
    EXPECT_TRUE(cuts.GetSchedulerManager()->IsValid());
    EXPECT_EQ(cuts.GetSchedulerManager()->GetWorld(), &world);
    EXPECT_EQ(player->GetClipFactory()->Find("CameraClip"), &Sch::CreateClip<P::CameraClip>);
    // The cut-scene holder gives the clips the manager's listeners.
    ASSERT_NE(player->GetClipListenerHolderContainer(), nullptr);
    P::IClipListenerHolder* holder = player->GetClipListenerHolderContainer()->Get("CameraClip");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(cuts.GetSchedulerManager()->GetListenerInstances(), nullptr);
    EXPECT_EQ(holder->GetBGListener(), cuts.GetSchedulerManager()->GetListenerInstances()->GetBGListener());
    EXPECT_NE(holder->GetCameraListener(), nullptr);

    cuts.SetUpActors(framework);
    EXPECT_EQ(player->GetActorFactory()->Find("ProxyActor"), &AppCut::CreateTalmereProxyActor);
    ASSERT_NE(cuts.GetInquiryActor(), nullptr);
    EXPECT_EQ(player->GetInquiryGameActor(), cuts.GetInquiryActor());
    EXPECT_EQ(cuts.GetInquiryActor()->GetWorld(), &world);

    // The player builds the application's proxy, which asks for its character.
    Held<Sch::CutDataResourceNode> node = TestSupport::MakeCutSceneNode(ProxyCut());
    CSP::CutSceneObject* cut = player->CreateCutSceneObject(node.Get(), 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cutManager.GetProxies(), (std::vector<std::int32_t>{4242}));
    player->ReleaseCutSceneObject(cut);

    cuts.Finalize();
    EXPECT_EQ(cuts.GetSchedulerManager(), nullptr);
    EXPECT_EQ(cuts.GetInquiryActor(), nullptr);
    EXPECT_EQ(player->GetInquiryGameActor(), nullptr);
    EXPECT_FALSE(AppCut::TalmereCutSchedulerLayer::IsInitialized());
    cuts.GetCutSceneService()->DeletePlayer();
  }
}

// A motion curve over the 30-frame motion "walk": one layer and the motion
// command clip.
CutDataFiles::Bytes WalkCurve() {
  CutDataFiles::CutFileWriter writer = CutDataFiles::CurveScheduleWriter(300000);
  writer.actorKinds = {{"MotionCommand", 0}, {"LayerActor", 0}};
  writer.clipClasses = {{"MotionCommandClip", 0}};
  CutDataFiles::MotionActorSpec header;
  header.layerCount = 1;
  writer.actors = {CutDataFiles::MotionActorRecord(header), CutDataFiles::LayerActorRecord(1, true, {})};
  CutDataFiles::Clip command;
  writer.blocks[0].clips = {command};
  writer.resourceTable = {{"walk", YORB::Ulka::Engine::Dw::Animation::kTypeAnimation}};
  return writer.Build();
}

// The program's actors make their motion- and action-curve schedules through
// the cut module's schedulers, which the cut scheduler installs with the
// schedule kinds the manager registered, and which end their clips when it
// finalises before the actors go.
TEST(SceneCutScheduler, InstallsTheCurveSchedulersForTheActorsScheduleControllers) {
  namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
  namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  using YORB::Ulka::Engine::Common::TaskManager;
  TaskManager tasks(TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  TalmereWorld world;
  CutFramework framework(&world);
  ControllerTest::SkeletonDouble skeleton;
  AppCut::TalmereSceneCutScheduler cuts;
  cuts.GetCutSceneService()->EnsurePlayer();
  cuts.GetCutSceneService()->Initialize(&world, 0);
  EXPECT_EQ(C::GetSchedulerFactory(), nullptr);
  cuts.Initialize(framework);
  P::CurveSchedulerFactory* factory = cuts.GetCurveSchedules();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(C::GetSchedulerFactory(), factory);
  ASSERT_NE(C::GetSchedulerParameter(), nullptr);
  EXPECT_EQ(C::GetSchedulerParameter()->timeSource, factory);
  for (const char* kind : {"MotionCommand", "LayerActor", "ActionActor"})
    EXPECT_NE(factory->GetActorFactory().Find(kind), nullptr) << kind;
  for (const char* clip : {"MotionCommandClip", "MotionClip", "ActionClip"})
    EXPECT_NE(factory->GetClipFactory().Find(clip), nullptr) << clip;
  R::ResourceManager* resources = R::ResourceManager::GetInstance();
  for (std::uint32_t type : {Sch::kTypeMotionCurve, Sch::kTypeActionCurve})
    EXPECT_NE(dynamic_cast<Sch::CutSceneResourceNodeFactory*>(resources->GetFactory(type)), nullptr);

  // A character's schedule file, loaded through the graph, plays its motion.
  Held<R::ResourceRoot> root(resources->CreateRoot(nullptr, R::ResourceUid::FromText("chara"), 0, nullptr));
  YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* walk = ControllerTest::MakeMotion(30.0f, "walk");
  walk->SetResourceId(R::ResourceUid::FromText("walk"));
  root.Get()->AddChild(Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(walk));
  const CutDataFiles::Bytes bytes = WalkCurve();
  R::ResourceNode* curve = resources->CreateNodeCopy(
      root.Get(), "cbnm_walk", R::ResourceUid::FromText("cbnm_walk"), Sch::kTypeMotionCurve, bytes.data(),
      static_cast<std::uint32_t>(bytes.size()), nullptr);
  ASSERT_NE(dynamic_cast<Sch::MccResourceNode*>(curve), nullptr);
  {
    SO::Actor actor("hero", 0, nullptr);
    actor.CreateReferenceResource();
    actor.Insert(root.Get(), 0);
    SO::MotionController* motions = actor.GetModelObject()->CreateMotionController(&skeleton);
    C::ScheduleController* schedules = actor.CreateScheduleController();
    ISO::IScheduleObject* object = schedules->CreateScheduleObject(curve);
    ASSERT_NE(object, nullptr);
    object->SetState(ISO::IScheduleObject::kPlaying);
    for (int i = 0; i < 3; ++i) {
      YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
      schedules->Update(ticks);
    }
    ASSERT_EQ(motions->GetPlayingCount(), 1);
    EXPECT_EQ(factory->GetLiveCount(), 1u);

    // The cut scheduler goes before the actor: the schedule system forgets
    // the factory and the schedule runs no clip; the actor still lets it go.
    cuts.Finalize();
    EXPECT_EQ(cuts.GetCurveSchedules(), nullptr);
    EXPECT_EQ(C::GetSchedulerFactory(), nullptr);
    EXPECT_EQ(schedules->CreateScheduleObject(curve), nullptr);
    YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
    schedules->Update(ticks);
    schedules->DestroyAllScheduleObjects();
    EXPECT_EQ(motions->GetPlayingCount(), 0);
    actor.Clear();
  }
  walk->Release();
  cuts.GetCutSceneService()->DeletePlayer();
}

TEST(UlkaSchedulerManager, CapacitiesAndTheEngineKindsWithoutAWorld) {
  CSP::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  CSP::PlayerSchedulerTargets targets(&player, LC::GetEngineClassCatalog());
  AppCut::UlkaSchedulerManager manager(nullptr, &targets, &LC::GetEngineClassCatalog());
  EXPECT_TRUE(manager.IsValid());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  // The holder went to the player the targets name, not to the process-wide one.
  EXPECT_NE(player.GetClipListenerHolderContainer(), nullptr);
  EXPECT_NE(player.GetClipFactory()->Find("MotionClip"), nullptr);
  // A second registration replaces the holder container.
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  EXPECT_NE(player.GetClipListenerHolderContainer()->Get("MotionClip"), nullptr);
  manager.Finalize();
}

}  // namespace

// The application's cut scheduler on a framework: the scheduler manager
// fills the process-wide player, the application's proxy kind replaces the
// engine's, the inquiry actor is the player's, and a cut whose proxy names a
// character reaches the cut manager actor through the real player.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereCutSchedulerLayer.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"
#include "Application/Scene/Cut/Scheduler/TalmereSceneCutScheduler.h"
#include "Application/Scene/Cut/Listeners/TalmereListenerInstances.h"
#include "Application/Scene/Cut/Scheduler/UlkaSchedulerManager.h"
#include "src/Cut/CutScenePlayer/CutSceneObject.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"
#include "src/Cut/Listeners/ListenerInstances.h"
#include "src/Cut/Plugins/CameraClips.h"
#include "src/Cut/Plugins/ClipListenerHolder.h"
#include "src/Cut/Plugins/EngineClassCatalog.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/Frame/Framework.h"
#include "tests/support/CutNodes.h"
#include "tools/CutData/CutDataFiles.h"

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace CSP = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Fw = YORB::Ulka::Engine::Fw::Framework;
namespace AppCut = Application::Scene::Cut::Scheduler;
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

TEST(UlkaSchedulerManager, CapacitiesAndTheEngineKindsWithoutAWorld) {
  CSP::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  CSP::PlayerSchedulerTargets targets(&player, P::GetEngineClassCatalog());
  AppCut::UlkaSchedulerManager manager(nullptr, &targets, &P::GetEngineClassCatalog());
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

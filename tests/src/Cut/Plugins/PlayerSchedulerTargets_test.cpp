// The framework's scheduler manager fills the real cut scene player through
// its targets: a cut written with the cut data tools then plays through the
// player with the classes the manager registered by name.

#include <gtest/gtest.h>

#include <cstdint>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/CutScenePlayer/PlayerSchedulerTargets.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Motion/LayerActor.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/Services/SchedulerManager.h"
#include "src/Lay/CutClips/EngineClassCatalog.h"
#include "tests/support/CutNodes.h"
#include "tools/CutData/CutDataFiles.h"

namespace {

namespace Cut = YORB::Ulka::Engine::Cut;
namespace CSP = YORB::Ulka::Engine::Cut::CutScenePlayer;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;
namespace FwS = YORB::Ulka::Engine::Fw::Framework::Scheduler;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr std::int32_t kRegister = 3;
constexpr std::int32_t kValue = 70000;

// A one-block cut of one "CalculateRegisterClip" that sets register 3 to 70000
// on its first frame.
CutDataFiles::Bytes RegisterCutBytes() {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{"CalculateRegisterClip", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 10000;
  block.flags = 1;
  CutDataFiles::Clip calc;
  calc.clipClass = 0;
  calc.record = {static_cast<std::uint8_t>(kRegister), 2, 0, 0, 0, 0, 0, 0};  // constant mode
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&kValue);
  calc.record.insert(calc.record.end(), bytes, bytes + sizeof(kValue));
  block.clips = {calc};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer.Build();
}

// Plays the cut one frame on the player; the register's value afterwards
// (-1 when the player could not build the cut).
std::int32_t PlayOneFrame(CSP::CutScenePlayer& player) {
  Held<Sch::CutDataResourceNode> node = TestSupport::MakeCutSceneNode(RegisterCutBytes());
  CSP::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
  if (cut == nullptr) return -1;
  cut->Play();
  std::int64_t ticks = 10000;
  player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
  const std::int32_t value = cut->GetScheduleRegister()->GetNumber(kRegister);
  player.ReleaseCutSceneObject(cut);
  return value;
}

// An application's manager: the engine's kinds, then one of them taken away.
class ManagerWithoutCalculate : public FwS::SchedulerManager {
 public:
  using SchedulerManager::SchedulerManager;
  bool RegisterCutSceneKinds() override {
    if (!SchedulerManager::RegisterCutSceneKinds()) return false;
    GetTargets()->GetPlayerClipFactory()->Erase("CalculateRegisterClip");
    return true;
  }
};

TEST(PlayerSchedulerTargets, ACutStartedAfterTheManagerRegisteredPlaysThroughThePlayer) {
  CSP::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  // Before the manager ran the player knows no engine clip.
  EXPECT_EQ(player.GetClipFactory()->Find("CameraClip"), nullptr);
  EXPECT_EQ(PlayOneFrame(player), 0);

  CSP::PlayerSchedulerTargets targets(&player, LC::GetEngineClassCatalog());
  FwS::SchedulerManager manager(&targets, &LC::GetEngineClassCatalog());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  EXPECT_EQ(player.GetClipFactory()->Find("CameraClip"), &Sch::CreateClip<P::CameraClip>);
  EXPECT_EQ(player.GetClipFactory()->Find("CalculateRegisterClip"),
            &Sch::CreateClip<Sch::CalculateRegisterClip>);
  EXPECT_EQ(player.GetActorFactory()->Find("LayerActor"), &Sch::CreateActor<P::LayerActor>);
  // The player's own kinds stay.
  EXPECT_NE(player.GetActorFactory()->Find(Sch::ActorFactory::kProxyActorName), nullptr);
  EXPECT_NE(player.GetClipFactory()->Find(CSP::CutScenePlayer::kIfClipName), nullptr);

  EXPECT_EQ(PlayOneFrame(player), kValue);
  manager.Finalize();
  EXPECT_EQ(player.GetCutSceneObjectCount(), 0);
}

TEST(PlayerSchedulerTargets, TheProcessWidePlayerIsFilledWhenNoneIsNamed) {
  CSP::CutScenePlayer* player = CSP::CutScenePlayer::GetGlobalInstance();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->Initialize(nullptr, 0));
  CSP::PlayerSchedulerTargets targets(nullptr, LC::GetEngineClassCatalog());
  EXPECT_EQ(targets.GetPlayer(), player);
  FwS::SchedulerManager manager(&targets, &LC::GetEngineClassCatalog());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  EXPECT_EQ(PlayOneFrame(*player), kValue);
  manager.Finalize();
  CSP::CutScenePlayer::DeleteGlobalInstance();
}

TEST(PlayerSchedulerTargets, KindsTheApplicationTakesAwayAfterTheEnginesAreNotBuilt) {
  CSP::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  CSP::PlayerSchedulerTargets targets(&player, LC::GetEngineClassCatalog());
  ManagerWithoutCalculate manager(&targets, &LC::GetEngineClassCatalog());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  EXPECT_EQ(player.GetClipFactory()->Find("CalculateRegisterClip"), nullptr);
  EXPECT_NE(player.GetClipFactory()->Find("NumberClip"), nullptr);
  EXPECT_EQ(PlayOneFrame(player), 0);
  manager.Finalize();
}

TEST(PlayerSchedulerTargets, TheScheduleAndLayoutRegistriesLiveBetweenSetUpAndRelease) {
  CSP::CutScenePlayer player;
  ASSERT_TRUE(player.Initialize(nullptr, 0));
  CSP::PlayerSchedulerTargets targets(&player, LC::GetEngineClassCatalog());
  EXPECT_EQ(targets.GetScheduleClipFactory(), nullptr);
  FwS::SchedulerManager manager(&targets, &LC::GetEngineClassCatalog());
  const std::intptr_t parameter = 77;
  ASSERT_TRUE(manager.Initialize(nullptr, parameter));
  ASSERT_NE(targets.GetScheduleClipFactory(), nullptr);
  ASSERT_NE(targets.GetScheduleActorFactory(), nullptr);
  EXPECT_EQ(targets.GetScheduleWorldParameter(), parameter);
  EXPECT_EQ(targets.GetScheduleActorFactory()->Size(), FwS::CutKindTables::kScheduleActorCount);
  EXPECT_NE(targets.GetScheduleClipFactory()->Find("MotionClip"), nullptr);
  // The layout scheduler's registries are handed over empty.
  ASSERT_NE(targets.GetLayoutClipFactory(), nullptr);
  EXPECT_EQ(targets.GetLayoutClipFactory()->Size(), 0u);

  // Deferred work the application queued is dropped when the manager starts.
  player.AddDeferredWork({[](std::intptr_t) {}, 1});
  ASSERT_TRUE(manager.Initialize(nullptr, parameter));
  EXPECT_EQ(player.GetDeferredWorkCount(), 0u);

  manager.Finalize();
  EXPECT_EQ(targets.GetScheduleClipFactory(), nullptr);
  EXPECT_EQ(targets.GetScheduleActorFactory(), nullptr);
}

}  // namespace

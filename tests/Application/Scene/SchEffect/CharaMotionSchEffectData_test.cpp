// The character's scheduled-effect data over its motion layers, and the
// controller's reactions and follow-ups played by name on those layers.

#include "Application/Scene/SchEffect/CharaMotionSchEffectData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/SchEffect/CharaSchEffectController.h"
#include "Application/Scene/SchEffect/CharaSchEffectHost.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "tests/Application/Scene/Actor/Chara/CharaScheduleDoubles.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/Application/Scene/MotionSlot/MotionSlotDoubles.h"

namespace CharaScheduleTest = Application::Scene::Actor::Chara::CharaScheduleTest;
namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace Application::Scene::SchEffect {
namespace {

using MotionHost = MotionSlot::Testing::HostDouble;
using Slots = MotionSlot::CharaMotionSlotController;

// Schedules are not used here: the controller only needs a host.
class NoSchedules : public ISchEffectHost {
 public:
  ISchEffectSchedule* CreateSchedule(ResourceNode*) override { return nullptr; }
  void ReleaseSchedule(ISchEffectSchedule*) override {}
  void AddReference(ResourceNode*) override {}
  void ReleaseReference(ResourceNode*) override {}
};

class CharaReactions : public ::testing::Test {
 protected:
  CharaReactions() {
    for (const char* name : {"cbbm_hit", "cbnm_idle", "cbbm_back", "cbxa_wave"}) motions.known[name] = 20;
    controller.SetMotionLayers(data.GetMotionLayers());
  }
  void Step() {
    motions.Advance(1.0f);
    data.Update(1.0f);
  }
  Slots& Layers() { return *data.GetMotionLayers(); }

  MotionHost motions;
  CharaMotionSchEffectData data{motions};
  NoSchedules schedules;
  CharaSchEffectController controller{schedules};
};

TEST_F(CharaReactions, PlayByNameAnswersAHandleAndTriesTheBFormOfAnNName) {
  struct Case {
    const char* label;
    const char* name;
    bool plays;
    const char* played;
  };
  const Case cases[] = {
      {"known", "cbbm_back", true, "cbbm_back"},
      {"'n' form missing, 'b' form known", "cbnm_hit", true, "cbbm_hit"},
      {"'n' form known", "cbnm_idle", true, "cbnm_idle"},
      {"unknown, third letter not 'n'", "cbxm_none", false, nullptr},
      {"unknown in both forms", "cbnm_none", false, nullptr},
      {"too long for the layers", "cbbm_0123456789ab", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    motions.asked.clear();
    const std::uint8_t handle = controller.Play(c.name);
    EXPECT_EQ(handle != 0, c.plays);
    if (c.plays) {
      ASSERT_NE(Layers().FindSlot(handle), nullptr);
      // The base player, then its part variants.
      EXPECT_EQ(static_cast<MotionSlot::Testing::PlayerDouble*>(Layers().FindSlot(handle)->players[0])->name,
                c.played);
      // The default play parameters: blend 1, the blend table used.
      EXPECT_EQ(Layers().FindSlot(handle)->blend, 50);
    }
  }
  // Without layers nothing plays.
  CharaSchEffectController bare{schedules};
  EXPECT_EQ(bare.Play("cbbm_back"), 0);
}

TEST_F(CharaReactions, CurrentPreviousAndFollowUpHandles) {
  const std::uint8_t first = controller.Play("cbbm_hit");
  const std::uint8_t second = controller.Play("cbbm_back");
  controller.ClearPreviousReaction();
  controller.MakeCurrent(first);
  EXPECT_EQ(controller.GetCurrentReaction(), first);
  EXPECT_EQ(controller.GetPreviousReaction(), 0);
  controller.MakeCurrent(second);
  EXPECT_EQ(controller.GetCurrentReaction(), second);
  EXPECT_EQ(controller.GetPreviousReaction(), first);
  controller.ClearPreviousReaction();
  EXPECT_EQ(controller.GetPreviousReaction(), 0);
  controller.SetCurrentReaction(first);
  EXPECT_EQ(controller.GetCurrentReaction(), first);
  EXPECT_EQ(controller.GetPreviousReaction(), 0) << "setting the current one moves nothing";

  // A refused follow-up name leaves none; a good one plays when its motion ends.
  controller.QueueFollowUp(first, "cbbm_0123456789ab");
  EXPECT_EQ(controller.GetFollowUp(), 0);
  controller.QueueFollowUp(first, "cbnm_idle");
  EXPECT_EQ(controller.GetFollowUp(), first);
  for (int frame = 0; frame < 40 && Layers().FindSlot(first) != nullptr; ++frame) Step();
  EXPECT_NE(std::find(motions.asked.begin(), motions.asked.end(), "cbnm_idle"), motions.asked.end());

  controller.SetNextActionHint(77);
  EXPECT_EQ(controller.GetNextActionHint(), 77u);
  EXPECT_FALSE(controller.IsBusy());
  controller.Reset();
  EXPECT_EQ(controller.GetCurrentReaction(), 0);
  EXPECT_EQ(controller.GetFollowUp(), 0);
  EXPECT_EQ(controller.GetNextActionHint(), 0u);
}

TEST_F(CharaReactions, TheWaveIsTheLayersAdditiveMotion) {
  EXPECT_FALSE(data.AllowsAdditiveMotion()) << "no wave yet";
  EXPECT_FALSE(data.RequestAdditiveMotion("cbxa_wave"));
  data.StartWave(0.5f);
  EXPECT_TRUE(data.AllowsAdditiveMotion());
  EXPECT_FALSE(data.RequestAdditiveMotion("cbxa_0123456789ab")) << "does not fit 16 bytes";
  EXPECT_TRUE(data.RequestAdditiveMotion("cbxa_wave"));
  Step();
  ASSERT_NE(Layers().GetAdditivePlayer(), nullptr);
  EXPECT_EQ(Layers().GetAdditiveState(), 2);
  EXPECT_FALSE(data.AllowsAdditiveMotion()) << "one additive motion at a time";
  // Stopping fades it out; ending drops it at once.
  data.StopWave(false);
  EXPECT_EQ(Layers().GetAdditiveState(), 3);
  data.StopWave(true);
  EXPECT_EQ(Layers().GetAdditiveState(), 0);
  Step();
  EXPECT_EQ(std::count(motions.released.begin(), motions.released.end(), "cbxa_wave"), 1);
}

TEST_F(CharaReactions, CancellingAnActionRemovesItsMotionsAndResetGivesEveryPlayerBack) {
  const std::uint8_t a = controller.Play("cbbm_hit");
  const std::uint8_t b = controller.Play("cbbm_back");
  Layers().SetMotionOwner(a, 12);
  data.CancelAction(12);
  EXPECT_EQ(Layers().FindSlot(a), nullptr);
  EXPECT_NE(Layers().FindSlot(b), nullptr);
  data.Reset();
  EXPECT_EQ(Layers().GetUsedSlotCount(), 0u);
  EXPECT_TRUE(motions.live.empty());
  EXPECT_FALSE(data.IsBusy());
}

TEST(CharaSchEffectParts, ACharacterPlaysReactionsOnTheLayersOfItsOwnData) {
  Actor::TalmereActorContainer container;
  Actor::Chara::Core::RegisterCharaActorCreator(container.GetFactory(), {&CharaSchEffectParts::Instance()});
  auto* chara = dynamic_cast<Actor::Chara::Core::CharaActor*>(
      container.CreateActorWithId(Actor::TalmereActorFactory::kCharacter, 0x11000001u, "pc"));
  ASSERT_NE(chara, nullptr);
  chara->Initialize();
  Slots* layers = chara->GetSchEffectData().GetMotionLayers();
  ASSERT_NE(layers, nullptr);
  auto* controller = dynamic_cast<HostedCharaSchEffectController*>(chara->GetSchEffectController());
  ASSERT_NE(controller, nullptr);
  // The character has no motion players yet: nothing plays, nothing is held.
  EXPECT_EQ(controller->Play("cbnm_idle"), 0);
  EXPECT_EQ(layers->GetUsedSlotCount(), 0u);
  chara->GetSchEffectData().StartWave(1.0f);
  EXPECT_TRUE(chara->GetSchEffectData().AllowsAdditiveMotion());
  chara->GetSchEffectData().Update(1.0f);
}

// The slots' players are the character's 'bcm' motions made as schedules,
// not yet playing, and given back through the character.
TEST(CharaActorMotionSlotHost, PlayersAreTheCharactersMotionSchedules) {
  CharaScheduleTest::RecordingRunner runner;
  CharaTest::Harness h;
  ASSERT_NE(h.chara, nullptr);
  h.chara->SetScheduleRunner(&runner);
  h.chara->GetResourceRoot()->AddChild(
      YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(
          new YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode(
              "cbbm_hit", CharaScheduleTest::kTypeMotionCurve, "x", 1)));
  CharaActorMotionSlotHost host(*h.chara);
  EXPECT_EQ(host.FindMotion("cbbm_none"), nullptr);
  MotionSlot::MotionPlayer* player = host.FindMotion("cbbm_hit");
  ASSERT_NE(player, nullptr);
  CharaScheduleTest::FakeSchedule* made = runner.Last("cbbm_hit");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(player, static_cast<MotionSlot::MotionPlayer*>(made));
  EXPECT_EQ(made->state, YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject::kStopped)
      << "the slots start it";
  host.ReleaseMotion(player);
  EXPECT_EQ(runner.stopped, std::vector<std::string>{"cbbm_hit"});
  h.chara->SetScheduleRunner(nullptr);
}

// A real character's expression overlay over its layered motions: the
// trigger is found by the name it was made under, the start overlay plays
// just below it in the blend order, a trigger the layers give back is let
// go, and the character's reset gives the overlay back.
TEST(CharaActorFaceOverlayHost, OverlaysPlayUnderTheCharactersLayeredMotions) {
  namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
  CharaScheduleTest::RecordingRunner runner;
  Actor::TalmereActorContainer container;
  Actor::Chara::Core::RegisterCharaActorCreator(container.GetFactory(), {&CharaSchEffectParts::Instance()});
  auto* chara = dynamic_cast<Actor::Chara::Core::CharaActor*>(
      container.CreateActorWithId(Actor::TalmereActorFactory::kCharacter, 0x11000001u, "pc"));
  ASSERT_NE(chara, nullptr);
  chara->Initialize();
  chara->SetScheduleRunner(&runner);
  for (const char* name : {"cbfm_talk01", "cbfm_smile_st"}) {
    chara->GetResourceRoot()->AddChild(SG::Held<SG::DagNode>(
        new SG::Resource::DefaultResourceNode(name, CharaScheduleTest::kTypeMotionCurve, "x", 1)));
  }
  Slots* layers = chara->GetSchEffectData().GetMotionLayers();
  ASSERT_NE(layers, nullptr);
  Actor::Chara::Core::CharaFaceOverlay& overlay = chara->GetFaceOverlay();
  overlay.SetExpressionName("cfxf_smile");

  const std::uint8_t serial = layers->PlayMotion("cbfm_talk01");
  ASSERT_NE(serial, 0);
  CharaScheduleTest::FakeSchedule* trigger = runner.Last("cbfm_talk01");
  ASSERT_NE(trigger, nullptr);
  overlay.RequestStart("cbfm_talk01");
  overlay.Update(1.0f);
  CharaScheduleTest::FakeSchedule* made = runner.Last("cbfm_smile_st");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->priority, trigger->priority - 1);
  EXPECT_FLOAT_EQ(made->weight, 1.0f / 5.0f);
  EXPECT_EQ(overlay.GetSlot(0).trigger, static_cast<MotionSlot::MotionPlayer*>(trigger));

  // The layers give the trigger back: the overlay no longer follows it.
  layers->StopMotion(serial, true);
  for (int i = 0; i < 40 && overlay.GetSlot(0).trigger != nullptr; ++i)
    chara->GetSchEffectData().Update(1.0f);
  EXPECT_EQ(overlay.GetSlot(0).trigger, nullptr);
  EXPECT_NE(overlay.GetSlot(0).motion, nullptr);

  chara->ResetCharacter();
  EXPECT_EQ(overlay.GetSlot(0).motion, nullptr);
  EXPECT_NE(std::find(runner.stopped.begin(), runner.stopped.end(), "cbfm_smile_st"), runner.stopped.end());
  chara->SetScheduleRunner(nullptr);
}

}  // namespace
}  // namespace Application::Scene::SchEffect

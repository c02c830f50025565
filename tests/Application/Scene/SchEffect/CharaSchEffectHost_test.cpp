// A character's scheduled effects over its cut-scene services: schedules are
// cuts of the character's cut-scene creator, played by the cut scene player
// with the schedule's parameter record in the cut's registers.

#include "Application/Scene/SchEffect/CharaSchEffectHost.h"

#include <gtest/gtest.h>

#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Cut/Control/CutSceneCreator.h"
#include "Application/Scene/Cut/Control/CutSceneObjectContainer.h"
#include "Application/Scene/SchEffect/TalmereSchEffectContainer.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "tests/src/Cut/CutScenePlayer/PlayerFixture.h"

namespace PlayerTest = YORB::Ulka::Engine::Cut::CutScenePlayer::PlayerTest;

namespace Application::Scene::SchEffect {
namespace {

using PlayerTest::kFrame;
using State = YORB::Ulka::Engine::Cut::Scheduler::ScheduleState;

// One block of three frames with one logging clip.
CutDataFiles::CutFileWriter ShortCut() {
  CutDataFiles::CutFileWriter writer = PlayerTest::BaseWriter();
  CutDataFiles::Block block = PlayerTest::MakeBlock("main", 3 * kFrame, 1);
  block.clips = {PlayerTest::LogClipRecord(0, 0, {2 * kFrame})};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

class CharaSchEffectHostTest : public PlayerTest::PlayerFixture {
 protected:
  YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode* Node() {
    nodes_.push_back(TestSupport::MakeCutSceneNode(ShortCut().Build()));
    return nodes_.back().Get();
  }
  Cut::Scheduler::CutSceneObjectContainer container_;
};

TEST_F(CharaSchEffectHostTest, ASchedulePlaysACutWithItsParameterAndIsReleased) {
  Cut::Scheduler::CutSceneCreator creator(&container_, player_.get());
  CharaSchEffectHost host(creator);
  EXPECT_EQ(host.CreateSchedule(nullptr), nullptr);

  ISchEffectSchedule* schedule = host.CreateSchedule(Node());
  ASSERT_NE(schedule, nullptr);
  ASSERT_EQ(player_->GetCutSceneObjectCount(), 1);
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut = player_->GetCutSceneObject(0);
  const auto parameter = TalmereSchEffectContainer::MakeParameter(5, {7, 8});
  schedule->SetParameter(parameter.get());
  EXPECT_EQ(Cut::Register::LoadScheduleParameter(cut->GetScheduler()->GetRegisters()), parameter.get());

  schedule->Play();
  Frames(1);
  EXPECT_EQ(schedule->GetState(), static_cast<std::int32_t>(State::kPlaying));
  Frames(5);
  EXPECT_EQ(schedule->GetState(), ISchEffectSchedule::kStopped);
  host.ReleaseSchedule(schedule);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 0);
  host.ReleaseSchedule(nullptr);  // nothing
}

// The character's controller over the host: a started schedule plays its cut
// and is given back once the cut has stopped; Reset gives back the rest.
TEST_F(CharaSchEffectHostTest, TheCharactersControllerRunsSchedulesToTheirEnd) {
  Cut::Scheduler::CutSceneCreator creator(&container_, player_.get());
  HostedCharaSchEffectController controller(creator);
  const std::uint32_t targets[] = {11, 12};
  EXPECT_FALSE(controller.StartScheduleDirect(3, 1, nullptr, 0, targets, 2));
  ASSERT_TRUE(controller.StartScheduleDirect(3, 1, Node(), 0, targets, 2));
  ASSERT_TRUE(controller.StartScheduleDirect(3, 1, Node(), 0, targets, 2));
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 2);
  // The clips read the parameter copy: caster and targets.
  const auto* parameter = Cut::Register::ParameterCast<Vfx::VfxTalmereParameter>(
      Cut::Register::LoadScheduleParameter(player_->GetCutSceneObject(0)->GetScheduler()->GetRegisters()));
  EXPECT_NE(parameter, nullptr);

  Frames(1);
  controller.Update(1.0f);
  EXPECT_EQ(controller.GetController().GetController().GetEntryCount(), 2u);
  player_->GetCutSceneObject(1)->Stop();
  Frames(1);
  controller.Update(1.0f);
  EXPECT_EQ(controller.GetController().GetController().GetEntryCount(), 1u);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 1);
  controller.Reset();
  EXPECT_EQ(controller.GetController().GetController().GetEntryCount(), 0u);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 0);
}

class ReleaseLog final : public Cut::Clip::IActionScheduleListener {
 public:
  void OnScheduleReleased(Cut::Clip::IActionSchedule* schedule) override { released.push_back(schedule); }
  std::vector<Cut::Clip::IActionSchedule*> released;
};

// An action schedule started for a clip: its state value reaches the
// schedule's own parameter copy; its listeners hear its release once,
// whether the holder releases it, the cut ends by itself or the character
// resets.
TEST_F(CharaSchEffectHostTest, ActionSchedulesTellTheirListenersWhenTheyGo) {
  Cut::Scheduler::CutSceneCreator creator(&container_, player_.get());
  HostedCharaSchEffectController controller(creator);
  Vfx::VfxTalmereParameter parameter;
  parameter.AddTarget({Vfx::ParameterKey::kTarget, 21, 0});
  EXPECT_EQ(controller.StartActionSchedule(7, nullptr, parameter), nullptr);

  ReleaseLog log;
  Cut::Clip::IActionSchedule* held = controller.StartActionSchedule(7, Node(), parameter);
  Cut::Clip::IActionSchedule* ends = controller.StartActionSchedule(7, Node(), parameter);
  Cut::Clip::IActionSchedule* reset = controller.StartActionSchedule(7, Node(), parameter);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(ends, nullptr);
  ASSERT_NE(reset, nullptr);
  for (auto* schedule : {held, ends, reset}) EXPECT_TRUE(schedule->AddReleaseListener(&log));
  EXPECT_FALSE(held->AddReleaseListener(nullptr));
  ASSERT_EQ(player_->GetCutSceneObjectCount(), 3);
  EXPECT_EQ(controller.GetController().GetController().GetEntry(0).ownerValue, 7);

  // The state value goes to the cut's own copy, not to the caller's record.
  held->SetStateValue(5);
  const auto* copy = Cut::Register::ParameterCast<Vfx::VfxTalmereParameter>(
      Cut::Register::LoadScheduleParameter(player_->GetCutSceneObject(0)->GetScheduler()->GetRegisters()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetStateValue(), 5u);
  EXPECT_EQ(copy->GetTarget(0).targetId, 21u);
  EXPECT_EQ(parameter.GetStateValue(), 0u);

  held->Release();
  EXPECT_EQ(log.released, (std::vector<Cut::Clip::IActionSchedule*>{held}));
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 2);

  player_->GetCutSceneObject(0)->Stop();
  Frames(1);
  controller.Update(1.0f);
  ASSERT_EQ(log.released.size(), 2u);
  EXPECT_EQ(log.released[1], ends);
  EXPECT_EQ(controller.GetActionScheduleCount(), 1u);

  controller.Reset();
  ASSERT_EQ(log.released.size(), 3u);
  EXPECT_EQ(log.released[2], reset);
  EXPECT_EQ(controller.GetActionScheduleCount(), 0u);
  EXPECT_EQ(player_->GetCutSceneObjectCount(), 0);
}

}  // namespace
}  // namespace Application::Scene::SchEffect

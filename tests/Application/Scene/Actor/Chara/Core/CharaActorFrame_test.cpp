// One character driven only by its command stream over simulated frames: the
// frame's call order, its sub-steps, pad vibration, the deferred sends and
// the position reports.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/support/FrameUnitSteps.h"

namespace {

using namespace Application::Scene::Actor::Chara::CharaTest;

std::vector<std::string> FrameCalls(Harness& h, float delta) {
  h.trace.calls.clear();
  h.chara->Update(TestSupport::FrameUnitStep(delta));
  return h.trace.calls;
}

TEST(CharaActorFrame, AFrameStepsTheComponentsInTheEighteenStepOrder) {
  Harness h;
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  ASSERT_TRUE(h.chara->IsSetUpComplete());
  // A set-up character that is not the focus, without a camera or reports:
  // steps 3, 5, 7, 9, 11, 13 and 15 to 18 (steps 4, 6, 8, 10, 12 and 14 have
  // nothing to do here).
  struct Step {
    const char* step;
    std::vector<std::string> calls;
  };
  const Step steps[] = {
      {"3", {"Scale.Update"}},
      {"5.2",
       {"BattleReaction.Update", "Orientation.Update", "MainStatus.Update", "SubStatus.Update",
        "Condition.Update"}},
      {"5.3", {"Move.StepTimers", "Move.SyncFromActor"}},
      {"5.4 (delta 1)", {"MovePath.Advance", "Move.Step"}},
      {"5.5", {"Move.ApplyToActor"}},
      {"5.6",
       {"Motion.Update", "SchEffectData.Update", "FaceOverlay.Update", "Facial.Update", "Lip.Update",
        "Blink.Update", "TargetMotion.Update", "PhysicsSwitchTable.Update"}},
      {"7",
       {"Occlusion.Update", "ShapeWeight.Update", "Hierarchy.Update", "NamePlate.Update", "Weapon.Update"}},
      {"9", {"Action.Update", "SchEffectController.Update"}},
      {"11",
       {"Shadow.Update", "TrgBox.Update", "Collision.Update", "LookAt.Update", "Physics.Update",
        "MagicFormation.Update", "Sound.Update"}},
      {"13", {"Foot.SetSpeed", "Foot.Update"}},
      {"15", {"LookAt.RecordHistory", "LookAt.UpdateWalkDirection"}},
      {"16", {"Color.Update"}},
      {"17", {"Visual.ApplyActionSet"}},
      {"18", {"Visible.Update"}},
  };
  std::vector<std::string> expected;
  for (const Step& step : steps) expected.insert(expected.end(), step.calls.begin(), step.calls.end());
  EXPECT_EQ(FrameCalls(h, 1.0f), expected);

  // The preparation pass: the refresh operations in their own order.
  h.trace.calls.clear();
  h.chara->OnTick({});
  const std::vector<std::string> prepare{"Hierarchy.Refresh", "Color.Refresh",          "Scale.Refresh",
                                         "Foot.Refresh",      "NamePlate.Refresh",      "LookAt.Refresh",
                                         "Physics.Refresh",   "Action.Refresh",         "Occlusion.Refresh",
                                         "Visible.Refresh",   "Shadow.Refresh",         "TrgBox.Refresh",
                                         "Collision.Refresh", "MagicFormation.Refresh", "Weapon.Refresh"};
  EXPECT_EQ(h.trace.calls, prepare);
}

TEST(CharaActorFrame, BeforeTheSetUpOnlyTheUngatedStepsRun) {
  Harness h;
  const std::vector<std::string> calls = FrameCalls(h, 1.0f);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Move.Step"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "MainStatus.Update"), 0);
  EXPECT_EQ(calls.front(), "Scale.Update");
  EXPECT_EQ(calls.back(), "Visible.Update");
}

TEST(CharaActorFrame, DeltasSplitIntoWholeFrameSubStepsAndKeepTheFraction) {
  struct Case {
    const char* name;
    float delta;
    std::uint32_t steps;
    float last;
    float fraction;
  };
  const Case cases[] = {
      {"two and a half", 2.5f, 3, 0.5f, 0.5f},
      {"exactly one", 1.0f, 1, 1.0f, 0.0f},
      {"zero", 0.0f, 0, 0.0f, 0.0f},
      {"a quarter", 0.25f, 1, 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.SetUp();
    const float before = h.chara->GetFrameFraction();
    h.chara->Update(TestSupport::FrameUnitStep(c.delta));
    EXPECT_EQ(h.chara->GetMove().GetFrameStepCount(), c.steps);
    EXPECT_FLOAT_EQ(h.chara->GetMove().GetFrameStepSum(), c.delta);
    if (c.steps > 0) EXPECT_FLOAT_EQ(h.chara->GetMove().GetLastStep(), c.last);
    const double whole = std::floor(static_cast<double>(before) + c.delta);
    EXPECT_NEAR(h.chara->GetFrameFraction(), static_cast<double>(before) + c.delta - whole, 1e-6);
  }
}

TEST(CharaActorFrame, PadVibrationGoesOnlyToTheFocusAndResendsOncePerFrameUnit) {
  Harness h;
  auto packets = [&h] { return h.sink.Of(CharaCommand::kPadVibrationPacket - 3); };
  // Not the focus: nothing.
  h.chara->RequestPadVibration(10, 5);
  EXPECT_TRUE(packets().empty());

  h.Focus();
  h.chara->RequestPadVibration(10, 2);
  ASSERT_EQ(packets().size(), 1u);
  EXPECT_EQ(packets()[0].id, 0u);
  EXPECT_EQ(packets()[0].payload, (std::vector<std::uint8_t>{255, 10}));
  // A weaker request while it runs is ignored.
  h.chara->RequestPadVibration(5, 9);
  EXPECT_EQ(packets().size(), 1u);
  EXPECT_EQ(h.chara->GetVibrationStrength(), 10);
  // The same strength restarts the duration (two frames) at once.
  h.chara->RequestPadVibration(10, 2);
  EXPECT_EQ(packets().size(), 2u);

  // Half frames: a resend every second frame. The strength holds while time
  // is left, then falls to 0, and packets of strength 0 keep coming.
  std::vector<std::uint8_t> strengths;
  for (int i = 0; i < 12; ++i) {
    const std::size_t before = packets().size();
    h.chara->Update(TestSupport::FrameUnitStep(0.5f));
    if (packets().size() > before) strengths.push_back(packets().back().payload[1]);
  }
  EXPECT_EQ(strengths, (std::vector<std::uint8_t>{10, 10, 0, 0, 0, 0}));
}

TEST(CharaActorFrame, TheChannel2ValueIsSentAtTheEighthCheckAndARestartResetsTheCountdown) {
  Harness h;
  h.SetUp();
  auto requests = [&h] { return h.chara->GetActions().GetRequestCount(); };
  h.chara->SetPendingChannel2(300);
  const std::uint32_t start = requests();
  for (int check = 1; check <= 7; ++check) {
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_EQ(requests(), start) << "check " << check;
  }
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  ASSERT_EQ(requests(), start + 1);
  const auto& sent = h.chara->GetActions().GetLastRequest();
  EXPECT_EQ(sent.GetChannel(), 2u);
  EXPECT_EQ(sent.GetActionId(), (127u << 24) | 300u);
  EXPECT_EQ(sent.GetActorId(), h.chara->GetId());
  EXPECT_EQ(sent.Word(56), h.chara->GetId());
  EXPECT_EQ(sent.Half(48), 1u);
  EXPECT_EQ(h.chara->GetPendingChannel2(), CharaActor::kChannel2Default);
  EXPECT_TRUE(h.chara->GetStateBit(CharaActor::kChannel2Sent));

  // A new value set in the middle of a countdown starts it again.
  h.chara->SetPendingChannel2(301);
  for (int i = 0; i < 4; ++i) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  h.chara->SetPendingChannel2(302);
  const std::uint32_t mid = requests();
  for (int i = 0; i < 7; ++i) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(requests(), mid);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(requests(), mid + 1);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId() & 0xFFFu, 302u);
}

TEST(CharaActorFrame, AStanceChangeSendsChannels3And4AndEvent61ThenStartsChannel2) {
  Harness h;
  h.SetUp();
  h.chara->SetStanceKind(219);
  EXPECT_EQ(h.chara->GetWeapons().GetRequestedWeaponMode(), 2u);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  const auto events = h.sink.Of(CharaCommand::kEventStanceChanged);
  ASSERT_EQ(events.size(), 1u);
  std::uint32_t value = 0;
  std::memcpy(&value, events[0].payload.data(), sizeof value);
  EXPECT_EQ(value, 1u);
  EXPECT_TRUE(h.chara->GetSwitch3());
  EXPECT_EQ(h.chara->GetStanceKind(), CharaActor::kNoStance);
  EXPECT_EQ(h.chara->GetPendingChannel2(), CharaActor::kChannel2AfterStance);
  EXPECT_EQ(h.trace.Count("Action.QueueAction"), 2u);
  // Channel 4 came last, with the kind plus 1000.
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetChannel(), 4u);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId(), (127u << 24) | 1219u);
}

TEST(CharaActorFrame, StanceKindsChooseTheWeaponMode) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{219, 2}, {220, 2}, {221, 3}, {222, 3},
                                                           {223, 4}, {224, 4}, {225, 1}, {207, 1}};
  for (const auto& [kind, mode] : cases) {
    Harness h;
    h.chara->SetStanceKind(kind);
    EXPECT_EQ(h.chara->GetWeapons().GetRequestedWeaponMode(), mode) << kind;
    EXPECT_TRUE(h.chara->GetStateBit(CharaActor::kStancePending));
  }
}

TEST(CharaActorFrame, NothingIsSentUntilTheCharacterIsReadyAndStable) {
  Harness h;
  h.chara->SetStanceKind(207);
  h.chara->SetPendingIdleAction(4);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_TRUE(h.sink.Of(CharaCommand::kEventStanceChanged).empty());
  EXPECT_EQ(h.chara->GetActions().GetRequestCount(), 0u);
  // An appearance change marks it unstable: the rebuild frame resets it, and
  // the set-up inside the rebuild makes it ready again before the sends.
  h.SetUp();
  EXPECT_TRUE(h.chara->IsCharaReady());
}

TEST(CharaActorFrame, PackedAndResetFormsOfTheChannel19To21Values) {
  struct Case {
    const char* name;
    std::uint16_t word;
    std::array<std::uint32_t, 3> values;
  };
  const Case cases[] = {
      {"zero", 0x0000, {902, 900, 900}},       {"all fields", 0xFF00, {905, 908, 923}},
      {"first only", 0x4000, {903, 900, 900}}, {"second only", 0x2000, {902, 907, 900}},
      {"third only", 0x0300, {902, 900, 911}}, {"low byte ignored", 0x00FF, {902, 900, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.SetUp();
    h.chara->SetPendingChannelsPacked(c.word);
    EXPECT_EQ(h.chara->GetPendingChannels(), c.values);
    // Every value differs from 917: all three are sent on channels 19-21.
    const std::uint32_t before = h.chara->GetActions().GetRequestCount();
    h.chara->Update(TestSupport::FrameUnitStep(1.0f));
    EXPECT_EQ(h.chara->GetActions().GetRequestCount(), before + 3);
    EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetChannel(), 21u);
    EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId(), (127u << 24) | c.values[2]);
  }
  Harness h;
  h.chara->ResetPendingChannels();
  EXPECT_EQ(h.chara->GetPendingChannels(), (std::array<std::uint32_t, 3>{900, 900, 900}));
  // Setting the same values again changes nothing pending.
  h.SetUp();
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  const std::uint32_t before = h.chara->GetActions().GetRequestCount();
  h.chara->SetPendingChannels(917, 917, 917);
  h.chara->SetPendingChannels(917, 917, 917);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(h.chara->GetActions().GetRequestCount(), before);
}

TEST(CharaActorFrame, TheIdleActionIsSentOnChannel1WithKind15) {
  Harness h;
  h.SetUp();
  h.chara->SetPendingIdleAction(6);
  h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetChannel(), 1u);
  EXPECT_EQ(h.chara->GetActions().GetLastRequest().GetActionId(), (15u << 24) | 6u);
  EXPECT_EQ(h.chara->GetPendingIdleAction(), CharaActor::kNoIdleAction);
}

TEST(CharaActorFrame, Event59IsSentOnTheFirstFramePastThreeFrameUnits) {
  Harness h;
  h.SetUp();
  const Vector position{1.0f, 2.0f, 3.0f, 1.0f};
  h.Send(CharaCommand::kReportAndSetPosition, position);  // switch 5 on, then placed
  ASSERT_TRUE(h.chara->GetSwitch5());
  // 1.0 + 1.0 + 1.0 reaches 3.0 exactly: no report yet.
  for (int i = 0; i < 3; ++i) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_TRUE(h.sink.Of(CharaCommand::kEventPosition).empty());
  h.chara->Update(TestSupport::FrameUnitStep(0.25f));
  const auto reports = h.sink.Of(CharaCommand::kEventPosition);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].payload.size(), 24u);
  float x = 0.0f;
  float y = 0.0f;
  std::memcpy(&x, reports[0].payload.data(), 4);
  std::memcpy(&y, reports[0].payload.data() + 4, 4);
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, 2.0f);
  EXPECT_EQ(reports[0].payload[20], 0u);  // move index
  // The timer started again at 0.
  for (int i = 0; i < 3; ++i) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_EQ(h.sink.Of(CharaCommand::kEventPosition).size(), 1u);
}

TEST(CharaActorFrame, ReportsNeedSwitch5) {
  Harness h;
  h.SetUp();
  for (int i = 0; i < 10; ++i) h.chara->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_TRUE(h.sink.Of(CharaCommand::kEventPosition).empty());
}

}  // namespace

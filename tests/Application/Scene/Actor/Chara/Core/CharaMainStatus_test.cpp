#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CharaMotionDoubles.h"

namespace Application::Scene::Actor::Chara::Core::CharaMotionTest {

using namespace Application::Scene::Actor::Chara::CharaMotionTest;
namespace {

constexpr const char* kAllMotions[] = {
    "cbnm_id0",       "cbnm_trn_l",      "cbnm_trn_r",      "cbnm_trn_bl",     "cbnm_trn_br",
    "cbnm_01f_f_ls",  "cbnm_01f_f_rs",   "cbnm_01f_l",      "cbnm_01f_r",      "cbnm_01f_bl",
    "cbnm_01f_br",    "cbnm_01f_lp0",    "cbnm_01f_stp_ls", "cbnm_01f_stp_rs", "cbnm_02f_f_ls",
    "cbnm_02f_f_rs",  "cbnm_02f_l",      "cbnm_02f_r",      "cbnm_02f_bl",     "cbnm_02f_br",
    "cbnm_02f_lp0",   "cbnm_02f_stp_ls", "cbnm_02f_stp_rs", "cbbm_id0",        "cbbm_activ",
    "cbbm_deact",     "cblm_id0_1",      "cblm_id0_2lp",    "cblm_id0_3",      "cblm_id1_s_1",
    "cblm_id1_s_2lp", "cbem_sit_st_b",   "cbem_sit",        "cbem_sit_ed"};

struct StatusRig {
  StatusRig() {
    for (const char* name : kAllMotions) host.motions.Add(name, 20.0f);
    c.SetHost(&host);
  }
  // Runs frames, ending every non-looping body motion when it is reached.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      c.Update(1.0f);
      host.motion.Update(1.0f);
      host.motions.Advance(10.0f);
    }
  }
  std::vector<std::string> Played() const { return host.motions.started; }
  bool PlayedName(const std::string& name) const {
    const auto& s = host.motions.started;
    return std::find(s.begin(), s.end(), name) != s.end();
  }
  FakeStatusHost host;
  Application::Scene::Actor::Chara::Core::CharaMainStatusController c{nullptr};
};

TEST(CharaMainStatus, FirstNormalStatusEntersImmediatelyWithTheIdle) {
  StatusRig s;
  EXPECT_EQ(s.c.SetMainStatus(0), 2);
  s.Run(12);
  EXPECT_EQ(s.c.GetCurrentStatus(), 2u);
  EXPECT_FALSE(s.c.IsChanging());
  EXPECT_EQ(s.host.stances, (std::vector<std::uint32_t>{208}));
  EXPECT_EQ(s.host.statusKinds, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(s.host.poses, (std::vector<std::int32_t>{0}));
  EXPECT_TRUE(s.PlayedName("cbnm_id0"));
  EXPECT_EQ(s.host.speedFactor, 1.0f);
  ASSERT_TRUE(s.host.callbacks.mayMove);
  bool may = false;
  s.host.callbacks.mayMove(may);
  EXPECT_TRUE(may);
}

TEST(CharaMainStatus, Code81ThenCode2PlaysTheThreatWithoutActivation) {
  StatusRig s;
  s.c.SetMainStatus(81);
  s.Run(12);
  ASSERT_EQ(s.c.GetCurrentStatus(), 15u);
  EXPECT_EQ(s.host.stances.back(), 230u);
  EXPECT_FALSE(s.PlayedName("cbbm_activ"));
  s.c.SetMainStatus(2);
  s.Run(20);
  EXPECT_EQ(s.c.GetCurrentStatus(), 13u);
  EXPECT_FALSE(s.PlayedName("cbbm_activ")) << "same group, entered without activation";
  EXPECT_NE(std::find(s.host.log.begin(), s.host.log.end(), "sch cbbm_threat0"), s.host.log.end());
  EXPECT_EQ(s.host.lockB, 100.0f);
  EXPECT_EQ(s.host.stances.back(), 231u);
}

TEST(CharaMainStatus, BattleFromNormalActivatesAndLeavesThroughDeactivation) {
  StatusRig s;
  s.c.SetMainStatus(0);
  s.Run(12);
  s.c.SetMainStatus(2);
  s.Run(20);
  EXPECT_EQ(s.c.GetCurrentStatus(), 13u);
  EXPECT_TRUE(s.PlayedName("cbbm_activ"));
  EXPECT_EQ(s.host.motion.GetLockCount(), 0);
  s.c.SetMainStatus(0);
  s.Run(20);
  EXPECT_EQ(s.c.GetCurrentStatus(), 2u);
  EXPECT_TRUE(s.PlayedName("cbbm_deact"));
  EXPECT_STREQ(s.host.motion.GetCurrentName(), "cbnm_id0");
}

TEST(CharaMainStatus, Code32GoesThroughTheBaseVariantThenWithoutALeave) {
  StatusRig s;
  s.c.SetMainStatus(0);
  s.Run(12);
  s.c.SetMainStatus(32);
  std::vector<std::uint32_t> seen;
  for (int i = 0; i < 40; ++i) {
    s.Run(1);
    if (seen.empty() || seen.back() != s.c.GetCurrentStatus()) seen.push_back(s.c.GetCurrentStatus());
  }
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{2, 7, 9}));
  EXPECT_TRUE(s.PlayedName("cblm_id0_1"));
  EXPECT_FALSE(s.PlayedName("cblm_id0_3")) << "no closing motion of the base variant";
  EXPECT_TRUE(s.PlayedName("cblm_id1_s_1"));
  EXPECT_STREQ(s.host.motion.GetCurrentName(), "cblm_id1_s_2lp");
  EXPECT_EQ(s.host.speedFactor, 0.0f);
}

TEST(CharaMainStatus, StatusesWithoutAModeAndStatusNAreEnteredAndLeft) {
  struct Case {
    const char* what;
    std::int32_t code;
    std::uint32_t status;
  } cases[] = {{"14 -> 5", 14, 5}, {"15 -> 6", 15, 6}, {"70 -> 11 (N)", 70, 11}, {"91 -> 14", 91, 14}};
  for (const Case& c : cases) {
    StatusRig s;
    s.c.SetMainStatus(0);
    s.Run(12);
    s.c.SetMainStatus(c.code);
    s.Run(20);
    EXPECT_EQ(s.c.GetCurrentStatus(), c.status) << c.what;
    s.c.SetMainStatus(0);
    s.Run(20);
    EXPECT_EQ(s.c.GetCurrentStatus(), 2u) << c.what << " and back";
  }
}

TEST(CharaMainStatus, DeathCutsFallLieAndFadeForMonsters) {
  StatusRig s;
  s.host.cutNames = {{"dead1", true}, {"dead2", true}, {"dead", true}};
  s.host.modelKind = 1;
  s.c.SetMainStatus(0);
  s.Run(12);
  s.c.SetHoverTarget(1.0f, 255);
  s.c.SetMainStatus(1);
  s.Run(3);
  ASSERT_EQ(s.c.GetDeathPhase(), 1u);
  EXPECT_EQ(
      s.host.log[std::find(s.host.log.begin(), s.host.log.end(), "stop in place") - s.host.log.begin() + 1],
      "start dead1");
  s.host.cuts["dead1"]->frame = 18.0f;
  s.Run(1);
  EXPECT_EQ(s.c.GetDeathPhase(), 2u) << "dead2 at the end of dead1 less 2";
  int falling = 0;
  while (s.c.GetDeathPhase() == 2 && falling < 100) {
    s.Run(1);
    ++falling;
  }
  EXPECT_EQ(s.c.GetDeathPhase(), 3u) << "on the ground dead follows";
  EXPECT_EQ(s.c.GetHoverHeight(), 0.0f);
  s.host.cuts["dead"]->frame = 18.0f;
  s.Run(1);
  EXPECT_EQ(s.c.GetDeathPhase(), 4u);
  EXPECT_NE(std::find(s.host.log.begin(), s.host.log.end(), "sch current cbnm_dedpose"), s.host.log.end());
  int frames = 0;
  while (s.c.GetDeathPhase() == 4 && frames < 1000) {
    s.Run(1);
    ++frames;
  }
  EXPECT_EQ(frames, 451);
  while (s.c.GetDeathPhase() == 5 && frames < 1000) {
    s.Run(1);
    ++frames;
  }
  EXPECT_EQ(frames, 451 + 31);
  EXPECT_EQ(s.host.alpha, 0.0f);
  EXPECT_EQ(s.c.GetCurrentStatus(), 1u);
}

TEST(CharaMainStatus, AFirstStatusOfDeadLiesAtOnce) {
  struct Case {
    const char* what;
    std::int32_t code;
    std::int32_t modelKind;
    std::uint32_t phase;
  } cases[] = {{"monster, code 1", 1, 1, 4}, {"person, code 3", 3, 0, 6}};
  for (const Case& c : cases) {
    StatusRig s;
    s.host.cutNames = {{"dead1", true}};
    s.host.modelKind = c.modelKind;
    s.c.SetMainStatus(c.code);
    s.Run(10);
    EXPECT_EQ(s.c.GetDeathPhase(), c.phase) << c.what;
    EXPECT_EQ(s.host.cuts.count("dead1"), 0u) << c.what;
    EXPECT_EQ(s.host.log.front(), "move idle");
    EXPECT_NE(std::find(s.host.log.begin(), s.host.log.end(), "sch current cbnm_dedpose"), s.host.log.end());
  }
}

TEST(CharaMainStatus, HoverArithmetic) {
  // Climb: at most 0.02 per update whatever the frame count.
  for (float frames : {1.0f, 2.0f}) {
    Application::Scene::Actor::Chara::Core::CharaMainStatusController c{nullptr};
    FakeStatusHost host;
    c.SetHost(&host);
    c.SetHoverTarget(0.0f, 128);
    c.SetHoverTarget(1.0f, 128);
    c.Update(frames);
    EXPECT_FLOAT_EQ(c.GetHoverHeight(), 0.02f) << frames;
  }
  Application::Scene::Actor::Chara::Core::CharaMainStatusController c{nullptr};
  FakeStatusHost host;
  c.SetHost(&host);
  c.SetHoverTarget(1.0f, 128);
  c.SetHoverTarget(0.0f, 128);
  c.Update(2.0f);
  EXPECT_NEAR(c.GetHoverHeight(), 1.0 - 0.02 * 2 * 1.0, 1e-6);
  // Fall while dying: weight 0 falls by 0.005 x (1 + 1/256) per frame.
  for (std::uint8_t weight : {std::uint8_t{0}, std::uint8_t{255}}) {
    StatusRig s;
    s.host.cutNames = {{"dead1", true}};
    s.c.SetMainStatus(0);
    s.Run(12);
    s.c.SetHoverTarget(1.0f, weight);
    s.c.SetMainStatus(1);
    while (s.c.GetDeathPhase() == 0) s.Run(1);
    const float before = s.c.GetHoverHeight();
    s.Run(1);
    const double g = ((weight + 1.0) / 256.0) * 0.005 + 0.005;
    EXPECT_NEAR(before - s.c.GetHoverHeight(), 2 * g, 1e-6) << int(weight) << " (second frame: speed -g - g)";
  }
}

TEST(CharaStatusF, LocomotionFromMoveCallbacks) {
  auto heading = [](double degrees) {
    return static_cast<std::uint32_t>(degrees / 360.0 * 16777216.0) & 0xFFFFFF;
  };
  struct Case {
    const char* what;
    std::int32_t from;
    std::int32_t gear;
    double degrees;  // target against the facing 0
    std::int32_t expected;
  } cases[] = {
      {"walk while running, now -1", 21, 1, 20.0, 12}, {"walk while running, now -3", 21, 1, 150.0, 10},
      {"walk from idle, now 2", 1, 1, 300.0, 9},       {"run from idle, now -1", 1, 2, 10.0, 15},
      {"run while walking, now 3", 12, 2, 200.0, 20},  {"stop while walking, left foot", 12, 0, 0.0, 13},
  };
  for (const Case& c : cases) {
    StatusRig s;
    s.c.SetMainStatus(0);
    s.Run(12);
    auto& f = s.c.GetStatusF();
    f.SetMotion(c.from, true, 10, 0, 0);
    s.host.callbacks.move({}, c.gear, heading(c.degrees), false, 0, 0, true);
    EXPECT_EQ(f.GetIndex(), c.expected) << c.what;
  }
}

TEST(CharaStatusF, EarlyStopsBlendByCharacter) {
  for (bool player : {true, false}) {
    StatusRig s;
    s.c.SetMainStatus(0);
    s.Run(12);
    s.host.player = player;
    s.host.earlyStop = true;
    s.host.foot = true;
    s.c.GetStatusF().SetMotion(12, true, 10, 0, 0);
    s.Run(12);
    s.host.callbacks.move({}, 0, 0, false, 0, 0, true);
    EXPECT_EQ(s.c.GetStatusF().GetIndex(), 14);
    EXPECT_EQ(s.host.templateName, player ? "cbnm_id0" : "cbnm_01f_stp_rs");
    s.host.motion.Update(1.0f);
    // A cross-fade of 5 (player) or 15 frames: weight after one more frame.
    s.host.motion.Update(1.0f);
    const double d = player ? 5.0 : 15.0;
    EXPECT_NEAR(s.host.motion.GetLayerWeight(s.host.motion.GetLayerCount() - 1),
                0.5 * std::pow(1.0 / (d / 2), 2), 1e-6);
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Chara::Core::CharaMotionTest

namespace Application::Scene::Actor::Chara::Core::CharaMotionTest {
namespace {

TEST(CharaStatusModes, OverridesImmediateEntriesAndLoopSync) {
  // An override of the normal idle is played at the next refresh.
  {
    StatusRig s;
    s.host.motions.Add("cblm_id0_p_2lp");
    s.c.SetMainStatus(0);
    s.Run(12);
    s.c.SetNameOverride(0, "cbnm_id0", "cblm_id0_p_2lp");
    s.c.Refresh(false);
    s.Run(1);
    EXPECT_STREQ(s.host.motion.GetCurrentName(), "cblm_id0_p_2lp");
  }
  // The first status 13 is entered immediately: "cbbm_id0" under index 29,
  // and the entry waits for that motion's end.
  {
    StatusRig s;
    s.c.SetMainStatus(2);
    int frames = 0;
    while (s.c.GetCurrentStatus() != 13 && frames < 40) {
      s.Run(1);
      ++frames;
    }
    EXPECT_FALSE(s.PlayedName("cbbm_activ"));
    EXPECT_EQ(s.host.stances.back(), 232u);
    EXPECT_GT(frames, 5);
    // Loop sync from a forward start plays the idle's name under index 17.
    s.c.GetStatusB().SetMotion(8, true, 10, 0, 0, false);
    s.host.callbacks.loopSync(4);
    EXPECT_EQ(s.c.GetStatusB().GetIndex(), 17);
    s.Run(1);
    EXPECT_STREQ(s.host.motion.GetCurrentName(), "cbbm_id0");
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Chara::Core::CharaMotionTest

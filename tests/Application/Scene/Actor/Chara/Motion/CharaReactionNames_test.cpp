#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Motion/CharaReactionNames.h"

namespace {

namespace Rn = Application::Scene::Actor::Chara::Motion::Reaction;
using Names = std::vector<std::string>;

TEST(CharaReactionNames, AttackDirectionsAndCandidates) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* what;
    double bearing, facing;
    std::int32_t direction;
  } cases[] = {{"ahead", 0.1, 0.0, 1},
               {"straight behind", pi + 0.01, 0.0, 5},
               {"a quarter right", pi / 2 + 0.01, 0.0, 7},
               {"behind, facing turned", 0.01, -pi, 5},
               {"just left of ahead", -0.1, 0.0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Rn::AttackDirection(static_cast<float>(c.bearing), static_cast<float>(c.facing)), c.direction)
        << c.what;
  }
  EXPECT_EQ(Rn::AttackCandidates(0, 5, 0, 1).front(), "atk50_1_1");
  EXPECT_EQ(Rn::AttackCandidates(1, 3, 2, 7),
            (Names{"rac30_3_7", "rac30_2_7", "rac30_1_7", "rac10_3_7", "atk30_3_7"}));
  EXPECT_EQ(Rn::AttackCandidates(0, 1, 1, 2), (Names{"atk10_2_2", "atk10_1_2", "atk10_2_2"}));
}

TEST(CharaReactionNames, EffectScheduleTables) {
  EXPECT_STREQ(Rn::ItemResultName(8), "gkra_gs01");
  EXPECT_STREQ(Rn::ItemResultName(9), "gkra_gs01");
  EXPECT_STREQ(Rn::ItemResultName(19), "gkra_gs12") << "there is no gs11";
  EXPECT_EQ(Rn::ItemResultName(24), nullptr);
  EXPECT_STREQ(Rn::ItemEffectName(1, 8), "gkac_refa");
  EXPECT_STREQ(Rn::ItemEffectName(2, 16), "gkhp_bdar");
  EXPECT_EQ(Rn::ItemEffectName(3, 1), nullptr);
  EXPECT_STREQ(Rn::StrikeName(4), "skpv_l");
  EXPECT_EQ(Rn::StrikeName(1), nullptr);
  EXPECT_STREQ(Rn::StrikeResultName(9), "skra_s");
}

TEST(CharaReactionNames, MotionsByHitKindAndDirection) {
  EXPECT_EQ(Rn::DamageChain(Rn::kRight, false),
            (Names{"cbnm_dmgm_r", "cbnm_dmgm_f", "cbna_add_dmgh_r", "cbna_add_dmgh_f"}));
  EXPECT_EQ(Rn::DamageChain(Rn::kFront, true), (Names{"cbbm_dmgm_f", "cbba_add_dmgh_f"}));
  EXPECT_EQ(Rn::AdditiveDamage(Rn::kBack, true), (Names{"cbba_add_dmg_b", "cbba_add_dmg_f"}));
  struct Case {
    std::int32_t hitKind;
    bool battle, atRest;
    std::uint8_t direction;
    const char* motion;
  } cases[] = {{3, false, true, Rn::kFront, "cbnm_dmg_brace"},
               {3, true, false, Rn::kFront, ""},
               {3, true, true, Rn::kRight, ""},
               {9, false, false, Rn::kBack, "cbbm_grd1_f_1"},
               {10, true, true, Rn::kFront, "cbbm_grd2_f_1"},
               {15, true, false, Rn::kLeft, "cbbm_dmg_brace"},
               {20, true, true, Rn::kFront, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Rn::ImmediateMotion(c.hitKind, c.battle, c.atRest, c.direction), c.motion) << c.hitKind;
  }
  EXPECT_STREQ(Rn::KnockScheduleName(17), "dkdt_kb_4");
  EXPECT_EQ(Rn::KnockScheduleName(2), nullptr);
  EXPECT_EQ(Rn::KnockBackOf(15).distance, 10.0f);
  EXPECT_EQ(Rn::KnockBackOf(18).mode, 2);
  EXPECT_EQ(Rn::SoundOffset(15), 40);
  EXPECT_EQ(Rn::SoundOffset(7), 7);
}

}  // namespace

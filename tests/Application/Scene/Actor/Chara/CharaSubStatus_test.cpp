#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/CharaFaceControllers.h"
#include "Application/Scene/Actor/Chara/CharaSubStatusControllers.h"
#include "CharaMotionDoubles.h"

namespace CharaMotionTest {
namespace {

class SubHost final : public CharaSubStatusHost {
 public:
  CharaMotionHost* Motions() override { return &motions; }
  bool PlayOwnSchedule(const char* name) override {
    schedules.emplace_back(name);
    return true;
  }
  std::uint32_t GetSubMotionSplit() const override { return split; }
  std::uint32_t GetSubMotionMask() const override { return mask; }
  FakeMotionHost motions;
  std::vector<std::string> schedules;
  std::uint32_t split = 2;
  std::uint32_t mask = 0xFF;
};

TEST(CharaSubStatus, SubMotionValueSplitsIntoNumberAndFlags) {
  SubHost host;
  for (const char* n : {"cbbm_msb2_1", "cbbm_msn002_1", "cbbp_1_msb1_1"}) host.motions.Add(n);
  CharaSubStatusController c{nullptr};
  c.SetHost(&host);
  c.SetSubMotion(0x0A, false);
  EXPECT_EQ(host.schedules,
            (std::vector<std::string>{"msb1_0", "msb2_1", "msb3_0", "msb4_0", "msb5_0", "msb6_0", "msn002"}));
  EXPECT_STREQ(c.GetSlotName(1), "cbbm_msb2_1");
  EXPECT_EQ(host.motions.Last("cbbm_msb2_1")->priority, CharaSubStatusController::kBodyPriority);
  EXPECT_TRUE(host.motions.Last("cbbm_msb2_1")->loop);
  EXPECT_STREQ(c.GetNumberedName(), "cbbm_msn002_1");
  host.schedules.clear();
  c.SetSubMotion(0x0A, false);
  EXPECT_TRUE(host.schedules.empty()) << "the same value again changes nothing";
  // Slot 0 on from a part motion, with the set-up forms of the schedules; mask bit 2 clear.
  host.mask = 0xFB;
  c.SetSubMotion(0x04 | 0x08, true);
  EXPECT_EQ(host.schedules, (std::vector<std::string>{"init_msb1_1", "init_msb2_1", "init_msb4_0",
                                                      "init_msb5_0", "init_msb6_0"}));
  EXPECT_STREQ(c.GetSlotName(0), "cbbp_1_msb1_1");
  EXPECT_EQ(host.motions.Last("cbbp_1_msb1_1")->priority, CharaSubStatusController::kPartPriority);
}

TEST(CharaSubStatus, PoseBlendScheduleNames) {
  struct Case {
    bool bit5, bit6;
    std::uint32_t word;
    const char* name;
  } cases[] = {{false, false, 0, "pb_07_07"},
               {true, true, 6, "pb_60_60"},
               {true, false, 2, "pb_67_00"},
               {false, true, 4, "pb_00_67"}};
  for (const Case& c : cases) {
    EXPECT_EQ(CharaSubStatusController::PoseBlendScheduleName(c.bit5, c.bit6, c.word), c.name);
  }
}

TEST(CharaCondition, LooksAndBlocks) {
  FakeStatusHost statusHost;
  CharaMainStatusController status{nullptr};
  status.SetHost(&statusHost);
  FakeMotionHost faces;
  faces.Add("cfxf_ouch");
  faces.Add("cfxf_die");
  CharaFacialController facial{nullptr};
  facial.Bind(&faces, nullptr, nullptr);
  CharaConditionController c{nullptr};
  c.Bind(&facial, &status);
  std::array<std::uint16_t, 20> ids{};
  ids.fill(CharaConditionController::kKeep);
  ids[0] = 28005;
  c.SetConditions(ids, true);
  MotionName idle{};
  status.ResolveName("cbnm_id0", idle);
  EXPECT_STREQ(idle.data(), "cbnm_wekid_2lp");
  EXPECT_STREQ(facial.GetDefaultExpression(), "cfxf_ouch");
  ids[1] = 28030;
  c.SetConditions(ids, true);
  EXPECT_STREQ(facial.GetDefaultExpression(), "cfxf_die");
  c.SetEnabled(false);
  c.Refresh();
  EXPECT_STREQ(facial.GetDefaultExpression(), "cfxf_default");
  status.ResolveName("cbbm_id0", idle);
  EXPECT_STREQ(idle.data(), "cbbm_id0");

  struct Case {
    std::vector<std::uint16_t> ids;
    bool movement, turning;
  } cases[] = {{{28011}, false, true},
               {{28011, 23078}, false, false},
               {{23113}, false, true},
               {{31001}, true, true},
               {{28005}, false, false}};
  for (const Case& k : cases) {
    CharaConditionController b{nullptr};
    std::array<std::uint16_t, 20> set{};
    for (std::size_t i = 0; i < k.ids.size(); ++i) set[i] = k.ids[i];
    b.SetConditions(set, false);
    EXPECT_EQ(b.BlocksMovement(), k.movement) << k.ids[0];
    EXPECT_EQ(b.BlocksTurning(), k.turning) << k.ids[0];
  }
}

}  // namespace
}  // namespace CharaMotionTest

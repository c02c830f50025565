#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaFaceControllers.h"
#include "Application/Scene/Actor/Chara/Core/CharaSubStatusControllers.h"
#include "CharaMotionDoubles.h"

namespace Application::Scene::Actor::Chara::Core::CharaMotionTest {

using namespace Application::Scene::Actor::Chara::CharaMotionTest;
namespace {

class SubHost final : public Application::Scene::Actor::Chara::Core::CharaSubStatusHost {
 public:
  Application::Scene::Actor::Chara::Motion::CharaMotionHost* Motions() override { return &motions; }
  bool PlayOwnSchedule(const char* name) override {
    schedules.emplace_back(name);
    return true;
  }
  std::uint32_t GetSubMotionSplit() const override { return split; }
  std::uint32_t GetSubMotionMask() const override { return mask; }
  bool TestPoseBlendBit(std::int32_t n) const override { return (poseBits >> n) & 1U; }
  void SetPoseBlendBit(std::int32_t n, bool on) override {
    poseBits = on ? (poseBits | (1U << n)) : (poseBits & ~(1U << n));
  }
  std::uint32_t GetMainStatus() const override { return status; }
  bool GetIdleName(std::uint32_t row, std::uint32_t column,
                   Application::Scene::Actor::Chara::Motion::MotionName& out) const override {
    if (column != 0 || row >= idleNames.size()) return false;
    out = Application::Scene::Actor::Chara::Motion::MakeMotionName(idleNames[row].c_str());
    return true;
  }
  void SetIdleOverride(const char* name) override { overrides.push_back(name); }
  void RemoveIdleOverride() override { overrides.emplace_back("-"); }
  void SetPendingChannelsPacked(std::uint16_t word) override { packed.push_back(word); }
  void SetWeaponFirstState(std::uint32_t slot, std::uint32_t state) override { first[slot] = state; }
  void SetWeaponSecondState(std::uint32_t slot, std::uint32_t state) override { second[slot] = state; }
  std::map<std::uint32_t, std::uint32_t> first;
  std::map<std::uint32_t, std::uint32_t> second;
  FakeMotionHost motions;
  std::vector<std::string> schedules;
  std::uint32_t split = 2;
  std::uint32_t mask = 0xFF;
  std::uint32_t poseBits = 0;
  std::uint32_t status = 0;
  std::vector<std::string> idleNames{"cbbm_idA", "cbbm_idB", "cbbm_idC"};
  std::vector<std::string> overrides;
  std::vector<std::uint16_t> packed;
};

TEST(CharaSubStatus, SubMotionValueSplitsIntoNumberAndFlags) {
  SubHost host;
  for (const char* n : {"cbbm_msb2_1", "cbbm_msn002_1", "cbbp_1_msb1_1"}) host.motions.Add(n);
  Application::Scene::Actor::Chara::Core::CharaSubStatusController c{nullptr};
  c.SetHost(&host);
  c.SetSubMotion(0x0A, false);
  EXPECT_EQ(host.schedules,
            (std::vector<std::string>{"msb1_0", "msb2_1", "msb3_0", "msb4_0", "msb5_0", "msb6_0", "msn002"}));
  EXPECT_STREQ(c.GetSlotName(1), "cbbm_msb2_1");
  EXPECT_EQ(host.motions.Last("cbbm_msb2_1")->priority,
            Application::Scene::Actor::Chara::Core::CharaSubStatusController::kBodyPriority);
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
  EXPECT_EQ(host.motions.Last("cbbp_1_msb1_1")->priority,
            Application::Scene::Actor::Chara::Core::CharaSubStatusController::kPartPriority);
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
    EXPECT_EQ(Application::Scene::Actor::Chara::Core::CharaSubStatusController::PoseBlendScheduleName(
                  c.bit5, c.bit6, c.word),
              c.name);
  }
}

// Word bit 6 is slot 1 ... bit 0 slot 7; a slot whose pose-blend bit is
// already set plays no schedule again; the mixed "pb_" schedule reads bits 5
// and 6 as they were; the part motions follow the flags and the bits take them.
TEST(CharaSubStatus, PoseBlendsPlaySchedulesAndPartMotions) {
  SubHost host;
  for (const char* n : {"cbbp_2_pb01", "cbbp_1_pb06", "cbbp_1_pb02"}) host.motions.Add(n);
  Application::Scene::Actor::Chara::Core::CharaSubStatusController c{nullptr};
  c.SetHost(&host);
  host.poseBits = 1U << 6;
  struct Step {
    const char* name;
    std::uint32_t word;
    bool init;
    std::vector<std::string> schedules;
    std::uint32_t bitsAfter;
    std::vector<std::string> slotNames;  // slots 0-7
  };
  const Step steps[] = {
      {"slots 1 and 6 on, 6 already blended",
       0x42,
       false,
       {"pb02", "pb_00_00"},
       0x42,
       {"", "cbbp_2_pb01", "", "", "", "", "cbbp_1_pb06", ""}},
      {"slot 6 off", 0x40, false, {"pb_00_07"}, 0x02, {"", "cbbp_2_pb01", "", "", "", "", "", ""}},
      {"slot 2 on at set-up",
       0x60,
       true,
       {"init_pb03", "pb_07_07"},
       0x06,
       {"", "cbbp_2_pb01", "cbbp_1_pb02", "", "", "", "", ""}},
      {"slot 5 and 7 on, nothing to show",
       0x05,
       false,
       {"pb06", "pb08", "pb_07_67"},
       0xA0,
       {"", "", "", "", "", "", "", ""}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    host.schedules.clear();
    EXPECT_TRUE(c.PlayPoseBlends(step.word, step.init));
    EXPECT_EQ(host.schedules, step.schedules);
    EXPECT_EQ(host.poseBits, step.bitsAfter);
    for (std::size_t i = 0; i < Application::Scene::Actor::Chara::Core::CharaSubStatusController::kSlots; ++i)
      EXPECT_EQ(c.GetPoseBlendName(i), step.slotNames[i]) << i;
  }
  EXPECT_EQ(host.motions.Last("cbbp_2_pb01")->priority,
            Application::Scene::Actor::Chara::Core::CharaSubStatusController::kPartPriority);
  EXPECT_TRUE(host.motions.Last("cbbp_2_pb01")->stopped);
  EXPECT_TRUE(host.motions.Last("cbbp_1_pb06")->stopped);
}

// The word's idle fields pick the 'cibc' idle name while the main status is
// 2, 4, 5 or 13 (the newest switch-on wins: bits 12-15, then 8-11, then
// bit 16); in 7, 8 and 9 the word's low half sets the pending channels.
TEST(CharaSubStatus, TheWordPicksIdleVariantsOrPendingChannelsByMainStatus) {
  SubHost host;
  Application::Scene::Actor::Chara::Core::CharaSubStatusController c{nullptr};
  c.SetHost(&host);
  struct Step {
    const char* name;
    std::uint32_t status;
    std::uint32_t word;
    std::vector<std::string> overrides;
    std::vector<std::uint16_t> packed;
  };
  const Step steps[] = {
      {"bits 8-11 switch on: row 3 - 1", 2, 0x0300, {"cbbm_idC"}, {}},
      {"the same word again: nothing", 2, 0x0300, {}, {}},
      {"bit 16 switches on: row 0", 4, 0x10300, {"cbbm_idA"}, {}},
      {"bits 12-15 switch on over the others: row 2 - 1", 13, 0x12300, {"cbbm_idB"}, {}},
      {"bits 12-15 switch off: the override goes", 5, 0x10300, {"-"}, {}},
      {"a row past the record: no name", 5, 0x1F300, {}, {}},
      {"all off: the override goes", 2, 0x0000, {"-"}, {}},
      {"seated: the packed channels", 8, 0x5A07, {}, {0x5A07}},
      {"another status: nothing", 3, 0x0100, {}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    host.overrides.clear();
    host.packed.clear();
    host.status = step.status;
    c.SetSubStatus(static_cast<std::int32_t>(step.word));
    EXPECT_EQ(host.overrides, step.overrides);
    EXPECT_EQ(host.packed, step.packed);
    EXPECT_EQ(c.GetPackedChannelWord(), static_cast<std::uint16_t>(step.word & 0xFFFFu));
  }
}

// Bits 30-31, 28-29, 26-27 and 24-25 are the first states of weapon slots
// 0, 1, 5 and 6; bits 26-27 also choose the second states of slots 1 and 6.
TEST(CharaSubStatus, TheWordSetsTheWeaponSlotStates) {
  struct Case {
    const char* name;
    std::uint32_t word;
    std::map<std::uint32_t, std::uint32_t> first;
    std::map<std::uint32_t, std::uint32_t> second;
  };
  const Case cases[] = {
      {"selector 1", 0xE4000000u, {{0, 3}, {1, 2}, {5, 1}, {6, 0}}, {{1, 3}}},
      {"selector 0", 0x01000001u, {{0, 0}, {1, 0}, {5, 0}, {6, 1}}, {{1, 3}}},
      {"selector 2", 0x08000000u, {{0, 0}, {1, 0}, {5, 2}, {6, 0}}, {{1, 1}}},
      {"selector 3", 0x0D000000u, {{0, 0}, {1, 0}, {5, 3}, {6, 1}}, {{1, 1}, {6, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubHost host;
    Application::Scene::Actor::Chara::Core::CharaSubStatusController controller{nullptr};
    controller.SetHost(&host);
    controller.SetSubStatus(static_cast<std::int32_t>(c.word));
    EXPECT_EQ(host.first, c.first);
    EXPECT_EQ(host.second, c.second);
  }
}

TEST(CharaCondition, LooksAndBlocks) {
  FakeStatusHost statusHost;
  Application::Scene::Actor::Chara::Core::CharaMainStatusController status{nullptr};
  status.SetHost(&statusHost);
  FakeMotionHost faces;
  faces.Add("cfxf_ouch");
  faces.Add("cfxf_die");
  Application::Scene::Actor::Chara::Core::CharaFacialController facial{nullptr};
  facial.Bind(&faces, nullptr, nullptr);
  Application::Scene::Actor::Chara::Core::CharaConditionController c{nullptr};
  c.Bind(&facial, &status);
  std::array<std::uint16_t, 20> ids{};
  ids.fill(Application::Scene::Actor::Chara::Core::CharaConditionController::kKeep);
  ids[0] = 28005;
  c.SetConditions(ids, true);
  Application::Scene::Actor::Chara::Motion::MotionName idle{};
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
    Application::Scene::Actor::Chara::Core::CharaConditionController b{nullptr};
    std::array<std::uint16_t, 20> set{};
    for (std::size_t i = 0; i < k.ids.size(); ++i) set[i] = k.ids[i];
    b.SetConditions(set, false);
    EXPECT_EQ(b.BlocksMovement(), k.movement) << k.ids[0];
    EXPECT_EQ(b.BlocksTurning(), k.turning) << k.ids[0];
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Chara::Core::CharaMotionTest

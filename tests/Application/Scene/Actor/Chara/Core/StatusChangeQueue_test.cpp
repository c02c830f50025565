// Deferred status changes: the first status at once, the rest by ticket in
// arrival order; the actions' end reports apply them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Application/Scene/Actor/Chara/Core/StatusChangeQueue.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"

namespace CharaTest = Application::Scene::Actor::Chara::CharaTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::StatusChangeQueue;
using CharaTest::Harness;

TEST(StatusChangeQueue, TheFirstStatusAppliesAtOnceAndLaterOnesWaitForTheirTicket) {
  Harness h;
  StatusChangeQueue& q = h.chara->GetStatusQueue();
  q.SetTicket(5);
  q.PushStatus(2);
  EXPECT_EQ(q.GetAppliedStatus(), 2);
  // Requested of the main status (as its internal status).
  const std::uint32_t requested = h.chara->GetMainStatus().GetRequestedStatus();
  EXPECT_EQ(requested, static_cast<std::uint32_t>(h.chara->GetMainStatus().SetMainStatus(2)));
  EXPECT_NE(requested, 0u);
  q.PushStatus(3);
  q.PushMove(9);
  EXPECT_EQ(q.GetAppliedStatus(), 2);
  EXPECT_EQ(q.GetPendingCount(), 2u);
  q.SetTicket(6);
  q.PushStance(11);
  // Up to the first record of ticket 6: the two of ticket 5.
  q.ApplyUntil(6);
  EXPECT_EQ(q.GetAppliedStatus(), 3);
  EXPECT_EQ(q.GetAppliedMove(), 9u);
  EXPECT_EQ(h.chara->GetMove().GetMotionSetNumber(), 9);
  EXPECT_EQ(q.GetAppliedStance(), 0);
  EXPECT_EQ(q.GetPendingCount(), 1u);
  // Ticket 0 does nothing; a ticket nobody carries empties the queue.
  q.ApplyUntil(0);
  EXPECT_EQ(q.GetPendingCount(), 1u);
  q.ApplyUntil(99);
  EXPECT_EQ(q.GetAppliedStance(), 11);
  EXPECT_EQ(q.GetPendingCount(), 0u);
}

TEST(StatusChangeQueue, RecordsApplyInArrivalOrder) {
  Harness h;
  StatusChangeQueue& q = h.chara->GetStatusQueue();
  q.PushStatus(1);  // applied; the rest carry ticket 0
  for (std::int32_t i = 2; i < 40; ++i) q.PushStatus(i);
  std::array<std::uint16_t, 20> table{};
  table.fill(0xFFFF);
  table[3] = 7;
  q.PushPoseTable(table.data(), 39);  // too short: ignored
  q.PushPoseTable(table.data(), 40);
  EXPECT_EQ(q.GetPendingCount(), 39u);
  q.ApplyUntil(1);
  EXPECT_EQ(q.GetAppliedStatus(), 39);
  EXPECT_EQ(q.GetAppliedPoseTable()[3], 7u);
  EXPECT_EQ(q.GetAppliedPoseTable()[0], 0xFFFFu);
}

// The pose blender's three inputs: the stance value is the sub-status word,
// the pose value the sub-motion value, the pose table the twenty condition
// ids (an entry of -1 keeps the id) followed by the conditions' refresh.
TEST(StatusChangeQueue, StanceValuesPoseValuesAndPoseTablesReachTheSubStatusAndConditions) {
  Harness h;
  StatusChangeQueue& q = h.chara->GetStatusQueue();
  std::array<std::uint16_t, 20> first{};
  first.fill(0xFFFF);
  first[0] = 28005;
  first[7] = 23004;
  std::array<std::uint16_t, 20> second{};
  second.fill(0xFFFF);
  second[7] = 0;
  second[19] = 31001;
  struct Step {
    const char* name;
    std::int32_t stance;
    std::uint16_t pose;
    const std::array<std::uint16_t, 20>* table;
    std::array<std::uint16_t, 3> ids;  // conditions 0, 7 and 19 after the step
  };
  const Step steps[] = {
      {"first words and ids", 0x40000000, 0x0A, &first, {28005, 23004, 0}},
      {"a second table clears one id and keeps the rest", 0x00000300, 0x01, &second, {28005, 0, 31001}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    q.PushStance(s.stance);
    q.PushPose(s.pose);
    q.PushPoseTable(s.table->data(), 40);
    const std::size_t refreshes = h.trace.Count("Condition.SetConditions.Refresh");
    q.ApplyAll();
    EXPECT_EQ(h.chara->GetSubStatus().GetSubStatus(), s.stance);
    EXPECT_EQ(h.chara->GetSubStatus().GetSubMotion(), s.pose);
    const auto& ids = h.chara->GetCondition().GetConditions();
    EXPECT_EQ(ids[0], s.ids[0]);
    EXPECT_EQ(ids[7], s.ids[1]);
    EXPECT_EQ(ids[19], s.ids[2]);
    EXPECT_EQ(h.trace.Count("Condition.SetConditions.Refresh"), refreshes + 1);
  }
  // 31001 blocks movement, as the condition controller reads the ids.
  EXPECT_TRUE(h.chara->GetCondition().BlocksMovement());
}

TEST(StatusChangeQueue, MarkedStancesAreFoundBeforeTheTicket) {
  Harness h;
  StatusChangeQueue& q = h.chara->GetStatusQueue();
  q.SetTicket(1);
  q.PushStance(1 << 26);
  q.SetTicket(2);
  q.PushStance((1 << 26) | (1 << 27));
  q.SetTicket(3);
  q.PushPose(4);
  EXPECT_FALSE(q.HasMarkedStancePending(2));
  EXPECT_TRUE(q.HasMarkedStancePending(3));
  EXPECT_FALSE(q.HasMarkedStancePending(0));
  q.ApplyAll();
  EXPECT_EQ(q.GetPendingCount(), 0u);
  EXPECT_EQ(q.GetAppliedPose(), 4u);
}

TEST(StatusChangeQueue, AnEndedActionAppliesTheChangesBeforeItsTicket) {
  Harness h;
  StatusChangeQueue& q = h.chara->GetStatusQueue();
  q.PushStatus(1);
  q.SetTicket(20);
  q.PushStatus(4);
  q.SetTicket(21);
  q.PushStatus(5);
  auto request = Chara::Movement::CharaActionRequest::MakeOwn(2, CharaTest::kId, 1);
  request.PutWord(0, 21);
  h.chara->ReportActionFinished(request);
  EXPECT_EQ(q.GetAppliedStatus(), 4);
  EXPECT_EQ(q.GetPendingCount(), 1u);
  EXPECT_EQ(h.sink.Of(CharaTest::CharaCommand::kEventActionEnded).size(), 1u);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Component/source/Network/ChannelManager.h"
#include "platform/Kernel/Time.h"
#include "tests/Component/source/Network/NetworkTestSupport.h"

namespace Component::Network::channel_test {

using namespace IpcChannel;
using support::TestBuilder;
using support::TestManager;

TEST(Channel, EntityIdsFollowTheirClass) {
  struct Step {
    const char* what;
    std::uint32_t asked;
    bool removeBefore;  // remove 0x20000001 with recycling first
    std::uint32_t expected;
  };
  const Step steps[] = {
      {"class 1, first", 0x20000000u, false, 0x20000001u},
      {"class 1, second", 0x20000000u, false, 0x20000002u},
      {"class 1 after recycling", 0x20000000u, true, 0x20000001u},
      {"class 0 becomes class 7", 0u, false, 0xE0000003u},
      {"class 2 keeps its class", 0x40000000u, false, 0x40000004u},
      {"class 3 becomes class 7", 0x60000000u, false, 0xE0000005u},
      {"a full id stays", 0x12345u, false, 0x12345u},
      {"a registered id is returned", 0x12345u, false, 0x12345u},
  };
  TestManager manager;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.removeBefore) manager.RemovePrimaryEntity(0x20000001u, true);
    EXPECT_EQ(manager.CreatePrimaryEntity(step.asked), step.expected);
  }
  // Class 2 is never recycled.
  manager.RemovePrimaryEntity(0x40000004u, true);
  EXPECT_EQ(manager.CreatePrimaryEntity(0x40000000u), 0x40000006u);
}

TEST(Channel, EveryPrimaryEntityHoldsATargetForEveryOne) {
  TestManager manager;
  const std::uint32_t a = manager.CreatePrimaryEntity(0x100);
  const std::uint32_t b = manager.CreatePrimaryEntity(0x200);
  auto* entityA = manager.FindEntity(a);
  auto* entityB = manager.FindEntity(b);
  ASSERT_NE(entityA, nullptr);
  ASSERT_NE(entityB, nullptr);
  for (auto* from : {entityA, entityB}) {
    for (std::uint32_t to : {a, b}) {
      auto* target = manager.FindTarget(from, to);
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->GetLocalId(), from->GetId());
      EXPECT_EQ(target->GetRemoteId(), to);
      EXPECT_EQ(manager.FindTarget(from, to), target) << "one route per pair";
    }
  }
  EXPECT_EQ(entityA->TargetCount() + entityB->TargetCount(), 4u);
  EXPECT_EQ(manager.FindTarget(entityA, 0x300), nullptr) << "no route to an entity that does not exist";
  manager.RemovePrimaryEntity(b, false);
  EXPECT_EQ(entityA->TargetCount(), 1u) << "a removed entity leaves no route behind";
  EXPECT_EQ(manager.FindTarget(entityA, b), nullptr);
}

TEST(Channel, CoalescingKeepsTheOldestAndNewestOfAKeyPair) {
  TestManager manager;
  auto* connection = manager.connections.Add(0x300);
  connection->ready = false;
  const std::uint32_t id = manager.CreatePrimaryEntity(0x300);
  auto* target = manager.FindTarget(manager.FindEntity(id), id);
  struct Send {
    std::uint32_t opcode;
    std::uint32_t keyA;
    std::uint32_t keyB;
  };
  const Send sends[] = {{1, 7, 1}, {2, 7, 1}, {3, 0, 0}, {4, 7, 1}, {5, 7, 2}, {6, 0, 0}};
  for (const Send& send : sends) {
    TestBuilder builder(send.opcode, 24, send.keyA, send.keyB);
    ASSERT_TRUE(manager.Begin(*target, builder));
    ASSERT_TRUE(manager.Commit(*target, builder));
  }
  std::vector<std::uint32_t> queued;
  for (auto* buffer : manager.FindEntity(id)->GetSendQueue()->Buffers()) {
    queued.push_back(MessageOpcode(buffer->GetBytes(), buffer->GetLength()));
  }
  EXPECT_EQ(queued, (std::vector<std::uint32_t>{1, 3, 4, 5, 6}));
  EXPECT_TRUE(connection->sentBundles.empty());

  // Once the connection is ready the queue leaves in order in one bundle.
  connection->ready = true;
  manager.FlushAll();
  EXPECT_TRUE(manager.FindEntity(id)->GetSendQueue()->IsEmpty());
  EXPECT_EQ(connection->sendBuffer.Used(), 16 + 5 * 40);
  EXPECT_EQ(manager.GetUpPool().InUseCount(), 0u);
}

class NoQueueFactory : public PrimaryEntityFactoryClass<support::TestUp, support::TestDown> {
 public:
  std::unique_ptr<PrimaryEntityTmpl_LF<support::TestUp, support::TestDown>> Create(
      ChannelManagerCoreTmpl<support::TestUp, support::TestDown>* owner, std::uint32_t id) override {
    return std::make_unique<PrimaryEntityTmpl_LF<support::TestUp, support::TestDown>>(owner, id, false);
  }
};

class NoQueueManager : public ChannelManagerTmpl_LF<support::TestUp, support::TestDown> {
 public:
  NoQueueManager() : ChannelManagerTmpl_LF(std::make_unique<NoQueueFactory>(), nullptr, 1) {}
};

TEST(Channel, ABufferFlushedThroughAnEntityWithoutAQueueIsReleasedUnsent) {
  NoQueueManager manager;
  const std::uint32_t id = manager.CreatePrimaryEntity(0x400);
  auto* target = manager.FindTarget(manager.FindEntity(id), id);
  TestBuilder builder(1, 32);
  ASSERT_TRUE(manager.Begin(*target, builder));
  EXPECT_EQ(manager.GetUpPool().InUseCount(), 1u);
  ASSERT_TRUE(manager.Commit(*target, builder));
  EXPECT_EQ(manager.GetUpPool().InUseCount(), 0u);
  EXPECT_EQ(manager.GetUpPool().FreeCount(), 1u);
}

class RecordingCallback : public RecvCallbackInterface<support::TestUp, support::TestDown> {
 public:
  void onRecv(int context, const PacketBufferTmpl<support::TestDown>& holder) override {
    contexts.push_back(context);
    opcodes.push_back(MessageOpcode(holder.Get()->GetBytes(), holder.Get()->GetLength()));
  }
  std::vector<int> contexts;
  std::vector<std::uint32_t> opcodes;
};

TEST(Channel, ReceivedMessagesReachTheTargetEntityOrNothing) {
  TestManager manager;
  auto* connection = manager.connections.Add(0x500);
  const std::uint32_t id = manager.CreatePrimaryEntity(0x500);
  RecordingCallback callback;
  manager.FindEntity(id)->SetRecvCallback(&callback);
  connection->incoming = support::MakeBundle(
      {support::MakeMessageSegment(11, 24, 0x77, 0x500), support::MakeMessageSegment(12, 24, 0x77, 0x999),
       support::MakeMessageSegment(13, 24, 0, 0x500), support::MakeMessageSegment(14, 24, 0x77, 0x500)});
  EXPECT_EQ(manager.ProcessAll(), 4u);
  EXPECT_EQ(callback.opcodes, (std::vector<std::uint32_t>{11, 14}));
  EXPECT_EQ(manager.GetDownPool().InUseCount(), 0u) << "every received buffer goes back";
}

TEST(Channel, TheFirstDeadConnectionIsRemovedBeforeAParse) {
  TestManager manager;
  manager.connections.Add(0x10)->dead = true;
  manager.connections.Add(0x20)->dead = true;
  manager.ProcessOne();
  EXPECT_EQ(manager.lost, (std::vector<std::uint32_t>{0x10}));
  manager.ProcessOne();
  EXPECT_EQ(manager.lost, (std::vector<std::uint32_t>{0x10, 0x20}));
  EXPECT_EQ(manager.connections.ConnectionCount(), 0u);
}

// Keeps the calendar time fixed for keep-alive decisions.
class FixedCalendar {
 public:
  explicit FixedCalendar(std::int64_t seconds) {
    clock_.SetCalendarSeconds(seconds);
    previous_ = Platform::SetClockSource(&clock_);
  }
  ~FixedCalendar() { Platform::SetClockSource(previous_); }
  void Set(std::int64_t seconds) { clock_.SetCalendarSeconds(seconds); }

 private:
  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

TEST(Channel, AKeepAliveTakenInPartIsFinishedBeforeAnythingElse) {
  FixedCalendar calendar(10'000);
  TestManager manager;
  auto* connection = manager.connections.Add(0x600);
  connection->takePerSend = 10;
  manager.connections.Update();
  EXPECT_EQ(connection->wire.size(), 10u);
  EXPECT_TRUE(connection->sendBuffer.IsInFlight()) << "the rest of the keep-alive stays";

  // A message waits until the keep-alive bundle is through.
  const std::uint32_t id = manager.CreatePrimaryEntity(0x600);
  auto* target = manager.FindTarget(manager.FindEntity(id), id);
  TestBuilder builder(3, 24);
  ASSERT_TRUE(manager.Begin(*target, builder));
  ASSERT_TRUE(manager.Commit(*target, builder));
  for (int i = 0; i < 20; ++i) {
    manager.FlushAll();
    manager.connections.Update();
  }
  // The wire holds the whole 40-byte keep-alive bundle, then the message bundle.
  ASSERT_GE(connection->wire.size(), 40u + 56u);
  EXPECT_EQ(LoadWire<std::uint16_t>(connection->wire.data() + 4), 40);
  EXPECT_EQ(LoadWire<std::uint16_t>(connection->wire.data() + 18), kSegmentKeepAliveRequest);
  EXPECT_EQ(LoadWire<std::uint16_t>(connection->wire.data() + 40 + 4), 56);
  EXPECT_EQ(LoadWire<std::uint16_t>(connection->wire.data() + 40 + 18), kSegmentMessage);
}

TEST(Channel, KeepAlivesFollowHalfThePeriodAndAnswerRequests) {
  FixedCalendar calendar(10'000);
  TestManager manager;
  auto* connection = manager.connections.Add(0x700);
  connection->lastKeepAliveTime = 10'000;
  manager.connections.Update();
  EXPECT_TRUE(connection->sentBundles.empty());
  calendar.Set(10'000 + 900);
  manager.connections.Update();
  EXPECT_TRUE(connection->sentBundles.empty()) << "exactly half the period is not enough";
  calendar.Set(10'000 + 901);
  manager.connections.Update();
  ASSERT_EQ(connection->sentBundles.size(), 1u);
  EXPECT_EQ(LoadWire<std::uint16_t>(connection->sentBundles[0].data() + 18), kSegmentKeepAliveRequest);

  connection->keepAliveRequestPending.store(1);
  manager.connections.Update();
  ASSERT_EQ(connection->sentBundles.size(), 2u);
  EXPECT_EQ(LoadWire<std::uint16_t>(connection->sentBundles[1].data() + 18), kSegmentKeepAliveReply);
  EXPECT_EQ(LoadWire<std::uint32_t>(connection->sentBundles[1].data() + 32), 0x700u);
}

TEST(Channel, PoolsReuseTheLowestFreeSerialAndDropLargeBuffers) {
  NetBufferFactoryTmpl_LF<support::TestUp> pool;
  auto* a = pool.Allocate(100, 0);
  auto* b = pool.Allocate(304, 0);
  auto* large = pool.Allocate(300, 100);
  EXPECT_EQ(large->GetCapacity(), 400u);
  EXPECT_EQ(a->GetCapacity(), 304u);
  pool.Release(b);
  pool.Release(a);
  pool.Release(large);
  EXPECT_EQ(pool.FreeCount(), 2u);
  EXPECT_EQ(pool.Allocate(10, 0)->GetSerial(), 1u);
  pool.Release(b);  // released twice: ignored
  EXPECT_EQ(pool.InUseCount(), 1u);
}

}  // namespace Component::Network::channel_test

#include "src/Util/UlkaVfx/Qarno2Receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/Util/UlkaVfx/InnerListener.h"
#include "tools/EffectData/EffectFileWriter.h"

namespace YORB::Ulka::Util::UlkaVfx::Communication::qarno2_receiver_test {

namespace W = Corvane::Tools::EffectData;

// A transport whose connection the test sets; frames are given to the
// receiver's hooks directly.
class FakeTransport final : public IToolTransport {
 public:
  bool RegisterReceiveFunction(std::uint32_t id, ToolReceiveFunction function, void*) override {
    registered.push_back(id);
    (void)function;
    return true;
  }
  bool IsUp() const override { return true; }
  bool IsConnected() const override { return connected; }
  std::uint32_t Pump() override { return ++pumps; }
  bool connected = true;
  std::uint32_t pumps = 0;
  std::vector<std::uint32_t> registered;
};

std::vector<std::uint8_t> Header(std::uint32_t size, std::uint8_t kind) {
  return {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
          static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24), kind};
}

class ReceiverTest : public ::testing::Test {
 protected:
  ReceiverTest() : receiver(Qarno2Receiver::GetGlobalInstance()) { receiver->SetTransport(&transport); }
  ~ReceiverTest() override { Qarno2Receiver::DestroyGlobalInstance(); }

  // A whole message from a sender on a channel.
  void Send(std::uint8_t kind, const std::vector<std::uint8_t>& payload, std::uint32_t sender = 0x4000,
            std::uint32_t channel = 3) {
    const auto header = Header(static_cast<std::uint32_t>(payload.size()), kind);
    receiver->OnMessageBegin(sender, channel, header.data(), static_cast<std::uint32_t>(header.size()));
    receiver->OnMessageData(sender, channel, payload.data(), static_cast<std::uint32_t>(payload.size()));
    receiver->OnMessageEnd(sender, channel);
  }
  // Records what reaches the handler.
  static void Record(Qarno2Receiver*, std::uint32_t channel, ReceivedMessage* m) {
    seen.push_back({m->kind, channel, m->size, m->written, m->buffer != nullptr});
  }
  struct Seen {
    std::uint32_t kind, channel, size, written;
    bool buffer;
  };
  static inline std::vector<Seen> seen;

  FakeTransport transport;
  Qarno2Receiver* receiver;
};

TEST_F(ReceiverTest, OneReceiverRegistersTheThreeHooks) {
  EXPECT_TRUE(Qarno2Receiver::IsGlobalInstanceCreated());
  EXPECT_EQ(Qarno2Receiver::GetGlobalInstance(), receiver);
  EXPECT_EQ(transport.registered,
            (std::vector<std::uint32_t>{kToolMessageBegin, kToolMessageData, kToolMessageEnd}));
  EXPECT_FALSE(Qarno2Receiver::IsProcessingMessages());
  Qarno2Receiver::DestroyGlobalInstance();
  EXPECT_FALSE(Qarno2Receiver::IsGlobalInstanceCreated());
  receiver = Qarno2Receiver::GetGlobalInstance();
}

TEST_F(ReceiverTest, SendersTable) {
  struct Case {
    std::uint32_t sender, channel;
    bool tool;
  } cases[] = {{9999, 10, true},   {9999, 11, false},   {0x4000, 0, true},
               {0x4200, 77, true}, {0x4100, 10, false}, {0, 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sender << "/" << c.channel);
    EXPECT_EQ(Qarno2Receiver::IsToolSender(c.sender, c.channel), c.tool);
    const std::int32_t before = receiver->GetRing().GetPendingCount();
    Send(9, {1}, c.sender, c.channel);
    EXPECT_EQ(receiver->GetRing().GetPendingCount(), before + (c.tool ? 1 : 0));
  }
}

TEST_F(ReceiverTest, MessagesWaitUntilAPumpFindsTheTransportConnected) {
  seen.clear();
  receiver->SetMessageHandler(&Record);
  Send(7, {1, 2, 3});
  transport.connected = false;
  receiver->ProcessReceivedMessages();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(receiver->GetRing().GetPendingCount(), 1);
  EXPECT_FALSE(receiver->WasConnected());
  transport.connected = true;
  receiver->ProcessReceivedMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, 7u);
  EXPECT_EQ(seen[0].written, 3u);
  EXPECT_EQ(receiver->GetRing().GetPendingCount(), 0);
  EXPECT_TRUE(receiver->WasConnected());
  EXPECT_FALSE(Qarno2Receiver::IsProcessingMessages());
}

// Messages that arrive damaged never reach a handler: more bytes than
// announced, fewer, a header too short; a message begun over an unended
// one replaces it.
TEST_F(ReceiverTest, DamagedMessagesAreDropped) {
  seen.clear();
  receiver->SetMessageHandler(&Record);
  const auto header = Header(4, 9);
  // Overrun: 4 announced, 6 sent.
  receiver->OnMessageBegin(0x4000, 1, header.data(), 5);
  const std::uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  receiver->OnMessageData(0x4000, 1, six, 4);
  receiver->OnMessageData(0x4000, 1, six, 2);
  receiver->OnMessageEnd(0x4000, 1);
  // Short: 4 announced, 3 sent.
  receiver->OnMessageBegin(0x4000, 1, header.data(), 5);
  receiver->OnMessageData(0x4000, 1, six, 3);
  receiver->OnMessageEnd(0x4000, 1);
  // A header of 4 bytes.
  receiver->OnMessageBegin(0x4000, 1, header.data(), 4);
  receiver->OnMessageEnd(0x4000, 1);
  // Two begins without an end: the second stays.
  const auto other = Header(1, 6);
  receiver->OnMessageBegin(0x4000, 1, header.data(), 5);
  receiver->OnMessageBegin(0x4000, 2, other.data(), 5);
  receiver->OnMessageData(0x4000, 2, six, 1);
  receiver->OnMessageEnd(0x4000, 2);
  EXPECT_EQ(receiver->GetRing().GetDroppedOverrun(), 1u);
  EXPECT_EQ(receiver->GetRing().GetDroppedShort(), 1u);
  ASSERT_EQ(receiver->GetRing().GetPendingCount(), 1);
  receiver->ProcessReceivedMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, 6u);
  EXPECT_EQ(seen[0].channel, 2u);
}

TEST_F(ReceiverTest, TheRingKeepsTheFirst256AndDropsTheNewest) {
  seen.clear();
  receiver->SetMessageHandler(&Record);
  for (int i = 0; i < 300; ++i) Send(static_cast<std::uint8_t>(7 + (i % 2)), {static_cast<std::uint8_t>(i)});
  EXPECT_EQ(receiver->GetRing().GetPendingCount(), 256);
  EXPECT_EQ(receiver->GetRing().GetDroppedOverflow(), 44u);
  receiver->ProcessReceivedMessages();
  ASSERT_EQ(seen.size(), 256u);
  // After the pump the ring takes messages again, past its wrap.
  for (int i = 0; i < 10; ++i) Send(8, {1});
  EXPECT_EQ(receiver->GetRing().GetPendingCount(), 10);
  receiver->ProcessReceivedMessages();
  EXPECT_EQ(seen.size(), 266u);
}

// A transport that holds its frames back: each pump hands at most the
// number asked for, in order, to the registered hooks.
class HoldingTransport final : public IToolTransport {
 public:
  struct Frame {
    std::uint32_t id;
    std::vector<std::uint8_t> bytes;
  };
  bool RegisterReceiveFunction(std::uint32_t id, ToolReceiveFunction function, void* context) override {
    if (function != nullptr) hooks.push_back({id, function, context});
    return true;
  }
  bool IsUp() const override { return true; }
  bool IsConnected() const override { return true; }
  std::uint32_t Pump() override {
    const auto all = static_cast<std::uint32_t>(frames.size() - next);
    PumpAtMost(all);
    return all;
  }
  bool PumpAtMost(std::uint32_t maxRecords) override {
    for (std::uint32_t n = 0; n < maxRecords && next < frames.size(); ++n, ++next) {
      const Frame& f = frames[next];
      for (const Hook& h : hooks) {
        if (h.id != f.id) continue;
        ToolFrame frame{0x4000, 3, f.bytes.data(), static_cast<std::uint32_t>(f.bytes.size())};
        h.function(h.context, frame);
      }
    }
    ++pumps;
    return next < frames.size();
  }
  void Queue(std::uint8_t kind, std::uint8_t value) {
    frames.push_back({kToolMessageBegin, Header(1, kind)});
    frames.push_back({kToolMessageData, {value}});
    frames.push_back({kToolMessageEnd, {}});
  }
  struct Hook {
    std::uint32_t id;
    ToolReceiveFunction function;
    void* context;
  };
  std::vector<Hook> hooks;
  std::vector<Frame> frames;
  std::size_t next = 0;
  std::uint32_t pumps = 0;
};

// A burst of more messages than the ring holds, waiting in a transport
// that can hold frames back, is handed on whole in one processing: the
// ring is filled and emptied in rounds, nothing is dropped, the order stays.
TEST_F(ReceiverTest, ABurstLargerThanTheRingArrivesInRoundsWithoutDrops) {
  HoldingTransport holding;
  receiver->SetTransport(&holding);
  seen.clear();
  receiver->SetMessageHandler(&Record);
  for (int i = 0; i < 700; ++i)
    holding.Queue(static_cast<std::uint8_t>(7 + (i % 2)), static_cast<std::uint8_t>(i));
  receiver->ProcessReceivedMessages();
  ASSERT_EQ(seen.size(), 700u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].kind, 7u + (i % 2)) << i;
  EXPECT_EQ(receiver->GetRing().GetDroppedOverflow(), 0u);
  EXPECT_GT(holding.pumps, 1u) << "in rounds of at most a ring of frames";
  receiver->SetTransport(&transport);
}

// Control and unknown kinds keep nothing: the pump frees their buffers
// (the address sanitizer reports a leak otherwise); a size-0 message is
// committed and ignored.
TEST_F(ReceiverTest, KindsWithoutResourcesChangeNothing) {
  for (std::uint8_t kind : {0, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 23, 25, 200}) Send(kind, {1, 2});
  Send(24, {});
  receiver->ProcessReceivedMessages();
  EXPECT_FALSE(receiver->GetMatrixUpdater().IsEnabled()) << "size 0: ignored";
  Send(24, {1});
  receiver->ProcessReceivedMessages();
  EXPECT_TRUE(receiver->GetMatrixUpdater().IsEnabled());
  EXPECT_TRUE(receiver->GetPreviewEffects().empty());
}

TEST_F(ReceiverTest, ResourceKindsWithoutEffectResourcesFreeTheirBuffers) {
  const auto effect = W::WriteEffectFile({"fx", {1, 2, 3, 4}, {}, 0});
  for (std::uint8_t kind : {1, 3, 4, 5, 10, 11, 19, 20, 21, 22}) Send(kind, effect);
  receiver->ProcessReceivedMessages();
  EXPECT_TRUE(receiver->GetReceivedEffects().empty());
  for (std::uint32_t tag : {0x76656666u, 0x76746578u, 0x766D646Cu, 0x6C656166u, 0x76696E73u})
    EXPECT_EQ(receiver->GetBufferCount(tag), 0u);
}

TEST_F(ReceiverTest, PlaySettingsAndTheirStartTime) {
  Send(2, W::WritePlaySettingsFile({30, 3}));
  receiver->ProcessReceivedMessages();
  EXPECT_EQ(receiver->GetPlaySettings().startFrame, 30);
  EXPECT_EQ(receiver->GetPlaySettings().flags, 3);
  struct Case {
    std::int32_t frame;
    std::optional<std::int64_t> ticks;
  } cases[] = {{30, 150000}, {0, 0}, {-1, std::nullopt}, {7159, 35795000}, {0x7FFFFFFF, 10737418235000LL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(Qarno2Receiver::StartTicksOf(c.frame), c.ticks);
  }
  // A damaged settings image changes nothing.
  auto broken = W::WritePlaySettingsFile({5, 0});
  broken[0] = 'X';
  Send(2, broken);
  receiver->ProcessReceivedMessages();
  EXPECT_EQ(receiver->GetPlaySettings().startFrame, 30);
}

TEST_F(ReceiverTest, SwitchTablesKeepTheFirstEntryOfAnElement) {
  Send(18, W::WriteSwitchTableFile({"tbl", {{7, true}, {7, false}, {3, false}}}));
  // A count past the entries stops at the image's end.
  Send(18, W::WriteSwitchTableFile({"tbl2", {{1, true}}, 1000}));
  receiver->ProcessReceivedMessages();
  const auto& tables = receiver->GetSwitchTables();
  ASSERT_EQ(tables.size(), 2u);
  const SwitchTable& table = tables.begin()->second;
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(7).flags, 1u) << "the first of two for element 7";
  std::uint32_t ids[] = {7, 3, 9};
  EXPECT_EQ(Qarno2Receiver::FilterElementIds(table, ids, 3), 2);
  EXPECT_EQ(ids[0], 3u);
  EXPECT_EQ(ids[1], 9u);
}

class ScheduleDouble : public IWatchedSchedule {
 public:
  bool IsActive() const override { return active; }
  bool GetSetting() const override { return setting; }
  void SetSetting(bool value) override { setting = value; }
  bool active = false;
  bool setting = true;
};

TEST(InnerListener, WatchSwitchesTheSettingOffAndEndWatchGivesItBack) {
  InnerListener& listener = InnerListener::Get();
  ScheduleDouble a, b;
  listener.Watch(&a);
  EXPECT_FALSE(a.setting);
  listener.Watch(&b);
  EXPECT_TRUE(a.setting) << "moving the watch gives the first its setting back";
  EXPECT_FALSE(b.setting);
  b.active = true;
  listener.OnScheduleStep(&b);
  EXPECT_EQ(listener.GetWatched(), &b);
  b.active = false;
  listener.OnScheduleStep(&b);
  EXPECT_EQ(listener.GetWatched(), nullptr) << "an inactive schedule is forgotten";
  EXPECT_FALSE(b.setting) << "without its setting back";
  listener.EndWatch();
}

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication::qarno2_receiver_test

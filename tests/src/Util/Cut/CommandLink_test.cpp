#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/IPacketCommand.h"
#include "src/Util/Cut/PacketCommandContainer.h"
#include "src/Util/Cut/PacketCommandCreator.h"
#include "src/Util/Cut/PacketCommandQueue.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "src/Util/Cut/PacketReceiver.h"
#include "src/Util/Cut/PacketSender.h"
#include "src/Util/IToolTransport.h"
#include "tools/CutToolPacket/CutToolPacketWriter.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::command_link_test {

namespace P = ::Tools::CutToolPacket;
using Util::IToolTransport;
using Util::ToolBlockPool;
using Util::ToolBlockRef;
using Util::ToolFrame;
using Util::ToolReceiveFunction;

// A transport double: remembers the registration and what was sent.
class FakeTransport : public IToolTransport {
 public:
  bool RegisterReceiveFunction(std::uint32_t messageId, ToolReceiveFunction function,
                               void* context) override {
    registeredId = messageId;
    this->function = function;
    this->context = context;
    return true;
  }
  bool IsUp() const override { return up; }
  bool IsConnected() const override { return connected; }
  bool Send(std::uint32_t channel, std::uint32_t messageId, const void* data, std::uint32_t length) override {
    std::lock_guard<std::mutex> guard(lock);
    sentTo.push_back({channel, messageId});
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sent.emplace_back(bytes, bytes + length);
    return true;
  }
  void Deliver(const P::Bytes& packet) const {
    ToolFrame frame{1, 2, packet.data(), static_cast<std::uint32_t>(packet.size())};
    function(context, frame);
  }

  std::uint32_t registeredId = 0;
  ToolReceiveFunction function = nullptr;
  void* context = nullptr;
  bool up = true;
  bool connected = true;
  std::mutex lock;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sentTo;
  std::vector<P::Bytes> sent;
};

// Records the frame value of every packet it runs.
class RecordingCommand : public IPacketCommand {
 public:
  explicit RecordingCommand(std::vector<std::int32_t>* seen) : seen_(seen) {}
  void Execute(PacketCommandReader* reader) override {
    seen_->push_back(static_cast<std::int32_t>(reader->ReadUInt32()));
    delete reader;
  }

 private:
  std::vector<std::int32_t>* seen_;
};

struct Link {
  FakeTransport transport;
  PacketReceiver receiver{&transport};
  std::vector<std::int32_t> seen;
  Link() {
    auto* container = new PacketCommandContainer();
    container->Register("SetCurrentFrame", new RecordingCommand(&seen));
    receiver.SetContainer(container);
    receiver.SetQueue(new PacketCommandQueue());
  }
};

TEST(CutToolCommandLink, PacketsRunInArrivalOrderAtTheNextDispatch) {
  Link link;
  EXPECT_EQ(link.transport.registeredId, kCutToolMessageId);
  for (std::int32_t frame : {3, 1, 2}) link.transport.Deliver(P::SetCurrentFrame(frame));
  EXPECT_TRUE(link.seen.empty()) << "nothing runs on the receiving side";
  link.receiver.Dispatch();
  EXPECT_EQ(link.seen, (std::vector<std::int32_t>{3, 1, 2}));
  link.receiver.Dispatch();
  EXPECT_EQ(link.seen.size(), 3u);
}

// A packet larger than the reader's own room is read in the block the
// transport offers (no copy; the reader holds a reference until it is run);
// a small one, or one whose bytes the block does not hold, is copied and the
// block stays the transport's alone. Dropped packets let go of what they took.
TEST(CutToolCommandLink, LargePacketsShareTheTransportsBlockSmallOnesAreCopied) {
  struct Case {
    const char* name;
    std::size_t padding;  // bytes after the frame value: the packet's size
    std::size_t offset;   // where the bytes start in the block
    bool inBlock;         // the frame's bytes lie in the block
    bool known;
    bool shared;
  };
  const Case cases[] = {
      {"large: shared", 200, 0, true, true, true},
      {"just over the reader's room: shared", PacketCommandReader::kInlineSize, 0, true, true, true},
      {"large, inside the block: shared", 200, 36, true, true, true},
      {"small: copied", 0, 0, true, true, false},
      {"bytes the block does not hold: copied", 200, 0, false, true, false},
      {"large but unknown: shared and let go", 200, 0, true, false, false},
  };
  ToolBlockPool* pool = ToolBlockPool::Create(4096, 1);
  ASSERT_NE(pool, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link link;
    P::PacketWriter writer(c.known ? "SetCurrentFrame" : "Unknown");
    writer.U32(77);
    for (std::size_t i = 0; i < c.padding; ++i) writer.Byte(static_cast<std::uint8_t>(i));
    const P::Bytes packet = writer.bytes();
    ToolBlockRef block = ToolBlockRef::Adopt(pool->Take(packet.size() + c.offset));
    ASSERT_TRUE(block);
    std::memcpy(block.Get()->Data() + c.offset, packet.data(), packet.size());
    const std::uint8_t* bytes = c.inBlock ? block.Get()->Data() + c.offset : packet.data();
    ToolFrame frame{1, 2, bytes, static_cast<std::uint32_t>(packet.size()), block.Get()};
    link.transport.function(link.transport.context, frame);
    EXPECT_EQ(!block.Get()->IsOnlyHolder(), c.shared);
    link.receiver.Dispatch();
    EXPECT_TRUE(block.Get()->IsOnlyHolder()) << "the command let its reader go";
    EXPECT_EQ(link.seen, c.known ? std::vector<std::int32_t>{77} : std::vector<std::int32_t>{});
  }
  pool->Retire();
}

TEST(CutToolCommandLink, UnknownAndNamelessPacketsAreDroppedBeforeTheQueue) {
  Link link;
  link.transport.Deliver(P::PacketWriter("Unknown").U32(5).bytes());
  link.transport.Deliver(P::Bytes{0x20, 0, 0});
  link.transport.Deliver(P::PacketWriter("setcurrentframe").U32(5).bytes());
  EXPECT_EQ(link.receiver.GetQueue()->Count(), 0u);
  EXPECT_EQ(link.receiver.GetDroppedCount(), 3u);
  EXPECT_NE(std::string(link.receiver.GetLastDropLine()).find("[command=setcurrentframe]"),
            std::string::npos);
  link.receiver.Dispatch();
  EXPECT_TRUE(link.seen.empty());
}

TEST(CutToolCommandLink, ASecondRegistrationIsRefusedAndTheFirstStays) {
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> second;
  PacketCommandContainer container;
  EXPECT_TRUE(container.Register("PlaySchedule", new RecordingCommand(&first)));
  auto* late = new RecordingCommand(&second);
  EXPECT_FALSE(container.Register("PlaySchedule", late));
  delete late;
  const P::Bytes packet = P::PacketWriter("PlaySchedule").U32(9).bytes();
  EXPECT_TRUE(container.Execute(new PacketCommandReader(packet.data(), packet.size())));
  EXPECT_EQ(first, std::vector<std::int32_t>{9});
  EXPECT_TRUE(second.empty());
  const PacketCommandReader probe(packet.data(), packet.size());
  EXPECT_TRUE(container.Contains(probe));
  container.Unregister("PlaySchedule");
  EXPECT_FALSE(container.Contains(probe)) << "the receiving side no longer takes the name";
  EXPECT_FALSE(container.Execute(new PacketCommandReader(packet.data(), packet.size())));
}

TEST(CutToolCommandLink, TheSenderReachesOnlyAConnectedTool) {
  struct Case {
    bool up;
    bool connected;
    bool sent;
  };
  const Case cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    FakeTransport transport;
    transport.up = c.up;
    transport.connected = c.connected;
    PacketSender sender(&transport);
    const char bytes[] = "abc";
    EXPECT_EQ(sender.Send(bytes, 3), c.sent);
    ASSERT_EQ(transport.sent.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(transport.sentTo[0].first, kCutToolPeer);
      EXPECT_EQ(transport.sentTo[0].second, kCutToolMessageId);
    }
  }
  EXPECT_FALSE(PacketSender(nullptr).Send("x", 1)) << "the empty transport sends nothing";
}

TEST(CutToolCommandLink, TheCommunicatorUpdatesOnlyBetweenInitializeAndFinalize) {
  Communicator communicator;
  communicator.Update();
  FakeTransport transport;
  communicator.SetTransport(&transport);
  ASSERT_TRUE(communicator.Initialize(nullptr, nullptr, nullptr));
  ASSERT_NE(communicator.GetReceiver(), nullptr);
  ASSERT_NE(communicator.GetControl(), nullptr);
  EXPECT_EQ(communicator.GetReceiver()->GetContainer()->Count(), 11u);
  transport.Deliver(P::BinaryData({}));
  EXPECT_EQ(communicator.GetReceiver()->GetQueue()->Count(), 1u);
  communicator.Update();
  EXPECT_EQ(communicator.GetReceiver()->GetQueue()->Count(), 0u);
  EXPECT_TRUE(communicator.Finalize());
  EXPECT_EQ(communicator.GetReceiver(), nullptr);
  EXPECT_EQ(communicator.GetSender(), nullptr);
  EXPECT_NE(communicator.GetControl(), nullptr) << "the control stays until the communicator goes";
  EXPECT_EQ(transport.function, nullptr) << "the receiver took its registration back";
  communicator.Update();
}

TEST(CutToolCommandLink, TheGlobalInstanceIsMadeOnceAndRemadeAfterDeletion) {
  Communicator* first = Communicator::GetGlobalInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Communicator::GetGlobalInstance(), first);
  EXPECT_EQ(first->GetReceiver(), nullptr);
  Communicator::DeleteGlobalInstance();
  Communicator* second = Communicator::GetGlobalInstance();
  ASSERT_NE(second, nullptr);
  Communicator::DeleteGlobalInstance();
}

// Packets arrive on a transport thread while the update runs on another;
// every one runs exactly once, in arrival order.
TEST(CutToolCommandLink, ReceivingAndDispatchingOnTwoThreads) {
  constexpr int kPackets = 2000;
  Link link;
  std::atomic<bool> done{false};
  std::thread transportThread([&] {
    for (int i = 0; i < kPackets; ++i) link.transport.Deliver(P::SetCurrentFrame(i));
    done = true;
  });
  for (int round = 0; round < 1000000 && !done.load(); ++round) link.receiver.Dispatch();
  transportThread.join();
  link.receiver.Dispatch();
  ASSERT_EQ(link.seen.size(), static_cast<std::size_t>(kPackets));
  for (int i = 0; i < kPackets; ++i) ASSERT_EQ(link.seen[static_cast<std::size_t>(i)], i);
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::command_link_test

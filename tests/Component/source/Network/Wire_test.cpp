#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Component/source/Network/BundleBuffers.h"
#include "Component/source/Network/ChannelWire.h"
#include "tests/Component/source/Network/NetworkTestSupport.h"

namespace Component::Network::wire_test {

using namespace IpcChannel;
using support::MakeBundle;
using support::MakeMessageSegment;
using support::MakeSegment;

std::vector<std::uint8_t> Message(std::uint16_t opcode, std::uint32_t length) {
  std::vector<std::uint8_t> message(length, 0);
  WriteMessageHeader(message.data(), opcode, 10);
  for (std::uint32_t i = 16; i < length; ++i) message[i] = static_cast<std::uint8_t>(0xA0 + i);
  return message;
}

// Feeds bytes the way a connection does: header first, then the rest of the bundle.
std::uint32_t Fill(ReceiveBuffer& receive, const std::uint8_t* bytes, std::uint32_t count) {
  std::uint32_t taken = 0;
  while (taken < count) {
    const std::uint32_t step = receive.Append(bytes + taken, count - taken);
    if (step == 0) break;
    taken += step;
  }
  return taken;
}

std::vector<std::uint8_t> Bytes(const SendBuffer& buffer) {
  return {buffer.Data(), buffer.Data() + buffer.Used()};
}

TEST(Wire, AChatMessageOf56BytesMakesThe88ByteBundle) {
  SendBuffer send;
  const auto message = Message(2, 56);
  ASSERT_TRUE(send.AppendMessage(message.data(), 56, 0x11, 0x22, 1'700'000'000'123ULL));
  std::vector<std::uint8_t> expected(88, 0);
  StoreWire<std::uint16_t>(expected.data() + 0, 1);   // flags
  StoreWire<std::uint16_t>(expected.data() + 2, 0);   // connection kind
  StoreWire<std::uint16_t>(expected.data() + 4, 88);  // length
  StoreWire<std::uint16_t>(expected.data() + 6, 1);   // segments
  StoreWire<std::uint64_t>(expected.data() + 8, 1'700'000'000'123ULL);
  StoreWire<std::uint16_t>(expected.data() + 16, 72);  // segment size
  StoreWire<std::uint16_t>(expected.data() + 18, 3);
  StoreWire<std::uint32_t>(expected.data() + 20, 0x11);
  StoreWire<std::uint32_t>(expected.data() + 24, 0x22);
  std::copy(message.begin(), message.end(), expected.begin() + 32);
  EXPECT_EQ(Bytes(send), expected);
}

TEST(Wire, MessageSegmentsRoundUpToFourAndTheReceiverSeesTheAlignment) {
  struct Case {
    std::uint32_t messageLength;
    std::uint32_t segmentSize;
  };
  // One send buffer for every case, each bundle first written over with the
  // bytes of a larger one: the alignment bytes are cleared, not left over.
  SendBuffer send;
  std::vector<std::uint8_t> dirt(400, 0xEE);
  WriteMessageHeader(dirt.data(), 9, 10);
  for (const Case c :
       {Case{16, 32}, Case{17, 36}, Case{19, 36}, Case{20, 36}, Case{56, 72}, Case{304, 320}}) {
    SCOPED_TRACE(c.messageLength);
    ASSERT_TRUE(send.AppendMessage(dirt.data(), 400, 1, 2, 5));
    send.MarkSent(send.Used());
    ASSERT_TRUE(send.IsEmpty());
    const auto message = Message(7, c.messageLength);
    ASSERT_TRUE(send.AppendMessage(message.data(), c.messageLength, 1, 2, 5));
    EXPECT_EQ(LoadWire<std::uint16_t>(send.Data() + 16), c.segmentSize);
    EXPECT_EQ(send.Used(), 16 + c.segmentSize);
    ReceiveBuffer receive;
    EXPECT_EQ(Fill(receive, send.Data(), send.Used()), send.Used());
    ParsedSegment segment;
    ASSERT_EQ(receive.ParseNext(4072, segment), kSegmentMessage);
    ASSERT_EQ(segment.messageLength, c.segmentSize - 16);
    EXPECT_TRUE(std::equal(message.begin(), message.end(), segment.message));
    for (std::uint32_t i = c.messageLength; i < segment.messageLength; ++i) EXPECT_EQ(segment.message[i], 0);
  }
}

TEST(Wire, TwoMessagesShareABundleAndTheSecondSetsTheSendTime) {
  SendBuffer send;
  const auto first = Message(1, 24);
  const auto second = Message(2, 40);
  ASSERT_TRUE(send.AppendMessage(first.data(), 24, 1, 2, 100));
  ASSERT_TRUE(send.AppendMessage(second.data(), 40, 3, 4, 200));
  EXPECT_EQ(LoadWire<std::uint16_t>(send.Data() + 6), 2);
  EXPECT_EQ(LoadWire<std::uint64_t>(send.Data() + 8), 200u);
  EXPECT_EQ(LoadWire<std::uint16_t>(send.Data() + 4), 16 + 40 + 56);

  ReceiveBuffer receive;
  Fill(receive, send.Data(), send.Used());
  ParsedSegment segment;
  ASSERT_EQ(receive.ParseNext(4072, segment), kSegmentMessage);
  EXPECT_EQ(segment.header.sourceId, 1u);
  EXPECT_EQ(MessageOpcode(segment.message, segment.messageLength), 1);
  ASSERT_EQ(receive.ParseNext(4072, segment), kSegmentMessage);
  EXPECT_EQ(segment.header.targetId, 4u);
  EXPECT_EQ(MessageOpcode(segment.message, segment.messageLength), 2);
  EXPECT_EQ(receive.Received(), 0) << "a consumed bundle resets";
  EXPECT_EQ(receive.ParseNext(4072, segment), kSegmentNone);
}

TEST(Wire, ControlSegmentsHaveTheirFixedLayouts) {
  SendBuffer send;
  const std::vector<std::uint8_t> ticket(40, 0x5A);
  ASSERT_TRUE(send.AppendConnectRequest(0, kConnectionKindZone, ticket.data(), 36));
  EXPECT_EQ(send.Used(), 72);
  EXPECT_EQ(LoadWire<std::uint16_t>(send.Data() + 0), 1);
  EXPECT_EQ(LoadWire<std::uint16_t>(send.Data() + 2), kConnectionKindZone);
  EXPECT_EQ(LoadWire<std::uint16_t>(send.Data() + 16), 56);
  EXPECT_EQ(LoadWire<std::uint16_t>(send.Data() + 18), kSegmentConnectRequest);
  EXPECT_EQ(LoadWire<std::uint64_t>(send.Data() + 8), 0u) << "no message, no send time";
  for (int i = 0; i < 36; ++i) EXPECT_EQ(send.Data()[16 + 20 + i], 0x5A);

  SendBuffer alive;
  ASSERT_TRUE(alive.AppendKeepAliveReply(9, 1234));
  EXPECT_EQ(alive.Used(), 40);
  EXPECT_EQ(LoadWire<std::uint16_t>(alive.Data() + 0), 0) << "a reply does not set the flags";
  EXPECT_EQ(LoadWire<std::uint16_t>(alive.Data() + 16), 24);
  EXPECT_EQ(LoadWire<std::uint16_t>(alive.Data() + 18), kSegmentKeepAliveReply);
  EXPECT_EQ(LoadWire<std::uint32_t>(alive.Data() + 32), 9u);
  EXPECT_EQ(LoadWire<std::uint32_t>(alive.Data() + 36), 1234u);
}

TEST(Wire, AppendsRefuseABundleInFlightOrOneThatWouldOverflow) {
  SendBuffer send;
  const auto message = Message(1, 304);
  int appended = 0;
  while (send.AppendMessage(message.data(), 304, 1, 2, 3)) ++appended;
  EXPECT_EQ(appended, (4096 - 16) / 320);
  EXPECT_EQ(send.Used(), 16 + appended * 320);
  EXPECT_FALSE(send.AppendMessage(message.data(), 304, 1, 2, 3));
  EXPECT_EQ(send.Used(), 16 + appended * 320) << "a refused append changes nothing";

  SendBuffer inFlight;
  ASSERT_TRUE(inFlight.AppendMessage(message.data(), 304, 1, 2, 3));
  inFlight.MarkSent(10);
  EXPECT_FALSE(inFlight.AppendMessage(message.data(), 16, 1, 2, 3));
  EXPECT_FALSE(inFlight.AppendKeepAliveReply(1, 1));
  inFlight.MarkSent(inFlight.Used());
  EXPECT_TRUE(inFlight.IsEmpty());
}

TEST(Wire, ABundleCompletedByALaterReadYieldsItsMessageOnlyThen) {
  const auto bundle = MakeBundle({MakeMessageSegment(5, 68, 1, 2)});
  ASSERT_EQ(bundle.size(), 100u);
  ReceiveBuffer receive;
  EXPECT_EQ(Fill(receive, bundle.data(), 60), 60u);
  ParsedSegment segment;
  EXPECT_EQ(receive.ParseNext(4072, segment), kSegmentNone);
  EXPECT_EQ(receive.Wanted(), 40u);
  EXPECT_EQ(Fill(receive, bundle.data() + 60, 40), 40u);
  ASSERT_EQ(receive.ParseNext(4072, segment), kSegmentMessage);
  EXPECT_EQ(segment.messageLength, 68u);
}

TEST(Wire, TheReceiveBufferNeverTakesBytesOfTheNextBundle) {
  auto stream = MakeBundle({MakeMessageSegment(5, 16, 1, 2)});
  const auto second = MakeBundle({MakeMessageSegment(6, 16, 1, 2)});
  const std::size_t firstLength = stream.size();
  stream.insert(stream.end(), second.begin(), second.end());
  ReceiveBuffer receive;
  EXPECT_EQ(receive.Append(stream.data(), static_cast<std::uint32_t>(stream.size())), 16u);
  EXPECT_EQ(receive.Append(stream.data() + 16, static_cast<std::uint32_t>(stream.size() - 16)),
            firstLength - 16);
}

TEST(Wire, AKeepAliveRequestThenAMessageYieldsTheMessageOnTheSecondParse) {
  const auto bundle =
      MakeBundle({MakeSegment(kSegmentKeepAliveRequest, 24), MakeMessageSegment(9, 20, 1, 2)});
  ReceiveBuffer receive;
  Fill(receive, bundle.data(), static_cast<std::uint32_t>(bundle.size()));
  ParsedSegment segment;
  EXPECT_EQ(receive.ParseNext(4072, segment), kSegmentKeepAliveRequest);
  ASSERT_EQ(receive.ParseNext(4072, segment), kSegmentMessage);
  EXPECT_EQ(MessageOpcode(segment.message, segment.messageLength), 9);
}

TEST(Wire, UnknownAndConnectSegmentsEndTheirBundle) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> first;
    std::uint16_t type;
  };
  const Case cases[] = {
      {"type 5", MakeSegment(5, 24), kSegmentNone},
      {"connect grant", MakeSegment(kSegmentConnectGrant, 56), kSegmentConnectGrant},
      {"connect request", MakeSegment(kSegmentConnectRequest, 56), kSegmentConnectRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bundle = MakeBundle({c.first, MakeMessageSegment(9, 20, 1, 2)});
    ReceiveBuffer receive;
    Fill(receive, bundle.data(), static_cast<std::uint32_t>(bundle.size()));
    ParsedSegment segment;
    EXPECT_EQ(receive.ParseNext(4072, segment), c.type);
    EXPECT_EQ(receive.Received(), 0) << "the rest of the bundle is discarded";
    EXPECT_EQ(receive.ParseNext(4072, segment), kSegmentNone);
  }
}

TEST(Wire, StreamsThatCannotBeFramedReportAFault) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bundle;
    FramingFault fault;
  };
  std::vector<std::uint8_t> tooLong(16, 0);
  StoreWire<std::uint16_t>(tooLong.data() + 4, 5000);
  std::vector<std::uint8_t> tooShort(16, 0);
  StoreWire<std::uint16_t>(tooShort.data() + 4, 8);
  const Case cases[] = {
      {"bundle over 4096 bytes", tooLong, FramingFault::kBundleLength},
      {"bundle shorter than its header", tooShort, FramingFault::kBundleLength},
      {"segment size 0", MakeBundle({MakeSegment(kSegmentMessage, 0)}), FramingFault::kSegmentSize},
      {"segment size 12", MakeBundle({MakeSegment(kSegmentMessage, 12)}), FramingFault::kSegmentSize},
      {"message over the capacity", MakeBundle({MakeMessageSegment(1, 320, 1, 2)}),
       FramingFault::kMessageLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReceiveBuffer receive;
    Fill(receive, c.bundle.data(), static_cast<std::uint32_t>(c.bundle.size()));
    ParsedSegment segment;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(receive.ParseNext(312, segment), kSegmentNone);
    EXPECT_EQ(receive.GetFault(), c.fault);
    EXPECT_EQ(receive.Wanted(), 0u);
  }
}

}  // namespace Component::Network::wire_test

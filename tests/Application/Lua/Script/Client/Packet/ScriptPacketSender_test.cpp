#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Application::Lua::Script::Client::Packet::script_packet_sender_test {

using Yorb::Misc::Utf8String;

struct Captured {
  std::uint32_t opcode = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> body;
};

// Records every packet as the channel would take it: the body is the record's
// size less the header the channel fills.
class CapturingSink : public ScriptPacketSink {
 public:
  bool SendZonePacket(const Application::Network::MessageRecord& record) override {
    Captured packet{record.opcode, record.size, {}};
    packet.body.assign(record.payload, record.payload + (record.size - kRecordHeaderSize));
    packets.push_back(packet);
    return connected;
  }
  bool connected = true;
  std::vector<Captured> packets;
};

// The expected body: zeros, with little-endian values written at offsets.
class Body {
 public:
  explicit Body(std::size_t size) : bytes_(size, 0) {}
  Body& U16(std::size_t at, std::uint16_t v) { return Put(at, v, 2); }
  Body& U32(std::size_t at, std::uint32_t v) { return Put(at, v, 4); }
  Body& U64(std::size_t at, std::uint64_t v) { return Put(at, v, 8); }
  Body& Byte(std::size_t at, std::uint8_t v) { return Put(at, v, 1); }
  Body& Text(std::size_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(text[i]);
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  Body& Put(std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

class ScriptPacketSenderTest : public ::testing::Test {
 protected:
  CapturingSink sink_;
  ScriptPacketSender sender_{&sink_, 0xA0100001u, 0x01020304u};
};

// Every operation's packet: opcode, the fixed size and the whole body.
TEST_F(ScriptPacketSenderTest, EveryPacketAtItsSizeWithItsBytes) {
  std::vector<std::uint8_t> packed(64);
  for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<std::uint8_t>(i + 1);
  const std::vector<std::uint8_t> request = {'a', 'b', 'c'};

  struct Case {
    const char* name;
    bool (*send)(const ScriptPacketSender&, const std::vector<std::uint8_t>&,
                 const std::vector<std::uint8_t>&);
    std::uint32_t opcode;
    std::uint32_t size;
    Body body;
  };
  const std::vector<Case> cases = {
      {"event start, command type",
       [](const ScriptPacketSender& s, const auto&, const auto&) {
         return s.SendEventStart(0x11, 0x22, 0, Utf8String("talk"));
       },
       301, 128,
       Body(112).U32(0, 0x11).U32(4, 0x22).U32(8, 0x01020304).Byte(12, 100).Text(13, "talk").Byte(45, 10)},
      {"event start, other type",
       [](const ScriptPacketSender& s, const auto&, const auto&) {
         return s.SendEventStart(1, 2, 3, Utf8String("e"));
       },
       301, 128, Body(112).U32(0, 1).U32(4, 2).U32(8, 0x01020304).Byte(12, 101).Text(13, "e").Byte(45, 10)},
      {"event start with kind",
       [](const ScriptPacketSender& s, const auto&, const auto&) {
         return s.SendEventStartWithKind(1, 2, 52, Utf8String("queued"));
       },
       301, 128,
       Body(112).U32(0, 1).U32(4, 2).U32(8, 0x01020304).Byte(12, 52).Text(13, "queued").Byte(45, 10)},
      {"command start",
       [](const ScriptPacketSender& s, const auto& p, const auto&) {
         return s.SendCommandStart(7, 8, 0, Utf8String("cmd"), p);
       },
       301, 128,
       [&] {
         Body b(112);
         b.U32(0, 7).U32(4, 8).U32(8, 0x01020304).Byte(12, 0).Text(13, "cmd");
         for (std::size_t i = 0; i < 64; ++i) b.Byte(45 + i, static_cast<std::uint8_t>(i + 1));
         return b;
       }()},
      {"event finish, type sign-extended",
       [](const ScriptPacketSender& s, const auto& p, const auto&) { return s.SendEventFinish(5, -2, 9, p); },
       302, 96,
       [&] {
         Body b(80);
         b.U32(0, 5).U32(4, 0x01020304).U32(8, 0xFFFFFFFEu).Byte(12, 9);
         for (std::size_t i = 0; i < 64; ++i) b.Byte(13 + i, static_cast<std::uint8_t>(i + 1));
         return b;
       }()},
      {"actor work sync",
       [](const ScriptPacketSender& s, const auto&, const auto& r) {
         return s.SendActorWorkSyncRequest(9, r);
       },
       303, 56, Body(40).U32(0, 9).Text(4, "abc")},
      {"group update, two zero words",
       [](const ScriptPacketSender& s, const auto&, const auto&) {
         return s.SendGroupUpdateRequest(0xA, 0xFFFFFFFFu);
       },
       304, 32, Body(16).U32(0, 0xA).U32(4, 0xFFFFFFFFu)},
      {"item request",
       [](const ScriptPacketSender& s, const auto&, const auto&) { return s.SendItemRequest(0xCAFE, 3); },
       305, 24, Body(8).U32(0, 0xCAFE).Byte(4, 3)},
      {"item value request",
       [](const ScriptPacketSender& s, const auto&, const auto&) {
         return s.SendItemValueRequest(1, 0xBEEF, 7);
       },
       306, 24, Body(8).U32(0, 1).U16(4, 0xBEEF).Byte(6, 7)},
      {"group work sync",
       [](const ScriptPacketSender& s, const auto&, const auto& r) {
         return s.SendGroupWorkSyncRequest(0x1122334455667788ull, r);
       },
       307, 56, Body(40).U64(0, 0x1122334455667788ull).Text(8, "abc")},
  };
  for (const Case& c : cases) {
    sink_.packets.clear();
    EXPECT_TRUE(c.send(sender_, packed, request)) << c.name;
    ASSERT_EQ(sink_.packets.size(), 1u) << c.name;
    EXPECT_EQ(sink_.packets[0].opcode, c.opcode) << c.name;
    EXPECT_EQ(sink_.packets[0].size, c.size) << c.name;
    EXPECT_EQ(sink_.packets[0].body, c.body.Bytes()) << c.name;
  }
}

// The name field holds the text and its terminator cut at 32 bytes, and
// nothing of the name's buffer beyond its terminator.
TEST_F(ScriptPacketSenderTest, EventNameIsCutAtThirtyTwoBytesAndZeroFilled) {
  struct Case {
    const char* name;
    std::string text;
    std::string field;  // the 32 bytes expected
  };
  const std::string forty(40, 'n');
  const std::vector<Case> cases = {
      {"forty bytes keep the first 32, no terminator", forty, std::string(32, 'n')},
      {"exactly 32 bytes", std::string(32, 'x'), std::string(32, 'x')},
      {"31 bytes and the terminator", std::string(31, 'y'), std::string(31, 'y') + '\0'},
      {"empty", "", std::string(32, '\0')},
  };
  for (const Case& c : cases) {
    sink_.packets.clear();
    // A name whose buffer held a longer text before: its old bytes lie after
    // the terminator and must not be sent.
    Utf8String name(std::string(48, 'Z'));
    name = c.text.c_str();
    ASSERT_TRUE(sender_.SendEventStart(1, 2, 0, name)) << c.name;
    ASSERT_EQ(sink_.packets.size(), 1u);
    std::string field(sink_.packets[0].body.begin() + 13, sink_.packets[0].body.begin() + 45);
    field.resize(32, '\0');
    std::string expected = c.field;
    expected.resize(32, '\0');
    EXPECT_EQ(field, expected) << c.name;
    EXPECT_EQ(sink_.packets[0].body[45], 10) << c.name;
  }
}

TEST_F(ScriptPacketSenderTest, WorkSyncRequestsLongerThanTheFieldAreRefused) {
  const std::vector<std::uint8_t> full(32, 0x5A);
  const std::vector<std::uint8_t> over(33, 0x5A);
  sender_.SendActorWorkSyncRequest(1, full);
  sender_.SendGroupWorkSyncRequest(1, full);
  ASSERT_EQ(sink_.packets.size(), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(sink_.packets[0].body.begin() + 4, sink_.packets[0].body.begin() + 36),
            full);
  EXPECT_EQ(std::vector<std::uint8_t>(sink_.packets[1].body.begin() + 8, sink_.packets[1].body.end()), full);
  EXPECT_FALSE(sender_.SendActorWorkSyncRequest(1, over));
  EXPECT_FALSE(sender_.SendGroupWorkSyncRequest(1, over));
  EXPECT_EQ(sink_.packets.size(), 2u);
}

TEST_F(ScriptPacketSenderTest, WithoutAChannelEverySendReportsFalse) {
  sink_.connected = false;
  const std::vector<std::uint8_t> bytes(4);
  EXPECT_FALSE(sender_.SendEventStart(1, 2, 0, Utf8String("a")));
  EXPECT_FALSE(sender_.SendCommandStart(1, 2, 0, Utf8String("a"), bytes));
  EXPECT_FALSE(sender_.SendEventFinish(1, 0, 0, bytes));
  EXPECT_FALSE(sender_.SendGroupUpdateRequest(1, 2));
  EXPECT_FALSE(sender_.SendItemRequest(1, 2));
  EXPECT_FALSE(sender_.SendItemValueRequest(1, 2, 3));
  const ScriptPacketSender unconnected;
  EXPECT_FALSE(unconnected.SendEventStart(1, 2, 0, Utf8String("a")));
  EXPECT_FALSE(unconnected.SendActorWorkSyncRequest(1, bytes));
}

}  // namespace Application::Lua::Script::Client::Packet::script_packet_sender_test

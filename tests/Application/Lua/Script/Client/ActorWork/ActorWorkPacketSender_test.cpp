#include "Application/Lua/Script/Client/ActorWork/ActorWorkPacketSender.h"

#include <gtest/gtest.h>

#include <vector>

#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"

namespace Application::Lua::Script::Client::ActorWork::ActorWorkPacketSender_test {
namespace {

constexpr IndividualIndex kActor = 0xA0100007u;

class CapturingSink final : public Packet::ScriptPacketSink {
 public:
  bool SendZonePacket(const Application::Network::MessageRecord& record) override {
    opcodes.push_back(record.opcode);
    bodies.emplace_back(record.payload, record.payload + (record.size - Packet::kRecordHeaderSize));
    return true;
  }
  std::vector<std::uint32_t> opcodes;
  std::vector<std::vector<std::uint8_t>> bodies;
};

// The synchroniser's initial request leaves as message 303: the actor index,
// then the request's wire form in the 32-byte field, zeros after it. Without
// a sender nothing goes out, and an over-long request is refused.
TEST(ActorWorkPacketSender, TheSynchronisersRequestsLeaveAsTheActorWorkMessage) {
  CapturingSink sink;
  const Packet::ScriptPacketSender packets(&sink, 0xA0100001u, 3);
  const Packet::ScriptPacketSender* current = nullptr;
  WorkUpdateQueue pending;
  ActorWorkSync sync(kActor, false, BindActorWorkRequests([&current] { return current; }), &pending);

  EXPECT_FALSE(sync.SendRequest(InitialRequest()));
  EXPECT_TRUE(sink.opcodes.empty());

  current = &packets;
  ASSERT_TRUE(sync.SendRequest(InitialRequest()));
  ASSERT_EQ(sink.opcodes, std::vector<std::uint32_t>{Packet::kActorWorkSyncOpcode});
  const std::vector<std::uint8_t> wire = Group::WireForm(InitialRequest());
  std::vector<std::uint8_t> expected(4 + Packet::kWorkSyncRequestSize, 0);
  for (int i = 0; i < 4; ++i) expected[i] = static_cast<std::uint8_t>(kActor >> (8 * i));
  std::copy(wire.begin(), wire.end(), expected.begin() + 4);
  const std::vector<std::uint8_t>& body = sink.bodies.at(0);
  ASSERT_GE(body.size(), expected.size());
  EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + expected.size()), expected);

  const std::vector<std::uint8_t> tooLong(Packet::kWorkSyncRequestSize + 1, 'x');
  EXPECT_FALSE(BindActorWorkRequests([&current] { return current; })(kActor, tooLong));
  EXPECT_EQ(sink.opcodes.size(), 1u);
}

}  // namespace
}  // namespace Application::Lua::Script::Client::ActorWork::ActorWorkPacketSender_test

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Network/ZoneClient.h"
#include "Application/Network/ZoneLayouts.h"
#include "Component/source/Network/NetBuffer.h"

namespace Application::Network::zone_protocol_test {

using namespace ZoneProtoChannel;

// Records which handler slot a message reached.
class SlotRecorder : public ZoneProtoDownCallbackInterface {
 public:
  void onMessage2(int, const DownHolder&, const std::uint8_t*) override { reached.push_back(2); }
  void onMessage14(int, const DownHolder&, const std::uint8_t*) override { reached.push_back(14); }
  void onMessage202(int, const DownHolder&, const std::uint8_t*) override { reached.push_back(202); }
  void onMessage208(int, const DownHolder&, const std::uint8_t*) override { reached.push_back(208); }
  void onMessage210(int, const DownHolder&, const std::uint8_t*) override { reached.push_back(210); }
  void onMessage502(int context, const DownHolder&, const std::uint8_t* payload) override {
    reached.push_back(502);
    lastContext = context;
    lastPayload = payload;
  }
  std::vector<std::uint32_t> reached;
  int lastContext = 0;
  const std::uint8_t* lastPayload = nullptr;
};

class ZoneDispatch : public ::testing::Test {
 protected:
  std::vector<std::uint32_t> Dispatch(std::uint16_t opcode, std::uint32_t length = 16) {
    auto* buffer = pool.Allocate(length, 0);
    Component::Network::IpcChannel::WriteMessageHeader(buffer->GetBytes(), opcode, 1);
    buffer->SetLength(length);
    DownHolder holder;
    holder.Set(buffer);
    SlotRecorder recorder;
    recorder.onRecv(9, holder);
    if (!recorder.reached.empty() && recorder.reached.back() == 502) {
      EXPECT_EQ(recorder.lastContext, 9);
      EXPECT_EQ(recorder.lastPayload, buffer->GetBytes() + 16);
    }
    holder.Release();
    return recorder.reached;
  }
  Component::Network::IpcChannel::NetBufferFactoryTmpl_LF<TZoneProtoDown> pool;
};

TEST_F(ZoneDispatch, EachOpcodeReachesItsOwnSlotOrNone) {
  struct Case {
    std::uint16_t opcode;
    std::vector<std::uint32_t> reached;
  };
  const Case cases[] = {{2, {2}},  {14, {14}},   {15, {}},     {201, {}}, {202, {202}}, {208, {208}},
                        {209, {}}, {210, {210}}, {502, {502}}, {503, {}}, {0, {}},      {0xFFFF, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    EXPECT_EQ(Dispatch(c.opcode), c.reached);
  }
}

TEST(ZoneOpcodes, TheDownstreamKindsAre139AndTheUpstream26) {
  int down = 0;
  for (std::uint32_t opcode = 0; opcode < 1000; ++opcode) down += IsZoneDownOpcode(opcode) ? 1 : 0;
  EXPECT_EQ(down, 139);
  int up = 0;
  for (std::uint32_t opcode = 0; opcode < 1000; ++opcode) up += ZoneUpPayloadSize(opcode) ? 1 : 0;
  EXPECT_EQ(up, 26);
  for (std::uint32_t opcode = 0; opcode < 1000; ++opcode) {
    EXPECT_EQ(IsZoneDownOpcode(opcode), ZoneDownPayloadSize(opcode).has_value()) << opcode;
  }
}

TEST(ZoneLayoutTable, SizesAndMessageLengthsFollowTheLayouts) {
  struct Case {
    bool down;
    std::uint16_t opcode;
    std::uint16_t size;
    std::uint16_t data;
    std::uint32_t messageLength;
  };
  const Case cases[] = {
      {false, 2, 20, 20, 40},        {false, 3, 284, 284, 304}, {false, 451, 444, 444, 464},
      {true, 208, 129, 97, 152},     {true, 318, 42, 38, 64},   {true, 502, 4056, 4056, 4072},
      {true, 455, 1928, 1868, 1944}, {true, 13, 3, 3, 24},      {true, 216, 6, 6, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    const auto size = c.down ? ZoneDownPayloadSize(c.opcode) : ZoneUpPayloadSize(c.opcode);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->size, c.size);
    EXPECT_EQ(size->data, c.data);
    EXPECT_EQ(ZoneMessageLength(size->size), c.messageLength);
  }
  // The largest payloads set the buffer capacities.
  EXPECT_EQ(ZoneMessageLength(ZoneDownPayloadSize(502)->size), TZoneProtoDown::kDefaultCapacity);
  EXPECT_EQ(ZoneMessageLength(ZoneUpPayloadSize(451)->size), TZoneProtoUp::kDefaultCapacity);
}

TEST(ZoneLayoutReader, ShortMessagesAreDroppedAndCounted) {
  Component::Network::IpcChannel::NetBufferFactoryTmpl_LF<TZoneProtoDown> pool;
  ZoneMessageReader reader;
  struct Case {
    std::uint16_t opcode;
    std::uint32_t payload;
    bool read;
  };
  const Case cases[] = {{13, 3, true}, {13, 2, false},  {5, 4, true},
                        {5, 3, false}, {318, 42, true}, {318, 40, false}};
  std::uint32_t dropped = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    auto* buffer = pool.Allocate(16 + c.payload, 0);
    Component::Network::IpcChannel::WriteMessageHeader(buffer->GetBytes(), c.opcode, 1);
    buffer->GetBytes()[16] = 0x34;
    buffer->GetBytes()[17] = 0x12;
    buffer->GetBytes()[18] = 7;
    buffer->SetLength(16 + c.payload);
    DownHolder holder;
    holder.Set(buffer);
    bool read = false;
    if (c.opcode == 13) {
      const auto* layout = reader.Read<ZoneDown13>(holder);
      read = layout != nullptr;
      if (read) {
        EXPECT_EQ(layout->subId, 0x1234);
        EXPECT_EQ(layout->value, 7);
      }
    } else if (c.opcode == 5) {
      read = reader.Read<ZoneDown5>(holder) != nullptr;
    } else {
      read = reader.Read<ZoneDown318>(holder) != nullptr;
    }
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(reader.IsComplete(holder), c.read);
    dropped += c.read ? 0 : 2;
    EXPECT_EQ(reader.GetDroppedCount(), dropped);
    holder.Release();
  }
  // Another opcode is not this layout's message: no view, nothing dropped.
  auto* other = pool.Allocate(40, 0);
  Component::Network::IpcChannel::WriteMessageHeader(other->GetBytes(), 6, 1);
  other->SetLength(40);
  DownHolder holder;
  holder.Set(other);
  EXPECT_EQ(reader.Read<ZoneDown5>(holder), nullptr);
  EXPECT_EQ(reader.GetDroppedCount(), dropped);
  holder.Release();
}

TEST(ZoneBuilder, PayloadAccessorsAnswerOnlyForTheirOpcode) {
  ClientPacketBuilder builder(202, 48);
  EXPECT_EQ(builder.getPayload201(), nullptr) << "no buffer yet";
  Component::Network::IpcChannel::NetBufferFactoryTmpl_LF<TZoneProtoUp> pool;
  auto* buffer = pool.Allocate(48, 0);
  buffer->SetLength(48);
  builder.WriteHeader(buffer->GetBytes());
  builder.GetHolder().Set(buffer);
  EXPECT_EQ(builder.getPayload201(), nullptr);
  EXPECT_EQ(builder.getPayload202(), buffer->GetBytes() + 16);
  EXPECT_EQ(buffer->GetBytes()[0], 0x14);
  builder.GetHolder().Release();
}

}  // namespace Application::Network::zone_protocol_test

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/Util/Cut/PacketCommandCreator.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "tools/CutToolPacket/CutToolPacketWriter.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::packet_format_test {

using Bytes = std::vector<std::uint8_t>;

PacketCommandReader ReaderOf(const Bytes& bytes) {
  return PacketCommandReader(bytes.data(), bytes.size());
}

// A packet with the name "X" (field length 4) and the given payload.
Bytes WithPayload(const Bytes& payload) {
  Bytes bytes{0x20, 0, 0, 0, 4, 'X', 0, 0};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

TEST(CutToolPacketFormat, NameFieldLengthsCountTheirPadding) {
  struct Case {
    const char* name;
    std::size_t field;
  };
  const Case cases[] = {{"StartOfSyncToolResponse", 28}, {"EndOfBlock", 12}, {"CurrentFrame", 16}, {"", 4}};
  for (const Case& c : cases) {
    const std::vector<char> packet = BuildPacket(c.name, [](PacketCommandCreator&) {});
    ASSERT_EQ(packet.size(), 4 + c.field) << c.name;
    EXPECT_EQ(static_cast<std::uint8_t>(packet[4]), c.field) << c.name;
    EXPECT_EQ(std::memcmp(packet.data(), "\x20\0\0\0", 4), 0) << c.name << ": header";
    for (std::size_t i = 5 + std::strlen(c.name); i < packet.size(); ++i) EXPECT_EQ(packet[i], 0) << c.name;
    PacketCommandReader reader(packet.data(), packet.size());
    EXPECT_STREQ(reader.GetCommandName(), c.name);
    EXPECT_EQ(reader.GetPosition(), packet.size()) << c.name << ": the payload starts after the field";
  }
}

TEST(CutToolPacketFormat, CreatorMeasuresAndWritesTheSameLittleEndianFields) {
  const std::vector<char> packet = BuildPacket("EndOfBlock", [](PacketCommandCreator& w) {
    EXPECT_EQ(w.WriteUInt32(0x11223344u), 4u);
    EXPECT_EQ(w.WriteUInt16(0xA1B2), 2u);
    EXPECT_EQ(w.WriteByte(0x7F), 1u);
    EXPECT_EQ(w.WriteFloat(1.5f), 4u);
    EXPECT_EQ(w.WriteUInt64(0x0102030405060708ull), 8u);
    EXPECT_EQ(w.WriteString("ab"), 4u);
  });
  ASSERT_EQ(packet.size(), 16u + 4 + 2 + 1 + 4 + 8 + 4);
  PacketCommandReader reader(packet.data(), packet.size());
  EXPECT_EQ(reader.ReadUInt32(), 0x11223344u);
  EXPECT_EQ(reader.ReadUInt16(), 0xA1B2);
  EXPECT_EQ(reader.ReadByte(), 0x7F);
  EXPECT_EQ(reader.ReadFloat(), 1.5f);
  EXPECT_EQ(reader.ReadUInt64(), 0x0102030405060708ull);
  std::string text;
  reader.ReadString(text);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(reader.GetPosition(), packet.size());
  EXPECT_EQ(static_cast<std::uint8_t>(packet[16]), 0x44) << "low byte first, no alignment";
}

TEST(CutToolPacketFormat, ATextTooLongForItsLengthByteIsRefused) {
  const std::string fits(PacketCommandCreator::kMaxStringLength, 'a');
  const std::string over(PacketCommandCreator::kMaxStringLength + 1, 'a');
  const std::vector<char> good = BuildPacket("X", [&](PacketCommandCreator& w) { w.WriteString(fits); });
  ASSERT_FALSE(good.empty());
  EXPECT_EQ(static_cast<std::uint8_t>(good[8]), 252);
  EXPECT_TRUE(BuildPacket("X", [&](PacketCommandCreator& w) { w.WriteString(over); }).empty());
}

TEST(CutToolPacketFormat, ReadsPastTheEndGiveZerosAndTheFieldsPresent) {
  struct Case {
    const char* what;
    Bytes payload;
    std::uint32_t u32;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"two of four bytes", {0x34, 0x12}, 0x1234},
      {"three of four bytes", {0x01, 0x02, 0x03}, 0x030201},
      {"all four", {1, 0, 0, 0x80}, 0x80000001u},
  };
  for (const Case& c : cases) {
    const Bytes bytes = WithPayload(c.payload);
    PacketCommandReader reader = ReaderOf(bytes);
    EXPECT_EQ(reader.ReadUInt32(), c.u32) << c.what;
    EXPECT_EQ(reader.GetPosition(), bytes.size()) << c.what;
    EXPECT_EQ(reader.ReadUInt16(), 0) << c.what;
    std::string text = "left";
    reader.ReadString(text);
    EXPECT_EQ(text, "") << c.what;
    ValueArray<char>* array = new ValueArray<char>(3);
    reader.ReadBytes(array);
    EXPECT_EQ(array, nullptr) << c.what << ": the caller's array is deleted";
  }
}

TEST(CutToolPacketFormat, StringFieldsAndByteArraysAtTheirEdges) {
  struct Case {
    const char* what;
    Bytes payload;
    std::string text;  // the string field read first
    bool hasArray;     // then a byte array
    std::size_t dataSize;
    std::size_t position;  // where the reader ends
  };
  const Case cases[] = {
      {"n = 1 is empty and takes one byte", {1, 0, 0}, "", false, 0, 11},
      {"n = 0 is empty", {0, 4, 0, 'a', 'b'}, "", true, 2, 13},
      {"text without a zero byte", {3, 'h', 'i', 0, 0}, "hi", false, 0, 13},
      {"text stops at its zero", {6, 'o', 'k', 0, 'z', 'z', 0, 0}, "ok", false, 0, 16},
      {"array n = 1 counts less than itself", {0, 1, 0, 0xAA}, "", false, 0, 11},
      {"array n = 2 holds no data", {0, 2, 0}, "", true, 0, 11},
  };
  for (const Case& c : cases) {
    const Bytes bytes = WithPayload(c.payload);
    PacketCommandReader reader = ReaderOf(bytes);
    std::string text;
    reader.ReadString(text);
    EXPECT_EQ(text, c.text) << c.what;
    ValueArray<char>* array = nullptr;
    std::size_t size = 99;
    reader.ReadBytes(array, &size);
    EXPECT_EQ(size, c.dataSize) << c.what;
    EXPECT_EQ(array != nullptr, c.hasArray) << c.what;
    delete array;
    EXPECT_EQ(reader.GetPosition(), std::min(c.position, bytes.size())) << c.what;
  }
}

TEST(CutToolPacketFormat, AByteArrayOf130HoldsTheCameraMatrices) {
  float view[16];
  float projection[16];
  for (int i = 0; i < 16; ++i) {
    view[i] = static_cast<float>(i);
    projection[i] = static_cast<float>(-i);
  }
  const Bytes packet = ::Tools::CutToolPacket::SetCameraParameter(view, projection);
  PacketCommandReader reader = ReaderOf(packet);
  EXPECT_STREQ(reader.GetCommandName(), "SetCameraParameter");
  ValueArray<char>* array = nullptr;
  std::size_t size = 0;
  reader.ReadBytes(array, &size);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(size, 128u);
  EXPECT_EQ(array->Count(), 130u);
  float read[32];
  std::memcpy(read, array->Data(), sizeof(read));
  EXPECT_EQ(read[15], 15.0f);
  EXPECT_EQ(read[31], -15.0f);
  delete array;
}

TEST(CutToolPacketFormat, ShortPacketsHaveNoNameAndOtherHeadersReadAlike) {
  const Bytes cases[] = {{}, {0x20}, {0x20, 0, 0, 0}};
  for (const Bytes& bytes : cases) {
    PacketCommandReader reader = ReaderOf(bytes);
    EXPECT_STREQ(reader.GetCommandName(), "") << bytes.size();
    EXPECT_EQ(reader.ReadUInt32(), 0u);
  }
  Bytes odd = ::Tools::CutToolPacket::SetCurrentFrame(-7);
  odd[0] = 0x55;
  odd[1] = 1;
  odd[3] = 9;
  PacketCommandReader reader = ReaderOf(odd);
  EXPECT_STREQ(reader.GetCommandName(), "SetCurrentFrame");
  EXPECT_EQ(static_cast<std::int32_t>(reader.ReadUInt32()), -7);
  PacketCommandReader copy(reader);
  EXPECT_EQ(copy.GetPosition(), reader.GetPosition());
  EXPECT_STREQ(copy.GetCommandName(), "SetCurrentFrame");
}

TEST(CutToolPacketFormat, ANameFieldLongerThanThePacketIsCutAtItsEnd) {
  const Bytes bytes{0x20, 0, 0, 0, 200, 'A', 'b', 'c'};
  PacketCommandReader reader = ReaderOf(bytes);
  EXPECT_STREQ(reader.GetCommandName(), "Abc");
  EXPECT_EQ(reader.GetPosition(), bytes.size());
  EXPECT_EQ(reader.ReadByte(), 0);
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::packet_format_test

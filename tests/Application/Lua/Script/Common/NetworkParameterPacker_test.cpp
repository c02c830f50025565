#include "Application/Lua/Script/Common/NetworkParameterPacker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Application/Lua/Script/Common/PackedBlockRecorder.h"
#include "tools/PackedParameters/PackedBlockWriter.h"

namespace Application::Lua::Script::Common::NetworkParameterPacker_test {

using Bytes = std::vector<std::uint8_t>;
using Tools::PackedParameters::PackedBlockWriter;

TEST(NetworkParameterPacker, FreshBlockHoldsOnlyTheEndMarker) {
  Bytes block(64, 0xEE);
  NetworkParameterPacker packer(block.data(), 64);
  Bytes expected(64, 0);
  expected[0] = 10;
  EXPECT_EQ(block, expected);
  EXPECT_EQ(packer.GetRemaining(), 63u);
  EXPECT_EQ(packer.GetUsed(), 1u);
}

struct PackCase {
  const char* name;
  std::function<void(NetworkParameterPacker&)> pack;
  Bytes expected;
};

TEST(NetworkParameterPacker, WritesEveryKindBigEndian) {
  const std::vector<PackCase> cases = {
      {"int then true",
       [](NetworkParameterPacker& p) { p.AppendInteger(1).AppendBoolean(true); },
       {0, 0, 0, 0, 1, 3, 10}},
      {"float 1.0", [](NetworkParameterPacker& p) { p.AppendFloat(1.0f); }, {1, 0x3F, 0x80, 0, 0, 10}},
      {"text abc",
       [](NetworkParameterPacker& p) { p.AppendString(Yorb::Misc::Utf8String("abc")); },
       {2, 0x61, 0x62, 0x63, 0, 10}},
      {"negative int",
       [](NetworkParameterPacker& p) { p.AppendInteger(-2); },
       {0, 0xFF, 0xFF, 0xFF, 0xFE, 10}},
      {"false and nil", [](NetworkParameterPacker& p) { p.AppendBoolean(false).AppendNil(); }, {4, 5, 10}},
      {"actor",
       [](NetworkParameterPacker& p) { p.AppendActor(0xA0F00012u); },
       {6, 0xA0, 0xF0, 0x00, 0x12, 10}},
      {"item",
       [](NetworkParameterPacker& p) { p.AppendItem(0x01020304u, 0x0506, 7); },
       {7, 1, 2, 3, 4, 5, 6, 7, 10}},
      {"wide value",
       [](NetworkParameterPacker& p) { p.AppendWideValue(0x11223344u, 0x55667788u, 9); },
       {8, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 9, 10}},
      {"long value",
       [](NetworkParameterPacker& p) { p.AppendLongValue(0x0102030405060708ull); },
       {9, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
      {"empty text",
       [](NetworkParameterPacker& p) { p.AppendString(Yorb::Misc::Utf8String("")); },
       {2, 0, 10}},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes block(64, 0);
    NetworkParameterPacker packer(block.data(), 64);
    c.pack(packer);
    Bytes expected = c.expected;
    expected.resize(64, 0);
    EXPECT_EQ(block, expected);
    EXPECT_EQ(packer.GetUsed(), c.expected.size());
    EXPECT_EQ(packer.GetRemaining(), 64u - c.expected.size());
    EXPECT_EQ(packer.GetRefusedCount(), 0u);
  }
}

TEST(NetworkParameterPacker, MatchesTheServersWriterAndReadsBack) {
  Bytes block(64, 0);
  NetworkParameterPacker packer(block.data(), 64);
  packer.AppendInteger(300)
      .AppendFloat(-0.5f)
      .AppendString(Yorb::Misc::Utf8String("hi"))
      .AppendBoolean(true)
      .AppendNil()
      .AppendActor(0xA0500001u)
      .AppendItem(0xA0100002u, 3, 4)
      .AppendWideValue(1, 2, 3)
      .AppendLongValue(0xFFFFFFFF00000001ull);
  PackedBlockWriter writer;
  writer.Integer(300).Float(-0.5f).Text("hi").Boolean(true).Nil().Actor(0xA0500001u).Item(0xA0100002u, 3, 4);
  writer.WideValue(1, 2, 3).LongValue(0xFFFFFFFF00000001ull).End();
  EXPECT_EQ(block, writer.Block(64));

  PackedBlockRecorder recorder;
  const auto outcome = NetworkParameterUnpacker::Unpack(block.data(), 64, recorder);
  EXPECT_EQ(outcome.stop, NetworkParameterUnpacker::Stop::EndMarker);
  const std::vector<std::string> expected = {"int 300",
                                             "float -0.5",
                                             "text hi",
                                             "true",
                                             "nil",
                                             "actor A0500001",
                                             "item A0100002 3 4",
                                             "wide 00000001 00000002 3",
                                             "long FFFFFFFF00000001"};
  EXPECT_EQ(recorder.lines, expected);
}

// Each value needs its tag, its payload and the end marker; a buffer one
// byte short refuses it and keeps its bytes and counters.
TEST(NetworkParameterPacker, RefusesAValueThatDoesNotFitAndLeavesTheBlock) {
  const std::vector<std::pair<const char*, std::function<void(NetworkParameterPacker&)>>> kinds = {
      {"int", [](NetworkParameterPacker& p) { p.AppendInteger(7); }},
      {"float", [](NetworkParameterPacker& p) { p.AppendFloat(2.0f); }},
      {"bool", [](NetworkParameterPacker& p) { p.AppendBoolean(false); }},
      {"nil", [](NetworkParameterPacker& p) { p.AppendNil(); }},
      {"actor", [](NetworkParameterPacker& p) { p.AppendActor(5); }},
      {"item", [](NetworkParameterPacker& p) { p.AppendItem(5, 6, 7); }},
      {"wide", [](NetworkParameterPacker& p) { p.AppendWideValue(5, 6, 7); }},
      {"long", [](NetworkParameterPacker& p) { p.AppendLongValue(5); }},
      {"empty text", [](NetworkParameterPacker& p) { p.AppendString("", 0); }},
  };
  for (const auto& [name, pack] : kinds) {
    SCOPED_TRACE(name);
    // How much the value takes, measured in a roomy block.
    Bytes roomy(64, 0);
    NetworkParameterPacker measure(roomy.data(), 64);
    measure.AppendInteger(1);
    const std::uint32_t before = measure.GetUsed();
    pack(measure);
    const std::uint32_t size = measure.GetUsed();
    ASSERT_GT(size, before);

    Bytes exact(size, 0);
    NetworkParameterPacker fits(exact.data(), size);
    fits.AppendInteger(1);
    pack(fits);
    EXPECT_EQ(fits.GetRefusedCount(), 0u);
    EXPECT_EQ(Bytes(roomy.begin(), roomy.begin() + size), exact);
    EXPECT_EQ(fits.GetRemaining(), 0u);

    // One byte short, with a guard byte behind the buffer.
    Bytes shortBlock(size, 0xCC);
    NetworkParameterPacker tight(shortBlock.data(), size - 1);
    tight.AppendInteger(1);
    const Bytes snapshot = shortBlock;
    const std::uint32_t remaining = tight.GetRemaining();
    pack(tight);
    EXPECT_EQ(tight.GetRefusedCount(), 1u);
    EXPECT_EQ(shortBlock, snapshot);
    EXPECT_EQ(tight.GetRemaining(), remaining);
    EXPECT_EQ(shortBlock[tight.GetUsed() - 1], 10);
  }
}

TEST(NetworkParameterPacker, CutsATextAtACharacterBoundary) {
  // Room for the tag, 5 text bytes, the zero byte and the end marker.
  Bytes block(8 + 1, 0xCC);
  NetworkParameterPacker packer(block.data(), 8);
  // "ab" then three two-byte characters: 8 bytes, the fifth byte is the
  // middle of a character, so four bytes are kept.
  packer.AppendString(Yorb::Misc::Utf8String("ab\xC3\xA9\xC3\xA9\xC3\xA9"));
  EXPECT_EQ(packer.GetCutCount(), 1u);
  const Bytes expected = {2, 'a', 'b', 0xC3, 0xA9, 0, 10, 0, 0xCC};
  EXPECT_EQ(block, expected);
  // Nothing more fits but a further value is only refused.
  packer.AppendInteger(1).AppendString(Yorb::Misc::Utf8String("x"));
  EXPECT_EQ(block, expected);
}

TEST(NetworkParameterPacker, EndsATextAtAnInnerZeroByte) {
  Bytes block(16, 0);
  NetworkParameterPacker packer(block.data(), 16);
  // A zero inside would let the rest of the text read as values: 0x03 true.
  const char text[] = {'o', 'k', 0, 3, 6, 1, 2, 3, 4};
  packer.AppendString(text, sizeof text).AppendInteger(2);
  PackedBlockRecorder recorder;
  NetworkParameterUnpacker::Unpack(block.data(), 16, recorder);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"text ok", "int 2"}));
}

TEST(NetworkParameterPacker, AnEmptyBufferTakesNothing) {
  std::uint8_t guard = 0xCC;
  NetworkParameterPacker packer(&guard, 0);
  packer.AppendNil().AppendInteger(1);
  EXPECT_EQ(guard, 0xCC);
  EXPECT_EQ(packer.GetRefusedCount(), 2u);
  EXPECT_EQ(packer.GetUsed(), 0u);
}

}  // namespace Application::Lua::Script::Common::NetworkParameterPacker_test

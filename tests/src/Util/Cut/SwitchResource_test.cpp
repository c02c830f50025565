#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "src/Util/Cut/ReceivedBinaryData.h"
#include "src/Util/Cut/SwitchResource.h"
#include "tools/CutToolPacket/CutToolPacketWriter.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::switch_resource_test {

namespace P = ::Tools::CutToolPacket;

// A control that records the parameter blocks it applies.
class RecordingControl : public CutScenePlayerControl {
 public:
  struct Applied {
    std::uint32_t kind;
    std::vector<std::uint8_t> block;
  };
  std::vector<Applied> applied;

 protected:
  void ApplyParameter(IWorld*, std::uint32_t kind, const std::uint8_t* block, std::size_t size) override {
    applied.push_back({kind, std::vector<std::uint8_t>(block, block + size)});
  }
};

struct Fixture {
  RecordingControl control;
  ReceivedBinaryData command{&control};
  Fixture() { control.SetSwitchResourceContainer(new SwitchResourceContainer()); }
  SwitchResourceContainer& container() { return *control.GetSwitchResourceContainer(); }
  void Send(const P::Bytes& packet) {
    command.Execute(new PacketCommandReader(packet.data(), packet.size()));
  }
  // The complete data of a key, empty while incomplete.
  std::vector<std::uint8_t> Query(std::uint32_t key) {
    SwitchResource* r = container().Query(key);
    if (r == nullptr) return {};
    std::vector<std::uint8_t> data(r->GetData(), r->GetData() + r->GetTotalSize());
    r->Release();
    return data;
  }
};

P::Bytes Pattern(std::size_t size, std::uint8_t seed) {
  P::Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
  return data;
}

TEST(CutToolSwitchResource, ThreeChunksWithDuplicatesAndStrayChunksAssembleOnce) {
  constexpr std::uint32_t kKey = 0x123;
  Fixture f;
  const P::Bytes data = Pattern(20000, 3);
  const std::vector<P::Bytes> chunks = P::BinaryDataTransfer(kKey, 1, data);
  ASSERT_EQ(chunks.size(), 3u);

  P::Chunk stray{20000, kKey, 1, 3, 2, 8192, P::Bytes(8192, 0xEE)};  // the last chunk, too long
  P::Chunk pastCount{20000, kKey, 1, 3, 3, 100, P::Bytes(100, 0xEE)};
  P::Chunk shortArray{20000, kKey, 1, 3, 1, 8192, P::Bytes(10, 0xEE)};
  P::Chunk otherShape{30000, kKey, 1, 4, 0, 8192, P::Bytes(8192, 0xEE)};

  f.Send(chunks[0]);
  f.Send(chunks[0]);
  f.Send(P::BinaryData(stray));
  f.Send(P::BinaryData(pastCount));
  f.Send(P::BinaryData(shortArray));
  f.Send(P::BinaryData(otherShape));
  f.Send(chunks[1]);
  EXPECT_TRUE(f.Query(kKey).empty()) << "a repeated chunk counts once: two of three are here";
  SwitchResource* partial = f.container().Find(kKey);
  ASSERT_NE(partial, nullptr);
  EXPECT_EQ(partial->GetChunksReceived(), 2u);
  partial->Release();

  f.Send(chunks[2]);
  EXPECT_EQ(f.Query(kKey), data);
  EXPECT_TRUE(f.control.applied.empty());
}

TEST(CutToolSwitchResource, ANewSerialReplacesTheKeysTransfer) {
  constexpr std::uint32_t kKey = 7;
  Fixture f;
  const P::Bytes first = Pattern(100, 1);
  const P::Bytes second = Pattern(9000, 2);
  for (const P::Bytes& packet : P::BinaryDataTransfer(kKey, 1, first)) f.Send(packet);
  EXPECT_EQ(f.Query(kKey), first);
  const std::vector<P::Bytes> chunks = P::BinaryDataTransfer(kKey, 2, second);
  f.Send(chunks[0]);
  EXPECT_TRUE(f.Query(kKey).empty()) << "the new transfer is not complete yet";
  f.Send(chunks[1]);
  EXPECT_EQ(f.Query(kKey), second);
}

TEST(CutToolSwitchResource, TransfersThatCannotBeRightAreRefused) {
  struct Case {
    const char* what;
    std::uint32_t totalSize;
    std::uint16_t chunkCount;
  };
  const Case cases[] = {
      {"no data", 0, 0},
      {"too few chunks for the size", 20000, 2},
      {"more chunks than the size fills", 100, 2},
      {"over the size limit", SwitchResource::kMaxTotalSize + 1, 8193},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Send(P::BinaryData({c.totalSize, 5, 1, c.chunkCount, 0, 16, P::Bytes(16, 1)}));
    EXPECT_EQ(f.container().Count(), 0u) << c.what;
  }
}

TEST(CutToolSwitchResource, ACompleteParameterBlockIsAppliedOnceAndRemoved) {
  Fixture f;
  const std::uint32_t key = P::ParameterKey(18);
  EXPECT_EQ(key, 0x41200000u);
  const P::Bytes block = Pattern(96, 9);
  for (const P::Bytes& packet : P::BinaryDataTransfer(key, 1, block)) f.Send(packet);
  ASSERT_EQ(f.control.applied.size(), 1u);
  EXPECT_EQ(f.control.applied[0].kind, 18u);
  EXPECT_EQ(f.control.applied[0].block, block);
  EXPECT_EQ(f.container().Count(), 0u);
}

TEST(CutToolSwitchResource, ParameterBlocksShorterThanTheirKindAreRefused) {
  struct Case {
    std::uint32_t kind;
    std::size_t size;
    std::uint32_t lights;  // for kind 37: the count written at the start
    bool applied;
  };
  const Case cases[] = {
      {17, 16, 0, true}, {17, 15, 0, false},    {18, 96, 0, true},      {18, 95, 0, false},
      {19, 16, 0, true}, {20, 35, 0, false},    {21, 32, 0, true},      {37, 4, 0, true},
      {37, 3, 0, false}, {37, 4 + 72, 1, true}, {37, 4 + 72, 2, false}, {37, 4 + 72, 0xFFFFFFFF, false},
  };
  for (const Case& c : cases) {
    RecordingControl control;
    std::vector<std::uint8_t> block(c.size, 0);
    if (c.size >= 4) std::memcpy(block.data(), &c.lights, 4);
    EXPECT_EQ(control.SetParameter(nullptr, c.kind, block.data(), block.size()), c.applied)
        << c.kind << " / " << c.size;
    EXPECT_EQ(control.applied.size(), c.applied ? 1u : 0u) << c.kind << " / " << c.size;
  }
}

TEST(CutToolSwitchResource, OtherKindsGoToTheParameterHook) {
  static std::uint32_t hookKind = 0;
  RecordingControl control;
  const std::uint8_t block[2] = {1, 2};
  EXPECT_FALSE(control.SetParameter(nullptr, 99, block, 2)) << "no hook: ignored";
  control.SetParameterHook([](CutScenePlayerControl::IWorld*, std::uint32_t kind, const std::uint8_t*,
                              std::size_t) { hookKind = kind; });
  EXPECT_TRUE(control.SetParameter(nullptr, 99, block, 2));
  EXPECT_EQ(hookKind, 99u);
  EXPECT_TRUE(control.applied.empty());
}

TEST(CutToolSwitchResource, WithoutAContainerTheChunkIsDropped) {
  RecordingControl control;
  ReceivedBinaryData command(&control);
  const P::Bytes packet = P::BinaryDataTransfer(P::ParameterKey(17), 1, Pattern(16, 0))[0];
  command.Execute(new PacketCommandReader(packet.data(), packet.size()));
  EXPECT_TRUE(control.applied.empty());
  ReceivedBinaryData noControl(nullptr);
  noControl.Execute(new PacketCommandReader(packet.data(), packet.size()));
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::switch_resource_test

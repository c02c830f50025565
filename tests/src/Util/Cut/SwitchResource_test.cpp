#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "src/Util/Cut/ChunkPlacement.h"
#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/IPacketCommand.h"
#include "src/Util/Cut/PacketCommandContainer.h"
#include "src/Util/Cut/PacketCommandQueue.h"
#include "src/Util/Cut/PacketCommandReader.h"
#include "src/Util/Cut/PacketReceiver.h"
#include "src/Util/Cut/ReceivedBinaryData.h"
#include "src/Util/Cut/SwitchResource.h"
#include "src/Util/IToolTransport.h"
#include "src/Util/LocalToolTransport.h"
#include "src/Util/ToolPlacement.h"
#include "tests/support/TempFolder.h"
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

// A new transfer under a key takes the old one's buffer only when no one
// else holds the old one and the buffer fits; what a user still holds keeps
// its bytes.
TEST(CutToolSwitchResource, ANewTransferReusesTheOldBufferOnlyWhenNoOneElseHoldsIt) {
  constexpr std::uint32_t kKey = 0x55;
  struct Case {
    const char* what;
    std::uint32_t newSize;
    bool held;
    bool reused;
  };
  const Case cases[] = {
      {"unshared, the same size", 20000, false, true},
      {"unshared, smaller but over half", 12000, false, true},
      {"held by a user", 20000, true, false},
      {"larger than the buffer", 30000, false, false},
      {"under half the buffer", 9000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    const P::Bytes first = Pattern(20000, 1);
    for (const P::Bytes& packet : P::BinaryDataTransfer(kKey, 1, first)) f.Send(packet);
    SwitchResource* old = f.container().Query(kKey);
    ASSERT_NE(old, nullptr);
    const std::uint8_t* oldData = old->GetData();
    if (!c.held) old->Release();
    const P::Bytes second = Pattern(c.newSize, 2);
    for (const P::Bytes& packet : P::BinaryDataTransfer(kKey, 2, second)) f.Send(packet);
    SwitchResource* now = f.container().Query(kKey);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetData() == oldData, c.reused);
    EXPECT_EQ(std::vector<std::uint8_t>(now->GetData(), now->GetData() + now->GetTotalSize()), second);
    now->Release();
    if (c.held) {
      EXPECT_EQ(std::memcmp(old->GetData(), first.data(), first.size()), 0) << "the user's bytes stay";
      old->Release();
    }
  }
}

// Chunks received into their places by the transport against chunks copied
// in: a place is reserved only while absent and full, a placed chunk counts
// once when its packet comes, an earlier copy of it leaves it in place, and
// a place given back takes a copy as usual.
TEST(CutToolSwitchResource, PlacedChunksCountOnceAndEarlierCopiesLeaveThemInPlace) {
  enum Step { kReserve, kWritePlace, kMark, kPutCopy, kTake, kGiveBack, kGiveBackPlaced };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::uint8_t expected;  // the byte chunk 1 ends with (0: not counted)
    bool taken;             // whether TakePlaced counted it
  };
  constexpr std::uint8_t kPlacedByte = 0xA1;
  constexpr std::uint8_t kCopyByte = 0xC2;
  const Case cases[] = {
      {"placed, then its packet", {kReserve, kWritePlace, kMark, kTake}, kPlacedByte, true},
      {"an earlier copy while placed", {kReserve, kWritePlace, kMark, kPutCopy, kTake}, kPlacedByte, true},
      {"a later copy after it counted", {kReserve, kWritePlace, kMark, kTake, kPutCopy}, kCopyByte, true},
      {"given back before it was written", {kReserve, kGiveBack, kPutCopy, kTake}, kCopyByte, false},
      {"written but given back", {kReserve, kWritePlace, kGiveBack, kPutCopy, kTake}, kCopyByte, false},
      {"placed, its packet never came",
       {kReserve, kWritePlace, kMark, kGiveBackPlaced, kPutCopy, kTake},
       kCopyByte,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SwitchResource* r = SwitchResource::Create(3 * SwitchResource::kChunkSize, 1, 1, 3);
    ASSERT_NE(r, nullptr);
    const P::Bytes copy(SwitchResource::kChunkSize, kCopyByte);
    bool taken = false;
    for (const Step step : c.steps) {
      switch (step) {
        case kReserve:
          ASSERT_EQ(r->Reserve(1, 1), 1u);
          break;
        case kWritePlace:
          std::memset(r->PlaceOf(1), kPlacedByte, SwitchResource::kChunkSize);
          break;
        case kMark:
          r->MarkPlaced(1);
          break;
        case kPutCopy:
          EXPECT_TRUE(r->PutChunk(1, copy.data(), SwitchResource::kChunkSize));
          break;
        case kTake:
          taken = r->TakePlaced(1, r->PlaceOf(1));
          break;
        case kGiveBack:
          r->Unreserve(0, 3, false);
          break;
        case kGiveBackPlaced:
          r->Unreserve(0, 3, true);
          break;
      }
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(r->GetChunksReceived(), 1u) << "counted once";
    EXPECT_EQ(r->GetData()[SwitchResource::kChunkSize + 17], c.expected);
    r->Release();
  }

  // Only absent, full chunks are reserved, one after another.
  SwitchResource* r = SwitchResource::Create(20000, 1, 1, 3);
  ASSERT_NE(r, nullptr);
  const P::Bytes chunk(SwitchResource::kChunkSize, 1);
  ASSERT_TRUE(r->PutChunk(0, chunk.data(), SwitchResource::kChunkSize));
  EXPECT_EQ(r->Reserve(0, 3), 0u) << "chunk 0 has arrived";
  EXPECT_EQ(r->Reserve(1, 3), 1u) << "chunk 2 is the short last one";
  EXPECT_EQ(r->Reserve(1, 1), 0u) << "reserved already";
  EXPECT_FALSE(r->TakePlaced(1, r->PlaceOf(1))) << "reserved, not placed";
  r->MarkPlaced(1);
  EXPECT_FALSE(r->TakePlaced(1, chunk.data())) << "not its place";
  EXPECT_TRUE(r->TakePlaced(1, r->PlaceOf(1)));
  EXPECT_EQ(r->PlaceOf(3), nullptr);
  r->Release();
}

// A copy of a chunk whose place a read is filling waits for the read.
TEST(CutToolSwitchResource, ACopyWaitsWhileAReadFillsItsPlace) {
  SwitchResource* r = SwitchResource::Create(2 * SwitchResource::kChunkSize, 1, 1, 2);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->Reserve(0, 1), 1u);
  std::thread reader([r] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::memset(r->PlaceOf(0), 0x5A, SwitchResource::kChunkSize);
    r->MarkPlaced(0);
  });
  const P::Bytes earlier(SwitchResource::kChunkSize, 0x11);
  EXPECT_TRUE(r->PutChunk(0, earlier.data(), SwitchResource::kChunkSize));
  reader.join();
  EXPECT_EQ(r->GetData()[100], 0x5A) << "the later, placed copy stays";
  EXPECT_TRUE(r->TakePlaced(0, r->PlaceOf(0)));
  EXPECT_EQ(r->GetChunksReceived(), 1u);
  r->Release();
}

// A tool's end of the local socket: sends the first packet, waits until
// the link has begun the transfer, then writes the rest as one stream in
// pieces of uneven size.
void SendThroughSocket(const std::string& path, const std::vector<P::Bytes>& packets,
                       SwitchResourceContainer* container, std::uint32_t key) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return;
  }
  auto write = [fd](const P::Bytes& bytes, std::size_t piece) {
    const std::size_t pieces[] = {piece, 7, 30001, 65536, 4095, 131072};
    for (std::size_t at = 0, k = 0; at < bytes.size(); ++k) {
      const std::size_t size = std::min(bytes.size() - at, pieces[k % 6]);
      const ssize_t n = send(fd, bytes.data() + at, size, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  };
  write(P::TransportRecord(P::kMessageId, 0, packets[0]), 1u << 20);
  for (int wait = 0; wait < 2000; ++wait) {
    SwitchResource* begun = container->Find(key);
    if (begun != nullptr) {
      begun->Release();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  P::Bytes rest;
  for (std::size_t i = 1; i < packets.size(); ++i) {
    const P::Bytes record = P::TransportRecord(P::kMessageId, 0, packets[i]);
    rest.insert(rest.end(), record.begin(), record.end());
  }
  write(rest, 1000);
  close(fd);
}

// Large transfers through the real local socket, whose chunks the transport
// receives straight into the resource, against the same packets handed to
// the command one by one: the same bytes (the later of two copies of a
// chunk wins), the same distinct chunks counted, in every order the tool
// may send them.
TEST(CutToolSwitchResource, ChunksReceivedInPlaceAssembleLikeChunksCopiedIn) {
  constexpr std::uint32_t kKey = 0x77;
  constexpr std::uint32_t kOtherKey = 0x78;
  constexpr std::size_t kChunks = 256;  // 2 MiB
  const P::Bytes data = Pattern(kChunks * SwitchResource::kChunkSize, 5);
  const std::vector<P::Bytes> chunks = P::BinaryDataTransfer(kKey, 1, data);
  const std::vector<P::Bytes> other = P::BinaryDataTransfer(kOtherKey, 1, Pattern(20000, 9));
  // Chunk i with other bytes.
  auto changed = [&](std::uint16_t index) {
    return P::BinaryData({static_cast<std::uint32_t>(data.size()), kKey, 1,
                          static_cast<std::uint16_t>(kChunks), index, 8192,
                          P::Bytes(8192, static_cast<std::uint8_t>(index))});
  };
  auto range = [&](std::vector<P::Bytes>& out, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) out.push_back(chunks[i]);
  };
  struct Case {
    const char* what;
    std::vector<P::Bytes> packets;
    bool placed;  // at least one run must have been offered
  };
  std::vector<Case> cases;
  cases.push_back({"in order", {}, true});
  range(cases.back().packets, 0, kChunks);
  cases.push_back({"a chunk again after the end, other bytes", {}, true});
  range(cases.back().packets, 0, kChunks);
  cases.back().packets.push_back(changed(40));
  cases.push_back({"a chunk again inside the run, other bytes", {}, true});
  range(cases.back().packets, 0, 100);
  cases.back().packets.push_back(changed(40));
  range(cases.back().packets, 100, kChunks);
  cases.push_back({"an early copy of a chunk the run brings later", {}, true});
  range(cases.back().packets, 0, 10);
  cases.back().packets.push_back(changed(200));
  range(cases.back().packets, 10, kChunks);
  cases.push_back({"another transfer between", {}, true});
  range(cases.back().packets, 0, 128);
  cases.back().packets.insert(cases.back().packets.end(), other.begin(), other.end());
  range(cases.back().packets, 128, kChunks);
  cases.push_back({"out of order", {}, true});
  range(cases.back().packets, 0, 64);
  range(cases.back().packets, 128, 192);
  range(cases.back().packets, 64, 128);
  range(cases.back().packets, 192, kChunks);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture general;
    for (const P::Bytes& packet : c.packets) general.Send(packet);
    const std::vector<std::uint8_t> expected = general.Query(kKey);
    ASSERT_FALSE(expected.empty());

    TestSupport::TempFolder folder{"corvane_cutplace_"};
    LocalToolTransport transport;
    ASSERT_TRUE(transport.Open((folder.Path() / "t.sock").string()));
    Communicator link;
    link.SetTransport(&transport);
    ASSERT_TRUE(link.Initialize(nullptr, nullptr, nullptr));
    SwitchResourceContainer* container = link.GetControl()->GetSwitchResourceContainer();
    std::atomic<bool> sent{false};
    std::thread tool([&] {
      SendThroughSocket(transport.GetPath(), c.packets, container, kKey);
      sent = true;
    });
    // Until the tool has gone and every record it sent has been handed on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      transport.Pump();
      link.Update();
      if (sent && !transport.IsConnected()) break;
      transport.WaitForRecords(std::chrono::milliseconds(1));
    }
    tool.join();
    transport.Pump();
    link.Update();
    SwitchResource* assembled = container->Query(kKey);
    ASSERT_NE(assembled, nullptr);
    EXPECT_EQ(
        std::vector<std::uint8_t>(assembled->GetData(), assembled->GetData() + assembled->GetTotalSize()),
        expected);
    SwitchResource* reference = general.container().Find(kKey);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(assembled->GetChunksReceived(), reference->GetChunksReceived());
    reference->Release();
    assembled->Release();
    if (c.placed) EXPECT_GT(link.GetReceiver()->GetPlacement()->GetRunsOffered(), 0u);
    link.Finalize();
  }
}

// The link's receiving side on a transport double that hands it frames as
// the local transport would, placed ones included; the chunk command is
// counted and passed on.
class FrameTransport : public IToolTransport {
 public:
  bool RegisterReceiveFunction(std::uint32_t, ToolReceiveFunction f, void* c) override {
    function = f;
    context = c;
    return true;
  }
  bool RegisterPlaceFunction(std::uint32_t, ToolPlaceFunction f, void* c) override {
    place = f;
    placeContext = c;
    return true;
  }
  ToolReceiveFunction function = nullptr;
  void* context = nullptr;
  ToolPlaceFunction place = nullptr;
  void* placeContext = nullptr;
};

class CountedCommand : public IPacketCommand {
 public:
  CountedCommand(IPacketCommand* inner, int* calls) : inner_(inner), calls_(calls) {}
  void Execute(PacketCommandReader* reader) override {
    ++*calls_;
    inner_->Execute(reader);
  }

 private:
  std::unique_ptr<IPacketCommand> inner_;
  int* calls_;
};

struct ReceivingLink {
  FrameTransport transport;
  RecordingControl control;
  PacketReceiver receiver{&transport};
  ChunkPlacement* placement = new ChunkPlacement();
  int calls = 0;
  ReceivingLink() {
    control.SetSwitchResourceContainer(new SwitchResourceContainer());
    auto* commands = new PacketCommandContainer();
    commands->Register(ReceivedBinaryData::kName,
                       new CountedCommand(new ReceivedBinaryData(&control, placement), &calls));
    receiver.SetContainer(commands);
    receiver.SetQueue(new PacketCommandQueue());
    receiver.SetPlacement(placement);
  }
  void Deliver(const ToolFrame& frame) { transport.function(transport.context, frame); }
};

// Placed chunk packets gathered into one queue entry and one command call a
// run, against the same frames run one by one as they arrive (the update
// after every frame): the same bytes, the same distinct chunks counted, the
// same completeness, in every order the transport may hand them on.
TEST(CutToolSwitchResource, GatheredPlacedRunsCountLikeTheirPacketsOneByOne) {
  constexpr std::uint32_t kKey = 0x91;
  constexpr std::uint32_t kOtherKey = 0x92;
  constexpr std::uint16_t kChunks = 160;  // 1.25 MiB: large enough to be placed
  constexpr std::size_t kChunk = SwitchResource::kChunkSize;
  const P::Bytes data = Pattern(kChunks * kChunk, 3);
  const std::vector<P::Bytes> packets = P::BinaryDataTransfer(kKey, 1, data);
  const std::vector<P::Bytes> other = P::BinaryDataTransfer(kOtherKey, 1, Pattern(20000, 8));
  enum Kind { kOffer, kPlace, kSkip, kEndRun, kCopy, kCopyChanged, kOtherTransfer, kBadHead };
  struct Event {
    Kind kind;
    std::uint16_t from = 0;
    std::uint16_t to = 0;  // [from, to) of the current run's chunks, or the chunk copied
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
    bool complete;
  };
  const Case cases[] = {
      {"one run over every chunk", {{kOffer, 0}, {kPlace, 0, kChunks}, {kEndRun}}, true},
      {"copies before a run",
       {{kCopy, 0, 1}, {kCopy, 1, 2}, {kOffer, 2}, {kPlace, 2, kChunks}, {kEndRun}},
       true},
      {"two runs one after the other",
       {{kOffer, 0}, {kPlace, 0, 50}, {kEndRun}, {kOffer, 50}, {kPlace, 50, kChunks}, {kEndRun}},
       true},
      {"a changed copy between placed packets",
       {{kOffer, 0}, {kPlace, 0, 30}, {kCopyChanged, 10, 11}, {kPlace, 30, kChunks}, {kEndRun}},
       true},
      {"an early changed copy of a chunk the run brings later",
       {{kCopyChanged, 70, 71}, {kOffer, 0}, {kPlace, 0, kChunks}, {kEndRun}},
       true},
      {"a changed copy after the end",
       {{kOffer, 0}, {kPlace, 0, kChunks}, {kEndRun}, {kCopyChanged, 5, 6}},
       true},
      {"another transfer between placed packets",
       {{kOffer, 0}, {kPlace, 0, 80}, {kOtherTransfer}, {kPlace, 80, kChunks}, {kEndRun}},
       true},
      {"a placed packet that never comes",
       {{kOffer, 0}, {kPlace, 0, 40}, {kSkip, 40, 41}, {kPlace, 41, kChunks}, {kEndRun}},
       false},
      {"a frame whose head is not its run's",
       {{kOffer, 0}, {kPlace, 0, 20}, {kBadHead, 20, 21}, {kPlace, 21, kChunks}, {kEndRun}},
       false},
  };
  // Runs the events on a link; `oneByOne` updates after every frame.
  auto run = [&](const Case& c, ReceivingLink& link, bool oneByOne) {
    ToolPlacementRef current;
    std::uint16_t runFirst = 0;
    std::uint8_t* to = nullptr;
    auto deliverWhole = [&](const P::Bytes& packet) {
      link.Deliver(ToolFrame{0, 0, packet.data(), static_cast<std::uint32_t>(packet.size())});
      if (oneByOne) link.receiver.Dispatch();
    };
    for (const Event& e : c.events) {
      switch (e.kind) {
        case kOffer: {
          const P::Bytes& packet = packets[e.from];
          ToolPlacementQuery query{P::kMessageId, 0, static_cast<std::uint32_t>(packet.size()), packet.data(),
                                   ChunkPlacement::kHeadLength};
          ToolPlacementOffer offer;
          ASSERT_TRUE(link.transport.place(link.transport.placeContext, query, offer));
          current = ToolPlacementRef::Adopt(offer.run);
          runFirst = e.from;
          to = offer.to;
          break;
        }
        case kPlace:
        case kSkip:
        case kBadHead:
          for (std::uint16_t i = e.from; i < e.to; ++i) {
            const std::uint32_t k = i - runFirst;
            if (k != 0 && current.Get()->Reserve(k, 1) != 1) {
              deliverWhole(packets[i]);  // the run ended before it: read as usual
              continue;
            }
            std::memcpy(to + k * kChunk, packets[i].data() + ChunkPlacement::kHeadLength, kChunk);
            current.Get()->Placed(k);
            if (e.kind == kSkip) continue;
            P::Bytes head(packets[i].begin(), packets[i].begin() + ChunkPlacement::kHeadLength);
            if (e.kind == kBadHead) head[24] ^= 1;  // the serial
            ToolFrame frame{0, 0, head.data(), static_cast<std::uint32_t>(head.size())};
            frame.run = current.Get();
            frame.placed = to + k * kChunk;
            frame.placedLength = kChunk;
            frame.placedIndex = k;
            link.Deliver(frame);
            if (oneByOne) link.receiver.Dispatch();
          }
          break;
        case kEndRun:
          current.Reset();
          break;
        case kCopy:
          deliverWhole(packets[e.from]);
          break;
        case kCopyChanged:
          deliverWhole(P::BinaryData({static_cast<std::uint32_t>(data.size()), kKey, 1, kChunks, e.from,
                                      static_cast<std::uint16_t>(kChunk),
                                      P::Bytes(kChunk, static_cast<std::uint8_t>(0xE0 + e.from))}));
          break;
        case kOtherTransfer:
          for (const P::Bytes& packet : other) deliverWhole(packet);
          break;
      }
    }
    current.Reset();
    link.receiver.Dispatch();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReceivingLink general;
    ReceivingLink gathered;
    run(c, general, true);
    run(c, gathered, false);
    SwitchResource* expected = general.control.GetSwitchResourceContainer()->Find(kKey);
    SwitchResource* assembled = gathered.control.GetSwitchResourceContainer()->Find(kKey);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(assembled, nullptr);
    EXPECT_EQ(assembled->IsComplete(), c.complete);
    EXPECT_EQ(expected->IsComplete(), c.complete);
    EXPECT_EQ(assembled->GetChunksReceived(), expected->GetChunksReceived());
    // Bytes of chunks that never came are undefined; compare the rest.
    if (c.complete)
      EXPECT_EQ(std::memcmp(assembled->GetData(), expected->GetData(), data.size()), 0);
    else
      EXPECT_EQ(std::memcmp(assembled->GetData(), expected->GetData(), 20 * kChunk), 0);
    EXPECT_LT(gathered.calls, general.calls / 4) << "a run takes one command call";
    expected->Release();
    assembled->Release();
    for (ReceivingLink* link : {&general, &gathered}) {
      SwitchResource* small = link->control.GetSwitchResourceContainer()->Query(kOtherKey);
      const bool expectOther = std::string(c.what).find("another") != std::string::npos;
      EXPECT_EQ(small != nullptr, expectOther);
      if (small != nullptr) small->Release();
    }
  }
}

// A transfer that arrives before the update has run any of its packets is
// received in place all the same, into memory of the link's own that the
// transfer's first packet takes over; the memory of the transfer it
// replaced serves the one after, unless someone still holds it.
TEST(CutToolSwitchResource, ATransferReceivedAheadOfTheUpdateIsPlacedIntoReusedMemory) {
  constexpr std::uint32_t kKey = 0x66;
  constexpr std::size_t kChunks = 160;
  TestSupport::TempFolder folder{"corvane_cutahead_"};
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open((folder.Path() / "t.sock").string()));
  Communicator link;
  link.SetTransport(&transport);
  ASSERT_TRUE(link.Initialize(nullptr, nullptr, nullptr));
  SwitchResourceContainer* container = link.GetControl()->GetSwitchResourceContainer();
  ChunkPlacement* placement = link.GetReceiver()->GetPlacement();
  ASSERT_NE(placement, nullptr);
  // Sends the whole transfer, waits until the transport has read it all,
  // and only then lets the link run.
  auto transfer = [&](std::uint16_t serial, const P::Bytes& data) -> SwitchResource* {
    P::Bytes stream;
    for (const P::Bytes& packet : P::BinaryDataTransfer(kKey, serial, data)) {
      const P::Bytes record = P::TransportRecord(P::kMessageId, 0, packet);
      stream.insert(stream.end(), record.begin(), record.end());
    }
    const std::uint32_t offered = placement->GetRunsOffered();
    std::thread tool([&] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, transport.GetPath().c_str(), transport.GetPath().size() + 1);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        for (std::size_t at = 0; at < stream.size();) {
          const ssize_t n = send(fd, stream.data() + at, stream.size() - at, MSG_NOSIGNAL);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
        }
      close(fd);
    });
    tool.join();
    for (int wait = 0; wait < 2000 && transport.IsConnected(); ++wait) {
      // Nothing runs until the transport has had the time to read it all.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (wait > 20) {
        transport.Pump();
        link.Update();
      }
    }
    transport.Pump();
    link.Update();
    EXPECT_GT(placement->GetRunsOffered(), offered);
    return container->Query(kKey);
  };
  const P::Bytes first = Pattern(kChunks * SwitchResource::kChunkSize, 1);
  SwitchResource* one = transfer(1, first);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(std::memcmp(one->GetData(), first.data(), first.size()), 0);
  EXPECT_EQ(placement->GetStaged(), 1u);
  const std::uint8_t* oneData = one->GetData();
  one->Release();

  const P::Bytes second = Pattern(kChunks * SwitchResource::kChunkSize, 2);
  SwitchResource* two = transfer(2, second);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(std::memcmp(two->GetData(), second.data(), second.size()), 0);
  const std::uint8_t* twoData = two->GetData();
  EXPECT_NE(twoData, oneData) << "the first transfer stayed whole until the second's first packet ran";
  // Held by a user now: the next transfer may not take its memory.
  const P::Bytes third = Pattern(kChunks * SwitchResource::kChunkSize, 3);
  SwitchResource* three = transfer(3, third);
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(std::memcmp(three->GetData(), third.data(), third.size()), 0);
  EXPECT_EQ(three->GetData(), oneData) << "the spare's memory, no one else holding it";
  EXPECT_EQ(std::memcmp(two->GetData(), second.data(), second.size()), 0) << "the user's bytes stay";
  three->Release();
  const P::Bytes fourth = Pattern(kChunks * SwitchResource::kChunkSize, 4);
  SwitchResource* four = transfer(4, fourth);
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(std::memcmp(four->GetData(), fourth.data(), fourth.size()), 0);
  EXPECT_NE(four->GetData(), twoData) << "still held";
  EXPECT_EQ(std::memcmp(two->GetData(), second.data(), second.size()), 0);
  four->Release();
  two->Release();
  EXPECT_EQ(placement->GetStaged(), 4u);
  link.Finalize();
}

// Only one transfer is received ahead at a time: while packets placed into
// it still wait, another transfer's chunks are not offered places (they
// are copied as they come), so a tool switching between transfers cannot
// make the reading thread hold a buffer for each.
TEST(CutToolSwitchResource, OnlyOneTransferIsReceivedAheadAtATime) {
  ReceivingLink link;
  const P::Bytes data = Pattern(160 * SwitchResource::kChunkSize, 4);
  auto offer = [&](std::uint32_t key, ToolPlacementRef& run) {
    const P::Bytes packet = P::BinaryDataTransfer(key, 1, data)[0];
    ToolPlacementQuery query{P::kMessageId, 0, static_cast<std::uint32_t>(packet.size()), packet.data(),
                             ChunkPlacement::kHeadLength};
    ToolPlacementOffer answer;
    if (!link.transport.place(link.transport.placeContext, query, answer)) return false;
    run = ToolPlacementRef::Adopt(answer.run);
    return true;
  };
  ToolPlacementRef first;
  ToolPlacementRef second;
  ASSERT_TRUE(offer(0x31, first));
  EXPECT_EQ(link.placement->GetStaged(), 1u);
  EXPECT_FALSE(offer(0x32, second)) << "the first transfer's run still holds it";
  EXPECT_EQ(link.placement->GetStaged(), 1u);
  first.Reset();
  EXPECT_TRUE(offer(0x32, second)) << "nothing waits for the first any more";
  EXPECT_EQ(link.placement->GetStaged(), 2u);
  second.Reset();
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::switch_resource_test

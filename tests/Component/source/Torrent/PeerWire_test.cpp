#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/PeerWireMessages.h"
#include "Component/source/Torrent/PeerWireReceiver.h"
#include "Component/source/Torrent/TorrentId.h"

namespace Component::Torrent::peer_wire_test {

using Result = PeerWireReceiver::Result;

std::string Text(const WireBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

WireBytes Join(std::initializer_list<WireBytes> parts) {
  WireBytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Writes every event as one line; answers as configured.
class Recorder : public PeerWireEvents {
 public:
  bool OnHandshake(const char* name, const TorrentId& infoHash, const TorrentId& peerId) override {
    log += "handshake " + std::string(name, 19) + " " + std::string(infoHash.GetView().substr(0, 4)) + " " +
           std::string(peerId.GetView().substr(0, 4)) + "\n";
    return acceptHandshake;
  }
  bool OnChoke() override { return Note("choke"); }
  bool OnUnchoke() override { return Note("unchoke"); }
  bool OnInterested() override { return Note("interested"); }
  bool OnNotInterested() override { return Note("not interested"); }
  bool OnHave(std::uint32_t piece) override { return Note("have " + std::to_string(piece)); }
  bool OnBitfield(const Bitfield& bitfield, std::uint32_t count) override {
    return Note("bitfield " + std::to_string(count) + "/" + std::to_string(bitfield.GetBitCount()));
  }
  bool OnRequest(const BlockRequest& r) override { return Note("request " + Block(r)) && acceptRequest; }
  bool OnPieceBegin(const BlockRequest& r) override { return Note("piece " + Block(r)); }
  void OnBlockData(const BlockRequest& r, std::uint32_t offset, const std::uint8_t* bytes,
                   std::uint32_t count) override {
    chunks.push_back(count);
    if (data.size() < offset + count) data.resize(offset + count);
    std::copy(bytes, bytes + count, data.begin() + offset);
    EXPECT_LE(offset + count, r.length);
  }
  void OnRequestFinished(const PendingRequest& p, bool completed) override {
    Note(std::string(completed ? "done " : "dropped ") + Block(p.request));
  }
  bool OnCancel(const BlockRequest& r) override { return Note("cancel " + Block(r)); }

  static std::string Block(const BlockRequest& r) {
    return std::to_string(r.piece) + ":" + std::to_string(r.offset) + ":" + std::to_string(r.length);
  }
  bool Note(const std::string& line) {
    log += line + "\n";
    return true;
  }

  std::string log;
  std::string data;
  std::vector<std::uint32_t> chunks;
  bool acceptHandshake = true;
  bool acceptRequest = true;
};

const TorrentId kHash(std::string("HASHhashHASHhashHASH"));
const TorrentId kPeer(std::string("-YB0001-abcdefghijkl"));

TEST(PeerWireTest, MessagesHaveTheirBytes) {
  EXPECT_EQ(Text(BuildHandshake("BitTorrent protocol", kHash, kPeer)),
            std::string("\x13"
                        "BitTorrent protocol") +
                std::string(8, '\0') + "HASHhashHASHhashHASH" + "-YB0001-abcdefghijkl");
  EXPECT_EQ(BuildHandshake("short", kHash, kPeer)[19], ' ');
  EXPECT_EQ(Text(BuildKeepAlive()), std::string(4, '\0'));
  EXPECT_EQ(Text(BuildStateMessage(PeerMessageId::Interested)), std::string("\0\0\0\x01\x02", 5));
  EXPECT_EQ(Text(BuildHave(0x01020304)), std::string("\0\0\0\x05\x04\x01\x02\x03\x04", 9));
  EXPECT_EQ(Text(BuildRequest({1, 0x4000, 0x4000})),
            std::string("\0\0\0\x0d\x06\0\0\0\x01\0\0\x40\0\0\0\x40\0", 17));
  EXPECT_EQ(Text(BuildCancel({1, 2, 3}))[4], 8);
  const std::uint8_t block[3] = {'a', 'b', 'c'};
  EXPECT_EQ(Text(BuildPiece({7, 16, 3}, block)), std::string("\0\0\0\x0c\x07\0\0\0\x07\0\0\0\x10"
                                                             "abc",
                                                             16));
  Bitfield field;
  field.Resize(10);
  field.Set(0);
  field.Set(9);
  EXPECT_EQ(Text(BuildBitfield(field)), std::string("\0\0\0\x03\x05\x80\x40", 7));
}

// A whole exchange: the receiver's events are the same for every way the
// bytes are cut.
WireBytes Exchange() {
  Bitfield field;
  field.Resize(20);
  for (std::uint32_t i = 0; i < 20; i += 2) field.Set(i);
  std::vector<std::uint8_t> block(5000);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  return Join({BuildHandshake("BitTorrent protocol", kHash, kPeer), BuildBitfield(field), BuildKeepAlive(),
               BuildStateMessage(PeerMessageId::Unchoke), BuildStateMessage(PeerMessageId::Interested),
               BuildHave(3), BuildHave(3), BuildHave(999), BuildRequest({1, 0, 0x8000}),
               BuildCancel({1, 0, 0x8000}), Join({{0, 0, 0, 3, 9, 0x1A, 0xE1}}),
               BuildPiece({2, 0, 5000}, block.data()), BuildStateMessage(PeerMessageId::Choke)});
}

std::string Replay(const WireBytes& bytes, const std::vector<std::size_t>& cuts, Recorder& recorder) {
  PeerWireReceiver receiver(recorder);
  receiver.SetPieceCount(20);
  receiver.GetState().weChoke = false;
  receiver.GetState().outstanding.push_back({{2, 0, 5000}});
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    EXPECT_EQ(receiver.Feed(bytes.data() + at, cut - at, 100), Result::Continue);
    at = cut;
  }
  EXPECT_EQ(receiver.Feed(bytes.data() + at, bytes.size() - at, 100), Result::Continue);
  EXPECT_TRUE(receiver.GetState().peerBitfield.Test(3));
  EXPECT_EQ(receiver.GetState().peerBitfield.GetSetCount(), 11u);
  EXPECT_EQ(receiver.GetState().peerPendingRequests, 0u);
  return recorder.log;
}

TEST(PeerWireTest, AnExchangeCutAnywhereGivesTheSameEvents) {
  const WireBytes bytes = Exchange();
  Recorder whole;
  const std::string expected = Replay(bytes, {}, whole);
  EXPECT_EQ(expected,
            "handshake BitTorrent protocol HASH -YB0\n"
            "bitfield 10/20\n"
            "unchoke\n"
            "interested\n"
            "have 3\n"
            "have 3\n"
            "have 999\n"
            "request 1:0:32768\n"
            "cancel 1:0:32768\n"
            "piece 2:0:5000\n"
            "done 2:0:5000\n"
            "choke\n");
  EXPECT_EQ(whole.chunks, (std::vector<std::uint32_t>{2048, 2048, 904}));
  std::mt19937 generator(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::size_t> cuts;
    std::size_t at = 0;
    while (true) {
      at += 1 + generator() % (round < 20 ? 3 : 300);
      if (at >= bytes.size()) break;
      cuts.push_back(at);
    }
    Recorder cut;
    ASSERT_EQ(Replay(bytes, cuts, cut), expected) << "round " << round;
    ASSERT_EQ(cut.data, whole.data);
    std::uint32_t sum = 0;
    for (auto c : cut.chunks) {
      ASSERT_LE(c, PeerWireReceiver::kBlockDataStep);
      sum += c;
    }
    ASSERT_EQ(sum, 5000u);
  }
}

struct ViolationCase {
  const char* name;
  WireBytes bytes;
};

// Each of these closes the connection: the receiver answers Close and takes
// nothing more.
TEST(PeerWireTest, ViolationsClose) {
  const WireBytes hello = BuildHandshake("BitTorrent protocol", kHash, kPeer);
  WireBytes badName = hello;
  badName[0] = 18;
  const WireBytes interested = BuildStateMessage(PeerMessageId::Interested);
  const ViolationCase cases[] = {
      {"name length not 19", badName},
      {"length above 1 MiB", Join({hello, {0, 0x10, 0, 1, 7}})},
      {"unknown id", Join({hello, {0, 0, 0, 1, 10}})},
      {"bitfield of the wrong size", Join({hello, {0, 0, 0, 2, 5, 0xFF}})},
      {"request while not interested", Join({hello, BuildRequest({0, 0, 16})})},
      {"request above 32 KiB", Join({hello, interested, BuildRequest({0, 0, 0x8001})})},
      {"piece shorter than its header", Join({hello, {0, 0, 0, 5, 7, 0, 0, 0, 0}})},
      {"have of the wrong length", Join({hello, {0, 0, 0, 3, 4, 0, 0}})},
      {"choke with a payload", Join({hello, {0, 0, 0, 2, 0, 0}})},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    PeerWireReceiver receiver(recorder);
    receiver.SetPieceCount(16);
    receiver.GetState().weChoke = false;
    receiver.GetState().outstanding.push_back({{0, 0, 16}});
    EXPECT_EQ(receiver.Feed(c.bytes.data(), c.bytes.size(), 0), Result::Close) << c.name;
    EXPECT_EQ(receiver.GetPhase(), PeerWireReceiver::ReceivePhase::Closed) << c.name;
    const WireBytes more = BuildKeepAlive();
    EXPECT_EQ(receiver.Feed(more.data(), more.size(), 0), Result::Close) << c.name;
  }
  Recorder refusing;
  refusing.acceptHandshake = false;
  PeerWireReceiver receiver(refusing);
  EXPECT_EQ(receiver.Feed(hello.data(), hello.size(), 0), Result::Close);
  Recorder early;
  PeerWireReceiver unsized(early);
  const WireBytes bitfield = Join({hello, {0, 0, 0, 1, 5}});
  EXPECT_EQ(unsized.Feed(bitfield.data(), bitfield.size(), 0), Result::Close)
      << "bitfield before the piece count";
}

TEST(PeerWireTest, LimitsAreInclusive) {
  const WireBytes hello = BuildHandshake("BitTorrent protocol", kHash, kPeer);
  Recorder recorder;
  PeerWireReceiver receiver(recorder);
  receiver.GetState().weChoke = false;
  const WireBytes request =
      Join({hello, BuildStateMessage(PeerMessageId::Interested), BuildRequest({0, 0, 0x8000})});
  EXPECT_EQ(receiver.Feed(request.data(), request.size(), 0), Result::Continue);
  EXPECT_EQ(receiver.GetState().peerPendingRequests, 1u);
  // A piece of exactly 1 MiB passes the length check; its data streams through.
  const std::uint8_t header[] = {0, 0x10, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(receiver.Feed(header, sizeof header, 0), Result::Continue);
  EXPECT_EQ(receiver.GetPhase(), PeerWireReceiver::ReceivePhase::BlockBody);
}

TEST(PeerWireTest, RequestsAfterOurChokeAreIgnoredBrieflyThenRefused) {
  const WireBytes hello = BuildHandshake("BitTorrent protocol", kHash, kPeer);
  const WireBytes interested = BuildStateMessage(PeerMessageId::Interested);
  const WireBytes request = BuildRequest({0, 0, 16});
  Recorder recorder;
  PeerWireReceiver receiver(recorder);
  receiver.GetState().weChoke = true;
  receiver.GetState().weChokedAt = 1000;
  const WireBytes start = Join({hello, interested});
  ASSERT_EQ(receiver.Feed(start.data(), start.size(), 1000), Result::Continue);
  EXPECT_EQ(receiver.Feed(request.data(), request.size(), 1005), Result::Continue);
  EXPECT_EQ(receiver.GetState().peerPendingRequests, 1u);
  EXPECT_EQ(recorder.log.find("request"), std::string::npos);
  EXPECT_EQ(receiver.Feed(request.data(), request.size(), 1006), Result::Close);
  Recorder refusing;
  refusing.acceptRequest = false;
  PeerWireReceiver open(refusing);
  open.GetState().weChoke = false;
  const WireBytes all = Join({hello, interested, request});
  EXPECT_EQ(open.Feed(all.data(), all.size(), 0), Result::Close);
}

TEST(PeerWireTest, CancelledRequestsAheadOfABlockAreDroppedAndAChokeDropsTheRest) {
  const WireBytes hello = BuildHandshake("BitTorrent protocol", kHash, kPeer);
  Recorder recorder;
  PeerWireReceiver receiver(recorder);
  auto& outstanding = receiver.GetState().outstanding;
  outstanding.push_back({{0, 0, 4}, PendingRequest::State::Cancelled});
  outstanding.push_back({{0, 4, 4}, PendingRequest::State::Cancelled});
  outstanding.push_back({{0, 8, 4}});
  outstanding.push_back({{0, 12, 4}});
  const std::uint8_t block[4] = {1, 2, 3, 4};
  const WireBytes bytes =
      Join({hello, BuildStateMessage(PeerMessageId::Unchoke), BuildPiece({0, 8, 4}, block),
            BuildStateMessage(PeerMessageId::Unchoke), BuildStateMessage(PeerMessageId::Choke),
            BuildStateMessage(PeerMessageId::Choke)});
  ASSERT_EQ(receiver.Feed(bytes.data(), bytes.size(), 0), Result::Continue);
  EXPECT_EQ(recorder.log,
            "handshake BitTorrent protocol HASH -YB0\n"
            "unchoke\n"
            "dropped 0:0:4\n"
            "dropped 0:4:4\n"
            "piece 0:8:4\n"
            "done 0:8:4\n"
            "choke\n"
            "dropped 0:12:4\n");
  EXPECT_TRUE(outstanding.empty());
  // A block may answer a later request: the older live one stays.
  outstanding.push_back({{1, 0, 4}});
  outstanding.push_back({{1, 4, 4}});
  recorder.log.clear();
  const WireBytes later = BuildPiece({1, 4, 4}, block);
  EXPECT_EQ(receiver.Feed(later.data(), later.size(), 0), Result::Continue);
  EXPECT_EQ(recorder.log, "piece 1:4:4\ndone 1:4:4\n");
  ASSERT_EQ(outstanding.size(), 1u);
  EXPECT_EQ(outstanding.front().request, (BlockRequest{1, 0, 4}));
  outstanding.clear();
  // With no request outstanding a block is still taken.
  const WireBytes unasked = Join({BuildPiece({5, 0, 4}, block)});
  EXPECT_EQ(receiver.Feed(unasked.data(), unasked.size(), 0), Result::Continue);
}

}  // namespace Component::Torrent::peer_wire_test

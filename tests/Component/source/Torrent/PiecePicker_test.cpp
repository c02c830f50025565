#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Torrent/PieceIoThread.h"
#include "Component/source/Torrent/PiecePicker.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "FakePeer.h"
#include "StorageFixture.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::piece_picker_test {

using Tools::Torrent::PayloadFile;
using TorrentTest::FakePeer;
using TorrentTest::StorageFixture;
using Yorb::Misc::ErrorStack;

std::set<std::uint32_t> Range(std::uint32_t first, std::uint32_t end) {
  std::set<std::uint32_t> pieces;
  for (std::uint32_t i = first; i < end; ++i) pieces.insert(i);
  return pieces;
}

// A laid-out torrent of `total` bytes in two files with a picker whose
// verified pieces are written at once on this thread (each write counted).
struct PickerFixture {
  PickerFixture(std::uint64_t total, std::uint32_t pieceLength)
      : fx({{{"first"}, total / 3}, {{"second"}, total - total / 3}}, pieceLength) {
    ok = fx.Layout();
    picker = std::make_unique<PiecePicker>(fx.have, *fx.storage);
    const std::uint32_t last = fx.storage->PieceLengthOf(fx.storage->PieceCount() - 1);
    picker->SetPieceLengths(pieceLength, last);
    picker->SetPieceVerified([this](PieceDownload& piece) {
      ++writes;
      if (runWrites && piece.MarkQueued()) piece.Run();
    });
    picker->SetPieceWritten([this](std::uint32_t piece) {
      written.push_back(piece);
      fx.have.Set(piece);
    });
    TorrentTick::Set(1000);
  }
  std::string OnDisk(std::uint32_t piece) {
    const std::uint32_t length = fx.storage->PieceLengthOf(piece);
    std::string out(length, '\0');
    std::uint32_t got = 0;
    fx.storage->Read(piece, 0, out.data(), length, &got);
    out.resize(got);
    return out;
  }
  std::string Expected(std::uint32_t piece) {
    return fx.payload.substr(std::uint64_t{piece} * fx.pieceLengthOf(), fx.storage->PieceLengthOf(piece));
  }

  StorageFixture fx;
  bool ok = false;
  std::unique_ptr<PiecePicker> picker;
  int writes = 0;
  bool runWrites = true;
  std::vector<std::uint32_t> written;
};

TEST(PieceDownload, BlocksAreSixteenKibWithAShortLastOne) {
  struct Case {
    std::uint32_t length;
    std::vector<std::uint32_t> blocks;
  };
  const Case cases[] = {{16384, {16384}},
                        {40000, {16384, 16384, 7232}},
                        {1, {1}},
                        {32768, {16384, 16384}},
                        {16385, {16384, 1}}};
  for (const auto& c : cases) {
    PieceDownload piece(7, c.length, nullptr);
    std::vector<std::uint32_t> lengths;
    std::uint32_t offset = 0;
    for (const auto& block : piece.GetBlocks()) {
      EXPECT_EQ(block.request.piece, 7u);
      EXPECT_EQ(block.request.offset, offset);
      offset += block.request.length;
      lengths.push_back(block.request.length);
    }
    EXPECT_EQ(lengths, c.blocks) << c.length;
  }
  // The last piece of a torrent takes the last piece length.
  PickerFixture p(100000, 40000);
  ASSERT_TRUE(p.ok);
  const PieceDownload* last = p.picker->StartPiece(2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetLength(), 20000u);
  EXPECT_EQ(last->GetBlocks().back().request.length, 20000u - 16384u);
  EXPECT_EQ(p.picker->StartPiece(2), nullptr);
  EXPECT_EQ(p.picker->StartPiece(3), nullptr);
}

TEST(PiecePicker, NoMoreThanTwentyPiecesAreInProgress) {
  PickerFixture p(40 * 16384, 16384);
  ASSERT_TRUE(p.ok);
  FakePeer a(Range(0, 40)), b(Range(0, 40));
  std::vector<PiecePeer*> peers{&a, &b};
  for (int tick = 0; tick < 25; ++tick) ASSERT_TRUE(p.picker->Schedule(peers, false));
  EXPECT_EQ(p.picker->GetActiveCount(), PiecePicker::kMaxActivePieces);
  // At the limit neither the start nor the fill phase adds one.
  const std::size_t requested = a.requests.size() + b.requests.size();
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  EXPECT_EQ(p.picker->GetActiveCount(), PiecePicker::kMaxActivePieces);
  EXPECT_EQ(a.requests.size() + b.requests.size(), requested);
}

TEST(PiecePicker, TheFillPhaseStartsPiecesNoPeerHas) {
  PickerFixture p(128 * 16384, 16384);
  ASSERT_TRUE(p.ok);
  FakePeer a({0});
  std::vector<PiecePeer*> peers{&a};
  // Random bytes 1, 2, ... of the bitfield: pieces 8, 16, ... until the
  // pick meets piece 0, which is already in progress.
  std::uint32_t next = 1;
  p.picker->SetRandomSource([&next] { return next++; });
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  EXPECT_EQ(p.picker->GetActiveCount(), 16u);
  EXPECT_NE(p.picker->FindActive(8), nullptr);
  EXPECT_NE(p.picker->FindActive(120), nullptr);
  EXPECT_EQ(a.requests.size(), 1u);
  EXPECT_EQ(a.requests[0].piece, 0u);
}

TEST(PieceDownload, ABlockGoesToASecondPeerOnlyAfterTenSeconds) {
  struct Case {
    const char* name;
    std::uint32_t requestedAt;
    std::uint32_t now;
    bool endGame;
    bool secondGetsIt;
  };
  const Case cases[] = {
      {"10001 ms", 5000, 15001, false, true},
      {"10000 ms", 5000, 15000, false, false},
      {"9999 ms", 5000, 14999, false, false},
      {"9999 ms in end game", 5000, 14999, true, true},
      {"across the tick wrap", 0xFFFFF000u, 0xFFFFF000u + 10001u, false, true},
  };
  for (const auto& c : cases) {
    PieceDownload piece(0, 16384, nullptr);
    FakePeer a({0}), b({0});
    BlockRequest r;
    TorrentTick::Set(c.requestedAt);
    ASSERT_TRUE(piece.PickBlock(&a, false, r)) << c.name;
    TorrentTick::Set(c.now);
    EXPECT_EQ(piece.PickBlock(&b, c.endGame, r), c.secondGetsIt) << c.name;
    // Never the same peer twice, end game or not.
    EXPECT_FALSE(piece.PickBlock(&a, true, r)) << c.name;
  }
}

TEST(PieceDownload, EndGameSpreadsBlocksButNeverTwiceToOnePeer) {
  PieceDownload piece(0, 3 * 16384, nullptr);
  FakePeer a({0}), b({0}), c({0});
  BlockRequest r;
  TorrentTick::Set(100);
  std::vector<BlockRequest> toA;
  while (piece.PickBlock(&a, true, r)) toA.push_back(r);
  EXPECT_EQ(toA.size(), 3u);
  // b gets the block with the fewest requesters, one at a time.
  ASSERT_TRUE(piece.PickBlock(&b, true, r));
  EXPECT_EQ(r.offset, 0u);
  ASSERT_TRUE(piece.PickBlock(&c, true, r));
  EXPECT_EQ(r.offset, 16384u);
  ASSERT_TRUE(piece.PickBlock(&b, true, r));
  EXPECT_EQ(r.offset, 2 * 16384u);
  // b is among the requesters of both blocks with the fewest requesters
  // (offsets 16384 and 32768: two each) or of the first found: nothing more.
  EXPECT_FALSE(piece.PickBlock(&b, true, r));
}

TEST(PiecePicker, AnArrivingBlockCancelsItOnceAtEachOtherRequester) {
  PickerFixture p(16384, 16384);
  ASSERT_TRUE(p.ok);
  FakePeer a({0}), b({0}), c({0});
  std::vector<PiecePeer*> peers{&a, &b, &c};
  ASSERT_TRUE(p.picker->Schedule(peers, true));
  ASSERT_EQ(a.requests.size() + b.requests.size() + c.requests.size(), 3u);
  const BlockRequest r{0, 0, 16384};
  p.picker->OnPieceBegin(&a, r);
  p.picker->OnPieceBegin(&a, r);
  p.picker->OnPieceBegin(&b, r);
  EXPECT_TRUE(a.cancels.empty());
  EXPECT_EQ(b.cancels, std::vector<BlockRequest>{r});
  EXPECT_EQ(c.cancels, std::vector<BlockRequest>{r});
}

TEST(PiecePicker, ACorruptedPieceComesAgainAndIsNeverWritten) {
  PickerFixture p(3 * 40000, 40000);
  ASSERT_TRUE(p.ok);
  FakePeer a({1});
  std::vector<PiecePeer*> peers{&a};
  p.picker->SetRandomSource([] { return 1u; });
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  ASSERT_EQ(a.outstanding.size(), 3u);
  ASSERT_TRUE(a.AnswerOldest(*p.picker, p.fx.payload, 40000));
  ASSERT_TRUE(a.AnswerOldest(*p.picker, p.fx.payload, 40000, 0x10));
  ASSERT_TRUE(a.AnswerOldest(*p.picker, p.fx.payload, 40000));
  EXPECT_EQ(p.writes, 0);
  EXPECT_FALSE(p.fx.have.Test(1));
  const PieceDownload* piece = p.picker->FindActive(1);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->GetReceivedCount(), 0u);
  // Every block is asked for again (the old request is 10 s stale by now).
  TorrentTick::Set(1000 + 10001);
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  ASSERT_EQ(a.outstanding.size(), 3u);
  while (a.AnswerOldest(*p.picker, p.fx.payload, 40000)) {
  }
  EXPECT_EQ(p.writes, 1);
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  EXPECT_EQ(p.written, std::vector<std::uint32_t>{1});
  EXPECT_EQ(p.OnDisk(1), p.Expected(1));
}

TEST(PiecePicker, ALateCopyOfABlockCannotChangeAPieceBeingWritten) {
  PickerFixture p(2 * 40000, 40000);
  ASSERT_TRUE(p.ok);
  p.runWrites = false;
  PieceIoJob* queued = nullptr;
  p.picker->SetPieceVerified([&](PieceDownload& piece) {
    ++p.writes;
    if (piece.MarkQueued()) queued = &piece;
  });
  FakePeer a({0}), b({0});
  std::vector<PiecePeer*> peers{&a, &b};
  ASSERT_TRUE(p.picker->Schedule(peers, true));
  while (a.AnswerOldest(*p.picker, p.fx.payload, 40000)) {
  }
  ASSERT_EQ(p.writes, 1);
  ASSERT_NE(queued, nullptr);
  // b answers the same blocks late, with other bytes, while the write waits.
  while (b.AnswerOldest(*p.picker, p.fx.payload, 40000, 0x55)) {
  }
  EXPECT_EQ(p.writes, 1);
  queued->Run();
  ASSERT_TRUE(p.picker->Schedule(peers, true));
  EXPECT_EQ(p.written, std::vector<std::uint32_t>{0});
  EXPECT_EQ(p.OnDisk(0), p.Expected(0));
}

TEST(PiecePicker, AFailedWriteEndsTheScheduleWithItsCodes) {
  PickerFixture p(2 * 16384, 16384);
  ASSERT_TRUE(p.ok);
  // A folder stands where the first file belongs.
  std::filesystem::create_directories(p.fx.folder / "payload" / "first");
  p.fx.storage->RefreshExists();
  FakePeer a({0});
  std::vector<PiecePeer*> peers{&a};
  p.picker->SetRandomSource([] { return 1u; });
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  while (a.AnswerOldest(*p.picker, p.fx.payload, 16384)) {
  }
  ErrorStack::Clear();
  EXPECT_FALSE(p.picker->Schedule(peers, false));
  EXPECT_TRUE(ErrorStack::Contains(TorrentErrors::kFileOpen));
  EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kPieceShortWrite);
  EXPECT_TRUE(p.written.empty());
  EXPECT_EQ(p.picker->FindActive(0), nullptr);
}

TEST(PiecePicker, ARefusedSendGivesTheBlockBack) {
  PickerFixture p(16384, 16384);
  ASSERT_TRUE(p.ok);
  FakePeer a({0}), b({0});
  a.refuseSends = true;
  std::vector<PiecePeer*> peers{&a};
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  const PieceDownload* piece = p.picker->FindActive(0);
  ASSERT_NE(piece, nullptr);
  EXPECT_TRUE(piece->GetBlocks()[0].requesters.empty());
  peers = {&b};
  ASSERT_TRUE(p.picker->Schedule(peers, false));
  EXPECT_EQ(b.requests.size(), 1u);
}

// Out-of-range and misfitting block events change nothing.
TEST(PiecePicker, BlockEventsOutsideTheirBlockAreDropped) {
  PickerFixture p(40000, 40000);
  ASSERT_TRUE(p.ok);
  ASSERT_NE(p.picker->StartPiece(0), nullptr);
  FakePeer a({0});
  const std::uint8_t bytes[64] = {1, 2, 3};
  struct Case {
    const char* name;
    BlockRequest request;
    std::uint32_t offset;
    std::uint32_t count;
  };
  const Case cases[] = {
      {"past the short last block", {0, 32768, 7232}, 7200, 64},
      {"a request that is not the block", {0, 32768, 100000}, 7232, 64},
      {"an offset past the piece", {0, 0x7FFFC000, 16384}, 0, 64},
      {"an unaligned request", {0, 100, 16384}, 16300, 64},
      {"another piece", {5, 0, 16384}, 0, 64},
  };
  for (const auto& c : cases) p.picker->OnBlockData(&a, c.request, c.offset, bytes, c.count);
  const PieceDownload* piece = p.picker->FindActive(0);
  for (std::uint32_t i = 0; i < piece->GetLength(); ++i) ASSERT_EQ(piece->GetData()[i], 0) << i;
  p.picker->OnRequestFinished(&a, {0, 32768, 100}, true);
  EXPECT_EQ(piece->GetReceivedCount(), 0u);
}

// Three peers with overlapping pieces bring a whole torrent through the I/O
// thread; the files then equal the payload.
TEST(PiecePicker, AWholeTorrentArrivesThroughTheIoThread) {
  PickerFixture p(37 * 16384 + 5000, 32768);
  ASSERT_TRUE(p.ok);
  PieceIoThread thread;
  ASSERT_TRUE(thread.Start(0));
  p.picker->SetPieceVerified([&](PieceDownload& piece) {
    ++p.writes;
    thread.Post(&piece);
  });
  const std::uint32_t count = p.fx.storage->PieceCount();
  FakePeer a(Range(0, count), 8), b(Range(0, count / 2), 4), c(Range(count / 3, count), 6);
  std::vector<FakePeer*> fakes{&a, &b, &c};
  std::vector<PiecePeer*> peers{&a, &b, &c};
  for (int tick = 0; tick < 2000 && !p.fx.have.IsAll(Bitfield::kAll); ++tick) {
    ASSERT_TRUE(p.picker->Schedule(peers, p.fx.have.CountMissing() < 3));
    for (FakePeer* peer : fakes)
      for (int i = 0; i < 3; ++i) peer->AnswerOldest(*p.picker, p.fx.payload, 32768);
  }
  p.picker->CancelAll();
  thread.Stop();
  ASSERT_TRUE(p.fx.have.IsAll(Bitfield::kAll));
  EXPECT_EQ(p.writes, static_cast<int>(count));
  p.fx.storage->CloseAll();
  EXPECT_EQ(TestSupport::TempFolder::Read(p.fx.folder / "payload" / "first") +
                TestSupport::TempFolder::Read(p.fx.folder / "payload" / "second"),
            p.fx.payload);
}

}  // namespace Component::Torrent::piece_picker_test

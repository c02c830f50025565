#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Torrent/Peer/ChokeState.h"
#include "Component/source/Torrent/Peer/TorrentPeer.h"
#include "Component/source/Torrent/Peer/TransferRateMeter.h"
#include "Component/source/Torrent/PeerWireMessages.h"
#include "platform/Kernel/Rand.h"
#include "platform/Kernel/Time.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Component::Torrent::peer_test {

constexpr std::int64_t kStart = 1'700'000'000;
constexpr char kName[] = "BitTorrent protocol";

// Every timer of the peer reads this clock; tests move it by hand.
class ClockFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetCalendarSeconds(kStart);
    previous_ = Platform::SetClockSource(&clock_);
  }
  void TearDown() override { Platform::SetClockSource(previous_); }
  void Seconds(std::int64_t seconds) { clock_.SetCalendarSeconds(clock_.CalendarSeconds() + seconds); }

  Platform::ManualClock clock_;
  Platform::ClockSource* previous_ = nullptr;
};

std::string Bytes(const WireBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// An accepted connection of the peer and the far end as a plain socket the
// test writes and reads.
class PeerLink : public ClockFixture {
 protected:
  void SetUp() override {
    ClockFixture::SetUp();
    context_.EnsureStarted();
    listener_ = std::make_unique<Yorb::Socket::Socket>(Yorb::Socket::kKindTcp);
    ASSERT_EQ(listener_->Open(), 0);
    listener_->userData.store(this);
    listener_->SetAcceptHandler([](Yorb::Socket::Socket* listener, Yorb::Socket::Socket* accepted) {
      static_cast<PeerLink*>(listener->userData.load())->accepted_ = accepted;
    });
    ASSERT_EQ(listener_->Attach(&context_), 0);
    ASSERT_EQ(listener_->Listen(INADDR_LOOPBACK, 0), 0);
    Yorb::Socket::InetAddr local;
    ASSERT_EQ(listener_->GetLocalAddress(&local), 0);
    remote_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = local.GetSockAddr();
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(remote_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (int i = 0; i < 2000 && accepted_ == nullptr; ++i) {
      context_.Update();
      ::usleep(1000);
    }
    ASSERT_NE(accepted_, nullptr);
    peer_ = TorrentPeer::CreateIncoming(accepted_);
    ASSERT_NE(peer_, nullptr);
    peer_->Handlers().onStateChanged = [this](TorrentPeer*, PeerState state) { states_.push_back(state); };
    peer_->Handlers().onHandshake = [](TorrentPeer* peer, const char*, const TorrentId& hash,
                                       const TorrentId&) {
      peer->SetPieceCount(8);
      return peer->SendHandshake(kName, hash, TorrentId(std::string("-YB0001-localpeer000")));
    };
    // The remote side's messages are all welcome here.
    PeerEventHandlers& h = peer_->Handlers();
    const auto yes = [](TorrentPeer*) { return true; };
    h.onChoke = yes;
    h.onUnchoke = yes;
    h.onInterested = yes;
    h.onNotInterested = yes;
    h.onBitfield = [](TorrentPeer*, const Bitfield&, std::uint32_t) { return true; };
    ASSERT_TRUE(peer_->Accept());
  }
  void TearDown() override {
    peer_.reset();
    if (remote_ >= 0) ::close(remote_);
    listener_.reset();
    ClockFixture::TearDown();
  }

  // A few network steps and ticks, with time for loopback to deliver.
  PeerState Step(int times = 5) {
    for (int i = 0; i < times; ++i) {
      context_.Update();
      peer_->Tick();
      ::usleep(2000);
    }
    return peer_->GetState();
  }
  void Write(const std::string& bytes) {
    ASSERT_EQ(::send(remote_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  std::string Read() {
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::recv(remote_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }
  void Establish() {
    const TorrentId hash(std::string("HASHhashHASHhashHASH"));
    Write(Bytes(BuildHandshake(kName, hash, TorrentId(std::string("-XX0001-remotepeer00")))));
    ASSERT_EQ(Step(), PeerState::Established);
    ASSERT_EQ(Read().size(), PeerWire::kHandshakeSize);
  }

  Yorb::Socket::SocketContext context_;
  std::unique_ptr<Yorb::Socket::Socket> listener_;
  Yorb::Socket::Socket* accepted_ = nullptr;
  int remote_ = -1;
  std::unique_ptr<TorrentPeer> peer_;
  std::vector<PeerState> states_;
};

TEST_F(PeerLink, KeepAliveGoesOutAfter120SilentSecondsAndTheLinkDropsAfterMoreThan130) {
  Establish();
  Seconds(119);
  Step();
  EXPECT_EQ(Read(), "");
  Seconds(1);
  Step();
  EXPECT_EQ(Read(), std::string(4, '\0'));
  Seconds(10);
  EXPECT_EQ(Step(), PeerState::Established);
  Seconds(1);
  EXPECT_EQ(Step(), PeerState::Dropped);
  EXPECT_EQ(states_, std::vector<PeerState>{PeerState::Dropped});
}

TEST_F(PeerLink, APeerThatHangsUpDuringTheHandshakeEndsDroppedOnce_AndASecondCloseReportsNothing) {
  Write(std::string(10, '\x13'));
  ::close(remote_);
  remote_ = -1;
  for (int i = 0; i < 200 && peer_->GetState() == PeerState::Handshaking; ++i) Step(1);
  EXPECT_EQ(peer_->GetState(), PeerState::Dropped);
  EXPECT_TRUE(peer_->Abort());
  EXPECT_TRUE(peer_->Abort());
  EXPECT_EQ(states_, (std::vector<PeerState>{PeerState::Dropped, PeerState::Closing}));
  EXPECT_TRUE(peer_->Shutdown());
  EXPECT_FALSE(peer_->Shutdown());
  EXPECT_EQ(peer_->GetState(), PeerState::Released);
}

TEST_F(PeerLink, AHandshakeThatTakesMoreThanTenSecondsDrops) {
  Seconds(10);
  EXPECT_EQ(Step(), PeerState::Handshaking);
  Seconds(1);
  EXPECT_EQ(Step(), PeerState::Dropped);
}

TEST_F(PeerLink, BytesPilingUpBeyondTheBoundCloseTheConnectionInsteadOfGrowingTheBuffer) {
  Establish();
  const std::vector<std::uint8_t> chunk(1u << 20, 0);
  for (int i = 0; i < 5; ++i) peer_->AppendReceived(chunk.data(), static_cast<int>(chunk.size()));
  EXPECT_EQ(Step(1), PeerState::Closing);
}

TEST_F(PeerLink, ACancelForABlockAlreadyArrivingIsRefusedAndSendsNothing) {
  Establish();
  Write(Bytes(BuildStateMessage(PeerMessageId::Unchoke)));
  Step();
  const BlockRequest first{0, 0, 16384};
  const BlockRequest second{1, 0, 16384};
  ASSERT_TRUE(peer_->SendRequest(first));
  ASSERT_TRUE(peer_->SendRequest(second));
  Step();
  EXPECT_EQ(Read(), Bytes(BuildRequest(first)) + Bytes(BuildRequest(second)));
  std::vector<std::uint8_t> data(16384, 7);
  const std::string piece = Bytes(BuildPiece(first, data.data()));
  peer_->Handlers().onPieceBegin = [](TorrentPeer*, const BlockRequest&) { return true; };
  Write(piece.substr(0, 100));
  Step();
  EXPECT_FALSE(peer_->SendCancel(first));
  EXPECT_TRUE(peer_->SendCancel(second));
  EXPECT_FALSE(peer_->SendCancel(second));
  Step();
  EXPECT_EQ(Read(), Bytes(BuildCancel(second)));
}

TEST_F(PeerLink, ChokeScoresRankByInterestChokingAndShareRatio) {
  int unchoke = 0;
  int choke = 0;
  std::uint64_t down = 7;
  std::uint64_t up = 7;
  EXPECT_FALSE(peer_->ChokeScores(unchoke, down, choke, up));
  EXPECT_EQ(unchoke, -1);
  EXPECT_EQ(choke, -1);
  EXPECT_EQ(down, 0u);
  Establish();
  // We choke an interested peer we have no interest in: 10 for the ratio
  // below 1, 1 for our lack of interest.
  Write(Bytes(BuildStateMessage(PeerMessageId::Interested)));
  Step();
  ASSERT_TRUE(peer_->ChokeScores(unchoke, down, choke, up));
  EXPECT_EQ(unchoke, 11);
  EXPECT_EQ(choke, 0);
  // Unchoked, it loses interest and chokes us while we want its pieces.
  ASSERT_TRUE(peer_->SendUnchoke());
  ASSERT_TRUE(peer_->SendInterested());
  Write(Bytes(BuildStateMessage(PeerMessageId::NotInterested)));
  Step();
  ASSERT_TRUE(peer_->ChokeScores(unchoke, down, choke, up));
  EXPECT_EQ(choke, 13);
  EXPECT_EQ(unchoke, 0);
}

TEST_F(PeerLink, RandomPicksNameOnlyPiecesThePeerHasAndWeLack_AndLeaveTheCLibraryGeneratorAlone) {
  Establish();
  Bitfield theirs;
  theirs.Resize(8);
  for (const std::uint32_t piece : {1u, 2u, 5u, 6u}) theirs.Set(piece);
  Write(Bytes(BuildBitfield(theirs)));
  ASSERT_EQ(Step(), PeerState::Established);
  Bitfield ours;
  ours.Resize(8);
  ours.Set(2);
  std::uint32_t state = 12345;
  const Bitfield::RandomSource random = [&state]() { return state = state * 1103515245u + 12345u; };
  peer_->SetRandomSource(&random);
  Platform::srand(7);
  const int first = Platform::rand();
  Platform::srand(7);
  ASSERT_EQ(Platform::rand(), first);
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 200; ++i) {
    const std::uint32_t piece = peer_->PickRandomPiece(ours);
    ASSERT_TRUE(piece == 1 || piece == 5 || piece == 6) << piece;
    seen.insert(piece);
  }
  EXPECT_GT(seen.size(), 1u);
  const int second = Platform::rand();
  Platform::srand(7);
  Platform::rand();
  EXPECT_EQ(second, Platform::rand());
  for (const std::uint32_t piece : {1u, 5u, 6u}) ours.Set(piece);
  EXPECT_EQ(peer_->PickRandomPiece(ours), 8u);
}

// What we sent a peer is not what it holds: a block of a piece is not the
// piece, and only the peer's own bitfield and have messages say it has one.
// Taking sent blocks for held pieces let one have message make a peer that
// lacked pieces look complete, and a complete task hangs up on such a peer.
TEST_F(PeerLink, OnlyThePeersOwnMessagesSayWhichPiecesItHas) {
  peer_->Handlers().onHave = [](TorrentPeer*, std::uint32_t) { return true; };
  Establish();
  Bitfield none;
  none.Resize(8);
  Write(Bytes(BuildBitfield(none)));
  ASSERT_EQ(Step(), PeerState::Established);
  const std::vector<std::uint8_t> block(16, 0x5a);
  for (std::uint32_t piece = 0; piece < 7; ++piece) {
    ASSERT_TRUE(peer_->SendPiece(BlockRequest{piece, 0, 16}, block.data()));
  }
  ASSERT_EQ(Step(), PeerState::Established);
  Write(Bytes(BuildHave(7)));
  ASSERT_EQ(Step(), PeerState::Established);
  EXPECT_FALSE(peer_->HasAllPieces());
  EXPECT_TRUE(peer_->HasPiece(7));
  for (std::uint32_t piece = 0; piece < 7; ++piece) EXPECT_FALSE(peer_->HasPiece(piece)) << piece;
  PeerStatus status;
  peer_->FillStatus(status);
  EXPECT_EQ(status.pieceCount, 1u);
}

class ClockOnly : public ClockFixture {};

TEST_F(ClockOnly, AnOutgoingPeerRefusedFourTimesEndsClosing) {
  // A port nobody listens on: bound, never listening.
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
  HostPort target;
  target.SetHost("127.0.0.1");
  target.SetPort(ntohs(address.sin_port));
  Yorb::Socket::SocketContext context;
  context.EnsureStarted();
  std::unique_ptr<TorrentPeer> peer = TorrentPeer::CreateOutgoing(target, nullptr);
  ASSERT_NE(peer, nullptr);
  std::vector<PeerState> states;
  peer->Handlers().onStateChanged = [&](TorrentPeer* p, PeerState state) {
    states.push_back(state);
    if (IsReconnectableState(state)) p->Connect(&context, nullptr);
  };
  ASSERT_TRUE(peer->Connect(&context, nullptr));
  for (int i = 0; i < 400 && peer->GetState() != PeerState::Closing; ++i) {
    context.Update();
    peer->Tick();
    if (peer->GetState() == PeerState::ReconnectWait) Seconds(1);
    ::usleep(1000);
  }
  EXPECT_EQ(peer->GetState(), PeerState::Closing);
  EXPECT_EQ(peer->GetReconnectAttempts(), TorrentPeer::kMaxReconnects);
  EXPECT_EQ(states,
            (std::vector<PeerState>{PeerState::SocketError, PeerState::SocketError, PeerState::SocketError,
                                    PeerState::SocketError, PeerState::Closing}));
  ::close(holder);
}

TEST_F(ClockOnly, MeterAveragesTwentySecondsAndChangesOnlyWhenTheSecondChanges) {
  TransferRateMeter meter;
  meter.Add(2000);
  EXPECT_EQ(meter.GetAverage(), 0u);
  meter.Add(2000);
  EXPECT_EQ(meter.GetAverage(), 0u);
  Seconds(1);
  meter.Add(0);
  EXPECT_EQ(meter.GetAverage(), 200u);
  EXPECT_EQ(meter.GetPeak(), 200u);
  // 25 silent seconds clear every slot: only the new bytes count.
  Seconds(25);
  meter.Add(400);
  EXPECT_EQ(meter.GetAverage(), 20u);
  EXPECT_EQ(meter.GetPeak(), 200u);
  meter.Clear();
  EXPECT_EQ(meter.GetAverage(), 0u);
  EXPECT_EQ(meter.GetPeak(), 0u);
}

TEST_F(ClockOnly, ChokeStateCountsTransitionsAndUnchokedTime) {
  ChokeState state;
  EXPECT_TRUE(state.IsChoked());
  EXPECT_FALSE(state.Choke());
  EXPECT_TRUE(state.Unchoke());
  EXPECT_FALSE(state.Unchoke());
  Seconds(7);
  EXPECT_TRUE(state.Choke());
  EXPECT_EQ(state.GetChokeCount(), 1u);
  EXPECT_EQ(state.GetUnchokeCount(), 1u);
  EXPECT_EQ(state.GetTotalUnchokedSeconds(), 7u);
  EXPECT_TRUE(state.SetInterested());
  EXPECT_FALSE(state.SetInterested());
  state.IncrementPending();
  state.Unchoke();
  state.Reset();
  EXPECT_FALSE(state.IsInterested());
  EXPECT_TRUE(state.IsChoked());
  EXPECT_EQ(state.GetPending(), 0u);
  EXPECT_EQ(state.GetChokeCount(), 2u);
  state.DecrementPending();
  EXPECT_EQ(state.GetPending(), 0u);
}

TEST(PipelineLimit, FollowsTheDownloadAverageWithStrictThresholds) {
  struct Case {
    std::uint64_t average;
    std::uint32_t limit;
  };
  for (const Case& c : {Case{0, 5}, Case{102400, 5}, Case{102401, 10}, Case{0x100000, 10}, Case{0x100001, 20},
                        Case{0x300000, 20}, Case{0x300001, 30}, Case{0x600000, 30}, Case{0x600001, 50}}) {
    EXPECT_EQ(TorrentPeer::PipelineLimitFor(c.average), c.limit) << c.average;
  }
}

}  // namespace Component::Torrent::peer_test

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/HostPort.h"
#include "Component/source/Torrent/Peer/ChokeState.h"
#include "Component/source/Torrent/Peer/PeerEventHandlers.h"
#include "Component/source/Torrent/Peer/PeerState.h"
#include "Component/source/Torrent/Peer/PeerStatus.h"
#include "Component/source/Torrent/Peer/TaskCommand.h"
#include "Component/source/Torrent/Peer/TransferRateMeter.h"
#include "Component/source/Torrent/PeerWireReceiver.h"
#include "Component/source/Torrent/PiecePeer.h"
#include "Component/source/Torrent/TorrentId.h"
#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/Queue.h"

namespace Yorb::Socket {
class Socket;
class SocketContext;
}  // namespace Yorb::Socket

namespace Component::Torrent {

// One TCP connection to another client. It has no thread: the socket's
// callbacks only buffer bytes and post commands, and the owner drives the
// connection from its own thread through Tick. Every event goes to the
// owner's handlers.
class TorrentPeer final : public PiecePeer, private PeerWireEvents {
 public:
  // Peer command kinds, posted by the socket callbacks.
  static constexpr std::uint32_t kCommandConnected = 0;
  static constexpr std::uint32_t kCommandConnectTimedOut = 1;
  static constexpr std::uint32_t kCommandSocketError = 2;
  static constexpr std::uint32_t kCommandReceiveFailed = 3;
  static constexpr std::int32_t kCommandCapacity = 16;

  static constexpr std::uint32_t kMaxReconnects = 3;
  static constexpr std::int32_t kConnectTimeoutSeconds = 20;
  static constexpr std::uint64_t kReconnectWaitSeconds = 20;
  static constexpr std::uint64_t kHandshakeSeconds = 10;
  static constexpr std::uint64_t kKeepAliveSeconds = 120;
  static constexpr std::uint64_t kReceiveIdleSeconds = kKeepAliveSeconds + 10;
  // Bytes the socket reads per readiness.
  static constexpr int kSocketReceiveSize = 64 * 1024;
  // The most bytes that may wait between two ticks: many times what the
  // socket delivers in a step and above the largest message, yet a peer can
  // never make the buffer grow until allocation fails.
  static constexpr std::size_t kMaxBufferedBytes = 4 * (PeerWire::kMaxMessageLength + 4);

  struct SendItem {
    enum class Kind : std::uint8_t { Handshake = 0, Message = 1, KeepAlive = 2 };
    Kind kind = Kind::Message;
    std::vector<std::uint8_t> bytes;
    std::size_t sent = 0;
    std::uint32_t queuedMs = 0;
  };

  // A connection this side opens; null when the socket cannot be made.
  static std::unique_ptr<TorrentPeer> CreateOutgoing(const HostPort& address,
                                                     const TorrentId* expectedPeerId);
  // A connection the listener accepted; the peer owns the socket from now.
  static std::unique_ptr<TorrentPeer> CreateIncoming(Yorb::Socket::Socket* accepted);

  // Shuts down, then closes and deletes the socket.
  ~TorrentPeer() override;
  TorrentPeer(const TorrentPeer&) = delete;
  TorrentPeer& operator=(const TorrentPeer&) = delete;

  PeerEventHandlers& Handlers() { return handlers_; }

  // Close with Closing; whether the peer was not released already.
  bool Abort();
  // Close with Closing, then OnReleased and Closing -> Released; whether
  // that change happened.
  bool Shutdown();

  // Outgoing peers: New -> Connecting, or a closed state -> ReconnectWait
  // (the tick connects after the wait). Null context: the global one.
  bool Connect(Yorb::Socket::SocketContext* context, const char* bindAddress);
  // Incoming peers: installs the socket callbacks and begins the handshake.
  bool Accept();
  // Drains the commands, then connects, handshakes, receives and sends as
  // the state asks. Answers the state.
  PeerState Tick();

  // Queue operations; false when the message cannot be queued.
  bool SendHandshake(std::string_view protocolName, const TorrentId& infoHash, const TorrentId& peerId);
  bool SendBitfield(const Bitfield& have);
  bool SendChoke();
  bool SendUnchoke();
  bool SendInterested();
  bool SendNotInterested();
  bool SendHave(std::uint32_t piece);
  bool SendRequest(const BlockRequest& request) override;
  bool SendPiece(const BlockRequest& request, const std::uint8_t* data);
  bool SendCancel(const BlockRequest& request) override;

  // PiecePeer.
  std::uint32_t GetOutstandingRequestCount() const override;
  bool IsRequestPipelineFull() const override;
  // Requests that may be outstanding at a download average (bytes a second).
  static std::uint32_t PipelineLimitFor(std::uint64_t average);
  bool HasPiece(std::uint32_t piece) const override;
  // From a random start (the client's generator) with wrap.
  std::uint32_t PickRandomPiece(const Bitfield& have) override;

  PeerState GetState() const { return static_cast<PeerState>(state_.load()); }
  bool IsIncoming() const { return incoming_; }
  PeerDirection GetDirection() const { return incoming_ ? PeerDirection::Incoming : PeerDirection::Outgoing; }
  const HostPort& GetAddress() const { return address_; }
  const TorrentId& GetPeerId() const { return peerId_; }
  const Bitfield& GetBitfield() const;
  std::uint32_t GetPieceCount() const { return peerPieceCount_; }
  bool HasAllPieces() const;
  bool IsInterested() const { return ours_.IsInterested(); }
  bool IsChokingPeer() const;
  bool IsPeerChoking() const;
  bool IsPeerInterested() const;
  // Sizes the peer's bitfield for the torrent.
  void SetPieceCount(std::uint32_t pieceCount);
  const Yorb::Misc::Utf8String& GetDisplayText() const { return display_; }
#ifdef CORVANE_TORRENT_TEST_HOOKS
  // The first data byte of the next block sent is inverted, for a test of a
  // peer that sends bad data. A value of 0 sets it; any other leaves it.
  void SetDamage(std::uint32_t value);
#endif
  // Whose peer this is until its handshake names the task (the client's
  // bookkeeping; never dereferenced here).
  void SetOwner(const void* owner) {
    owner_ = owner;
  }
  const void* GetOwner() const {
    return owner_;
  }
  // Where piece picks draw their random start.
  void SetRandomSource(const Bitfield::RandomSource* random) {
    random_ = random;
  }

  // Statistics.
  float ShareRatio() const;
  // Scores for the choker; false (scores -1, rates 0) unless established.
  bool ChokeScores(int& unchokeScore, std::uint64_t& downloadPeak, int& chokeScore,
                   std::uint64_t& uploadPeak) const;
  bool FillStatus(PeerStatus& status) const;
  std::uint64_t GetReceivedPayload() const {
    return receivedPayload_;
  }
  std::uint64_t GetSentPayload() const {
    return sentPayload_;
  }
  const TransferRateMeter& GetDownloadMeter() const {
    return downloadMeter_;
  }
  const TransferRateMeter& GetUploadMeter() const {
    return uploadMeter_;
  }
  const ChokeState& GetOurChoke() const {
    return ours_;
  }
  const ChokeState& GetPeerChoke() const {
    return theirs_;
  }
  std::uint32_t GetReconnectAttempts() const {
    return reconnects_;
  }
  std::size_t GetQueuedSendCount() const {
    return sendList_.size();
  }
  std::uint32_t GetPeerPendingRequests() const;

  // What the socket callbacks do; public for the tests that feed a peer
  // without a network.
  void AppendReceived(const std::uint8_t* bytes, int count);
  void PostCommand(std::uint32_t kind, std::int32_t code = 0);

 private:
  TorrentPeer(bool incoming, Yorb::Socket::Socket* socket, const HostPort& address,
              const TorrentId* expected);

  bool ChangeState(PeerState from, PeerState to);
  PeerState Close(PeerState reason);
  void DrainCommands();
  bool BeginHandshake();
  void InstallSocketCallbacks();
  bool StartConnect();
  void CheckIdle();
  void Receive();
  void Send();
  bool Queue(SendItem::Kind kind, std::vector<std::uint8_t> bytes);
  bool QueueMessage(std::vector<std::uint8_t> bytes) {
    return Queue(SendItem::Kind::Message, std::move(bytes));
  }
  bool IsEstablished() const {
    return GetState() == PeerState::Established;
  }
  PeerWireState& Wire();
  const PeerWireState& Wire() const;

  // PeerWireEvents.
  bool OnHandshake(const char* protocolName, const TorrentId& infoHash, const TorrentId& peerId) override;
  bool OnChoke() override;
  bool OnUnchoke() override;
  bool OnInterested() override;
  bool OnNotInterested() override;
  bool OnHave(std::uint32_t piece) override;
  bool OnBitfield(const Bitfield& bitfield, std::uint32_t setCount) override;
  bool OnRequest(const BlockRequest& request) override;
  bool OnPieceBegin(const BlockRequest& block) override;
  void OnBlockData(const BlockRequest& block, std::uint32_t offset, const std::uint8_t* bytes,
                   std::uint32_t count) override;
  void OnRequestFinished(const PendingRequest& request, bool completed) override;
  bool OnCancel(const BlockRequest& request) override;

  static void OnSocketConnect(Yorb::Socket::Socket* socket, int result);
  static void OnSocketError(Yorb::Socket::Socket* socket, int error);
  static void OnSocketReceive(Yorb::Socket::Socket* socket, const std::uint8_t* data, int length);
  static void OnSocketConnectTimeout(Yorb::Socket::Socket* socket);

  PeerEventHandlers handlers_;
  std::atomic<std::int32_t> state_{static_cast<std::int32_t>(PeerState::New)};
  bool incoming_;
  Yorb::Socket::Socket* socket_;
  Yorb::Socket::SocketContext* context_ = nullptr;
  std::uint32_t reconnects_ = 0;
  std::uint64_t closeTime_ = 0;

  // Bytes the socket delivered and the tick has not parsed yet.
  Yorb::Thread::Mutex ringMutex_;
  std::vector<std::uint8_t> ring_;
  std::atomic<bool> ringOverflow_{false};
  std::vector<std::uint8_t> parsing_;

  std::unique_ptr<PeerWireReceiver> receiver_;
  std::deque<SendItem> sendList_;
  std::uint64_t handshakeStart_ = 0;
  std::uint64_t lastReceive_ = 0;
  std::uint64_t lastSend_ = 0;
  std::uint64_t receivedPayload_ = 0;
  std::uint64_t sentPayload_ = 0;
  TransferRateMeter downloadMeter_;
  TransferRateMeter uploadMeter_;
  Yorb::Misc::Utf8String display_;
  ChokeState ours_;
  ChokeState theirs_;
  HostPort address_;
  TorrentId peerId_;
  std::uint32_t pieceCount_ = 0;
  bool pieceCountSet_ = false;
  std::uint32_t peerPieceCount_ = 0;
  Yorb::Thread::Queue<TaskCommand> commands_;
#ifdef CORVANE_TORRENT_TEST_HOOKS
  bool damage_ = false;
#endif
  const Bitfield::RandomSource* random_ = nullptr;
  const void* owner_ = nullptr;
};

}  // namespace Component::Torrent

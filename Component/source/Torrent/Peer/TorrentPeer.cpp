#include "Component/source/Torrent/Peer/TorrentPeer.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "Component/source/Torrent/Peer/TorrentClock.h"
#include "Component/source/Torrent/PeerWireMessages.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Component::Torrent {

namespace {

constexpr std::size_t kPieceMessageOverhead = 13;
constexpr std::size_t kMessageIdOffset = 4;

TorrentPeer* PeerOf(Yorb::Socket::Socket* socket) {
  return socket != nullptr ? static_cast<TorrentPeer*>(socket->userData.load()) : nullptr;
}

std::uint16_t PortNumber(const Yorb::Misc::Utf8String& text) {
  const unsigned long value = std::strtoul(text.GetBuffer(), nullptr, 10);
  return value <= 0xFFFF ? static_cast<std::uint16_t>(value) : 0;
}

}  // namespace

std::unique_ptr<TorrentPeer> TorrentPeer::CreateOutgoing(const HostPort& address,
                                                         const TorrentId* expectedPeerId) {
  auto* socket = new (std::nothrow) Yorb::Socket::Socket(Yorb::Socket::kKindTcp);
  if (socket == nullptr) return nullptr;
  std::unique_ptr<TorrentPeer> peer(new (std::nothrow) TorrentPeer(false, socket, address, expectedPeerId));
  if (peer == nullptr) delete socket;
  return peer;
}

std::unique_ptr<TorrentPeer> TorrentPeer::CreateIncoming(Yorb::Socket::Socket* accepted) {
  if (accepted == nullptr) return nullptr;
  HostPort address;
  Yorb::Socket::InetAddr remote;
  if (accepted->GetPeerAddress(&remote) == 0) address.SetFromSocketAddress(remote.GetSockAddr());
  return std::unique_ptr<TorrentPeer>(new TorrentPeer(true, accepted, address, nullptr));
}

TorrentPeer::TorrentPeer(bool incoming, Yorb::Socket::Socket* socket, const HostPort& address,
                         const TorrentId* expected)
    : incoming_(incoming),
      socket_(socket),
      receiver_(std::make_unique<PeerWireReceiver>(static_cast<PeerWireEvents&>(*this))),
      address_(address),
      commands_(kCommandCapacity, "torrent peer") {
  display_ = address_.GetHost();
  display_ += ":";
  display_ += address_.GetPort();
  if (expected != nullptr) peerId_ = *expected;
}

TorrentPeer::~TorrentPeer() {
  Shutdown();
  if (socket_ != nullptr) {
    socket_->userData.store(nullptr);
    socket_->Close();
    delete socket_;
    socket_ = nullptr;
  }
}

bool TorrentPeer::ChangeState(PeerState from, PeerState to) {
  auto expected = static_cast<std::int32_t>(from);
  return state_.compare_exchange_strong(expected, static_cast<std::int32_t>(to));
}

PeerWireState& TorrentPeer::Wire() {
  return receiver_->GetState();
}
const PeerWireState& TorrentPeer::Wire() const {
  return receiver_->GetState();
}

bool TorrentPeer::Abort() {
  return Close(PeerState::Closing) != PeerState::Released;
}

bool TorrentPeer::Shutdown() {
  if (Close(PeerState::Closing) == PeerState::Released) return false;
  if (handlers_.onReleased) handlers_.onReleased(this);
  return ChangeState(PeerState::Closing, PeerState::Released);
}

PeerState TorrentPeer::Close(PeerState reason) {
  const PeerState previous = GetState();
  if (previous == PeerState::Released) return PeerState::Released;
  sendList_.clear();
  auto& outstanding = Wire().outstanding;
  while (!outstanding.empty()) {
    const PendingRequest request = outstanding.front();
    outstanding.pop_front();
    if (handlers_.onRequestFinished) handlers_.onRequestFinished(this, request, request.completed);
  }
  ours_.SetPending(0);
  if (socket_ != nullptr) {
    socket_->SetConnectHandler(nullptr);
    socket_->SetReceiveHandler(nullptr);
    socket_->SetConnectTimeout(nullptr, 0);
    socket_->SetErrorHandler(nullptr);
    socket_->Close();
  }
  {
    Yorb::Thread::MutexLock lock(ringMutex_);
    std::vector<std::uint8_t>().swap(ring_);
  }
  ours_.Reset();
  theirs_.Reset();
  downloadMeter_.Clear();
  uploadMeter_.Clear();
  if (previous != reason && ChangeState(previous, reason) && handlers_.onStateChanged) {
    const auto handler = handlers_.onStateChanged;
    handler(this, reason);
  }
  closeTime_ = NowSeconds();
  return previous;
}

void TorrentPeer::InstallSocketCallbacks() {
  socket_->userData.store(this);
  socket_->SetConnectHandler(&TorrentPeer::OnSocketConnect);
  socket_->SetReceiveHandler(&TorrentPeer::OnSocketReceive);
  socket_->SetConnectTimeout(&TorrentPeer::OnSocketConnectTimeout, kConnectTimeoutSeconds);
  socket_->SetErrorHandler(&TorrentPeer::OnSocketError);
}

bool TorrentPeer::Connect(Yorb::Socket::SocketContext* context, const char* bindAddress) {
  if (incoming_) return false;
  PeerState state = GetState();
  if (state == PeerState::ReconnectWait) return true;
  if (state == PeerState::New) {
    if (!ChangeState(PeerState::New, PeerState::Connecting)) return false;
  } else if (IsReconnectableState(state)) {
    if (!ChangeState(state, PeerState::ReconnectWait)) return false;
  } else {
    return false;
  }
  state = GetState();
  const std::int32_t socketState = socket_->GetState();
  const bool socketFree =
      socketState == Yorb::Socket::kStateNotOpened || socketState == Yorb::Socket::kStateClosed;
  context_ = context != nullptr ? context : Yorb::Socket::GetGlobalContext();
  if (!socketFree || reconnects_ >= kMaxReconnects || context_ == nullptr || socket_->Open() != 0) {
    Close(PeerState::Closing);
    return false;
  }
  socket_->SetReceiveBufferSize(kSocketReceiveSize);
  if (socket_->Attach(context_) != 0) {
    Close(PeerState::Closing);
    return false;
  }
  InstallSocketCallbacks();
  if (bindAddress != nullptr) {
    Yorb::Socket::InetAddr local;
    if (!local.ResolveDotted(bindAddress, 0) || socket_->Bind(local) != 0) {
      Close(PeerState::Closing);
      return false;
    }
  }
  if (state == PeerState::ReconnectWait) return true;
  if (StartConnect()) return true;
  Close(PeerState::Closing);
  return false;
}

bool TorrentPeer::StartConnect() {
  if (socket_->GetState() == Yorb::Socket::kStateClosed) {
    if (socket_->Open() != 0 || socket_->Attach(context_) != 0) return false;
    socket_->SetReceiveBufferSize(kSocketReceiveSize);
    InstallSocketCallbacks();
  }
  return socket_->Connect(address_.GetHost().GetBuffer(), PortNumber(address_.GetPort())) >= 0;
}

bool TorrentPeer::Accept() {
  if (!incoming_) return false;
  InstallSocketCallbacks();
  socket_->SetReceiveBufferSize(kSocketReceiveSize);
  if (!BeginHandshake()) {
    Close(PeerState::Closing);
    return false;
  }
  handshakeStart_ = NowSeconds();
  return true;
}

bool TorrentPeer::BeginHandshake() {
  if (incoming_) {
    if (!ChangeState(PeerState::New, PeerState::Handshaking)) return false;
  } else {
    if (!ChangeState(PeerState::Connected, PeerState::Handshaking)) return false;
  }
  receiver_ = std::make_unique<PeerWireReceiver>(static_cast<PeerWireEvents&>(*this));
  if (pieceCountSet_) receiver_->SetPieceCount(pieceCount_);
  peerPieceCount_ = 0;
  ours_.Reset();
  theirs_.Reset();
  lastReceive_ = NowSeconds();
  lastSend_ = lastReceive_;
  if (!incoming_) {
    if (!handlers_.onConnected || !handlers_.onConnected(this)) return false;
  }
  return true;
}

void TorrentPeer::PostCommand(std::uint32_t kind, std::int32_t code) {
  const TaskCommand command = TaskCommand::Make(kind, &code, sizeof code);
  commands_.Push(command);
}

void TorrentPeer::AppendReceived(const std::uint8_t* bytes, int count) {
  if (count <= 0) {
    PostCommand(kCommandReceiveFailed);
    return;
  }
  Yorb::Thread::MutexLock lock(ringMutex_);
  if (ring_.size() + static_cast<std::size_t>(count) > kMaxBufferedBytes) {
    ringOverflow_.store(true);
    return;
  }
  ring_.insert(ring_.end(), bytes, bytes + count);
}

void TorrentPeer::OnSocketConnect(Yorb::Socket::Socket* socket, int result) {
  TorrentPeer* peer = PeerOf(socket);
  if (peer == nullptr) return;
  socket->SetConnectTimeout(nullptr, 0);
  if (result == 0) {
    peer->PostCommand(kCommandConnected);
  } else {
    peer->PostCommand(kCommandSocketError, result);
  }
}

void TorrentPeer::OnSocketError(Yorb::Socket::Socket* socket, int error) {
  if (TorrentPeer* peer = PeerOf(socket)) peer->PostCommand(kCommandSocketError, error);
}

void TorrentPeer::OnSocketReceive(Yorb::Socket::Socket* socket, const std::uint8_t* data, int length) {
  if (TorrentPeer* peer = PeerOf(socket)) peer->AppendReceived(data, length);
}

void TorrentPeer::OnSocketConnectTimeout(Yorb::Socket::Socket* socket) {
  if (TorrentPeer* peer = PeerOf(socket)) peer->PostCommand(kCommandConnectTimedOut);
}

void TorrentPeer::DrainCommands() {
  TaskCommand command;
  while (commands_.TryPop(command)) {
    // A peer closed for good (or released) keeps its reason; a late socket
    // report must not make it reconnectable again.
    const PeerState state = GetState();
    if (state == PeerState::Closing || state == PeerState::Released) continue;
    switch (command.kind) {
      case kCommandConnected:
        ChangeState(PeerState::Connecting, PeerState::Connected);
        break;
      case kCommandConnectTimedOut:
        Close(PeerState::ConnectTimedOut);
        break;
      case kCommandSocketError:
        Close(PeerState::SocketError);
        break;
      case kCommandReceiveFailed:
        Close(PeerState::Dropped);
        break;
      default:
        break;
    }
  }
}

PeerState TorrentPeer::Tick() {
  DrainCommands();
  const std::uint64_t now = NowSeconds();
  switch (GetState()) {
    case PeerState::ReconnectWait:
      if (SecondsSince(closeTime_, now) > kReconnectWaitSeconds &&
          ChangeState(PeerState::ReconnectWait, PeerState::Connecting)) {
        ++reconnects_;
        if (!StartConnect()) Close(PeerState::SocketError);
      }
      break;
    case PeerState::Connected:
      handshakeStart_ = now;
      if (!BeginHandshake()) Close(PeerState::Dropped);
      break;
    case PeerState::Handshaking:
      if (SecondsSince(handshakeStart_, now) <= kHandshakeSeconds) {
        Receive();
        if (GetState() == PeerState::Handshaking || GetState() == PeerState::Established) Send();
      } else {
        Close(PeerState::Dropped);
      }
      break;
    case PeerState::Established: {
      CheckIdle();
      if (GetState() != PeerState::Established) break;
      Receive();
      if (GetState() != PeerState::Established) break;
      Send();
      if (GetState() != PeerState::Established) break;
      auto& outstanding = Wire().outstanding;
      const bool allCancelled =
          !outstanding.empty() &&
          std::all_of(outstanding.begin(), outstanding.end(),
                      [](const PendingRequest& r) { return r.state == PendingRequest::State::Cancelled; });
      if (allCancelled) {
        while (!outstanding.empty()) {
          const PendingRequest request = outstanding.front();
          outstanding.pop_front();
          if (handlers_.onRequestFinished) handlers_.onRequestFinished(this, request, false);
        }
        ours_.SetPending(0);
      }
      break;
    }
    default:
      break;
  }
  return GetState();
}

void TorrentPeer::CheckIdle() {
  const std::uint64_t now = NowSeconds();
  if (SecondsSince(lastReceive_, now) > kReceiveIdleSeconds) {
    Close(PeerState::Dropped);
  } else if (SecondsSince(lastSend_, now) >= kKeepAliveSeconds) {
    // A keep-alive already waiting is enough.
    const bool queued = std::any_of(sendList_.begin(), sendList_.end(), [](const SendItem& item) {
      return item.kind == SendItem::Kind::KeepAlive;
    });
    if (!queued) Queue(SendItem::Kind::KeepAlive, BuildKeepAlive());
  }
}

void TorrentPeer::Receive() {
  const PeerState entered = GetState();
  downloadMeter_.Add(0);
  if (socket_ == nullptr || socket_->GetState() == Yorb::Socket::kStateClosed) {
    // What came before the close is still parsed: a peer may send its last
    // messages and hang up.
    Yorb::Thread::MutexLock lock(ringMutex_);
    if (ring_.empty()) {
      Close(PeerState::Dropped);
      return;
    }
  }
  if (ringOverflow_.exchange(false)) {
    Close(PeerState::Closing);
    return;
  }
  parsing_.clear();
  {
    Yorb::Thread::MutexLock lock(ringMutex_);
    parsing_.swap(ring_);
  }
  if (parsing_.empty()) return;
  lastReceive_ = NowSeconds();
  if (receiver_->Feed(parsing_.data(), parsing_.size(), lastReceive_) == PeerWireReceiver::Result::Close) {
    if (GetState() == entered || GetState() == PeerState::Established) Close(PeerState::Closing);
  }
  // Keep the larger of the two buffers for the next appends.
  Yorb::Thread::MutexLock lock(ringMutex_);
  if (ring_.empty() && parsing_.capacity() > ring_.capacity()) {
    parsing_.clear();
    ring_.swap(parsing_);
  }
}

void TorrentPeer::Send() {
  uploadMeter_.Add(0);
  while (!sendList_.empty()) {
    SendItem& item = sendList_.front();
    const std::size_t rest = item.bytes.size() - item.sent;
    const int sent = socket_->Send(item.bytes.data() + item.sent, static_cast<int>(rest));
    if (sent < 0) {
      Close(PeerState::Dropped);
      return;
    }
    if (sent == 0) return;
    lastSend_ = NowSeconds();
    item.sent += static_cast<std::size_t>(sent);
    if (item.sent < item.bytes.size()) continue;
    if (item.kind == SendItem::Kind::Message && item.bytes.size() > kMessageIdOffset &&
        item.bytes[kMessageIdOffset] == static_cast<std::uint8_t>(PeerMessageId::Piece)) {
      const std::uint64_t payload = item.bytes.size() - kPieceMessageOverhead;
      sentPayload_ += payload;
      uploadMeter_.Add(payload);
    }
    sendList_.pop_front();
  }
}

bool TorrentPeer::Queue(SendItem::Kind kind, std::vector<std::uint8_t> bytes) {
  try {
    SendItem item;
    item.kind = kind;
    item.bytes = std::move(bytes);
    item.queuedMs = TorrentTick::Now();
    sendList_.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool TorrentPeer::SendHandshake(std::string_view protocolName, const TorrentId& infoHash,
                                const TorrentId& peerId) {
  if (!Queue(SendItem::Kind::Handshake, BuildHandshake(protocolName, infoHash, peerId))) return false;
  if (incoming_) return ChangeState(PeerState::Handshaking, PeerState::Established);
  return true;
}

bool TorrentPeer::SendBitfield(const Bitfield& have) {
  return QueueMessage(BuildBitfield(have));
}

bool TorrentPeer::SendChoke() {
  if (!IsEstablished() || Wire().weChoke) return false;
  if (!QueueMessage(BuildStateMessage(PeerMessageId::Choke))) return false;
  Wire().weChoke = true;
  Wire().weChokedAt = NowSeconds();
  Wire().peerPendingRequests = 0;
  ours_.Choke();
  theirs_.SetPending(0);
  return true;
}

bool TorrentPeer::SendUnchoke() {
  if (!IsEstablished() || !Wire().weChoke) return false;
  if (!QueueMessage(BuildStateMessage(PeerMessageId::Unchoke))) return false;
  Wire().weChoke = false;
  ours_.Unchoke();
  return true;
}

bool TorrentPeer::SendInterested() {
  if (!IsEstablished()) return false;
  if (ours_.IsInterested()) return true;
  if (!QueueMessage(BuildStateMessage(PeerMessageId::Interested))) return false;
  ours_.SetInterested();
  return true;
}

bool TorrentPeer::SendNotInterested() {
  if (!IsEstablished() || !ours_.IsInterested()) return false;
  if (!QueueMessage(BuildStateMessage(PeerMessageId::NotInterested))) return false;
  ours_.ClearInterested();
  return true;
}

bool TorrentPeer::SendHave(std::uint32_t piece) {
  if (!IsEstablished()) return false;
  return QueueMessage(BuildHave(piece));
}

bool TorrentPeer::SendRequest(const BlockRequest& request) {
  if (!IsEstablished()) return false;
  PendingRequest pending;
  pending.request = request;
  pending.issuedMs = TorrentTick::Now();
  Wire().outstanding.push_back(pending);
  if (!QueueMessage(BuildRequest(request))) {
    Wire().outstanding.pop_back();
    return false;
  }
  ours_.SetPending(static_cast<std::uint32_t>(Wire().outstanding.size()));
  return true;
}

bool TorrentPeer::SendPiece(const BlockRequest& request, const std::uint8_t* data) {
  if (!IsEstablished()) return false;
  std::vector<std::uint8_t> message = BuildPiece(request, data);
#ifdef CORVANE_TORRENT_TEST_HOOKS
  if (damage_ && request.length != 0) {
    message[kPieceMessageOverhead] = static_cast<std::uint8_t>(~message[kPieceMessageOverhead]);
    damage_ = false;
  }
#endif
  if (!QueueMessage(std::move(message))) return false;
  if (Wire().peerPendingRequests > 0) --Wire().peerPendingRequests;
  theirs_.DecrementPending();
  // The peer's bitfield stays what the peer said: a sent block is not a held
  // piece, and a guess there would let one have message make the peer look
  // complete (and be hung up on) while it still lacks pieces.
  return true;
}

bool TorrentPeer::SendCancel(const BlockRequest& request) {
  if (!IsEstablished()) return false;
  for (PendingRequest& pending : Wire().outstanding) {
    if (!(pending.request == request)) continue;
    if (pending.state == PendingRequest::State::Receiving ||
        pending.state == PendingRequest::State::Cancelled) {
      return false;
    }
    if (!QueueMessage(BuildCancel(request))) return false;
    pending.state = PendingRequest::State::Cancelled;
    return true;
  }
  return false;
}

std::uint32_t TorrentPeer::GetOutstandingRequestCount() const {
  return static_cast<std::uint32_t>(Wire().outstanding.size());
}

bool TorrentPeer::IsRequestPipelineFull() const {
  return GetOutstandingRequestCount() >= PipelineLimitFor(downloadMeter_.GetAverage());
}

std::uint32_t TorrentPeer::PipelineLimitFor(std::uint64_t average) {
  std::uint32_t limit = 5;
  if (average > 0x600000) {
    limit = 50;
  } else if (average > 0x300000) {
    limit = 30;
  } else if (average > 0x100000) {
    limit = 20;
  } else if (average > 102400) {
    limit = 10;
  }
  return limit;
}

bool TorrentPeer::HasPiece(std::uint32_t piece) const {
  return Wire().peerBitfield.Test(piece);
}

std::uint32_t TorrentPeer::PickRandomPiece(const Bitfield& have) {
  const std::uint32_t count = have.GetBitCount();
  if (count == 0) return 0;
  std::uint32_t start = 0;
  if (random_ != nullptr && *random_) start = (*random_)() % count;
  return have.FindNext(Bitfield::kOtherHasThisLacks, Wire().peerBitfield, start, true);
}

const Bitfield& TorrentPeer::GetBitfield() const {
  return Wire().peerBitfield;
}

bool TorrentPeer::HasAllPieces() const {
  const std::uint32_t size = Wire().peerBitfield.GetBitCount();
  return size != 0 && peerPieceCount_ == size;
}

bool TorrentPeer::IsChokingPeer() const {
  return Wire().weChoke;
}
bool TorrentPeer::IsPeerChoking() const {
  return Wire().peerChoking;
}
bool TorrentPeer::IsPeerInterested() const {
  return Wire().peerInterested;
}
std::uint32_t TorrentPeer::GetPeerPendingRequests() const {
  return Wire().peerPendingRequests;
}

void TorrentPeer::SetPieceCount(std::uint32_t pieceCount) {
  pieceCount_ = pieceCount;
  pieceCountSet_ = true;
  peerPieceCount_ = 0;
  receiver_->SetPieceCount(pieceCount);
}

#ifdef CORVANE_TORRENT_TEST_HOOKS
void TorrentPeer::SetDamage(std::uint32_t value) {
  if (value == 0) damage_ = true;
}
#endif

float TorrentPeer::ShareRatio() const {
  if (receivedPayload_ == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(sentPayload_) / static_cast<double>(receivedPayload_));
}

bool TorrentPeer::ChokeScores(int& unchokeScore, std::uint64_t& downloadPeak, int& chokeScore,
                              std::uint64_t& uploadPeak) const {
  if (!IsEstablished()) {
    unchokeScore = -1;
    chokeScore = -1;
    downloadPeak = 0;
    uploadPeak = 0;
    return false;
  }
  unchokeScore = 0;
  chokeScore = 0;
  downloadPeak = downloadMeter_.GetPeak();
  uploadPeak = uploadMeter_.GetPeak();
  const bool weInterested = ours_.IsInterested();
  const bool peerChoking = Wire().peerChoking;
  const bool peerInterested = Wire().peerInterested;
  const float ratio = ShareRatio();
  if (!Wire().weChoke) {
    if (!peerInterested) chokeScore += 10;
    if (!weInterested) {
      chokeScore += 2;
    } else if (peerChoking) {
      chokeScore += 3;
    } else {
      chokeScore += ratio > 1.1f ? 2 : 1;
    }
  } else if (peerInterested) {
    if (ratio < 1.0f) unchokeScore += 10;
    if (!weInterested) {
      unchokeScore += 1;
    } else {
      unchokeScore += peerChoking ? 2 : 3;
    }
  }
  return true;
}

bool TorrentPeer::FillStatus(PeerStatus& status) const {
  status.state = GetState();
  status.address = address_;
  status.peerId = peerId_;
  status.incoming = incoming_;
  status.pieceCount = peerPieceCount_;
  status.percent = pieceCountSet_ && pieceCount_ != 0
                       ? static_cast<float>(static_cast<double>(peerPieceCount_) / pieceCount_ * 100.0)
                       : 0.0f;
  status.received = receivedPayload_;
  status.sent = sentPayload_;
  status.downloadAverage = downloadMeter_.GetAverage();
  status.uploadAverage = uploadMeter_.GetAverage();
  status.downloadPeak = downloadMeter_.GetPeak();
  status.uploadPeak = uploadMeter_.GetPeak();
  status.ours = ours_;
  status.theirs = theirs_;
  return true;
}

bool TorrentPeer::OnHandshake(const char* protocolName, const TorrentId& infoHash, const TorrentId& peerId) {
  peerId_ = peerId;
  // The handler may bind new handlers to this peer while it runs.
  const auto handler = handlers_.onHandshake;
  if (!handler || !handler(this, protocolName, infoHash, peerId)) return false;
  if (!incoming_) {
    if (!ChangeState(PeerState::Handshaking, PeerState::Established)) return false;
    reconnects_ = 0;
  }
  return true;
}

bool TorrentPeer::OnChoke() {
  theirs_.Choke();
  return handlers_.onChoke && handlers_.onChoke(this);
}

bool TorrentPeer::OnUnchoke() {
  theirs_.Unchoke();
  return handlers_.onUnchoke && handlers_.onUnchoke(this);
}

bool TorrentPeer::OnInterested() {
  theirs_.SetInterested();
  return handlers_.onInterested && handlers_.onInterested(this);
}

bool TorrentPeer::OnNotInterested() {
  theirs_.ClearInterested();
  return handlers_.onNotInterested && handlers_.onNotInterested(this);
}

bool TorrentPeer::OnHave(std::uint32_t piece) {
  peerPieceCount_ = Wire().peerBitfield.GetSetCount();
  return handlers_.onHave && handlers_.onHave(this, piece);
}

bool TorrentPeer::OnBitfield(const Bitfield& bitfield, std::uint32_t setCount) {
  peerPieceCount_ = setCount;
  return handlers_.onBitfield && handlers_.onBitfield(this, bitfield, setCount);
}

bool TorrentPeer::OnRequest(const BlockRequest& request) {
  if (!handlers_.onRequest || !handlers_.onRequest(this, request)) return false;
  theirs_.IncrementPending();
  return true;
}

bool TorrentPeer::OnPieceBegin(const BlockRequest& block) {
  return handlers_.onPieceBegin && handlers_.onPieceBegin(this, block);
}

void TorrentPeer::OnBlockData(const BlockRequest& block, std::uint32_t offset, const std::uint8_t* bytes,
                              std::uint32_t count) {
  receivedPayload_ += count;
  downloadMeter_.Add(count);
  if (handlers_.onBlockData) handlers_.onBlockData(this, block, offset, bytes, count);
}

void TorrentPeer::OnRequestFinished(const PendingRequest& request, bool completed) {
  ours_.SetPending(static_cast<std::uint32_t>(Wire().outstanding.size()));
  if (handlers_.onRequestFinished) handlers_.onRequestFinished(this, request, completed);
}

bool TorrentPeer::OnCancel(const BlockRequest& request) {
  const bool dropped = !handlers_.onCancel || handlers_.onCancel(this, request);
  if (dropped) theirs_.DecrementPending();
  return dropped;
}

}  // namespace Component::Torrent

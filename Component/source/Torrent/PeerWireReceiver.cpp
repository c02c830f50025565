#include "Component/source/Torrent/PeerWireReceiver.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Component::Torrent {

namespace {

constexpr std::size_t kLengthSize = 4;
// Id, piece index and offset: what a piece message needs before its data.
constexpr std::uint32_t kPieceHeaderSize = 9;

std::uint32_t ReadWord(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         bytes[3];
}

// The length every message of a fixed size must announce (id included); 0
// for the messages of variable size.
std::uint32_t FixedLengthOf(PeerMessageId id) {
  switch (id) {
    case PeerMessageId::Choke:
    case PeerMessageId::Unchoke:
    case PeerMessageId::Interested:
    case PeerMessageId::NotInterested:
      return 1;
    case PeerMessageId::Have:
      return 5;
    case PeerMessageId::Request:
    case PeerMessageId::Cancel:
      return 13;
    case PeerMessageId::Port:
      return 3;
    case PeerMessageId::Bitfield:
    case PeerMessageId::Piece:
      return 0;
  }
  return 0;
}

BlockRequest ReadBlock(const std::uint8_t* bytes) {
  return {ReadWord(bytes), ReadWord(bytes + 4), ReadWord(bytes + 8)};
}

}  // namespace

void PeerWireReceiver::SetPieceCount(std::uint32_t pieceCount) {
  state_.peerBitfield.Resize(pieceCount);
  state_.pieceCountKnown = true;
}

PeerWireReceiver::Result PeerWireReceiver::Violation() {
  phase_ = ReceivePhase::Closed;
  headerFill_ = 0;
  bitfieldBytes_.clear();
  bitfieldBytes_.shrink_to_fit();
  return Result::Close;
}

bool PeerWireReceiver::Collect(const std::uint8_t*& bytes, std::size_t& count, std::size_t needed) {
  const std::size_t take = std::min(count, needed - headerFill_);
  if (take != 0) std::memcpy(header_ + headerFill_, bytes, take);
  headerFill_ += take;
  bytes += take;
  count -= take;
  return headerFill_ == needed;
}

PeerWireReceiver::Result PeerWireReceiver::Feed(const std::uint8_t* bytes, std::size_t count,
                                                std::uint64_t nowSeconds) {
  if (phase_ == ReceivePhase::Closed) return Result::Close;
  if (bytes == nullptr) count = 0;
  now_ = nowSeconds;
  for (;;) {
    switch (phase_) {
      case ReceivePhase::Handshake:
        if (!Collect(bytes, count, PeerWire::kHandshakeSize)) return Result::Continue;
        headerFill_ = 0;
        if (!OnHandshake()) return Violation();
        phase_ = ReceivePhase::Length;
        break;
      case ReceivePhase::Length:
        if (!Collect(bytes, count, kLengthSize)) return Result::Continue;
        headerFill_ = 0;
        if (!OnLength()) return Violation();
        break;
      case ReceivePhase::Message: {
        if (headerFill_ == 0) {
          if (!Collect(bytes, count, 1)) return Result::Continue;
          if (!BeginMessage(header_[0])) return Violation();
          break;
        }
        const auto id = static_cast<PeerMessageId>(header_[0]);
        const std::uint32_t needed = id == PeerMessageId::Piece ? kPieceHeaderSize : messageLength_;
        if (!Collect(bytes, count, needed)) return Result::Continue;
        headerFill_ = 0;
        if (!(id == PeerMessageId::Piece ? BeginPiece() : OnFixedMessage())) return Violation();
        break;
      }
      case ReceivePhase::BitfieldBody:
        if (!TakeBitfield(bytes, count)) return Violation();
        if (phase_ == ReceivePhase::BitfieldBody) return Result::Continue;
        break;
      case ReceivePhase::BlockBody:
        if (!TakeBlock(bytes, count)) return Violation();
        if (phase_ == ReceivePhase::BlockBody) return Result::Continue;
        break;
      case ReceivePhase::Closed:
        return Result::Close;
    }
  }
}

bool PeerWireReceiver::OnHandshake() {
  if (header_[0] != PeerWire::kProtocolNameLength) return false;
  const auto* at = reinterpret_cast<const char*>(header_);
  const TorrentId infoHash(std::string_view(at + PeerWire::kInfoHashOffset, TorrentId::kSize));
  const TorrentId peerId(std::string_view(at + PeerWire::kPeerIdOffset, TorrentId::kSize));
  return events_.OnHandshake(at + 1, infoHash, peerId);
}

bool PeerWireReceiver::OnLength() {
  const std::uint32_t length = ReadWord(header_);
  if (length == 0) return true;  // keep-alive
  if (length > PeerWire::kMaxMessageLength) return false;
  messageLength_ = length;
  phase_ = ReceivePhase::Message;
  return true;
}

bool PeerWireReceiver::BeginMessage(std::uint8_t rawId) {
  if (rawId > PeerWire::kLastMessageId) return false;
  const auto id = static_cast<PeerMessageId>(rawId);
  if (id == PeerMessageId::Bitfield) {
    headerFill_ = 0;
    const std::uint32_t size = messageLength_ - 1;
    if (!state_.pieceCountKnown || size != state_.peerBitfield.GetByteCount()) return false;
    bodyLength_ = size;
    bodyDone_ = 0;
    bitfieldBytes_.assign(size, 0);
    phase_ = ReceivePhase::BitfieldBody;
    return true;
  }
  if (id == PeerMessageId::Piece) return messageLength_ >= kPieceHeaderSize;
  // A fixed-size message must announce exactly its size: a shorter one
  // would take its fields from the next message.
  return messageLength_ == FixedLengthOf(id);
}

bool PeerWireReceiver::OnFixedMessage() {
  phase_ = ReceivePhase::Length;
  PeerWireState& s = state_;
  switch (static_cast<PeerMessageId>(header_[0])) {
    case PeerMessageId::Choke:
      return OnChoke();
    case PeerMessageId::Unchoke:
      if (!s.peerChoking) return true;
      s.peerChoking = false;
      return events_.OnUnchoke();
    case PeerMessageId::Interested:
      if (s.peerInterested) return true;
      s.peerInterested = true;
      return events_.OnInterested();
    case PeerMessageId::NotInterested:
      if (!s.peerInterested) return true;
      s.peerInterested = false;
      return events_.OnNotInterested();
    case PeerMessageId::Have: {
      const std::uint32_t piece = ReadWord(header_ + 1);
      s.peerBitfield.Set(piece);
      return events_.OnHave(piece);
    }
    case PeerMessageId::Request:
      return OnRequest(ReadBlock(header_ + 1));
    case PeerMessageId::Cancel:
      if (events_.OnCancel(ReadBlock(header_ + 1)) && s.peerPendingRequests > 0) --s.peerPendingRequests;
      return true;
    case PeerMessageId::Port:
      return true;
    case PeerMessageId::Bitfield:
    case PeerMessageId::Piece:
      break;
  }
  return false;
}

bool PeerWireReceiver::OnChoke() {
  if (state_.peerChoking) return true;
  state_.peerChoking = true;
  if (!events_.OnChoke()) return false;
  DropOutstanding();
  return true;
}

void PeerWireReceiver::DropOutstanding() {
  while (!state_.outstanding.empty()) {
    const PendingRequest dropped = state_.outstanding.front();
    state_.outstanding.pop_front();
    events_.OnRequestFinished(dropped, false);
  }
}

bool PeerWireReceiver::OnRequest(const BlockRequest& request) {
  if (!state_.peerInterested || request.length > PeerWire::kMaxRequestLength) return false;
  if (state_.weChoke) {
    // Requests already on their way when we choked are let pass for a moment.
    if (now_ > state_.weChokedAt + kChokeGraceSeconds) return false;
  } else if (!events_.OnRequest(request)) {
    return false;
  }
  ++state_.peerPendingRequests;
  return true;
}

bool PeerWireReceiver::BeginPiece() {
  block_ = BlockRequest{ReadWord(header_ + 1), ReadWord(header_ + 5), messageLength_ - kPieceHeaderSize};
  auto& outstanding = state_.outstanding;
  // Peers that read from disk on several threads answer out of order: a
  // block may answer any outstanding request. Cancelled requests older than
  // the one it answers are given up; live ones stay outstanding.
  const auto match =
      std::find_if(outstanding.begin(), outstanding.end(),
                   [this](const PendingRequest& pending) { return pending.request == block_; });
  if (match != outstanding.end()) {
    match->state = PendingRequest::State::Receiving;
    std::vector<PendingRequest> dropped;
    for (auto it = outstanding.begin(); it != outstanding.end() && !(it->request == block_);) {
      if (it->state == PendingRequest::State::Cancelled) {
        dropped.push_back(*it);
        it = outstanding.erase(it);
      } else {
        ++it;
      }
    }
    for (const PendingRequest& request : dropped) events_.OnRequestFinished(request, false);
  }
  if (!events_.OnPieceBegin(block_)) return false;
  bodyLength_ = block_.length;
  bodyDone_ = 0;
  phase_ = ReceivePhase::BlockBody;
  return true;
}

bool PeerWireReceiver::TakeBitfield(const std::uint8_t*& bytes, std::size_t& count) {
  while (bodyDone_ < bodyLength_ && count != 0) {
    const auto step =
        static_cast<std::uint32_t>(std::min<std::size_t>({count, bodyLength_ - bodyDone_, kBitfieldStep}));
    std::memcpy(bitfieldBytes_.data() + bodyDone_, bytes, step);
    bodyDone_ += step;
    bytes += step;
    count -= step;
  }
  if (bodyDone_ < bodyLength_) return true;
  phase_ = ReceivePhase::Length;
  Bitfield& field = state_.peerBitfield;
  if (!field.SetBytes(0, bitfieldBytes_.data(), bodyLength_)) return false;
  bitfieldBytes_.clear();
  return events_.OnBitfield(field, field.GetSetCount());
}

bool PeerWireReceiver::TakeBlock(const std::uint8_t*& bytes, std::size_t& count) {
  while (bodyDone_ < bodyLength_ && count != 0) {
    const auto step =
        static_cast<std::uint32_t>(std::min<std::size_t>({count, bodyLength_ - bodyDone_, kBlockDataStep}));
    events_.OnBlockData(block_, bodyDone_, bytes, step);
    bodyDone_ += step;
    bytes += step;
    count -= step;
  }
  if (bodyDone_ < bodyLength_) return true;
  phase_ = ReceivePhase::Length;
  auto& outstanding = state_.outstanding;
  const auto received =
      std::find_if(outstanding.begin(), outstanding.end(), [this](const PendingRequest& pending) {
        return pending.request == block_ && pending.state == PendingRequest::State::Receiving;
      });
  if (received != outstanding.end()) {
    PendingRequest done = *received;
    outstanding.erase(received);
    done.completed = true;
    events_.OnRequestFinished(done, true);
  }
  return true;
}

}  // namespace Component::Torrent

#include "Component/source/Torrent/Client/TorrentTaskBase.h"

#include <algorithm>
#include <vector>

#include "Component/source/Torrent/Peer/TorrentClock.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

constexpr float kEndGameShare = 0.99f;
constexpr double kBasePercent = 100.0;

}  // namespace

TorrentTaskBase::TorrentTaskBase(std::uint32_t maxConnections, std::uint32_t maxUnchoked, std::uint32_t flags)
    : maxConnections_(maxConnections != 0 ? maxConnections : kDefaultMaxConnections),
      maxUnchoked_(maxUnchoked != 0 ? maxUnchoked : kDefaultMaxUnchoked),
      storage_(have_, pieceHashes_, (flags & kFlagDiscardWrites) != 0),
      picker_(have_, storage_),
      flags_(flags) {}

TorrentTaskBase::~TorrentTaskBase() = default;

bool TorrentTaskBase::IsEndGame() const {
  const std::uint32_t count = have_.GetBitCount();
  if (count == 0) return false;
  return static_cast<float>(have_.GetSetCount()) / static_cast<float>(count) >= kEndGameShare;
}

bool TorrentTaskBase::IsRecheckDone() const {
  const std::uint32_t progress = recheckProgress_.load();
  return progress != 0 && progress == have_.GetBitCount();
}

bool TorrentTaskBase::ComputeSha1(const void* bytes, std::size_t length, std::uint8_t (&digest)[20]) {
  Yorb::Crypt::Sha1Context context{};
  if (Yorb::Crypt::Sha1::Reset(&context) != Yorb::Crypt::Sha1::kSuccess) return false;
  const auto* at = static_cast<const std::uint8_t*>(bytes);
  while (length != 0) {
    const auto step = static_cast<std::uint32_t>(std::min<std::size_t>(length, 1u << 30));
    if (Yorb::Crypt::Sha1::Input(&context, at, step) != Yorb::Crypt::Sha1::kSuccess) return false;
    at += step;
    length -= step;
  }
  return Yorb::Crypt::Sha1::Result(&context, digest) == Yorb::Crypt::Sha1::kSuccess;
}

TorrentPeer* TorrentTaskBase::LivePeer(const PiecePeer* peer) const {
  for (const auto& [id, live] : peers_) {
    if (static_cast<const PiecePeer*>(live) == peer) return live;
  }
  return nullptr;
}

TorrentPeer* TorrentTaskBase::FindPeer(const TorrentId& peerId) const {
  const auto found = peers_.find(peerId);
  return found != peers_.end() ? found->second : nullptr;
}

void TorrentTaskBase::BindPeer(TorrentPeer* peer) {
  PeerEventHandlers& h = peer->Handlers();
  h.onConnected = [this](TorrentPeer* p) { return OnConnected(p); };
  h.onHandshake = [this](TorrentPeer* p, const char* name, const TorrentId& hash, const TorrentId& id) {
    return OnHandshake(p, name, hash, id);
  };
  h.onChoke = [this](TorrentPeer* p) { return OnChoke(p); };
  h.onUnchoke = [this](TorrentPeer* p) { return OnUnchoke(p); };
  h.onInterested = [this](TorrentPeer* p) { return OnInterested(p); };
  h.onNotInterested = [this](TorrentPeer* p) { return OnNotInterested(p); };
  h.onHave = [this](TorrentPeer* p, std::uint32_t piece) { return OnHave(p, piece); };
  h.onBitfield = [this](TorrentPeer* p, const Bitfield& field, std::uint32_t count) {
    return OnBitfield(p, field, count);
  };
  h.onRequest = [this](TorrentPeer* p, const BlockRequest& r) { return OnRequest(p, r); };
  h.onPieceBegin = [this](TorrentPeer* p, const BlockRequest& r) { return OnPieceBegin(p, r); };
  h.onBlockData = [this](TorrentPeer* p, const BlockRequest& r, std::uint32_t offset,
                         const std::uint8_t* bytes,
                         std::uint32_t count) { OnBlockData(p, r, offset, bytes, count); };
  h.onRequestFinished = [this](TorrentPeer* p, const PendingRequest& r, bool done) {
    OnRequestFinished(p, r, done);
  };
  h.onCancel = [this](TorrentPeer* p, const BlockRequest& r) { return OnCancel(p, r); };
  h.onStateChanged = [this](TorrentPeer* p, PeerState state) { OnStateChanged(p, state); };
  h.onReleased = [this](TorrentPeer* p) { OnReleased(p); };
}

void TorrentTaskBase::Tick() {
  const std::uint64_t now = NowSeconds();
  if (lastTopUp_ == 0 || SecondsSince(lastTopUp_, now) >= kTopUpSeconds) {
    lastTopUp_ = now;
    if (peers_.size() < maxConnections_ && (!IsComplete() || maxUnchoked_ >= peers_.size()))
      ConnectMorePeers();
  }
  RemoveDeadPeers();
  UpdateStatistics();
  ChokeCycle();
  if (!IsDownloadLimitReached() && !IsComplete()) {
    const std::vector<PiecePeer*> sources(unchoking_.begin(), unchoking_.end());
    if (!picker_.Schedule(sources, IsEndGame())) OnFatalError();
  }
  ServeFinishedReads();
}

void TorrentTaskBase::CancelReads(TorrentPeer* peer, const BlockRequest* request) {
  finishedReads_.CancelForPeer(peer, request);
}

void TorrentTaskBase::RemoveDeadPeers() {
  std::vector<TorrentId> removed;
  const bool complete = IsComplete();
  for (auto& [id, peer] : peers_) {
    const PeerState state = peer->GetState();
    if (state == PeerState::Closing) {
      peer->Shutdown();
      removed.push_back(id);
    } else if (state == PeerState::Released) {
      continue;
    } else if (complete) {
      if (peer->HasAllPieces()) {
        CancelReads(peer, nullptr);
        peer->Shutdown();
        removed.push_back(id);
      } else if (peer->IsInterested()) {
        peer->SendNotInterested();
      }
    }
  }
  for (const TorrentId& id : removed) {
    const auto found = peers_.find(id);
    if (found == peers_.end()) continue;
    unchoking_.erase(found->second);
    if (optimistic_ == found->second) optimistic_ = nullptr;
    peers_.erase(found);
  }
}

void TorrentTaskBase::UpdateStatistics() {
  unchoking_.clear();
  std::uint32_t outgoing = 0;
  std::uint32_t incoming = 0;
  std::uint32_t established = 0;
  std::uint32_t unchoked = 0;
  std::uint32_t seeds = 0;
  std::uint64_t down = 0;
  std::uint64_t up = 0;
  std::uint64_t copies = have_.GetSetCount();
  PeerStatus status;
  for (const auto& [id, peer] : peers_) {
    peer->FillStatus(status);
    if (status.incoming) {
      ++incoming;
    } else {
      ++outgoing;
    }
    if (status.state != PeerState::Established) continue;
    ++established;
    if (!peer->IsChokingPeer()) {
      ++unchoked;
      up += status.uploadAverage;
    }
    if (!peer->IsPeerChoking()) {
      down += status.downloadAverage;
      unchoking_.insert(peer);
    }
    if (status.percent == 100.0f) ++seeds;
    copies += status.pieceCount;
  }
  outgoing_ = outgoing;
  incoming_ = incoming;
  established_ = established;
  unchokedCount_ = unchoked;
  seedCount_ = seeds;
  downloadRate_ = down;
  uploadRate_ = up;
  const std::uint32_t count = have_.GetBitCount();
  availability_ =
      count != 0 ? static_cast<std::uint32_t>(static_cast<double>(copies) / count * kBasePercent) : 0;
}

void TorrentTaskBase::ChokeCycle() {
  if ((flags_ & kFlagPassive) != 0) return;
  const std::uint64_t now = NowSeconds();
  if (lastChokeCycle_ != 0 && SecondsSince(lastChokeCycle_, now) < kChokeCycleSeconds) return;
  lastChokeCycle_ = now;

  TorrentPeer* unchokeCandidate = nullptr;
  int uScore = 0;
  std::uint64_t uPeak = 0;
  TorrentPeer* optimisticCandidate = nullptr;
  int wScore = 0;
  std::uint64_t wPeak = 0;
  TorrentPeer* chokeCandidate = nullptr;
  int cScore = 0;
  std::uint64_t cPeak = 0;
  for (const auto& [id, peer] : peers_) {
    int unchokeScore = 0;
    int chokeScore = 0;
    std::uint64_t downPeak = 0;
    std::uint64_t upPeak = 0;
    if (!peer->ChokeScores(unchokeScore, downPeak, chokeScore, upPeak)) continue;
    if (unchokeScore > 0) {
      if (unchokeCandidate == nullptr || unchokeScore > uScore ||
          (unchokeScore == uScore && downPeak > uPeak)) {
        unchokeCandidate = peer;
        uScore = unchokeScore;
        uPeak = downPeak;
      } else if (optimisticCandidate == nullptr || unchokeScore < wScore ||
                 (unchokeScore == wScore && downPeak < wPeak)) {
        optimisticCandidate = peer;
        wScore = unchokeScore;
        wPeak = downPeak;
      }
    }
    if (chokeScore > 0 && peer != optimistic_) {
      if (chokeCandidate == nullptr || chokeScore > cScore || (chokeScore == cScore && upPeak < cPeak)) {
        chokeCandidate = peer;
        cScore = chokeScore;
        cPeak = upPeak;
      }
    }
  }
  if (chokeCandidate != unchokeCandidate) {
    if (chokeCandidate != nullptr && unchokedCount_ >= maxUnchoked_) ChokePeer(chokeCandidate);
    if ((optimistic_ != nullptr || optimisticCandidate == nullptr) && unchokeCandidate != nullptr &&
        unchokedCount_ < maxUnchoked_ && unchokeCandidate->SendUnchoke()) {
      ++unchokedCount_;
    }
  }
  if ((lastOptimisticCycle_ == 0 || SecondsSince(lastOptimisticCycle_, now) > kOptimisticCycleSeconds) &&
      optimisticCandidate != nullptr && optimisticCandidate != optimistic_) {
    lastOptimisticCycle_ = now;
    if (optimistic_ != nullptr) ChokePeer(optimistic_);
    if (unchokedCount_ < maxUnchoked_ && optimisticCandidate->SendUnchoke()) {
      ++unchokedCount_;
      optimistic_ = optimisticCandidate;
    }
  }
}

void TorrentTaskBase::ChokePeer(TorrentPeer* peer) {
  CancelReads(peer, nullptr);
  if (peer->SendChoke() && unchokedCount_ > 0) --unchokedCount_;
  if (optimistic_ == peer) optimistic_ = nullptr;
}

void TorrentTaskBase::ServeFinishedReads() {
  if (IsUploadLimitReached()) return;
  while (!finishedReads_.IsEmpty()) {
    BlockReadJob* job = finishedReads_.Front();
    if (!job->IsDone()) break;
    // The job keeps the peer it answers, which may have been released and
    // deleted since it was asked: only a peer still in the map is used.
    TorrentPeer* peer = LivePeer(job->GetPeer());
    const BlockRequest request = job->GetRequest();
    if (job->HasErrors()) {
      const std::int32_t first = job->FirstError();
      if (first == TorrentErrors::kShortRead) {
        finishedReads_.CancelForPeer(job->GetPeer(), nullptr);
      } else if (first != TorrentErrors::kJobCancelled) {
        job->RestoreErrors();
        OnFatalError();
      }
    } else if (!job->IsCancelRequested() && peer != nullptr) {
      if (peer->SendPiece(request, job->GetData())) {
        uploaded_ += request.length;
      } else {
        CancelReads(peer, nullptr);
      }
    }
    finishedReads_.PopFront();
  }
}

bool TorrentTaskBase::AddPeer(TorrentPeer* peer) {
  const auto found = peers_.find(peer->GetPeerId());
  if (found != peers_.end()) {
    TorrentPeer* existing = found->second;
    if (existing == peer) return true;
    // Two clients that dial each other at once each see the other's
    // connection as the duplicate; dropping the newcomer on both ends would
    // drop both. The same rule on both ends keeps one of them.
    const TorrentId own = OwnPeerId();
    const bool replace = !own.IsEmpty() && !(own == peer->GetPeerId()) &&
                         existing->IsIncoming() != peer->IsIncoming() &&
                         KeepsOutgoing(own, peer->GetPeerId()) == !peer->IsIncoming();
    if (!replace) {
      peer->Shutdown();
      return false;
    }
    Log(6, "duplicate connection replaced. (%s)\n", existing->GetDisplayText().GetBuffer());
    peers_.erase(found);
    unchoking_.erase(existing);
    if (optimistic_ == existing) optimistic_ = nullptr;
    CancelReads(existing, nullptr);
    existing->Shutdown();
  }
  if (peers_.size() < maxConnections_) {
    peers_.emplace(peer->GetPeerId(), peer);
    BindPeer(peer);
    return true;
  }
  peer->Shutdown();
  return false;
}

void TorrentTaskBase::SendHaveToAll(std::uint32_t piece) {
  if ((flags_ & kFlagPassive) != 0) return;
  for (const auto& [id, peer] : peers_) peer->SendHave(piece);
}

void TorrentTaskBase::ShutdownAllPeers() {
  for (const auto& [id, peer] : peers_) peer->Shutdown();
  peers_.clear();
  unchoking_.clear();
  optimistic_ = nullptr;
  storage_.CloseAll();
}

void TorrentTaskBase::GetPeerStatusList(std::vector<PeerStatus>& list) const {
  list.resize(peers_.size());
  std::size_t index = 0;
  for (const auto& [id, peer] : peers_) peer->FillStatus(list[index++]);
}

void TorrentTaskBase::OnPieceCompleted(std::uint32_t piece) {
  have_.Set(piece);
  SendHaveToAll(piece);
  // The last piece counts with its own length, also when it is the only one.
  downloaded_ += piece + 1 == have_.GetBitCount() ? lastPieceLength_ : pieceLength_;
}

bool TorrentTaskBase::OnConnected(TorrentPeer* peer) {
  if (!IsStarted()) return false;
  const bool sent = SendHandshake(peer);
  peer->SetPieceCount(have_.GetBitCount());
  return sent;
}

bool TorrentTaskBase::OnHandshake(TorrentPeer* peer, const char* /*protocolName*/, const TorrentId& infoHash,
                                  const TorrentId& /*peerId*/) {
  if (!IsStarted()) return false;
  if (infoHash_.IsEmpty() || !(infoHash_ == infoHash)) return false;
  if (peer->IsIncoming()) {
    if (!AddPeer(peer)) return false;
    peer->SetPieceCount(have_.GetBitCount());
    return SendHandshake(peer) && peer->SendBitfield(have_);
  }
  if (!AddPeer(peer)) return false;
  return peer->SendBitfield(have_);
}

bool TorrentTaskBase::OnChoke(TorrentPeer* /*peer*/) {
  return IsStarted();
}
bool TorrentTaskBase::OnUnchoke(TorrentPeer* /*peer*/) {
  return IsStarted();
}

bool TorrentTaskBase::OnInterested(TorrentPeer* peer) {
  if (!IsStarted()) return false;
  if (unchokedCount_ < maxUnchoked_ && peer->SendUnchoke()) ++unchokedCount_;
  return true;
}

bool TorrentTaskBase::OnNotInterested(TorrentPeer* peer) {
  if (!IsStarted()) return false;
  CancelReads(peer, nullptr);
  if (peer->SendChoke() && unchokedCount_ > 0) --unchokedCount_;
  if (optimistic_ == peer) optimistic_ = nullptr;
  return true;
}

bool TorrentTaskBase::OnHave(TorrentPeer* peer, std::uint32_t piece) {
  if (!IsStarted()) return false;
  if (have_.Test(piece) || peer->IsInterested()) return true;
  return peer->SendInterested();
}

bool TorrentTaskBase::OnBitfield(TorrentPeer* peer, const Bitfield& bitfield, std::uint32_t setCount) {
  if (!IsStarted()) return false;
  if (IsComplete()) return setCount != have_.GetBitCount();
  if (have_.FindNext(Bitfield::kOtherHasThisLacks, bitfield, 0, false) < have_.GetBitCount()) {
    return peer->SendInterested();
  }
  return true;
}

bool TorrentTaskBase::OnRequest(TorrentPeer* peer, const BlockRequest& request) {
  if (!IsStarted()) return false;
  std::unique_ptr<BlockReadJob> job = BlockReadJob::Create(peer, request, storage_);
  if (job == nullptr) return false;
  if (!PostIoJob(job.get())) return false;
  finishedReads_.PushBack(std::move(job));
  return true;
}

bool TorrentTaskBase::OnPieceBegin(TorrentPeer* peer, const BlockRequest& request) {
  if (!IsStarted() || IsComplete()) return false;
  picker_.OnPieceBegin(peer, request);
  return true;
}

void TorrentTaskBase::OnBlockData(TorrentPeer* peer, const BlockRequest& request, std::uint32_t offset,
                                  const std::uint8_t* bytes, std::uint32_t count) {
  if (!IsStarted()) return;
  picker_.OnBlockData(peer, request, offset, bytes, count);
}

void TorrentTaskBase::OnRequestFinished(TorrentPeer* peer, const PendingRequest& request, bool completed) {
  if (!IsStarted()) return;
  picker_.OnRequestFinished(peer, request.request, completed);
}

bool TorrentTaskBase::OnCancel(TorrentPeer* peer, const BlockRequest& request) {
  if (!IsStarted()) return false;
  return finishedReads_.CancelForPeer(peer, &request);
}

void TorrentTaskBase::OnStateChanged(TorrentPeer* peer, PeerState state) {
  if (optimistic_ == peer) optimistic_ = nullptr;
  Log(6, "peer state %d. (%s)\n", static_cast<int>(state), peer->GetDisplayText().GetBuffer());
  if (!IsStarted()) return;
  CancelReads(peer, nullptr);
  if (IsReconnectableState(state) && !peer->IsIncoming() && Reconnect(peer)) return;
  peer->Abort();
}

void TorrentTaskBase::OnReleased(TorrentPeer* peer) {
  if (optimistic_ == peer) optimistic_ = nullptr;
  unchoking_.erase(peer);
  if (!IsStarted()) return;
  CancelReads(peer, nullptr);
}

}  // namespace Component::Torrent

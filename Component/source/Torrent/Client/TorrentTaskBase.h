#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Torrent/Bitfield.h"
#include "Component/source/Torrent/BlockRequest.h"
#include "Component/source/Torrent/Peer/PeerStatus.h"
#include "Component/source/Torrent/Peer/TorrentPeer.h"
#include "Component/source/Torrent/PieceIoJob.h"
#include "Component/source/Torrent/PiecePicker.h"
#include "Component/source/Torrent/TorrentId.h"
#include "Component/source/Torrent/TorrentStorage.h"

namespace Component::Torrent {

// The swarm logic of one torrent: the connected peers by peer id, their
// admission after the handshake, the reactions to every peer event, choking
// and optimistic unchoking, the statistics of each tick, serving uploads and
// feeding the piece picker. The lifecycle (status, threads, tracker, the
// client) is the subclass's. Everything runs on the client thread.
class TorrentTaskBase {
 public:
  // Task flags.
  static constexpr std::uint32_t kFlagSkipRecheck = 1u << 0;
  static constexpr std::uint32_t kFlagDiscardWrites = 1u << 1;
  static constexpr std::uint32_t kFlagPassive = 1u << 2;
  static constexpr std::uint32_t kFlagInitialPeersOnly = 1u << 3;
  static constexpr std::uint32_t kFlagNoTracker = 1u << 4;

  static constexpr std::uint32_t kDefaultMaxConnections = 32;
  static constexpr std::uint32_t kDefaultMaxUnchoked = 4;
  static constexpr std::uint64_t kTopUpSeconds = 2;
  static constexpr std::uint64_t kChokeCycleSeconds = 10;
  static constexpr std::uint64_t kOptimisticCycleSeconds = 30;

  TorrentTaskBase(std::uint32_t maxConnections, std::uint32_t maxUnchoked, std::uint32_t flags);
  virtual ~TorrentTaskBase();
  TorrentTaskBase(const TorrentTaskBase&) = delete;
  TorrentTaskBase& operator=(const TorrentTaskBase&) = delete;

  void Tick();
  bool AddPeer(TorrentPeer* peer);
  // Of two connections between the same two clients, the one opened by the
  // client with the smaller peer id stays: both ends decide alike.
  static bool KeepsOutgoing(const TorrentId& own, const TorrentId& remote) { return own < remote; }
  void ChokePeer(TorrentPeer* peer);
  void SendHaveToAll(std::uint32_t piece);
  void ShutdownAllPeers();
  void GetPeerStatusList(std::vector<PeerStatus>& list) const;

  bool IsComplete() const { return have_.GetBitCount() != 0 && have_.IsAll(Bitfield::kAll); }
  bool IsEndGame() const;
  bool IsRecheckDone() const;
  bool IgnoresTrackerPeers() const { return (flags_ & kFlagInitialPeersOnly) != 0; }
  bool IsTrackerOff() const { return (flags_ & (kFlagInitialPeersOnly | kFlagNoTracker)) != 0; }
  static bool ComputeSha1(const void* bytes, std::size_t length, std::uint8_t (&digest)[20]);

  std::uint32_t GetMaxConnections() const { return maxConnections_; }
  std::uint32_t GetMaxUnchoked() const { return maxUnchoked_; }
  const TorrentId& GetInfoHash() const { return infoHash_; }
  std::uint32_t GetPieceCount() const { return have_.GetBitCount(); }
  const Bitfield& GetHave() const { return have_; }
  std::size_t GetPeerCount() const { return peers_.size(); }
  std::uint64_t GetDownloaded() const { return downloaded_; }
  std::uint64_t GetUploaded() const { return uploaded_; }
  std::uint64_t GetDownloadRate() const { return downloadRate_; }
  std::uint64_t GetUploadRate() const { return uploadRate_; }
  std::uint32_t GetSeedCount() const { return seedCount_; }
  std::uint32_t GetAvailability() const { return availability_; }
  std::uint32_t GetOutgoingCount() const { return outgoing_; }
  std::uint32_t GetIncomingCount() const { return incoming_; }
  std::uint32_t GetEstablishedCount() const { return established_; }
  std::uint32_t GetUnchokedCount() const { return unchokedCount_; }
  std::uint32_t GetSourceCount() const { return static_cast<std::uint32_t>(unchoking_.size()); }
  const TorrentPeer* GetOptimisticPeer() const { return optimistic_; }
  TorrentStorage& GetStorage() { return storage_; }
  PiecePicker& GetPicker() { return picker_; }
  // The peer with that id in the map, or null.
  TorrentPeer* FindPeer(const TorrentId& peerId) const;

  // Binds the peer's events to this task's handlers.
  void BindPeer(TorrentPeer* peer);

 protected:
  virtual void OnPieceCompleted(std::uint32_t piece);
  virtual void OnFatalError() {}
  virtual void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4))) = 0;
  virtual bool IsStarted() const = 0;
  virtual bool IsStopRequested() const = 0;
  virtual bool PostIoJob(PieceIoJob* job) = 0;
  virtual void ConnectMorePeers() = 0;
  virtual bool Reconnect(TorrentPeer* peer) = 0;
  virtual bool IsDownloadLimitReached() const = 0;
  virtual bool IsUploadLimitReached() const = 0;
  virtual bool SendHandshake(TorrentPeer* peer) = 0;
  // The id this side sends in its handshakes; empty when unknown.
  virtual TorrentId OwnPeerId() const { return {}; }

  // Peer events.
  virtual bool OnConnected(TorrentPeer* peer);
  virtual bool OnHandshake(TorrentPeer* peer, const char* protocolName, const TorrentId& infoHash,
                           const TorrentId& peerId);
  virtual bool OnChoke(TorrentPeer* peer);
  virtual bool OnUnchoke(TorrentPeer* peer);
  virtual bool OnInterested(TorrentPeer* peer);
  virtual bool OnNotInterested(TorrentPeer* peer);
  virtual bool OnHave(TorrentPeer* peer, std::uint32_t piece);
  virtual bool OnBitfield(TorrentPeer* peer, const Bitfield& bitfield, std::uint32_t setCount);
  virtual bool OnRequest(TorrentPeer* peer, const BlockRequest& request);
  virtual bool OnPieceBegin(TorrentPeer* peer, const BlockRequest& request);
  virtual void OnBlockData(TorrentPeer* peer, const BlockRequest& request, std::uint32_t offset,
                           const std::uint8_t* bytes, std::uint32_t count);
  virtual void OnRequestFinished(TorrentPeer* peer, const PendingRequest& request, bool completed);
  virtual bool OnCancel(TorrentPeer* peer, const BlockRequest& request);
  virtual void OnStateChanged(TorrentPeer* peer, PeerState state);
  virtual void OnReleased(TorrentPeer* peer);

  void RemoveDeadPeers();
  void UpdateStatistics();
  void ChokeCycle();
  void ServeFinishedReads();
  void CancelReads(TorrentPeer* peer, const BlockRequest* request);
  // The peer of the map that is this piece peer, or null (compared by
  // address only, so a released peer's pointer is never followed).
  TorrentPeer* LivePeer(const PiecePeer* peer) const;

  std::uint32_t maxConnections_;
  std::uint32_t maxUnchoked_;
  TorrentId infoHash_;
  std::uint32_t pieceLength_ = 0;
  std::uint32_t lastPieceLength_ = 0;
  std::string pieceHashes_;
  Bitfield have_;
  Bitfield recheckCopy_;
  TorrentStorage storage_;
  std::map<TorrentId, TorrentPeer*> peers_;
  std::set<TorrentPeer*> unchoking_;
  std::uint32_t unchokedCount_ = 0;
  std::uint64_t lastTopUp_ = 0;
  std::uint64_t lastChokeCycle_ = 0;
  std::uint64_t lastOptimisticCycle_ = 0;
  std::uint64_t downloaded_ = 0;
  std::uint64_t uploaded_ = 0;
  std::uint64_t downloadRate_ = 0;
  std::uint64_t uploadRate_ = 0;
  std::uint32_t seedCount_ = 0;
  std::uint32_t availability_ = 0;
  std::uint32_t outgoing_ = 0;
  std::uint32_t incoming_ = 0;
  std::uint32_t established_ = 0;
  std::atomic<std::uint32_t> recheckProgress_{0};
  TorrentPeer* optimistic_ = nullptr;
  PiecePicker picker_;
  FinishedReads finishedReads_;
  std::uint32_t flags_;
};

}  // namespace Component::Torrent

#include "Component/source/Torrent/Client/TorrentTask.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Component/source/Torrent/Client/TorrentClient.h"
#include "Component/source/Torrent/Peer/TorrentClock.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentLayout.h"
#include "Component/source/Torrent/TorrentMetainfo.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

using Yorb::Misc::ErrorStack;

constexpr std::int32_t kTaskEmptyStack = 20001;
constexpr std::int32_t kErrorBadMetainfo = 20010;
constexpr std::int32_t kErrorInfoHash = 20011;
constexpr std::int32_t kErrorLayout = 20012;
constexpr std::int32_t kErrorMetainfoLoad = 20015;
constexpr std::int32_t kErrorRecheck = 20026;
constexpr std::int32_t kErrorTrackerStart = 20030;
constexpr std::int32_t kErrorIdle = 20049;
constexpr int kTaskLogFailure = 3;
constexpr int kTaskLogInfo = 6;
constexpr std::size_t kTaskLogBufferSize = 2048;
constexpr std::uint32_t kRemoveDeleteData = 1u << 0;
constexpr std::uint32_t kRemoveSendStopped = 1u << 1;
constexpr double kTaskPercent = 100.0;

// A timer runs when it is set and not in the future.
bool Runs(std::uint64_t since, std::uint64_t now, std::uint64_t seconds) {
  return since != 0 && now >= since && now - since >= seconds;
}

}  // namespace

TorrentTask::TorrentTask(const TorrentTaskConfig& config, TorrentClient* client, Yorb::Http::HttpClient* http)
    : TorrentTaskBase(config.maxPeers, config.maxUnchoked, config.flags),
      clientLock_(&client->GetLock()),
      client_(client),
      torrentPath_(config.torrentPath),
      targetDirectory_(config.targetDirectory),
      idleLimit_(config.idleLimit),
      tracker_(http),
      startingThread_(this),
      stoppingThread_(this),
      commands_(kCommandCapacity, "torrent task") {
  if (config.initialPeers != nullptr) initial_ = *config.initialPeers;
  toTry_ = initial_;
  tracker_.SetOnPeers([this](const std::vector<PreferredPeer>& peers) { SetCandidates(peers); });
  tracker_.SetLog([this](int level, const char* text) { Log(level, "%s", text); });
}

TorrentTask::~TorrentTask() {
  startingThread_.Stop();
  stoppingThread_.Stop();
  finishedReads_.Clear();
  picker_.CancelAll();
  ShutdownAllPeers();
}

void TorrentTask::Log(int level, const char* format, ...) {
  char text[kTaskLogBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (onLog) onLog(this, level, text);
  if (client_ != nullptr) client_->Log(level, "%s", text);
}

bool TorrentTask::SetStatus(TorrentTaskStatus from, TorrentTaskStatus to) {
  auto expected = static_cast<std::uint32_t>(from);
  if (!status_.compare_exchange_strong(expected, static_cast<std::uint32_t>(to))) return false;
  if (from != to) onStatusChanged(this, to, from);
  return true;
}

void TorrentTask::ForceStatus(TorrentTaskStatus to) {
  const auto old = static_cast<TorrentTaskStatus>(status_.exchange(static_cast<std::uint32_t>(to)));
  if (old != to) onStatusChanged(this, to, old);
}

bool TorrentTask::Load() {
  ErrorStack::Clear();
  TorrentMetainfo metainfo;
  bool ok = false;
  try {
    if (!metainfo.Load(torrentPath_)) ErrorStack::Throw(kErrorMetainfoLoad);
    announceUrl_ = metainfo.GetAnnounce();
    if (!ComputeInfoHash(metainfo, infoHash_)) ErrorStack::Throw(kErrorInfoHash);
    const BencodeDictionary* info = metainfo.GetInfo();
    if (info == nullptr) ErrorStack::SetAndThrow(kErrorBadMetainfo);
    const BencodeInteger* pieceLength = info->GetInteger("piece length");
    if (pieceLength == nullptr) ErrorStack::SetAndThrow(kErrorBadMetainfo);
    pieceLength_ = static_cast<std::uint32_t>(pieceLength->GetValue());
    const BencodeString* pieces = info->GetString("pieces");
    if (pieces == nullptr || pieces->GetLength() % 20 != 0) ErrorStack::SetAndThrow(kErrorBadMetainfo);
    pieceHashes_.assign(pieces->GetBytes());
    have_.Resize(static_cast<std::uint32_t>(pieces->GetLength() / 20));
    if (!storage_.Layout(pieceLength_, *info, targetDirectory_)) ErrorStack::Throw(kErrorLayout);
    totalLength_ = storage_.TotalLength();
    const std::uint64_t rest = pieceLength_ != 0 ? totalLength_ % pieceLength_ : 0;
    lastPieceLength_ = rest != 0 ? static_cast<std::uint32_t>(rest) : pieceLength_;
    picker_.SetPieceLengths(pieceLength_, lastPieceLength_);
    picker_.SetPieceVerified([this](PieceDownload& piece) {
      if (!PostIoJob(&piece))
        Log(kTaskLogFailure, "piece write could not be queued. (%u)\n", piece.GetPiece());
    });
    picker_.SetPieceWritten([this](std::uint32_t piece) { OnPieceCompleted(piece); });
    Bitfield::RandomSource* random = client_->GetRandomSource();
    picker_.SetRandomSource([random]() { return (*random)(); });
    ok = true;
  } catch (std::int32_t) {
    ok = false;
  }
  if (!ok) {
    if (ErrorStack::IsEmpty()) ErrorStack::Push(kTaskEmptyStack);
    ForceStatus(TorrentTaskStatus::Removed);
    return false;
  }
  SetStatus(TorrentTaskStatus::Created, TorrentTaskStatus::Stopped);
  for (const std::int32_t from : {kLifeNew, 2, kLifeRemoving}) {
    std::int32_t expected = from;
    if (lifecycle_.compare_exchange_strong(expected, kLifeLoaded)) break;
  }
  return true;
}

void TorrentTask::Post(const TaskCommand& command) {
  unfinished_.fetch_add(1);
  commands_.Push(command);
}

void TorrentTask::Start() {
  Post(TaskCommand::Make(kCommandStart));
}

void TorrentTask::Stop(bool sendStopped) {
  const std::uint32_t flag = sendStopped ? 1 : 0;
  Post(TaskCommand::Make(kCommandStop, &flag, sizeof flag));
}

bool TorrentTask::Remove(bool deleteData, bool sendStopped) {
  std::int32_t expected = kLifeLoaded;
  if (!lifecycle_.compare_exchange_strong(expected, kLifeRemoveRequested)) return false;
  const std::uint32_t bits = (deleteData ? kRemoveDeleteData : 0) | (sendStopped ? kRemoveSendStopped : 0);
  Post(TaskCommand::Make(kCommandRemove, &bits, sizeof bits));
  return true;
}

TorrentTaskStatus TorrentTask::Update() {
  TaskCommand command;
  while (commands_.TryPop(command)) {
    Handle(command);
    unfinished_.fetch_sub(1);
  }
  const TorrentTaskStatus status = GetTaskStatus();
  if (status == TorrentTaskStatus::Started) {
    tracker_.Tick(downloaded_, uploaded_, IsRecheckDone() ? storage_.BytesLeft() : storage_.BytesLeft());
    Tick();
    UpdateTimers();
  } else if (status == TorrentTaskStatus::Stopping) {
    tracker_.Tick(downloaded_, uploaded_, storage_.BytesLeft());
  }
  return GetTaskStatus();
}

float TorrentTask::HaveProgress() const {
  const std::uint32_t count = have_.GetBitCount();
  if (count == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(have_.GetSetCount()) / count * kTaskPercent);
}

void TorrentTask::Handle(const TaskCommand& command) {
  switch (command.kind) {
    case kCommandStart:
      if (SetStatus(TorrentTaskStatus::Stopped, TorrentTaskStatus::Starting)) {
        startRequestedTime_ = NowSeconds();
        startingThread_.Restart();
      }
      break;
    case kCommandStop:
      if (SetStatus(TorrentTaskStatus::Starting, TorrentTaskStatus::StartCancelRequested)) break;
      if (SetStatus(TorrentTaskStatus::Started, TorrentTaskStatus::Stopping)) {
        sendStopped_ = command.Word() != 0;
        stoppingThread_.Restart();
      }
      break;
    case kCommandRemove: {
      if (GetTaskStatus() == TorrentTaskStatus::Removed) break;
      std::int32_t expected = kLifeRemoveRequested;
      if (!lifecycle_.compare_exchange_strong(expected, kLifeRemoving)) break;
      const std::uint32_t bits = command.Word();
      deleteData_ = (bits & kRemoveDeleteData) != 0;
      if (GetTaskStatus() == TorrentTaskStatus::Stopped) {
        FinishRemoval();
      } else {
        const std::uint32_t flag = (bits & kRemoveSendStopped) != 0 ? 1 : 0;
        Post(TaskCommand::Make(kCommandStop, &flag, sizeof flag));
      }
      break;
    }
    case kCommandStarted: {
      startingThread_.Wait();
      const TorrentTaskStatus before = GetTaskStatus();
      ForceStatus(TorrentTaskStatus::Started);
      startedTime_ = NowSeconds();
      progressAtStart_ = HaveProgress();
      if (IsComplete()) completedTime_ = startedTime_;
      Log(kTaskLogInfo, "task started. %s\n", torrentPath_.GetBuffer());
      if (onStarted) onStarted(this);
      if (before == TorrentTaskStatus::StartCancelRequested) Stop(true);
      break;
    }
    case kCommandStartFailed: {
      startingThread_.Wait();
      ErrorStack::Restore(startingThread_.GetErrors());
      if (GetTaskStatus() == TorrentTaskStatus::StartCancelRequested) {
        Log(kTaskLogInfo, "task start canceled. %s\n", torrentPath_.GetBuffer());
      } else {
        Log(kTaskLogFailure, "task start error. %s\n", torrentPath_.GetBuffer());
        OnFatalError();
      }
      ForceStatus(TorrentTaskStatus::Stopping);
      HandleStopped();
      break;
    }
    case kCommandStopped:
      stoppingThread_.Wait();
      HandleStopped();
      break;
    case kCommandAnnounceNow:
      tracker_.AnnounceNow();
      break;
    case kCommandDamagePeer:
#ifdef CORVANE_TORRENT_TEST_HOOKS
      if (command.length >= TorrentId::kSize + sizeof(std::uint32_t)) {
        std::uint32_t value = 0;
        std::memcpy(&value, command.payload + TorrentId::kSize, sizeof value);
        const TorrentId id(
            std::string_view(reinterpret_cast<const char*>(command.payload), TorrentId::kSize));
        if (TorrentPeer* peer = FindPeer(id)) peer->SetDamage(value);
      }
#endif
      break;
    default:
      break;
  }
}

void TorrentTask::HandleStopped() {
  ShutdownAllPeers();
  stoppedTime_ = NowSeconds();
  progressAtStop_ = HaveProgress();
  SetStatus(TorrentTaskStatus::Stopping, TorrentTaskStatus::Stopped);
  Log(kTaskLogInfo, "task stoped. %s\n", torrentPath_.GetBuffer());
  if (onStopped) onStopped(this);
  if (lifecycle_.load() == kLifeRemoving) FinishRemoval();
}

void TorrentTask::FinishRemoval() {
  if (deleteData_) storage_.RemoveFiles();
  SetStatus(TorrentTaskStatus::Stopped, TorrentTaskStatus::Removed);
}

bool TorrentTask::RunStart() {
  ErrorStack::Clear();
  HostPort external;
  TorrentId peerId;
  client_->GetExternalEndpoint(external);
  client_->GetPeerId(peerId);
  bool trackerStarted = false;
  bool ok = false;
  try {
    RecheckControl control;
    control.isStopRequested = [this]() { return IsStopRequested(); };
    control.skipReading = (flags_ & kFlagSkipRecheck) != 0;
    control.checkedCount = &recheckProgress_;
    control.copyTo = &recheckCopy_;
    if (!storage_.Recheck(control)) ErrorStack::Throw(kErrorRecheck);
    TorrentId hash = infoHash_;
    if (client_->IsScrambling()) hash.Scramble(peerId);
    if (!IsTrackerOff()) {
      if (!tracker_.Start(announceUrl_, hash, external, peerId, client_->GetAnnounceKey())) {
        ErrorStack::Throw(kErrorTrackerStart);
      }
      trackerStarted = true;
    }
    ok = true;
  } catch (std::int32_t) {
    ok = false;
  }
  if (!ok) {
    if (ErrorStack::IsEmpty()) ErrorStack::Push(kTaskEmptyStack);
    if (trackerStarted && tracker_.Stop(false)) {
      while (!tracker_.IsIdle()) Platform::Sleep(10);
    }
  }
  return ok;
}

void TorrentTask::RunStop() {
  finishedReads_.Clear();
  picker_.CancelAll();
  storage_.CloseAll();
  if (tracker_.Stop(sendStopped_)) {
    while (!tracker_.IsIdle()) Platform::Sleep(10);
  }
  PostFromThread(kCommandStopped);
}

bool TorrentTask::OnHandshake(TorrentPeer* peer, const char* protocolName, const TorrentId& infoHash,
                              const TorrentId& peerId) {
  if (!client_->CheckProtocol(protocolName)) return false;
  if (GetPeerCount() >= connectionLimit_ &&
      !client_->IsPreferredPeer(peer->GetAddress().GetHost().GetBuffer(), &peerId)) {
    peer->Shutdown();
    return false;
  }
  TorrentId hash = infoHash;
  if (client_->IsScrambling()) hash.Unscramble(peerId);
  const bool accepted = TorrentTaskBase::OnHandshake(peer, protocolName, hash, peerId);
  if (accepted && onPeerAccepted)
    onPeerAccepted(this, hash, peer->GetDirection(), peer->GetAddress(), peerId);
  return accepted;
}

bool TorrentTask::SendHandshake(TorrentPeer* peer) {
  TorrentId hash = infoHash_;
  TorrentId own;
  client_->GetPeerIdLocked(own);
  if (client_->IsScrambling()) hash.Scramble(own);
  return peer->SendHandshake(client_->GetProtocolName(), hash, own);
}

TorrentId TorrentTask::OwnPeerId() const {
  TorrentId own;
  client_->GetPeerIdLocked(own);
  return own;
}

bool TorrentTask::PostIoJob(PieceIoJob* job) {
  return client_->PostIoJob(job);
}

bool TorrentTask::Reconnect(TorrentPeer* peer) {
  if (!IsStarted()) return false;
  return client_->StartPeerConnection(peer);
}

bool TorrentTask::IsDownloadLimitReached() const {
  return client_->IsDownloadLimitReached();
}
bool TorrentTask::IsUploadLimitReached() const {
  return client_->IsUploadLimitReached();
}

void TorrentTask::OnPieceCompleted(std::uint32_t piece) {
  TorrentTaskBase::OnPieceCompleted(piece);
  if (!IsComplete()) return;
  if (tracker_.GetState() == TrackerClient::State::Running) tracker_.Completed(downloaded_, uploaded_);
  completedTime_ = NowSeconds();
  if (onCompleted) onCompleted(this);
  Log(kTaskLogInfo, "all piece completed. time(%u sec)!\n",
      static_cast<unsigned>((completedTime_ - startedTime_) & 0xFFFFFFFFu));
}

void TorrentTask::OnFatalError() {
  TorrentTaskBase::OnFatalError();
  if (onFailure) onFailure(this);
  Stop(true);
}

std::uint32_t TorrentTask::CacheWeight() const {
  switch (priority_) {
    case TaskPriority::Low:
      return 0;
    case TaskPriority::Middle:
      return 1;
    case TaskPriority::High:
      return 2;
  }
  return 0;
}

float TorrentTask::ConnectionWeight() const {
  switch (priority_) {
    case TaskPriority::Low:
      return 1.0f;
    case TaskPriority::Middle:
      return 8.0f;
    case TaskPriority::High:
      return 27.0f;
  }
  return 1.0f;
}

void TorrentTask::SetCacheShare(std::uint32_t share) {
  std::uint64_t cap = std::uint64_t{share} * CacheWeight() * kCacheUnit;
  const std::uint64_t rounded = (totalLength_ + kCacheUnit - 1) / kCacheUnit * kCacheUnit;
  if (rounded < (std::uint64_t{1} << 32) && rounded < cap) cap = rounded;
  storage_.SetCacheSize(static_cast<std::uint32_t>(std::min<std::uint64_t>(cap, 0xFFFFFFFFu)));
}

void TorrentTask::SetConnectionShare(float share) {
  auto limit = static_cast<std::uint32_t>(ConnectionWeight() * share);
  if (limit == 0) limit = 1;
  if (limit > maxConnections_) limit = maxConnections_;
  if (limit != connectionLimit_) {
    Log(kTaskLogInfo, "max connection change to %u from %u. %s\n", limit, connectionLimit_,
        torrentPath_.GetBuffer());
    connectionLimit_ = limit;
  }
}

void TorrentTask::SetCandidates(const std::vector<PreferredPeer>& peers) {
  toTry_.clear();
  tried_.clear();
  toTry_ = initial_;
  if (!IgnoresTrackerPeers()) toTry_.insert(toTry_.end(), peers.begin(), peers.end());
}

void TorrentTask::ChangePriority(TaskPriority priority) {
  priority_ = priority;
  const char* name = priority == TaskPriority::Low    ? "LOW"
                     : priority == TaskPriority::High ? "HIGH"
                                                      : "MIDDLE";
  Log(kTaskLogInfo, "task priority auto change to %s. %s\n", name, torrentPath_.GetBuffer());
}

void TorrentTask::UpdateTimers() {
  const std::uint64_t now = NowSeconds();
  if (peers_.empty() && IsComplete()) {
    if (completeWithoutPeersSince_ == 0) completeWithoutPeersSince_ = now;
  } else {
    completeWithoutPeersSince_ = 0;
  }
  if (peers_.size() < connectionLimit_) {
    atConnectionLimitSince_ = 0;
  } else if (atConnectionLimitSince_ == 0) {
    atConnectionLimitSince_ = now;
  }
  if (established_ != 0) {
    withoutEstablishedSince_ = 0;
  } else if (withoutEstablishedSince_ == 0) {
    withoutEstablishedSince_ = now;
  } else if (idleLimit_ != 0 && Runs(withoutEstablishedSince_, now, idleLimit_)) {
    ErrorStack::Set(kErrorIdle);
    if (onFailure) onFailure(this);
    withoutEstablishedSince_ = 0;
  }
  if (!autoPriority_) return;
  switch (priority_) {
    case TaskPriority::Low:
      if (completeWithoutPeersSince_ == 0) ChangePriority(TaskPriority::Middle);
      break;
    case TaskPriority::Middle:
      if (Runs(completeWithoutPeersSince_, now, kAutoPrioritySeconds)) {
        ChangePriority(TaskPriority::Low);
      } else if (Runs(atConnectionLimitSince_, now, kAutoPrioritySeconds)) {
        ChangePriority(TaskPriority::High);
      }
      break;
    case TaskPriority::High:
      if (atConnectionLimitSince_ == 0) ChangePriority(TaskPriority::Middle);
      break;
  }
}

void TorrentTask::ConnectMorePeers() {
  if (!IsStarted()) return;
  const std::uint64_t now = NowSeconds();
  if (toTry_.empty()) {
    if (IsComplete() || !Runs(withoutEstablishedSince_, now, kRefillSeconds) ||
        (lastRefill_ != 0 && SecondsSince(lastRefill_, now) < kRefillSeconds)) {
      return;
    }
    toTry_ = tried_;
    tried_.clear();
    lastRefill_ = now;
  }
  std::size_t budget = toTry_.size();
  while (budget-- != 0 && !toTry_.empty()) {
    PreferredPeer candidate = toTry_.front();
    toTry_.pop_front();
    bool open = false;
    if (candidate.peerId.IsEmpty()) {
      open = true;
      for (const auto& [id, peer] : peers_) {
        if (!peer->IsIncoming() && peer->GetAddress().Equals(candidate.address)) {
          candidate.peerId = peer->GetPeerId();
          open = false;
          break;
        }
      }
    } else {
      open = FindPeer(candidate.peerId) == nullptr;
    }
    tried_.push_back(candidate);
    if (!open) continue;
    const TorrentId* expected = candidate.peerId.IsEmpty() ? nullptr : &candidate.peerId;
    if (client_->ConnectPeer(this, candidate.address, expected) != nullptr) return;
    Log(kTaskLogFailure, "request connect peer failed. (%s:%s)\n", candidate.address.GetHost().GetBuffer(),
        candidate.address.GetPort().GetBuffer());
  }
}

void TorrentTask::FillInfo(TaskInfo& info) const {
  info.torrentPath = torrentPath_;
  info.targetDirectory = targetDirectory_;
  info.infoHash.assign(infoHash_.GetView());
  info.announceUrl = announceUrl_;
  info.totalLength = totalLength_;
  info.pieceCount = have_.GetBitCount();
  info.maxPeers = maxConnections_;
  info.maxUnchoked = maxUnchoked_;
  info.startRequestedTime = startRequestedTime_;
  info.stoppedTime = stoppedTime_;
  info.startedTime = startedTime_;
  info.completedTime = completedTime_;
  info.progressAtStart = progressAtStart_;
  info.progressAtStop = progressAtStop_;
}

bool TorrentTask::GetInfo(TaskInfo& info) const {
  Yorb::Thread::MutexLock lock(clientLock_);
  FillInfo(info);
  return true;
}

bool TorrentTask::GetStatus(TaskStatusInfo& s, std::vector<PeerStatus>* peers) const {
  Yorb::Thread::MutexLock lock(clientLock_);
  s = TaskStatusInfo{};
  s.status = GetTaskStatus();
  s.priority = priority_;
  const std::uint32_t count = have_.GetBitCount();
  // While the starting thread fills the bitfield only its progress counter
  // may be read.
  const bool checking =
      s.status == TorrentTaskStatus::Starting || s.status == TorrentTaskStatus::StartCancelRequested;
  const bool verified = !checking && count != 0 && recheckProgress_.load() == count;
  s.piecesPresent = verified ? have_.GetSetCount() : 0;
  s.downloaded = downloaded_;
  s.uploaded = uploaded_;
  s.complete = !checking && IsComplete();
  s.blockCacheSize = storage_.CacheSize();
  const std::uint64_t missing = verified ? storage_.BytesLeft() : TaskStatusInfo::kUnknown;
  if (s.status == TorrentTaskStatus::Started) {
    s.progress = HaveProgress();
    s.bytesMissing = missing;
    s.peers = static_cast<std::uint32_t>(peers_.size());
    s.outgoingPeers = outgoing_;
    s.incomingPeers = incoming_;
    s.unchokedPeers = unchokedCount_;
    s.sources = GetSourceCount();
    s.seeds = seedCount_;
    s.downloadRate = downloadRate_;
    s.uploadRate = uploadRate_;
    s.availability = availability_;
    if (downloadRate_ != 0 && missing != TaskStatusInfo::kUnknown) {
      s.secondsLeft = missing / downloadRate_;
    } else {
      s.secondsLeft = s.complete ? 0 : TaskStatusInfo::kUnknown;
    }
    s.unchokeSlotsFull = unchokedCount_ >= maxUnchoked_;
    s.downloadLimitReached = client_->IsDownloadLimitReached();
    s.uploadLimitReached = client_->IsUploadLimitReached();
    if (peers != nullptr) GetPeerStatusList(*peers);
  } else {
    if (checking) {
      s.progress =
          count != 0 ? static_cast<float>(static_cast<double>(recheckProgress_.load()) / count * kTaskPercent)
                     : 0.0f;
      s.bytesMissing = TaskStatusInfo::kUnknown;
    } else {
      s.progress = 100.0f;
      s.bytesMissing = missing;
    }
    s.secondsLeft = s.complete ? 0 : TaskStatusInfo::kUnknown;
    if (peers != nullptr) peers->clear();
  }
  return true;
}

bool TorrentStartingThread::Initialize() {
  errors_.clear();
  result_ = false;
  return true;
}

std::int32_t TorrentStartingThread::Execute() {
  result_ = task_->RunStart();
  if (!result_) ErrorStack::Save(errors_);
  return 1;
}

void TorrentStartingThread::Finalize() {
  if (!result_ && errors_.empty()) errors_.push_back(kTaskEmptyStack);
  task_->PostFromThread(result_ ? TorrentTask::kCommandStarted : TorrentTask::kCommandStartFailed);
}

std::int32_t TorrentStoppingThread::Execute() {
  task_->RunStop();
  return 1;
}

}  // namespace Component::Torrent

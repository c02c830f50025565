#include "Component/source/Torrent/Client/TorrentClient.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "Component/source/Torrent/Client/TorrentTask.h"
#include "Component/source/Torrent/PeerIdentity.h"
#include "Component/source/Torrent/PieceIoJob.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "platform/Kernel/KernelThread.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Component::Torrent {

namespace {

using Yorb::Misc::ErrorStack;

constexpr std::int32_t kErrorBadConfig = 20002;
constexpr std::int32_t kErrorListen = 20003;
constexpr std::int32_t kErrorThread = 20004;
constexpr std::int32_t kErrorNoTask = 20005;
constexpr std::int32_t kErrorNotOpen = 20006;
constexpr std::int32_t kErrorDuplicate = 20007;
constexpr std::int32_t kErrorOpen = 20013;
constexpr std::int32_t kErrorLoad = 20014;
constexpr std::int32_t kErrorPeerId = 20047;
constexpr std::int32_t kErrorAnnounceKey = 20048;
constexpr std::size_t kClientLogBufferSize = 2048;
constexpr std::uint32_t kClientCacheUnit = 16384;
constexpr std::uint16_t kLastPortNumber = 65535;
constexpr std::uint32_t kWeightLow = 1;
constexpr std::uint32_t kWeightMiddle = 8;
constexpr std::uint32_t kWeightHigh = 27;

bool IsPrivateHost(const std::string& host) {
  Yorb::Socket::InetAddr address;
  return address.ResolveDotted(host.c_str(), 0) && address.IsPrivate();
}

}  // namespace

TorrentClient::TorrentClient(Yorb::Http::HttpClient* http)
    : Thread(false, "TorrentClient"),
      context_(std::make_unique<Yorb::Socket::SocketContext>()),
      protocolName_(kDefaultProtocolName),
      http_(http),
      generator_(std::random_device{}()) {
  protocolCheck.Bind(&TorrentClient::DefaultCheck);
  random_ = [this]() { return static_cast<std::uint32_t>(generator_()); };
}

TorrentClient::~TorrentClient() {
  Close();
  acceptQueue_.clear();
  peers_.clear();
  for (TorrentTask* task : tasks_) delete task;
  tasks_.clear();
  listener_.reset();
  context_.reset();
}

TorrentClient* TorrentClient::Create(const TorrentClientConfig& config, Yorb::Http::HttpClient* http) {
  ErrorStack::Clear();
  auto* client = new TorrentClient(http);
  if (!client->Open(config)) {
    ErrorStack::Push(kErrorOpen);
    Destroy(client);
    return nullptr;
  }
  return client;
}

void TorrentClient::Destroy(TorrentClient*& client) {
  if (client == nullptr) return;
  client->Close();
  delete client;
  client = nullptr;
}

bool TorrentClient::DefaultCheck(const TorrentClient* client, const char* name) {
  return DefaultProtocolCheck(client->protocolName_, name, name != nullptr ? kProtocolNameLength : 0);
}

void TorrentClient::Log(int level, const char* format, ...) const {
  if (!onLog) return;
  char text[kClientLogBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  onLog(this, level, text);
}

bool TorrentClient::Open(const TorrentClientConfig& config) {
  if (config.log) {
    onLog = [log = config.log](const TorrentClient* client, int level, const char* text) {
      log(client, level, text);
    };
  }
  p2pFlags_ = config.p2pFlags;
  const LocalMachineFacts localFacts;
  const MachineFacts& facts = config.machineFacts != nullptr ? *config.machineFacts : localFacts;
  if (config.peerId != nullptr) {
    if (config.peerId->IsEmpty()) {
      ErrorStack::Push(kErrorBadConfig);
      return false;
    }
    peerId_ = *config.peerId;
  } else if (!MakePeerId(kClientCode, kClientVersion, kPeerIdSalt.data(), facts, peerId_)) {
    ErrorStack::Push(kErrorPeerId);
    return false;
  }
  if (config.maxConnections == 0) {
    ErrorStack::Push(kErrorBadConfig);
    return false;
  }
  maxConnections_ = config.maxConnections;
  downloadLimit_ = config.downloadLimit;
  uploadLimit_ = config.uploadLimit;
  cacheBudget_ = config.blockCacheBudget;
  announceKey_ = config.announceKey;
  if (announceKey_ == 0 && !MakeAnnounceKey(kAnnounceKeySalt.data(), facts, announceKey_)) {
    ErrorStack::Push(kErrorAnnounceKey);
    return false;
  }
  optionFlags_ = config.optionFlags;
  protocolName_ = MakeProtocolName(config.protocolName.empty() ? kDefaultProtocolName : config.protocolName);
  if (config.preferredPeers != nullptr) preferred_ = *config.preferredPeers;
  context_->EnsureStarted();
  const HostLocalAddresses hostAddresses;
  if (!Listen(config.listenHost, config.firstPort, config.lastPort,
              config.localAddresses != nullptr ? *config.localAddresses : hostAddresses)) {
    return false;
  }
  external_.SetHost(DeriveExternalHost(config.externalHost, config.listenHost).c_str());
  if (config.externalPort != 0) {
    external_.SetPort(config.externalPort);
  } else {
    external_.SetPort(listen_.GetPort().GetBuffer());
  }
  state_.store(static_cast<std::int32_t>(State::Open));
  if (!Start(0)) {
    state_.store(static_cast<std::int32_t>(State::Created));
    if (listener_ != nullptr) listener_->Close();
    ErrorStack::Push(kErrorThread);
    return false;
  }
  return true;
}

bool TorrentClient::Listen(const std::string& host, std::uint16_t firstPort, std::uint16_t lastPort,
                           const LocalAddressSource& addresses) {
  if ((p2pFlags_ & kP2pNoServer) != 0) {
    Log(kLogInfo, "disable p2p server\n");
    return true;
  }
  std::string listenHost = "0.0.0.0";
  if (!host.empty()) {
    const std::vector<std::string> local = addresses.EnumerateLocalAddresses();
    if (std::find(local.begin(), local.end(), host) == local.end()) {
      Log(kLogFailure, "listen addr is not matched on hosts. %s\n", host.c_str());
      ErrorStack::Push(kErrorListen);
      return false;
    }
    listenHost = host;
  }
  Yorb::Socket::InetAddr bindAddress;
  bindAddress.ResolveDotted(listenHost.c_str(), 0);
  const std::uint32_t address = ntohl(bindAddress.GetAddressValue());
  for (std::uint32_t port = firstPort;; ++port) {
    if (listener_ != nullptr) listener_->Close();
    listener_ = std::make_unique<Yorb::Socket::Socket>(Yorb::Socket::kKindTcp);
    listener_->userData.store(this);
    if (listener_->Open() == 0 && listener_->SetAcceptHandler(&TorrentClient::OnAccept) >= 0 &&
        listener_->Attach(context_.get()) == 0) {
      listener_->SetReceiveBufferSize(TorrentPeer::kSocketReceiveSize);
      if (listener_->Listen(address, static_cast<std::uint16_t>(port)) == 0) {
        listen_.SetHost(listenHost.c_str());
        listen_.SetPort(static_cast<std::uint16_t>(port));
        return true;
      }
    }
    if (port >= kLastPortNumber || port + 1 > lastPort) break;
  }
  listener_->Close();
  listener_.reset();
  ErrorStack::Push(kErrorListen);
  return false;
}

void TorrentClient::Close() {
  {
    Yorb::Thread::MutexLock lock(lock_);
    std::int32_t expected = static_cast<std::int32_t>(State::Created);
    if (!state_.compare_exchange_strong(expected, static_cast<std::int32_t>(State::Closed))) {
      if (expected == static_cast<std::int32_t>(State::Open)) closeRequested_.store(true);
    }
  }
  while (GetClientState() != State::Closed) Platform::Sleep(kCloseWaitMilliseconds);
  Stop();
  if (context_ != nullptr) context_->CloseAll();
  Log(kLogInfo, "client closed.\n");
}

bool TorrentClient::Initialize() {
  return pieceIo_.Start(0);
}

void TorrentClient::Finalize() {
  Yorb::Thread::MutexLock lock(lock_);
  state_.store(static_cast<std::int32_t>(State::Closed));
  pieceIo_.Stop();
}

std::int32_t TorrentClient::Execute() {
  int events = 0;
  {
    Yorb::Thread::MutexLock lock(lock_);
    steps_.fetch_add(1, std::memory_order_relaxed);
    TorrentTick::Refresh();
    events = context_->Update();
    UpdateTasks();
    AcceptPending();
    TickPeers();
    if (GetClientState() == State::Open && closeRequested_.exchange(false)) {
      if (listener_ != nullptr) listener_->Close();
      for (TorrentTask* task : tasks_) task->Remove(false, true);
      state_.store(static_cast<std::int32_t>(State::Closing));
    }
    if (GetClientState() == State::Closing && tasks_.empty()) {
      for (auto& peer : peers_) peer->Shutdown();
      peers_.clear();
      Yorb::Thread::MutexLock queueLock(acceptLock_);
      acceptQueue_.clear();
      return 1;
    }
  }
  // Callers wait on the lock, so the pause comes after it is given back.
  if (events <= 0) {
    idleSleeps_.fetch_add(1, std::memory_order_relaxed);
    Platform::Sleep(1);
  } else {
    Platform::SwitchToThread();
  }
  return 0;
}

void TorrentClient::UpdateTasks() {
  std::uint32_t low = 0;
  std::uint32_t middle = 0;
  std::uint32_t high = 0;
  std::uint64_t down = 0;
  std::uint64_t up = 0;
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    TorrentTask* task = *it;
    const TorrentTaskStatus status = task->Update();
    if (status == TorrentTaskStatus::Started) {
      task->SetCacheShare(cacheShare_);
      task->SetConnectionShare(connectionShare_);
      down += task->GetDownloadRate();
      up += task->GetUploadRate();
      switch (task->GetPriority()) {
        case TaskPriority::Low:
          ++low;
          break;
        case TaskPriority::Middle:
          ++middle;
          break;
        case TaskPriority::High:
          ++high;
          break;
      }
    } else if (status == TorrentTaskStatus::Removed) {
      // Connections opened for the task that never reached its peer map
      // still call into it: they go with it.
      for (auto& peer : peers_) {
        if (peer->GetOwner() != task) continue;
        peer->Handlers() = PeerEventHandlers{};
        peer->Shutdown();
      }
      delete task;
      it = tasks_.erase(it);
      continue;
    }
    ++it;
  }
  cacheShare_ = ComputeCacheShare(cacheBudget_, low, middle, high);
  connectionShare_ = ComputeConnectionShare(maxConnections_, low, middle, high);
  downloadRateSum_ = down;
  uploadRateSum_ = up;
}

std::string TorrentClient::DeriveExternalHost(const std::string& configured, const std::string& listenHost) {
  if (!configured.empty()) return configured;
  HostPort listen;
  listen.SetHost(listenHost.c_str());
  if (listenHost.empty() || listen.IsAny() || IsPrivateHost(listenHost)) return {};
  return listenHost;
}

std::uint32_t TorrentClient::ComputeCacheShare(std::uint32_t budget, std::uint32_t /*low*/,
                                               std::uint32_t middle, std::uint32_t high) {
  const std::uint32_t weights = middle + 2 * high;
  return weights != 0 ? (budget / kClientCacheUnit) / weights : 0;
}

float TorrentClient::ComputeConnectionShare(std::uint32_t maxConnections, std::uint32_t low,
                                            std::uint32_t middle, std::uint32_t high) {
  const std::uint32_t weights = low * kWeightLow + middle * kWeightMiddle + high * kWeightHigh;
  return weights != 0 ? static_cast<float>(maxConnections) / static_cast<float>(weights) : 0.0f;
}

bool TorrentClient::IsDownloadLimitReached() const {
  return downloadLimit_ != 0 && downloadRateSum_ >= downloadLimit_;
}

bool TorrentClient::IsUploadLimitReached() const {
  return uploadLimit_ != 0 && uploadRateSum_ >= uploadLimit_;
}

void TorrentClient::OnAccept(Yorb::Socket::Socket* listener, Yorb::Socket::Socket* accepted) {
  auto* client = static_cast<TorrentClient*>(listener->userData.load());
  std::unique_ptr<TorrentPeer> peer;
  if (client != nullptr) peer = TorrentPeer::CreateIncoming(accepted);
  if (peer == nullptr) {
    accepted->Close();
    delete accepted;
    return;
  }
  Yorb::Thread::MutexLock lock(client->acceptLock_);
  client->acceptQueue_.push_back(std::move(peer));
}

void TorrentClient::AcceptPending() {
  std::deque<std::unique_ptr<TorrentPeer>> pending;
  {
    Yorb::Thread::MutexLock lock(acceptLock_);
    pending.swap(acceptQueue_);
  }
  if (GetClientState() != State::Open) return;
  for (auto& peer : pending) {
    const bool room =
        peers_.size() < maxConnections_ || IsPreferredPeer(peer->GetAddress().GetHost().GetBuffer(), nullptr);
    if (!room) continue;
    BindClientHandlers(peer.get());
    peer->SetRandomSource(&random_);
    if (!peer->Accept()) continue;
    peers_.push_back(std::move(peer));
  }
}

void TorrentClient::BindClientHandlers(TorrentPeer* peer) {
  PeerEventHandlers& handlers = peer->Handlers();
  handlers.onHandshake = [this](TorrentPeer* p, const char* name, const TorrentId& hash,
                                const TorrentId& id) { return RouteHandshake(p, name, hash, id); };
  handlers.onStateChanged = [this](TorrentPeer* p, PeerState state) { OnPeerClosed(p, state); };
}

TorrentPeer* TorrentClient::ConnectPeer(TorrentTask* task, const HostPort& address,
                                        const TorrentId* expected) {
  if (peers_.size() >= maxConnections_) return nullptr;
  std::unique_ptr<TorrentPeer> peer = TorrentPeer::CreateOutgoing(address, expected);
  if (peer == nullptr) return nullptr;
  task->BindPeer(peer.get());
  BindClientHandlers(peer.get());
  peer->SetOwner(task);
  peer->SetRandomSource(&random_);
  if (!peer->Connect(context_.get(), nullptr)) return nullptr;
  peers_.push_back(std::move(peer));
  return peers_.back().get();
}

bool TorrentClient::StartPeerConnection(TorrentPeer* peer) {
  return peer->Connect(context_.get(), nullptr);
}

bool TorrentClient::IsPreferredPeer(const char* host, const TorrentId* peerId) const {
  if (host == nullptr) return false;
  for (const PreferredPeer& preferred : preferred_) {
    if (!(preferred.address.GetHost() == host)) continue;
    if (preferred.peerId.IsEmpty()) return true;
    if (peerId != nullptr && preferred.peerId == *peerId) return true;
  }
  return false;
}

bool TorrentClient::RouteHandshake(TorrentPeer* peer, const char* protocolName, const TorrentId& infoHash,
                                   const TorrentId& peerId) {
  TorrentId hash = infoHash;
  if (IsScrambling()) hash.Unscramble(peerId);
  for (TorrentTask* task : tasks_) {
    if (!task->GetInfoHash().IsEmpty() && task->GetInfoHash() == hash) {
      return task->OnHandshake(peer, protocolName, infoHash, peerId);
    }
  }
  peer->Shutdown();
  return false;
}

void TorrentClient::OnPeerClosed(TorrentPeer* peer, PeerState state) {
  Log(kLogInfo, "peer without task state %d. (%s)\n", static_cast<int>(state),
      peer->GetDisplayText().GetBuffer());
  if (!peer->IsIncoming() && (state == PeerState::ConnectTimedOut || state == PeerState::SocketError) &&
      peer->Connect(context_.get(), nullptr)) {
    return;
  }
  peer->Shutdown();
}

void TorrentClient::TickPeers() {
  for (auto it = peers_.begin(); it != peers_.end();) {
    if ((*it)->Tick() == PeerState::Released) {
      it = peers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool TorrentClient::CheckProtocol(const char* name) const {
  return protocolCheck(this, name);
}

bool TorrentClient::PostIoJob(PieceIoJob* job) {
  return pieceIo_.Post(job);
}

TorrentTask* TorrentClient::AddTask(const TorrentTaskConfig& config) {
  Yorb::Thread::MutexLock lock(lock_);
  ErrorStack::Clear();
  if (GetClientState() != State::Open) {
    ErrorStack::Push(kErrorNotOpen);
    return nullptr;
  }
  auto* task = new TorrentTask(config, this, http_);
  if (!task->Load()) {
    delete task;
    ErrorStack::Push(kErrorLoad);
    return nullptr;
  }
  tasks_.push_back(task);
  for (const TorrentTask* other : tasks_) {
    if (other != task && other->GetInfoHash() == task->GetInfoHash()) {
      ErrorStack::Push(kErrorDuplicate);
      task->Remove(false, true);
      return nullptr;
    }
  }
  return task;
}

bool TorrentClient::RemoveTask(TorrentTask*& task, bool deleteData, bool sendStopped) {
  Yorb::Thread::MutexLock lock(lock_);
  ErrorStack::Clear();
  if (task == nullptr || std::find(tasks_.begin(), tasks_.end(), task) == tasks_.end()) {
    ErrorStack::Push(kErrorNoTask);
    return false;
  }
  task->Remove(deleteData, sendStopped);
  task = nullptr;
  return true;
}

void TorrentClient::GetExternalEndpoint(HostPort& endpoint) const {
  Yorb::Thread::MutexLock lock(lock_);
  endpoint = external_;
}

void TorrentClient::GetPeerId(TorrentId& peerId) const {
  Yorb::Thread::MutexLock lock(lock_);
  peerId = peerId_;
}

HostPort TorrentClient::GetListenEndpoint() const {
  Yorb::Thread::MutexLock lock(lock_);
  return listen_;
}

std::size_t TorrentClient::GetPeerConnectionCount() const {
  Yorb::Thread::MutexLock lock(lock_);
  return peers_.size();
}

std::size_t TorrentClient::GetTaskCount() const {
  Yorb::Thread::MutexLock lock(lock_);
  return tasks_.size();
}

}  // namespace Component::Torrent

#include "yorb/Socket/Poller.h"

#include "platform/Kernel/Time.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketImpl.h"
#include "yorb/Socket/SocketLog.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

namespace {

constexpr short kReadableEvents = POLLIN | POLLHUP | POLLERR | POLLNVAL;
constexpr short kExceptionEvents = POLLERR | POLLHUP | POLLNVAL;

}  // namespace

PollerBase::PollerBase() = default;

PollerBase::~PollerBase() = default;

PollerBase::PeerSocket* PollerBase::attach(Platform::SOCKET handle) {
  Thread::MutexLock lock(mutex_);
  if (handle == Platform::INVALID_SOCKET || peers_.count(handle) != 0) {
    LogSocketText("Warning: PollerWinsock::attach() failed.");
    return nullptr;
  }
  std::unique_ptr<PeerSocket> record = newPeerSocket();
  record->handle = handle;
  PeerSocket* raw = record.get();
  peers_.emplace(handle, std::move(record));
  return raw;
}

int PollerBase::detach(Platform::SOCKET handle) {
  Thread::MutexLock lock(mutex_);
  auto it = peers_.find(handle);
  if (handle == Platform::INVALID_SOCKET || it == peers_.end()) {
    LogSocketText("Warning: PollerWinsock::detach() failed.");
    return -1;
  }
  it->second->detached.store(true);
  detached_.push_back(std::move(it->second));
  collectPending_.store(true);
  peers_.erase(it);
  return 0;
}

void PollerBase::collect() {
  std::deque<std::unique_ptr<PeerSocket>> freed;
  Thread::MutexLock lock(mutex_);
  freed.swap(detached_);
}

int PollerBase::checkError() {
  return Platform::WSAGetLastError() == Platform::WSAEINPROGRESS ? 0 : -1;
}

int PollerBase::unwatch(Platform::SOCKET handle, int kind) {
  if (kind != 1) return 0;
  Thread::MutexLock lock(mutex_);
  auto it = peers_.find(handle);
  if (it != peers_.end()) it->second->watchConnect.store(false);
  return 0;
}

int PollerBase::watch(Platform::SOCKET handle, int kind) {
  if (kind != 1) return 0;
  Thread::MutexLock lock(mutex_);
  auto it = peers_.find(handle);
  if (it != peers_.end()) it->second->watchConnect.store(true);
  return 0;
}

std::size_t PollerBase::GetAttachedCount() const {
  Thread::MutexLock lock(mutex_);
  return peers_.size();
}

void PollerBase::snapshot(std::vector<PeerSocket*>& out) const {
  out.clear();
  Thread::MutexLock lock(mutex_);
  out.reserve(peers_.size());
  for (const auto& [handle, record] : peers_) out.push_back(record.get());
}

int PollerBase::wait() {
  pollFds_.clear();
  pollRecords_.clear();
  polled_.clear();
  bool assumed = false;
  {
    Thread::MutexLock lock(mutex_);
    if (peers_.empty()) return 0;
    for (const auto& [handle, record] : peers_) {
      record->readable = false;
      record->writable = false;
      record->exception = false;
      polled_.push_back(record.get());
      const bool connecting = record->watchConnect.load();
      record->assumed = !connecting && record->readStreak >= kStreamingSteps;
      if (record->assumed) {
        record->readable = true;
        assumed = true;
        continue;
      }
      pollFds_.push_back({handle, static_cast<short>(POLLIN | (connecting ? POLLOUT : 0)), 0});
      pollRecords_.push_back(record.get());
    }
  }
  if (pollFds_.empty()) return 1;
  const int ready = Platform::WSAPoll(pollFds_.data(), static_cast<std::uint32_t>(pollFds_.size()), 0);
  if (ready < 0) return -1;
  if (ready == 0) {
    // No data on this step: streaks count steps in a row.
    for (PeerSocket* record : pollRecords_) record->readStreak = 0;
    return assumed ? 1 : 0;
  }
  // Records detached meanwhile stay alive until this thread's collect.
  for (std::size_t i = 0; i < pollFds_.size(); ++i) {
    const short events = pollFds_[i].revents;
    PeerSocket* record = pollRecords_[i];
    const bool connecting = record->watchConnect.load();
    record->readable = (events & kReadableEvents) != 0;
    record->writable = connecting && (events & POLLOUT) != 0;
    record->exception = connecting && (events & kExceptionEvents) != 0;
  }
  return 1;
}

PollerImpl::~PollerImpl() {
  PollerImpl::collect();
  // Sockets still attached stay open, but must not reach this poller when they close later.
  Thread::MutexLock lock(mutex_);
  for (const auto& [handle, record] : peers_)
    static_cast<PeerSocket*>(record.get())->socket->forgetPoller(this);
}

std::unique_ptr<PollerBase::PeerSocket> PollerImpl::newPeerSocket() {
  return std::make_unique<PeerSocket>();
}

int PollerImpl::attachSocket(SocketImpl* socket) {
  Thread::MutexLock lock(mutex_);
  auto* record = static_cast<PeerSocket*>(attach(socket->getHandle()));
  if (record == nullptr) return -1;
  record->socket = socket;
  return 0;
}

int PollerImpl::detachSocket(SocketImpl* socket) {
  return detach(socket->getHandle());
}

int PollerImpl::watchSocket(SocketImpl* socket, int kind) {
  return watch(socket->getHandle(), kind) < 0 ? -1 : 0;
}

int PollerImpl::unwatchSocket(SocketImpl* socket, int kind) {
  return unwatch(socket->getHandle(), kind);
}

void PollerImpl::deleteLater(SocketImpl* socket) {
  Thread::MutexLock lock(mutex_);
  deleteList_.push_back(socket);
  collectPending_.store(true);
}

void PollerImpl::collect() {
  if (!collectPending_.exchange(false)) return;
  PollerBase::collect();
  std::vector<SocketImpl*> doomed;
  {
    Thread::MutexLock lock(mutex_);
    doomed.swap(deleteList_);
  }
  for (SocketImpl* socket : doomed) delete socket->getOwner();
}

int PollerImpl::update() {
  int ready = wait();
  // A step whose only reads were unpolled ones that found nothing is as
  // quiet as one whose poll found nothing.
  if (ready > 0 && !dispatchPass()) ready = 0;
  if (ready == 0) {
    timeoutPass();
  } else if (ready < 0 && checkError() != 0) {
    errorPass();
  }
  collect();
  return ready;
}

bool PollerImpl::dispatchPass() {
  bool any = false;
  for (PollerBase::PeerSocket* base : polled()) {
    auto* record = static_cast<PeerSocket*>(base);
    if (record->detached.load()) continue;
    if (!record->readable && !record->writable && !record->exception) {
      record->readStreak = 0;
      continue;
    }
    SocketImpl* socket = record->socket;
    const std::int32_t state = socket->getState();
    const int got = socket->dispatch(record->readable, record->writable, record->exception);
    // Only datagram reads stream; everything else is polled every step.
    const bool read = state == kStateDatagram && got > 0;
    record->readStreak = read ? record->readStreak + 1 : 0;
    any = any || read || !record->assumed;
    if (state == kStateConnecting && record->writable && !record->detached.load())
      record->watchConnect.store(false);
  }
  return any;
}

void PollerImpl::timeoutPass() {
  if (polled().empty()) return;
  const std::int64_t now = Platform::GetCalendarTime();
  for (PollerBase::PeerSocket* base : polled()) {
    auto* record = static_cast<PeerSocket*>(base);
    if (record->detached.load()) continue;
    SocketImpl* socket = record->socket;
    socket->notifyPollIdle(socket->getOwner());
    if (record->detached.load()) continue;
    if (socket->getState() == kStateListening) continue;
    if (socket->checkTimeout(now) == 1) socket->close();
  }
}

void PollerImpl::errorPass() {
  for (PollerBase::PeerSocket* base : polled()) {
    auto* record = static_cast<PeerSocket*>(base);
    if (record->detached.load()) continue;
    SocketImpl* socket = record->socket;
    if (socket->getState() == kStateListening) continue;
    if (socket->pollConnect_() != 0) socket->close();
  }
}

void PollerImpl::closeAll() {
  std::vector<PollerBase::PeerSocket*> records;
  snapshot(records);
  for (PollerBase::PeerSocket* base : records) {
    auto* record = static_cast<PeerSocket*>(base);
    if (record->detached.load()) continue;
    if (record->socket->getState() != kStateClosed) record->socket->close();
  }
}

}  // namespace Yorb::Socket

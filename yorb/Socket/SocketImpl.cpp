#include "yorb/Socket/SocketImpl.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/Kernel/Time.h"
#include "yorb/Socket/Poller.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketLog.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

namespace {

constexpr int kImplAddressLength = static_cast<int>(sizeof(sockaddr_in));
// Datagrams read per readiness of a UDP socket before the next poll.
constexpr int kDatagramBurst = 16;
// Room for one burst: fewer slots when the receive size is large (a reliable
// port reads 64 KiB datagrams whole).
constexpr int kBurstBytes = 256 * 1024;
// A send batch holds at most this many datagrams; more go out on their own.
constexpr std::size_t kQueuedDatagramsMax = 256;
// Slots of a coalescing socket's burst: each holds what the system coalesced.
constexpr int kCoalescedBurst = 8;

bool SameDestination(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// A query's failure as the library reports it: the Winsock numbers callers
// know, or kResultOtherError.
int QueryFailure(bool notConnectedKnown) {
  const int error = Platform::WSAGetLastError();
  if (error == Platform::WSAENOTSOCK) return Platform::WSAENOTSOCK;
  if (notConnectedKnown && error == Platform::WSAENOTCONN) return Platform::WSAENOTCONN;
  if (!notConnectedKnown && error == Platform::WSAEINVAL) return Platform::WSAEINVAL;
  return kResultOtherError;
}

int SetMillisecondsOption(Platform::SOCKET handle, int name, std::uint32_t milliseconds) {
  if (Platform::setsockopt(handle, Platform::WS_SOL_SOCKET, name,
                           reinterpret_cast<const char*>(&milliseconds), sizeof milliseconds) == 0) {
    return 0;
  }
  return QueryFailure(false);
}

}  // namespace

SocketImpl::SocketImpl(Socket* owner) : owner_(owner) {}

SocketImpl::~SocketImpl() {
  // The owner is being destroyed already: its close handler may not hand it over again.
  closeSocket(false);
}

int SocketImpl::setNonBlocking() {
  if (nonBlocking_) return 0;
  std::uint32_t on = 1;
  Platform::ioctlsocket(handle_.load(), Platform::WS_FIONBIO, &on);
  nonBlocking_ = true;
  return 0;
}

int SocketImpl::open(std::int32_t kind) {
  datagram_ = kind;
  const Platform::SOCKET handle = Platform::socket(AF_INET, kind != 0 ? SOCK_DGRAM : SOCK_STREAM, 0);
  if (handle == Platform::INVALID_SOCKET) return -1;
  if (kind != 0) {
    std::uint32_t reportReset = 0;
    std::uint32_t returned = 0;
    if (Platform::WSAIoctl(handle, Platform::SIO_UDP_CONNRESET, &reportReset, sizeof reportReset, nullptr, 0,
                           &returned, nullptr, nullptr) != 0 &&
        Platform::WSAGetLastError() != Platform::WSAEWOULDBLOCK) {
      LogSocketFailure("Error: WSAIoctl(SIO_UDP_CONNRESET) ", Platform::WSAGetLastError());
      Platform::closesocket(handle);
      return -1;
    }
  } else {
    const int on = 1;
    if (Platform::setsockopt(handle, Platform::WS_IPPROTO_TCP, Platform::WS_TCP_NODELAY,
                             reinterpret_cast<const char*>(&on), sizeof on) != 0) {
      LogSocketFailure("Error: TCP_NODELAY Fail.", Platform::WSAGetLastError());
    }
  }
  handle_.store(handle);
  setState(kind == kKindUdp ? kStateDatagram : kStateOpened);
  return 0;
}

void SocketImpl::addChild(SocketImpl* child) {
  Thread::MutexLock lock(mutex_);
  children_.insert(child);
  child->parent_.store(this);
}

void SocketImpl::removeChild(SocketImpl* child) {
  Thread::MutexLock lock(mutex_);
  children_.erase(child);
}

int SocketImpl::close() {
  return closeSocket(true);
}

int SocketImpl::closeSocket(bool mayHandOver) {
  PollerImpl* poller = nullptr;
  {
    Thread::MutexLock lock(mutex_);
    const std::int32_t state = state_.load();
    if (state == kStateNotOpened || state == kStateClosed) return 0;
    // Closing a listener closes what it accepted, under its mutex, so that a
    // child destroyed meanwhile has left the set first.
    std::set<SocketImpl*> children;
    children.swap(children_);
    for (SocketImpl* child : children) {
      child->parent_.store(nullptr);
      child->close();
    }
    // The poller lets go of the handle before it is closed: the system may
    // hand the same number to the next socket at once.
    poller = poller_.exchange(nullptr);
    if (poller != nullptr && poller->detachSocket(this) != 0) poller_.store(poller);
    // What a batch queued was sent as far as its sender knows.
    flushQueued();
    queued_.clear();
    Platform::closesocket(handle_.exchange(Platform::INVALID_SOCKET));
    setState(kStateClosed);
  }
  if (SocketImpl* parent = parent_.exchange(nullptr)) parent->removeChild(this);
  if (owner_ != nullptr && notifyClose(owner_) && poller != nullptr && mayHandOver) poller->deleteLater(this);
  return 0;
}

int SocketImpl::bind(const sockaddr* address, int length) {
  Thread::MutexLock lock(mutex_);
  const Platform::SOCKET handle = handle_.load();
  const int on = 1;
  if (Platform::setsockopt(handle, Platform::WS_SOL_SOCKET, Platform::WS_SO_REUSEADDR,
                           reinterpret_cast<const char*>(&on), sizeof on) != 0) {
    LogSocketFailure("Error: SO_REUSEADDR Fail.", Platform::WSAGetLastError());
  }
  const int result = Platform::bind(handle, address, length);
  if (result != 0) LogSocketFailure("Error: bind(), ", Platform::WSAGetLastError());
  return result;
}

int SocketImpl::listen(int backlog) {
  const int result = Platform::listen(handle_.load(), backlog);
  if (result < 0) LogSocketFailure("Error: listen fail. ", Platform::WSAGetLastError());
  return result;
}

Platform::SOCKET SocketImpl::accept() {
  const Platform::SOCKET accepted = Platform::accept(handle_.load(), nullptr, nullptr);
  if (accepted != Platform::INVALID_SOCKET) return accepted;
  const int error = Platform::WSAGetLastError();
  switch (error) {
    case Platform::WSAEINTR:
      LogSocketFailure("Info: accept(): Interrupte ", error);
      return kAcceptNothing;
    case Platform::WSAEWOULDBLOCK:
      LogSocketFailure("Info: accept(): EWOULDBLOCK ", error);
      return kAcceptNothing;
    case Platform::WSAECONNABORTED:
      LogSocketFailure("Info: accept(): Connection Aborted ", error);
      return kAcceptNothing;
    default:
      LogSocketFailure("Error: accept(): INVALID_SOCKET ", error);
      return -1;
  }
}

int SocketImpl::connect(const sockaddr* address, int length) {
  if (Platform::connect(handle_.load(), address, length) == 0) return 0;
  const int error = Platform::WSAGetLastError();
  if (error == Platform::WSAEWOULDBLOCK) return kResultWouldBlock;
  LogSocketFailure("Error: connect(),", error);
  return -1;
}

int SocketImpl::send(const void* data, int length) {
  if (state_.load() != kStateConnected) return -1;
  int sent = 0;
  {
    Thread::MutexLock lock(mutex_);
    const Platform::SOCKET handle = handle_.load();
    if (handle == Platform::INVALID_SOCKET) return -1;
    sent = Platform::send(handle, static_cast<const char*>(data), length, 0);
    if (sent > 0) {
      report_.RecordSend(Platform::GetCalendarTime(), static_cast<std::uint32_t>(sent));
      publishTimes();
    }
  }
  if (sent >= 0) return sent;
  const int error = Platform::WSAGetLastError();
  if (error == Platform::WSAEWOULDBLOCK) return 0;
  LogSocketFailure("Error: send(),", error);
  close();
  return -1;
}

int SocketImpl::recv(void* buffer, int size) {
  int got = 0;
  {
    Thread::MutexLock lock(mutex_);
    const Platform::SOCKET handle = handle_.load();
    if (handle == Platform::INVALID_SOCKET) return -1;
    got = Platform::recv(handle, static_cast<char*>(buffer), size, 0);
    if (got >= 0) {
      report_.RecordReceive(Platform::GetCalendarTime(), static_cast<std::uint32_t>(got));
      publishTimes();
    }
  }
  if (got >= 0) return got;
  const int error = Platform::WSAGetLastError();
  if (error == Platform::WSAEWOULDBLOCK) return kResultWouldBlock;
  LogSocketFailure("Error: recv(),", error);
  close();
  return -1;
}

int SocketImpl::sendto(const void* data, int length, const sockaddr* to, int toLength) {
  Thread::MutexLock lock(mutex_);
  if (queueDatagram(data, length, to, toLength)) return length;
  const int sent = Platform::sendto(handle_.load(), static_cast<const char*>(data), length, 0, to, toLength);
  if (sent < 0) {
    const int error = Platform::WSAGetLastError();
    if (error == Platform::WSAEWOULDBLOCK) return 0;
    LogSocketFailure("Error: sendto(),", error);
  }
  return sent;
}

int SocketImpl::recvfrom(void* buffer, int size, sockaddr* from, int* fromLength) {
  Thread::MutexLock lock(mutex_);
  const int got = Platform::recvfrom(handle_.load(), static_cast<char*>(buffer), size, 0, from, fromLength);
  return got < 0 ? -1 : got;
}

int SocketImpl::getPeerName(sockaddr* address, int* length) {
  if (Platform::getpeername(handle_.load(), address, length) == 0) return 0;
  return QueryFailure(true);
}

int SocketImpl::getSockName(sockaddr* address, int* length) {
  if (Platform::getsockname(handle_.load(), address, length) == 0) return 0;
  return QueryFailure(false);
}

int SocketImpl::setSendTimeout(std::uint32_t milliseconds) {
  return SetMillisecondsOption(handle_.load(), Platform::WS_SO_SNDTIMEO, milliseconds);
}

int SocketImpl::setRecvTimeout(std::uint32_t milliseconds) {
  return SetMillisecondsOption(handle_.load(), Platform::WS_SO_RCVTIMEO, milliseconds);
}

int SocketImpl::setMulticastIf(const char* dottedAddress) {
  const std::uint32_t address = Platform::inet_addr(dottedAddress);
  if (Platform::setsockopt(handle_.load(), Platform::WS_IPPROTO_IP, Platform::WS_IP_MULTICAST_IF,
                           reinterpret_cast<const char*>(&address), sizeof address) == 0) {
    return 0;
  }
  return QueryFailure(false);
}

int SocketImpl::pollConnect_() {
  int error = 0;
  int length = sizeof error;
  const int result = Platform::getsockopt(handle_.load(), Platform::WS_SOL_SOCKET, Platform::WS_SO_ERROR,
                                          reinterpret_cast<char*>(&error), &length);
  if (result != 0) {
    LogSocketFailure("pollConnect_(): ret = ", result);
    return -1;
  }
  return error;
}

int SocketImpl::bindTo(std::uint32_t address, std::uint16_t port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(address);
  local.sin_port = htons(port);
  if (bind(reinterpret_cast<const sockaddr*>(&local), kImplAddressLength) == -1) {
    close();
    return -1;
  }
  return 0;
}

int SocketImpl::bindTo(const InetAddr& address) {
  return bindTo(ntohl(address.GetAddressValue()), address.GetPort());
}

int SocketImpl::listenDefault() {
  if (listen(SOMAXCONN) == -1) {
    close();
    return -1;
  }
  setState(kStateListening);
  watch(kWatchListening);
  return 0;
}

int SocketImpl::connectTo(const InetAddr& address) {
  int result = -1;
  if (address.IsValid()) {
    {
      Thread::MutexLock lock(mutex_);
      report_.connectStartTime = Platform::GetCalendarTime();
      publishTimes();
    }
    result = connect(reinterpret_cast<const sockaddr*>(&address.GetSockAddr()), kImplAddressLength);
    if (result == kResultWouldBlock) {
      // Watched before the state changes, so that the first step after it sees completion.
      watch(kWatchConnecting);
      setState(kStateConnecting);
      return 0;
    }
    Thread::MutexLock lock(mutex_);
    report_.connectStartTime = 0;
    publishTimes();
  }
  if (result != 0) {
    if (owner_ != nullptr && poller_.load() != nullptr) notifyConnect(owner_, -1);
    close();
    return -1;
  }
  {
    Thread::MutexLock lock(mutex_);
    report_.lastReceiveTime = Platform::GetCalendarTime();
    publishTimes();
  }
  watch(kWatchConnected);
  setState(kStateConnected);
  if (owner_ != nullptr && poller_.load() != nullptr) notifyConnect(owner_, 0);
  return 0;
}

void SocketImpl::acceptNew() {
  const Platform::SOCKET handle = accept();
  if (handle < 0) return;
  auto* socket = new Socket(kKindTcp);
  auto* child = new SocketImpl(socket);
  addChild(child);
  child->setState(kStateOpened);
  socket->winsock_.Reset(child);
  child->handle_.store(handle);
  child->datagram_ = 0;
  child->setNonBlocking();
  child->setRecvBufferSize(receiveBufferSize_.load());
  if (PollerImpl* poller = poller_.load()) child->attachPoller(poller);
  child->watch(kWatchConnected);
  child->setState(kStateConnected);
  {
    Thread::MutexLock lock(child->mutex_);
    child->report_.lastReceiveTime = Platform::GetCalendarTime();
    child->publishTimes();
  }
  if (owner_ != nullptr) notifyAccept(owner_, socket);
}

Platform::SOCKET SocketImpl::acceptInto(SocketImpl* target) {
  const Platform::SOCKET handle = accept();
  if (handle < 0) return handle;
  addChild(target);
  // A target opened before keeps no handle of its own.
  if (PollerImpl* old = target->poller_.exchange(nullptr)) old->detachSocket(target);
  const Platform::SOCKET previous = target->handle_.exchange(handle);
  if (previous != Platform::INVALID_SOCKET) Platform::closesocket(previous);
  // The accepted handle starts blocking, whatever the old one was.
  target->nonBlocking_ = false;
  target->datagram_ = 0;
  if (PollerImpl* poller = poller_.load()) {
    target->setNonBlocking();
    target->setRecvBufferSize(receiveBufferSize_.load());
    target->setState(kStateOpened);
    target->attachPoller(poller);
    target->watch(kWatchConnected);
  }
  target->setState(kStateConnected);
  Thread::MutexLock lock(target->mutex_);
  target->report_.lastReceiveTime = Platform::GetCalendarTime();
  target->publishTimes();
  return handle;
}

int SocketImpl::dispatch(bool readable, bool writable, bool exception) {
  int got = 0;
  switch (state_.load()) {
    case kStateListening:
      if (readable) acceptNew();
      break;
    case kStateConnecting:
      if (writable || exception) completeConnect();
      break;
    case kStateConnected:
      if (readable) streamReceive();
      break;
    case kStateDatagram:
      // A burst of datagrams per readiness: one poll per datagram would cost
      // a busy reliable-UDP port as much again in system calls.
      // The answers its handlers send go out together after the burst.
      if (readable) {
        beginSendBatch();
        got = datagramBurst();
        endSendBatch();
      }
      break;
    default:
      break;
  }
  return got;
}

void SocketImpl::completeConnect() {
  const int error = pollConnect_();
  {
    Thread::MutexLock lock(mutex_);
    report_.connectStartTime = 0;
    if (error == 0) report_.lastReceiveTime = Platform::GetCalendarTime();
    publishTimes();
  }
  if (error == 0) {
    setState(kStateConnected);
    if (owner_ != nullptr) notifyConnect(owner_, 0);
    return;
  }
  if (owner_ != nullptr) notifyError(owner_, error);
  if (state_.load() != kStateClosed) close();
}

int SocketImpl::streamReceive() {
  const int size = receiveBufferSize_.load();
  std::uint8_t* buffer = receiveArea(size);
  const int got = recv(buffer, size);
  if (got < 0) return got;
  buffer[got] = 0;
  if (owner_ != nullptr) notifyReceive(owner_, buffer, got);
  if (got == 0) close();
  return got;
}

int SocketImpl::datagramReceive() {
  const int size = receiveBufferSize_.load();
  std::uint8_t* buffer = receiveArea(size);
  // The byte after the data area reads 0 whatever arrives.
  buffer[size] = 0;
  sockaddr_in sender{};
  int senderLength = kImplAddressLength;
  int got = 0;
  {
    Thread::MutexLock lock(mutex_);
    const Platform::SOCKET handle = handle_.load();
    if (handle == Platform::INVALID_SOCKET) return -1;
    got = Platform::recvfrom(handle, reinterpret_cast<char*>(buffer), size, 0,
                             reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (got >= 0) {
      report_.RecordReceive(Platform::GetCalendarTime(), static_cast<std::uint32_t>(got));
      publishTimes();
    }
  }
  if (got < 0) {
    const int error = Platform::WSAGetLastError();
    if (error == Platform::WSAEWOULDBLOCK) return kResultWouldBlock;
    LogSocketFailure("Error: recvfrom(),", error);
    close();
    return -1;
  }
  buffer[got] = 0;
  if (owner_ != nullptr) notifyReceiveFrom(owner_, buffer, got, sender);
  return got;
}

int SocketImpl::datagramBurst() {
  const bool coalescing = coalescing_.load();
  // A handler that steps the context again reads one arrival at a time: the
  // burst area is in use.
  if (inBurst_ && !coalescing) return datagramReceive();
  const int size = receiveBufferSize_.load();
  // What the system coalesced arrives whole; each datagram is still cut to the receive size.
  const int slotSize = coalescing ? std::max(size, Platform::kCoalescedDatagramMax) : size;
  const auto stride = static_cast<std::size_t>(slotSize) + 1;
  int slots = coalescing ? kCoalescedBurst : std::clamp(kBurstBytes / (size + 1), 1, kDatagramBurst);
  std::uint8_t* area = nullptr;
  if (inBurst_) {
    slots = 1;
    area = receiveArea(slotSize);
  } else {
    if (burstBuffer_.size() < stride * static_cast<std::size_t>(slots)) burstBuffer_.resize(stride * slots);
    area = burstBuffer_.data();
  }
  std::array<sockaddr_in, kDatagramBurst> senders{};
  std::array<Platform::DatagramIn, kDatagramBurst> records{};
  for (int i = 0; i < slots; ++i) {
    records[i].buffer = reinterpret_cast<char*>(area + stride * i);
    records[i].size = slotSize;
    records[i].from = reinterpret_cast<sockaddr*>(&senders[i]);
    records[i].fromLength = kImplAddressLength;
  }
  int got = 0;
  {
    Thread::MutexLock lock(mutex_);
    const Platform::SOCKET handle = handle_.load();
    if (handle == Platform::INVALID_SOCKET) return -1;
    got = Platform::ReceiveDatagrams(handle, records.data(), slots);
    if (got > 0) {
      const std::int64_t now = Platform::GetCalendarTime();
      for (int i = 0; i < got; ++i) {
        const int received = records[i].received;
        const int each = records[i].segmentSize > 0 ? records[i].segmentSize : std::max(received, 1);
        for (int offset = 0; offset < received || offset == 0; offset += each) {
          const int whole = std::min(each, received - offset);
          report_.RecordReceive(now, static_cast<std::uint32_t>(std::min(whole, size)));
          if (received == 0) break;
        }
      }
      publishTimes();
    }
  }
  if (got < 0) {
    const int error = Platform::WSAGetLastError();
    if (error == Platform::WSAEWOULDBLOCK) return kResultWouldBlock;
    LogSocketFailure("Error: recvfrom(),", error);
    close();
    return -1;
  }
  const bool nested = inBurst_;
  inBurst_ = true;
  int delivered = 0;
  for (int i = 0; i < got && state_.load() == kStateDatagram; ++i) {
    std::uint8_t* buffer = area + stride * i;
    const int received = records[i].received;
    // One arrival may hold several datagrams of one size (the last shorter).
    const int each = records[i].segmentSize > 0 ? records[i].segmentSize : received;
    int offset = 0;
    do {
      const int whole = std::min(each, received - offset);
      const int length = std::min(whole, size);
      std::uint8_t* data = buffer + offset;
      // The byte after the data reads 0 whatever arrives; it may be the next
      // datagram's first, so it is put back.
      const std::uint8_t kept = data[length];
      data[length] = 0;
      if (owner_ != nullptr) notifyReceiveFrom(owner_, data, length, senders[i]);
      data[length] = kept;
      ++delivered;
      offset += whole;
    } while (offset < received && state_.load() == kStateDatagram);
  }
  inBurst_ = nested;
  return delivered;
}

int SocketImpl::enableCoalescing() {
  Thread::MutexLock lock(mutex_);
  const Platform::SOCKET handle = handle_.load();
  if (handle == Platform::INVALID_SOCKET || state_.load() != kStateDatagram) return -1;
  if (Platform::EnableDatagramCoalescing(handle) != 0) return -1;
  coalescing_.store(true);
  return 0;
}

std::size_t SocketImpl::segmentRun(std::size_t first) const {
  const QueuedDatagram& head = queued_[first];
  if (!coalescing_.load() || segmentRefused_ || head.length <= 0) return 1;
  std::size_t taken = 1;
  std::size_t bytes = static_cast<std::size_t>(head.length);
  while (first + taken < queued_.size() && taken < static_cast<std::size_t>(Platform::kSegmentsMax)) {
    const QueuedDatagram& next = queued_[first + taken];
    if (next.length <= 0 || next.length > head.length || !SameDestination(next.to, head.to)) break;
    if (bytes + static_cast<std::size_t>(next.length) >
        static_cast<std::size_t>(Platform::kCoalescedDatagramMax))
      break;
    bytes += static_cast<std::size_t>(next.length);
    ++taken;
    // Only the last datagram of a run may be shorter.
    if (next.length < head.length) break;
  }
  return taken;
}

std::uint8_t* SocketImpl::receiveArea(int size) {
  const auto needed = static_cast<std::size_t>(size) + 1;
  if (receiveBuffer_.size() != needed) receiveBuffer_.assign(needed, 0);
  return receiveBuffer_.data();
}

int SocketImpl::checkTimeout(std::int64_t now) {
  // Read without the lock: this runs for every quiet socket on every quiet step.
  const std::int64_t connectStart = connectStartTime_.load(std::memory_order_relaxed);
  const std::int64_t lastActivity = lastActivityTime_.load(std::memory_order_relaxed);
  int result = 0;
  if (connectStart != 0 && now - connectStart >= GetConnectTimeoutSeconds() && owner_ != nullptr) {
    notifyConnectTimeout(owner_);
    result = 1;
  }
  const std::int32_t idle = GetIdleTimeoutSeconds();
  if (idle == kIdleCheckOff || lastActivity == 0) return result;
  if (now - lastActivity < idle) return result;
  if (owner_ == nullptr) return result;
  notifyIdleTimeout(owner_);
  return 1;
}

void SocketImpl::setRecvBufferSize(int size) {
  Thread::MutexLock lock(mutex_);
  receiveBufferSize_.store(size);
  for (SocketImpl* child : children_) child->setRecvBufferSize(size);
}

int SocketImpl::attachPoller(PollerImpl* poller) {
  if (state_.load() < kStateOpened || state_.load() == kStateClosed || poller_.load() != nullptr) return -1;
  if (poller->attachSocket(this) != 0) return -1;
  poller_.store(poller);
  if (state_.load() == kStateDatagram) watch(kWatchConnected);
  return 0;
}

void SocketImpl::watch(int kind) {
  if (PollerImpl* poller = poller_.load()) poller->watchSocket(this, kind);
}

std::uint32_t SocketImpl::sendRate() {
  Thread::MutexLock lock(mutex_);
  return SocketInfomationReport::Rate(report_.sendHistory);
}

std::uint32_t SocketImpl::recvRate() {
  Thread::MutexLock lock(mutex_);
  return SocketInfomationReport::Rate(report_.receiveHistory);
}

SocketInfomationReport SocketImpl::statistics() {
  Thread::MutexLock lock(mutex_);
  return report_;
}

void SocketImpl::recordSend(int count) {
  if (count <= 0) return;
  Thread::MutexLock lock(mutex_);
  report_.RecordSend(Platform::GetCalendarTime(), static_cast<std::uint32_t>(count));
  publishTimes();
}

void SocketImpl::beginSendBatch() {
  Thread::MutexLock lock(mutex_);
  ++sendBatchDepth_;
}

void SocketImpl::endSendBatch() {
  int result = 0;
  {
    Thread::MutexLock lock(mutex_);
    if (sendBatchDepth_ > 0) --sendBatchDepth_;
    if (sendBatchDepth_ == 0) result = flushQueued();
  }
  // A failed send closes a datagram socket, as an unbatched one does.
  if (result < 0) close();
}

bool SocketImpl::queueDatagram(const void* data, int length, const sockaddr* to, int toLength) {
  // Outside a batch only what is still queued keeps its place in front of this one.
  if (sendBatchDepth_ == 0 && queued_.empty()) return false;
  if (length < 0 || toLength != kImplAddressLength || to == nullptr) return false;
  if (queued_.size() >= kQueuedDatagramsMax && flushQueued() < 0) return false;
  if (queued_.size() >= kQueuedDatagramsMax) return false;
  if (queued_.empty()) queuedBytes_.clear();
  QueuedDatagram entry{queuedBytes_.size(), length, {}};
  std::memcpy(&entry.to, to, sizeof entry.to);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  queuedBytes_.insert(queuedBytes_.end(), bytes, bytes + length);
  queued_.push_back(entry);
  if (sendBatchDepth_ == 0) flushQueued();
  return true;
}

int SocketImpl::flushQueued() {
  const Platform::SOCKET handle = handle_.load();
  std::size_t done = 0;
  int result = 0;
  while (done < queued_.size() && handle != Platform::INVALID_SOCKET) {
    // Runs of datagrams of one size to one address go out as one segmented
    // send on a coalescing socket; covers says how many datagrams each holds.
    std::array<Platform::DatagramOut, Platform::kDatagramBatchMax> out{};
    std::array<std::size_t, Platform::kDatagramBatchMax> covers{};
    std::size_t count = 0;
    for (std::size_t next = done; next < queued_.size() && count < out.size(); ++count) {
      const std::size_t taken = segmentRun(next);
      const QueuedDatagram& head = queued_[next];
      const QueuedDatagram& tail = queued_[next + taken - 1];
      const auto length = static_cast<int>(tail.offset + static_cast<std::size_t>(tail.length) - head.offset);
      out[count] = {reinterpret_cast<const char*>(queuedBytes_.data() + head.offset), length,
                    reinterpret_cast<const sockaddr*>(&head.to), kImplAddressLength,
                    taken > 1 ? head.length : 0};
      covers[count] = taken;
      next += taken;
    }
    const int sent = Platform::SendDatagrams(handle, out.data(), static_cast<int>(count));
    if (sent > 0) {
      for (int i = 0; i < sent; ++i) done += covers[i];
      continue;
    }
    const int error = Platform::WSAGetLastError();
    // The system's buffer is full: the rest waits for the next send.
    if (error == Platform::WSAEWOULDBLOCK) break;
    if (covers[0] > 1) {
      // The system refused a segmented send: from now on each datagram goes
      // on its own, and this one is tried again that way.
      LogSocketFailure("Warning: segmented send refused, sending datagrams one by one,", error);
      segmentRefused_ = true;
      continue;
    }
    LogSocketFailure("Error: sendto(),", error);
    result = -1;
    ++done;
  }
  if (handle == Platform::INVALID_SOCKET) done = queued_.size();
  queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(done));
  if (queued_.empty()) queuedBytes_.clear();
  return result;
}

void SocketImpl::publishTimes() {
  connectStartTime_.store(report_.connectStartTime, std::memory_order_relaxed);
  lastActivityTime_.store(std::max(report_.lastReceiveTime, report_.lastSendTime), std::memory_order_relaxed);
}

}  // namespace Yorb::Socket

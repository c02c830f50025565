#include "yorb/Socket/Socket.h"

#include <arpa/inet.h>

#include "yorb/Socket/Poller.h"
#include "yorb/Socket/RUDPSocket.h"
#include "yorb/Socket/Rudp2Impl.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

namespace {

constexpr int kFacadeAddressLength = static_cast<int>(sizeof(sockaddr_in));

// The reliable-UDP implementation of a kind.
ReliableSocket* CreateReliable(Socket* owner, std::int32_t kind) {
  if (kind == kKindReliableUdp) return new RUDPSocket(owner);
  return new RUDP2::RUDPImpl(owner);
}

}  // namespace

Socket::Socket(std::int32_t kind) : kind_(kind) {}

Socket::~Socket() {
  if (ReliableSocket* rudp = rudp_.Get()) rudp->Detach();
  rudp2_.Reset();
  rudp_.Reset();
  winsock_.Reset();
}

SocketCallbackHandler* Socket::handlers() const {
  if (SocketImpl* impl = winsock_.Get()) return impl;
  return reliable();
}

ReliableSocket* Socket::reliable() const {
  if (ReliableSocket* rudp = rudp_.Get()) return rudp;
  return rudp2_.Get();
}

int Socket::Open() {
  switch (kind_) {
    case kKindTcp:
    case kKindUdp: {
      rudp_.Reset();
      rudp2_.Reset();
      winsock_.Reset(new SocketImpl(this));
      return winsock_->open(kind_);
    }
    case kKindReliableUdp:
    case kKindReliableUdp2: {
      winsock_.Reset();
      SocketHolder<ReliableSocket>& holder = kind_ == kKindReliableUdp ? rudp_ : rudp2_;
      (kind_ == kKindReliableUdp ? rudp2_ : rudp_).Reset();
      holder.Reset(CreateReliable(this, kind_));
      return holder ? holder->Open(kind_) : kResultFailed;
    }
    default:
      return kResultFailed;
  }
}

void Socket::AdoptReliable(ReliableSocket* implementation) {
  winsock_.Reset();
  rudp_.Reset();
  rudp2_.Reset(implementation);
}

int Socket::Close() {
  if (SocketImpl* impl = winsock_.Get()) return impl->close();
  if (ReliableSocket* impl = reliable()) return impl->CloseFromAnyThread();
  return kResultFailed;
}

std::int32_t Socket::GetState() const {
  if (SocketImpl* impl = winsock_.Get()) return impl->getState();
  if (ReliableSocket* impl = reliable()) return impl->GetState();
  return kStateNotOpened;
}

int Socket::GetHandle() const {
  if (SocketImpl* impl = winsock_.Get()) return impl->getHandle();
  return kResultNotForKind;
}

int Socket::Attach(SocketContext* context) {
  if (context == nullptr) return kResultFailed;
  if (SocketImpl* impl = winsock_.Get()) {
    context_.store(context);
    const int result = impl->setNonBlocking();
    // A socket already served by a poller (attached before, or accepted by an
    // attached listener) stays where it is; one that cannot be registered at
    // all (unopened or closed) would never be served: say so.
    if (impl->getPoller() == nullptr && impl->attachPoller(context->GetPoller()) != 0) return kResultFailed;
    return result;
  }
  if (ReliableSocket* impl = reliable()) {
    context_.store(context);
    return impl->Attach(context);
  }
  return kResultFailed;
}

int Socket::Attach() {
  return Attach(GetGlobalContext());
}

int Socket::Bind(std::uint32_t address, std::uint16_t port) {
  if (SocketImpl* impl = winsock_.Get()) return impl->bindTo(address, port);
  return kResultNotForKind;
}

int Socket::Bind(std::uint16_t port) {
  return Bind(INADDR_ANY, port);
}

int Socket::Bind(const InetAddr& address) {
  return Bind(ntohl(address.GetAddressValue()), address.GetPort());
}

int Socket::Listen(std::uint32_t address, std::uint16_t port) {
  if (SocketImpl* impl = winsock_.Get()) {
    if (impl->bindTo(address, port) != 0) return kResultFailed;
    return impl->listenDefault();
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(address);
  local.sin_port = htons(port);
  if (ReliableSocket* impl = reliable()) return impl->Listen(InetAddr(local));
  return kResultFailed;
}

int Socket::Listen(std::uint16_t port) {
  return Listen(INADDR_ANY, port);
}

int Socket::Listen(const InetAddr& address) {
  if (winsock_.Get() == nullptr && reliable() != nullptr) return reliable()->Listen(address);
  return Listen(ntohl(address.GetAddressValue()), address.GetPort());
}

int Socket::Connect(const InetAddr& address) {
  if (SocketImpl* impl = winsock_.Get()) return impl->connectTo(address);
  if (ReliableSocket* impl = reliable()) return impl->Connect(address);
  return kResultFailed;
}

int Socket::Connect(const char* host, std::uint16_t port) {
  return Connect(InetAddr(host, port));
}

int Socket::Accept(Socket* target) {
  if (target == nullptr) return kResultFailed;
  if (SocketImpl* impl = winsock_.Get()) {
    if (!target->winsock_) target->winsock_.Reset(new SocketImpl(target));
    return impl->acceptInto(target->winsock_.Get());
  }
  if (ReliableSocket* impl = reliable()) return impl->Accept(target);
  return kResultFailed;
}

int Socket::Send(const void* data, int length) {
  if (SocketImpl* impl = winsock_.Get()) return impl->send(data, length);
  if (ReliableSocket* impl = reliable()) return impl->SendFromAnyThread(data, length);
  return kResultFailed;
}

int Socket::Receive(void* buffer, int size) {
  if (SocketImpl* impl = winsock_.Get()) return impl->recv(buffer, size);
  if (ReliableSocket* impl = reliable()) return impl->Receive(buffer, size);
  return kResultFailed;
}

int Socket::SendTo(const void* data, int length, const InetAddr& to) {
  SocketImpl* impl = winsock_.Get();
  if (impl == nullptr) return kResultNotForKind;
  if (!to.IsValid()) return kResultFailed;
  const int sent =
      impl->sendto(data, length, reinterpret_cast<const sockaddr*>(&to.GetSockAddr()), kFacadeAddressLength);
  impl->recordSend(sent);
  if (sent == -1) impl->close();
  return sent;
}

void Socket::BeginSendBatch() {
  if (SocketImpl* impl = winsock_.Get(); impl != nullptr && kind_ == kKindUdp) impl->beginSendBatch();
}

void Socket::EndSendBatch() {
  if (SocketImpl* impl = winsock_.Get(); impl != nullptr && kind_ == kKindUdp) impl->endSendBatch();
}

int Socket::EnableDatagramCoalescing() {
  SocketImpl* impl = winsock_.Get();
  if (impl == nullptr || kind_ != kKindUdp) return kResultFailed;
  return impl->enableCoalescing();
}

int Socket::ReceiveFrom(void* buffer, int size, sockaddr_in* from) {
  SocketImpl* impl = winsock_.Get();
  if (impl == nullptr) return kResultNotForKind;
  int length = kFacadeAddressLength;
  sockaddr_in sender{};
  const int got = impl->recvfrom(buffer, size, reinterpret_cast<sockaddr*>(&sender), &length);
  if (got >= 0) {
    if (from != nullptr) *from = sender;
    return got;
  }
  // Nothing waiting is not a lost socket; any other failure closes it.
  if (Platform::WSAGetLastError() != Platform::WSAEWOULDBLOCK) impl->close();
  return got;
}

int Socket::GetPeerAddress(InetAddr* address) {
  if (address == nullptr) return Platform::WSAEFAULT;
  if (SocketImpl* impl = winsock_.Get()) {
    sockaddr_in peer{};
    int length = kFacadeAddressLength;
    const int result = impl->getPeerName(reinterpret_cast<sockaddr*>(&peer), &length);
    if (result == 0) *address = InetAddr(peer);
    return result;
  }
  if (ReliableSocket* impl = reliable()) return impl->GetPeerAddress(address);
  return kResultFailed;
}

int Socket::GetLocalAddress(InetAddr* address) {
  if (address == nullptr) return Platform::WSAEFAULT;
  if (SocketImpl* impl = winsock_.Get()) {
    sockaddr_in local{};
    int length = kFacadeAddressLength;
    const int result = impl->getSockName(reinterpret_cast<sockaddr*>(&local), &length);
    if (result == 0) *address = InetAddr(local);
    return result;
  }
  if (ReliableSocket* impl = reliable()) return impl->GetLocalAddress(address);
  return kResultFailed;
}

int Socket::SetSendTimeout(std::uint32_t milliseconds) {
  if (SocketImpl* impl = winsock_.Get()) return impl->setSendTimeout(milliseconds);
  return kResultFailed;
}

int Socket::SetReceiveTimeout(std::uint32_t milliseconds) {
  if (SocketImpl* impl = winsock_.Get()) return impl->setRecvTimeout(milliseconds);
  return kResultFailed;
}

int Socket::SetMulticastInterface(const char* dottedAddress) {
  SocketImpl* impl = winsock_.Get();
  if (impl == nullptr || kind_ != kKindUdp) return kResultFailed;
  return impl->setMulticastIf(dottedAddress);
}

int Socket::SetReceiveBufferSize(int size) {
  if (size <= 0) return kResultFailed;
  if (SocketImpl* impl = winsock_.Get()) {
    impl->setRecvBufferSize(size);
    return 0;
  }
  if (ReliableSocket* impl = reliable()) return impl->SetReceiveBufferSize(size);
  return kResultFailed;
}

int Socket::SetConnectHandler(ConnectHandler handler) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetConnectHandler(handler);
  return 0;
}

int Socket::SetErrorHandler(ErrorHandler handler) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetErrorHandler(handler);
  return 0;
}

int Socket::SetAcceptHandler(AcceptHandler handler) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetAcceptHandler(handler);
  return 0;
}

int Socket::SetReceiveHandler(ReceiveHandler handler) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetReceiveHandler(handler);
  return 0;
}

int Socket::SetReceiveFromHandler(ReceiveFromHandler handler) {
  SocketImpl* impl = winsock_.Get();
  if (impl == nullptr) return kResultNotForKind;
  impl->SetReceiveFromHandler(handler);
  return 0;
}

int Socket::SetPollIdleHandler(PollIdleHandler handler) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetPollIdleHandler(handler);
  return 0;
}

int Socket::SetCloseHandler(CloseHandler handler) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetCloseHandler(handler);
  return 0;
}

int Socket::SetConnectTimeout(TimeoutHandler handler, std::int32_t seconds) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetConnectTimeout(handler, seconds);
  return 0;
}

int Socket::SetIdleTimeout(TimeoutHandler handler, std::int32_t seconds) {
  SocketCallbackHandler* record = handlers();
  if (record == nullptr) return kResultFailed;
  record->SetIdleTimeout(handler, seconds);
  return 0;
}

SocketInfomationReport Socket::statistics() const {
  if (SocketImpl* impl = winsock_.Get()) return impl->statistics();
  return {};
}

std::uint32_t Socket::GetReceiveCount() const {
  return statistics().receiveCount;
}

std::uint32_t Socket::GetSendCount() const {
  return statistics().sendCount;
}

std::uint32_t Socket::GetBytesReceived() const {
  return statistics().bytesReceived;
}

std::uint32_t Socket::GetBytesSent() const {
  return statistics().bytesSent;
}

std::uint32_t Socket::GetLastSendSize() const {
  return statistics().lastSendSize;
}

std::uint32_t Socket::GetLastReceiveSize() const {
  return statistics().lastReceiveSize;
}

std::int64_t Socket::GetConnectStartTime() const {
  return statistics().connectStartTime;
}

std::int64_t Socket::GetLastReceiveTime() const {
  return statistics().lastReceiveTime;
}

std::int64_t Socket::GetLastSendTime() const {
  return statistics().lastSendTime;
}

std::uint32_t Socket::GetSendRate() const {
  if (SocketImpl* impl = winsock_.Get()) return impl->sendRate();
  return 0;
}

std::uint32_t Socket::GetReceiveRate() const {
  if (SocketImpl* impl = winsock_.Get()) return impl->recvRate();
  return 0;
}

}  // namespace Yorb::Socket

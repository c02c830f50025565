#pragma once

// A TCP or UDP socket over the system's sockets: the implementation behind a
// Socket of kind 0 or 1. The poller that the socket is attached to tells it
// which sockets are ready; it accepts, completes connects and reads, calling
// its owner's handlers on the stepping thread. Other threads may send and
// close: the state is atomic, and the handle, the child set, the parent link
// and the statistics are changed under the socket's mutex, which is never
// held while a handler runs.

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/Winsock/Winsock.h"
#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/SocketBase.h"
#include "yorb/Socket/SocketCallbackHandler.h"
#include "yorb/Socket/SocketInfomationReport.h"
#include "yorb/Thread/Mutex.h"

namespace Yorb::Socket {

class PollerImpl;
class Socket;

class SocketImpl : public SocketBase, public SocketCallbackHandler {
 public:
  static constexpr int kDefaultReceiveBufferSize = 4096;
  // Kinds given to the poller's watch: only a connect in progress changes what is watched.
  static constexpr int kWatchListening = 0;
  static constexpr int kWatchConnecting = 1;
  static constexpr int kWatchConnected = 2;

  explicit SocketImpl(Socket* owner);
  ~SocketImpl() override;

  SocketImpl(const SocketImpl&) = delete;
  SocketImpl& operator=(const SocketImpl&) = delete;

  int setNonBlocking() override;
  // Creates the system socket: kind 0 a stream (no Nagle delay), any other
  // kind a datagram socket. -1 on failure, else 0 and state 1 or 5.
  int open(std::int32_t kind) override;
  // Closes the children, the handle, then runs the close handler exactly
  // once and leaves the poller. 0.
  int close() override;
  int bind(const sockaddr* address, int length) override;
  int listen(int backlog) override;
  // The new handle; kAcceptNothing when nothing was there (interrupted, would
  // block, aborted by the peer), -1 on any other failure.
  Platform::SOCKET accept() override;
  int connect(const sockaddr* address, int length) override;
  // Only when connected (else -1 without a system call): bytes written, 0
  // when it would block, -1 on failure (the socket closes).
  int send(const void* data, int length) override;
  // Bytes read, -2 when it would block, -1 on failure (the socket closes).
  int recv(void* buffer, int size) override;
  int sendto(const void* data, int length, const sockaddr* to, int toLength) override;
  int recvfrom(void* buffer, int size, sockaddr* from, int* fromLength) override;
  int getPeerName(sockaddr* address, int* length) override;
  int getSockName(sockaddr* address, int* length) override;
  int setSendTimeout(std::uint32_t milliseconds) override;
  int setRecvTimeout(std::uint32_t milliseconds) override;
  int setMulticastIf(const char* dottedAddress) override;
  // The pending socket error as a Winsock number, 0 for none, -1 when it cannot be read.
  int pollConnect_() override;

  static constexpr Platform::SOCKET kAcceptNothing = -2;

  // Address and port in host order; -1 closes the socket.
  int bindTo(std::uint32_t address, std::uint16_t port);
  int bindTo(const InetAddr& address);
  // Listens with the system's largest backlog; -1 closes the socket.
  int listenDefault();
  // Starts a non-blocking connect: 0 when started or done, -1 on failure
  // (error handler, then close). An unusable address fails without a system call.
  int connectTo(const InetAddr& address);
  // Accepts one pending connection into a new Socket handed to the accept handler.
  void acceptNew();
  // Accepts one pending connection into the target's implementation; the handle, or the accept result.
  Platform::SOCKET acceptInto(SocketImpl* target);
  // One readiness report from the poller.
  // Serves one readiness; for a datagram socket, the datagrams read (0 or
  // less when none was there), else 0.
  int dispatch(bool readable, bool writable, bool exception);
  // 1 when a time-out ran out (its handler has run) and the socket should close.
  int checkTimeout(std::int64_t now);
  void setRecvBufferSize(int size);
  int getRecvBufferSize() const { return receiveBufferSize_.load(); }
  // Registers with a poller (once, after open); -1 when unopened, already attached or refused.
  int attachPoller(PollerImpl* poller);
  std::uint32_t sendRate();
  std::uint32_t recvRate();
  // A copy of the statistics under the socket's lock.
  SocketInfomationReport statistics();
  // Counts a datagram the facade sent.
  void recordSend(int count);
  // Between these two, datagrams are queued in order and go out together when
  // the outermost batch ends (one system call per kDatagramBatchMax). Calls
  // nest; an end without a begin only sends what is queued.
  void beginSendBatch();
  void endSendBatch();
  // Datagram sockets: lets the system coalesce arrivals (split again before
  // the handler, each cut to the receive size as before) and sends each run
  // of equal datagrams to one address in a batch as one segmented send. The
  // datagrams on the wire and at the handler are the same. 0, or -1 when the
  // system cannot (nothing changes then).
  int enableCoalescing();

  Platform::SOCKET getHandle() const { return handle_.load(); }
  std::int32_t getState() const { return state_.load(); }
  Socket* getOwner() const { return owner_; }
  PollerImpl* getPoller() const { return poller_.load(); }
  // The poller is going away: the socket stays open but unattached.
  void forgetPoller(PollerImpl* poller) { poller_.compare_exchange_strong(poller, nullptr); }
  std::int32_t getKind() const { return datagram_; }

 private:
  void setState(std::int32_t state) { state_.store(state); }
  int closeSocket(bool mayHandOver);
  // Copies the times the time-out check reads into their atomic mirrors; under the mutex.
  void publishTimes();
  void completeConnect();
  // The stepping thread's receive buffer: size bytes and one more that reads 0
  // after the data; kept between receives instead of allocated and zeroed each time.
  std::uint8_t* receiveArea(int size);
  int streamReceive();
  int datagramReceive();
  // Up to kDatagramBurst arrivals in one system call, each datagram to the
  // handler in order; the datagrams delivered, or the failure.
  int datagramBurst();
  // How many queued datagrams from first on go out as one segmented send (1: on its own).
  std::size_t segmentRun(std::size_t first) const;
  // Queues one datagram of a batch; false when it has to go out on its own.
  bool queueDatagram(const void* data, int length, const sockaddr* to, int toLength);
  // Sends what is queued; under the mutex. Datagrams the system would not take
  // now stay queued for the next send. -1 after a failure (logged), else 0.
  int flushQueued();
  void watch(int kind);
  void addChild(SocketImpl* child);
  void removeChild(SocketImpl* child);

  std::atomic<Platform::SOCKET> handle_{Platform::INVALID_SOCKET};
  std::int32_t datagram_ = 0;
  mutable Thread::Mutex mutex_{Thread::Mutex::kDefaultSpinCount};
  bool nonBlocking_ = false;
  SocketInfomationReport report_;
  std::atomic<std::int64_t> connectStartTime_{0};
  std::atomic<std::int64_t> lastActivityTime_{0};
  Socket* owner_;
  std::atomic<PollerImpl*> poller_{nullptr};
  std::atomic<std::int32_t> state_{0};
  std::atomic<int> receiveBufferSize_{kDefaultReceiveBufferSize};
  std::atomic<SocketImpl*> parent_{nullptr};
  std::set<SocketImpl*> children_;
  std::vector<std::uint8_t> receiveBuffer_;
  // The stepping thread's burst area: slots of receive size + 1 bytes.
  std::vector<std::uint8_t> burstBuffer_;
  bool inBurst_ = false;
  std::atomic<bool> coalescing_{false};
  // Set (under the mutex) once the system refused a segmented send.
  bool segmentRefused_ = false;
  // Queued datagrams of a send batch, under the mutex: their bytes one after
  // another in queuedBytes_, kept between batches.
  struct QueuedDatagram {
    std::size_t offset;
    int length;
    sockaddr_in to;
  };
  int sendBatchDepth_ = 0;
  std::vector<QueuedDatagram> queued_;
  std::vector<std::uint8_t> queuedBytes_;
};

}  // namespace Yorb::Socket

#pragma once

// The second reliable-UDP protocol (socket kind 3): one reliable, ordered
// byte stream between two UDP endpoints made of the segments of
// Rudp2Segment.h, carried by an inner UDP Socket. A listener shares its inner
// socket with one child connection per remote address. Every timer runs from
// SocketContext::Update: the inner socket's receive-from handler feeds the
// datagrams in, the context's Rudp2ConnectionSet steps every connection.

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/ReliableSocket.h"
#include "yorb/Socket/Rudp2Segment.h"
#include "yorb/Socket/SocketContext.h"

namespace Yorb::Socket {
class Socket;
}

namespace Yorb::Socket::RUDP2 {

// The values a connection runs with; a SYN carries all but the two windows.
struct ConnectionParameters {
  int sendWindow = 32;
  int receiveWindow = 32;
  SynParameters syn;
};

// A one-shot or repeating interval on the program's millisecond clock.
class Timer {
 public:
  void Start(std::uint64_t firstMs, std::uint64_t repeatMs);
  void Stop() { state_ = 0; }
  // Restarts the interval without changing the state (activity postpones it).
  void Touch();
  bool IsRunning() const { return state_ != 0; }
  // True once the current interval has passed; a one-shot timer stops then,
  // a repeating one starts its next interval.
  bool Fired();

 private:
  int state_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t firstMs_ = 0;
  std::uint64_t repeatMs_ = 0;
};

class RUDPImpl;

// Every live connection of a context, stepped once per update.
class Rudp2ConnectionSet : public SocketContextService {
 public:
  explicit Rudp2ConnectionSet(SocketContext& context) : context_(context) {}
  ~Rudp2ConnectionSet() override;
  static Rudp2ConnectionSet& Of(SocketContext& context);

  int Insert(RUDPImpl* connection);
  int Remove(RUDPImpl* connection);
  bool Contains(RUDPImpl* connection) const { return connections_.count(connection) != 0; }
  std::size_t Size() const { return connections_.size(); }
  void Step() override;
  SocketContext& GetContext() { return context_; }

 private:
  SocketContext& context_;
  std::set<RUDPImpl*> connections_;
};

class RUDPImpl : public ReliableSocket {
 public:
  enum State : std::int32_t {
    kNew = 0,
    kOpened = 1,
    kSynReceived = 2,
    kSynSent = 3,
    kEstablished = 4,
    kClosing = 5,
    kClosed = 6,
  };
  // A listener keeps at most this many children, at most kMaxHalfOpen of them
  // still in the handshake; a child still in the handshake after
  // kHalfOpenExpiryMs is dropped.
  static constexpr std::size_t kMaxChildren = 256;
  static constexpr std::size_t kMaxHalfOpen = 32;
  static constexpr std::uint64_t kHalfOpenExpiryMs = 12000;
  // Pending accepts a listener that is not attached keeps.
  static constexpr std::size_t kMaxPendingAccepts = 256;

  explicit RUDPImpl(Socket* owner);
  ~RUDPImpl() override;

  int Open(std::int32_t kind) override;
  int Close() override;
  std::int32_t GetState() const override;
  int Attach(SocketContext* context) override;
  int Listen(const InetAddr& address) override;
  int Connect(const InetAddr& address) override;
  int Accept(Socket* target) override;
  int Send(const void* data, int length) override;
  int Receive(void* buffer, int size) override;
  int GetPeerAddress(InetAddr* address) override;
  int GetLocalAddress(InetAddr* address) override;
  int SetReceiveBufferSize(int size) override;
  SocketContext* GetSteppingContext() const override { return ownerContext(); }

  State GetProtocolState() const { return state_.load(); }
  const ConnectionParameters& GetParameters() const { return parameters_; }
  std::size_t GetUnacknowledgedCount() const { return unacknowledged_.size(); }
  std::size_t GetSendQueueCount() const { return sendQueue_.size(); }
  std::size_t GetOutOfSequenceCount() const { return outOfSequence_.size(); }
  std::size_t GetDeliveryCount() const { return delivery_.size(); }
  std::size_t GetChildCount() const { return children_.size(); }
  bool IsListener() const { return isListener_; }

  // One timer step (the connection set runs it once per update).
  void update();
  // The connection set is going away.
  void forgetSet() { set_ = nullptr; }
  // The UDP socket this connection sends on (shared with a listener's children).
  std::shared_ptr<Socket> innerSocket() const { return inner_; }
  // Entry from the network: the inner socket's receive-from handler.
  static void onDatagram(Socket* inner, const std::uint8_t* data, int length, const sockaddr_in& sender);

 private:
  RUDPImpl(RUDPImpl* listener, const InetAddr& peer);

  void setState(State state);
  SocketContext* ownerContext() const;
  bool ensureRegistered();
  void queueSegment(std::unique_ptr<RUDPSegment> segment);
  bool canSendMore() const;
  void sendOne(std::unique_ptr<RUDPSegment> segment);
  void flushQueue();
  void transmit(RUDPSegment& segment);
  bool retransmit(RUDPSegment& segment);
  void sendAck();
  void sendEak();
  void processSegment(const std::uint8_t* bytes, int length);
  void onSyn(const SYNSegment& segment);
  void onAck(const RUDPSegment& segment);
  void onData(const RUDPSegment& segment);
  bool acceptSequence(const RUDPSegment& segment, bool append);
  void acknowledgeNow();
  void onEak(const EAKSegment& segment);
  void onEstablished();
  void handOver();
  int dataAvailable() const;
  int takeAvailable(std::vector<std::uint8_t>& out);
  void broken();
  void stopTimers();
  void notifyClosed();
  void startCloseWait();
  void dropChild(RUDPImpl* child);
  std::size_t halfOpenChildren() const;

  Socket* owner_;
  // Shared by a listener and its children.
  std::shared_ptr<Socket> inner_;
  // What one step hands to the receive handler; kept between steps.
  std::vector<std::uint8_t> deliverBuffer_;
  RUDPImpl* listener_ = nullptr;
  // Written by the stepping thread, read by any (GetState).
  std::atomic<State> state_{kNew};
  bool attached_ = false;
  SocketContext* context_ = nullptr;
  Rudp2ConnectionSet* set_ = nullptr;
  InetAddr peer_;
  bool closing_ = false;
  bool established_ = false;
  bool isListener_ = false;
  bool deleting_ = false;
  // The close was reported: no datagram and no timer step reaches it any more.
  bool finished_ = false;
  ConnectionParameters parameters_;
  int sendSequence_ = 0;
  int receiveSequence_ = 0;
  int pendingAcks_ = 0;
  int outOfSequenceCount_ = 0;
  int sentSinceAck_ = 0;
  Timer nullTimer_;
  Timer retransmissionTimer_;
  Timer cumulativeAckTimer_;
  Timer deadTimer_;
  Timer closeTimer_;
  std::uint64_t createdAt_ = 0;
  std::list<std::unique_ptr<RUDPSegment>> unacknowledged_;
  std::deque<std::unique_ptr<RUDPSegment>> sendQueue_;
  std::list<std::unique_ptr<RUDPSegment>> outOfSequence_;
  std::deque<std::unique_ptr<RUDPSegment>> delivery_;
  std::vector<std::uint8_t> readBuffer_;
  std::size_t readOffset_ = 0;
  std::deque<RUDPImpl*> pendingAccepts_;
  std::map<std::uint64_t, RUDPImpl*> children_;
};

}  // namespace Yorb::Socket::RUDP2

#pragma once

// The first reliable-UDP protocol (socket kind 2): reliable, ordered packets
// over UDP with sequence numbers modulo 64, selective acknowledgements in ACK
// and NAK, and a TCP-like close. Connections of one local port share one UDP
// socket (RUDPTrans); the context's RudpRegistry steps every connection once
// per SocketContext::Update. A socket that is not attached blocks in
// Connect, Accept and Receive and steps the global context itself.

#include <array>
#include <atomic>
#include <cstdint>
#include <set>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/ReliableSocket.h"
#include "yorb/Socket/RudpPacket.h"
#include "yorb/Socket/RudpRing.h"

namespace Yorb::Socket {

class RUDPTrans;
class RudpRegistry;
class Socket;
class SocketContext;

class RUDPSocket : public ReliableSocket {
 public:
  enum State : std::int32_t {
    kNone = 0,
    kCreate = 1,
    kSynSent = 2,
    kSynReceived = 3,
    kConnecting = 4,
    kEstablished = 5,
    kFinWait1 = 6,
    kFinWait2 = 7,
    kCloseWait = 8,
    kClosing = 9,
    kLastAck = 10,
    kTimeWait = 11,
    kClosed = 12,
    kError = 13,
  };

  // Reported through the error handler when the peer stopped answering.
  static constexpr int kErrorNoAnswer = 1001;
  static constexpr int kWindow = 32;
  // Packets this side keeps in flight. Half the receive window: a copy that the
  // network delays behind up to 16 newer packets still falls outside the
  // receiver's window instead of being taken for a packet 64 numbers later.
  static constexpr int kSendWindow = 16;
  static constexpr std::uint32_t kDataTimeoutMs = 200;
  static constexpr std::uint32_t kSynTimeoutMs = 500;
  // Retransmission time-outs double up to this, so a dead peer is found in bounded time.
  static constexpr std::uint32_t kMaxTimeoutMs = 3200;
  // More retransmissions of one packet than this end the connection (error 1001).
  static constexpr int kMaxRetransmissions = 10;
  static constexpr std::uint64_t kDelayedAckMs = 100;
  // In-order packets after which an acknowledgement goes at once: a sender
  // with a full window would otherwise wait for the delayed one every window.
  static constexpr int kAckEvery = 8;
  static constexpr std::uint64_t kCloseLingerMs = 201;
  // A listener keeps at most this many connections, and at most kMaxHalfOpen
  // whose SYNACK is not acknowledged yet; SYNs beyond them are dropped.
  static constexpr std::size_t kMaxChildren = 256;
  static constexpr std::size_t kMaxHalfOpen = 32;
  // Packets that arrived and wait for the next step; more are dropped.
  static constexpr std::size_t kMaxIncoming = 256;

  explicit RUDPSocket(Socket* owner);
  ~RUDPSocket() override;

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
  void Detach() override;
  SocketContext* GetSteppingContext() const override { return context(); }

  // The protocol's own state (0-13) and its name.
  State GetProtocolState() const { return state_.load(); }
  static const char* StateName(std::int32_t state);
  std::uint16_t GetConnectionId() const { return connectionId_; }
  int GetLastError() const { return lastError_; }
  bool IsListener() const { return listener_; }
  std::size_t GetChildCount() const { return children_.size(); }
  // Packets in the window, and waiting for it.
  int GetOutstanding() const;
  std::size_t GetQueuedCount() const { return sendQueue_.size(); }

  // Registry side: one step (negative once the connection is over, 0 when
  // nothing arrived), the time-out check of a quiet step (true: close it), and
  // a datagram for this connection from its port (dropped unless it is a
  // valid packet).
  int process();
  bool checkTimeouts();
  void enqueue(const std::uint8_t* datagram, int length, const InetAddr& from);
  Socket* getOwner() const { return owner_; }
  // The registry is going away: no more links to it.
  void forgetRegistry();

 private:
  struct SendSlot {
    bool active = false;
    RudpPacket packet;
    std::uint64_t sentAt = 0;
    std::uint32_t timeoutMs = 0;
    int retransmissions = 0;
  };
  struct Incoming {
    RudpPacket packet;
    InetAddr from;
  };

  void setState(State state);
  SocketContext* context() const;
  bool registerOn(std::uint16_t port);
  int sendPacket(RudpPacketType type, const std::uint8_t* data, int length);
  void transmitSlot(std::uint8_t sequence, bool first);
  void moveQueuedIntoWindow();
  int span() const;
  void releaseSlot(std::uint8_t sequence);
  void advanceSendBase();
  void handlePacket(const RudpPacket& packet);
  void deliverInOrder(const RudpPacket& packet);
  void onSynAck(const RudpPacket& packet);
  void onData(const RudpPacket& packet);
  void onFin();
  void checkRetransmissions();
  void fail();
  // Ends the connection at once in the given state and reports the close.
  void endNow(State state);
  int acceptIncoming();
  bool setUpAccepted(RUDPSocket* listener, const Incoming& syn);
  bool canAcceptMore() const;
  bool isHalfOpen() const;
  void startDelayedAck();
  void closeChildren();
  // Handlers run for an attached socket with an owner, and never after its close handler.
  bool reportsToOwner() const { return attached_ && owner_ != nullptr && !closeReported_; }

  Socket* owner_;
  bool listener_ = false;
  std::uint16_t port_ = 0;
  InetAddr peer_;
  bool attached_ = false;
  bool closeReported_ = false;
  SocketContext* context_ = nullptr;
  std::uint16_t connectionId_ = 0;
  int lastError_ = 0;
  int receiveBufferSize_ = 4096;
  RUDPSocket* parent_ = nullptr;
  std::set<RUDPSocket*> children_;
  RudpRegistry* registry_ = nullptr;
  RUDPTrans* trans_ = nullptr;
  // Written by the stepping thread, read by any (GetState).
  std::atomic<State> state_{kNone};
  // The sender of the packet being handled.
  InetAddr currentFrom_;

  std::array<RudpPacket, kRudpSequenceCount> receiveSlots_{};
  std::array<bool, kRudpSequenceCount> receiveFilled_{};
  std::array<SendSlot, kRudpSequenceCount> sendSlots_{};
  std::uint8_t sendBase_ = 0;
  std::uint8_t nextSend_ = 0;
  std::uint8_t expected_ = 0;
  bool nakSent_ = false;
  bool endOfStream_ = false;
  bool outOfOrder_ = false;
  bool delayedAckRunning_ = false;
  int unacknowledgedInOrder_ = 0;
  std::uint64_t delayedAckStart_ = 0;
  std::uint64_t closeTimerStart_ = 0;
  std::int64_t connectStartSeconds_ = 0;
  std::int64_t lastActivitySeconds_ = 0;
  // A step reads the clock once: every time it records or checks is the
  // step's (a full window's packets read it a few times each otherwise).
  class StepClock {
   public:
    explicit StepClock(RUDPSocket& socket);
    ~StepClock();
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

   private:
    RUDPSocket& socket_;
    bool outer_;
  };
  std::uint64_t nowMilliseconds() const;
  std::int64_t nowSeconds() const;
  int stepDepth_ = 0;
  std::uint64_t stepMilliseconds_ = 0;
  std::int64_t stepSeconds_ = 0;

  RudpRing<RudpPacket> sendQueue_;
  RudpRing<Incoming> incoming_;
  RudpRing<RudpPacket> received_;
  // Bytes of the first received packet already handed to Receive.
  std::size_t receivedOffset_ = 0;
};

}  // namespace Yorb::Socket

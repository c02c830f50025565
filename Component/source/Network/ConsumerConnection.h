#pragma once

// The client side of a channel: one outgoing connection to a server of the
// protocol, on a Socket with a context of its own, stepped by a socket
// thread (zone, chat) or by the caller's update (lobby). Received bytes are
// staged by the socket thread and pumped into the receive buffer by the
// thread that drives the channel manager.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Network/ChannelClock.h"
#include "Component/source/Network/ConnectionManager.h"
#include "yorb/Misc/Clock.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/Thread.h"

namespace Component::Network::IpcChannel {

inline constexpr std::uint32_t kStagingCapacity = 4096;
inline constexpr std::uint32_t kMillisecondsPerSecond = 1000;
// Socket states (Socket::GetState) that count as connected.
inline constexpr std::int32_t kSocketStateConnected = 4;
inline constexpr std::int32_t kSocketStateConnectedToo = 5;
inline constexpr std::int32_t kSocketStateClosed = 7;

enum class ConsumerFlavour { kZone, kChat, kLobby };

struct ConnectionParameters {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  std::int32_t socketKind = 0;
  std::uint16_t retryIntervalMs = 5000;
  std::uint16_t readyDelayMs = 0;
  std::vector<std::uint8_t> ticket;
};

// Steps a socket context every millisecond until stopped.
class SocketThread : public Yorb::Thread::Thread {
 public:
  explicit SocketThread(Yorb::Socket::SocketContext* context) : Thread(true, nullptr), context_(context) {}
  ~SocketThread() override { Stop(); }

 protected:
  bool Initialize() override { return true; }
  std::int32_t Execute() override;
  void Finalize() override {}

 private:
  Yorb::Socket::SocketContext* context_;
};

// Per-flavour socket time-outs and states.
struct ConsumerRules {
  ConsumerFlavour flavour;
  std::uint16_t connectionKind;
  std::uint32_t keepAlivePeriod;
  std::int32_t connectTimeoutSeconds;
  std::int32_t idleTimeoutSeconds;
};

inline constexpr ConsumerRules kZoneRules{ConsumerFlavour::kZone, kConnectionKindZone,
                                          kKeepAlivePeriodSeconds, 120, 1800};
inline constexpr ConsumerRules kChatRules{ConsumerFlavour::kChat, kConnectionKindChat,
                                          kChatKeepAlivePeriodSeconds, 5, 1800};
inline constexpr ConsumerRules kLobbyRules{ConsumerFlavour::kLobby, kConnectionKindLobby,
                                           kKeepAlivePeriodSeconds, 120, 1800};

// Manager states the socket handlers set.
inline constexpr std::uint32_t kZoneStateTimedOut = 3;
inline constexpr std::uint32_t kZoneStateClosed = 4;
inline constexpr std::uint32_t kChatStateRequestSent = 1;
inline constexpr std::uint32_t kChatStateGranted = 2;
inline constexpr std::uint32_t kChatStateClosed = 3;
inline constexpr std::uint32_t kChatStateTimedOut = 4;

// The parts of a consumer connection that do not depend on the protocol.
class ConsumerConnectionCore : public ConnectionData {
 public:
  ConsumerConnectionCore(const ConnectionParameters& parameters, const ConsumerRules& rules,
                         std::atomic<std::uint32_t>* managerState);
  ~ConsumerConnectionCore() override;

  // Issues the connect; zone and chat also start the socket thread.
  int Connect();

  void Send() override;
  void Pump() override;
  bool IsDead() override;
  bool IsReady() override;
  void CloseForFault(const char* reason) override;

  // Steps the socket context on the caller's thread (no socket thread).
  void StepSocket();
  bool HasSocketThread() const { return thread_ != nullptr; }
  Yorb::Socket::Socket* GetActiveSocket() const { return active_.load(); }
  Yorb::Socket::Socket& GetSocket() { return *socket_; }
  std::uint32_t GetBytesSent() const { return bytesSent_.load(); }
  std::uint32_t GetBytesReceived() const { return bytesReceived_.load(); }
  // Staged bytes not yet pumped plus receive-buffer bytes not yet parsed.
  std::uint32_t GetUnparsedBytes();
  const ConnectionParameters& GetParameters() const { return parameters_; }
  const ConsumerRules& GetRules() const { return rules_; }
  // Stops the socket thread (idempotent); the destructor also does it.
  void StopThread();

 private:
  static void OnConnected(Yorb::Socket::Socket* socket, int result);
  static void OnReceive(Yorb::Socket::Socket* socket, const std::uint8_t* data, int length);
  static bool OnClosed(Yorb::Socket::Socket* socket);
  static void OnConnectTimeout(Yorb::Socket::Socket* socket);
  static void OnIdleTimeout(Yorb::Socket::Socket* socket);
  static ConsumerConnectionCore* From(Yorb::Socket::Socket* socket);

  void Stage(const std::uint8_t* data, std::uint32_t count);
  void CloseActive();

  ConnectionParameters parameters_;
  ConsumerRules rules_;
  std::atomic<std::uint32_t>* managerState_;
  std::unique_ptr<Yorb::Socket::SocketContext> context_;
  std::unique_ptr<Yorb::Socket::Socket> socket_;
  std::atomic<Yorb::Socket::Socket*> active_{nullptr};
  std::unique_ptr<SocketThread> thread_;
  std::array<std::uint8_t, kStagingCapacity> staging_{};
  std::vector<std::uint8_t> overflow_;
  std::uint32_t stagingRead_ = 0;
  std::uint32_t stagingFill_ = 0;
  Yorb::Thread::Mutex section_;
  std::atomic<std::uint32_t> bytesSent_{0};
  std::atomic<std::uint32_t> bytesReceived_{0};
  bool waitFlag_ = true;
  Yorb::Misc::ClockSnapshot snapshot_;
};

// The connection manager of a client: one consumer connection, connect
// requests until the grant, keep-alives and the socket step.
template <typename Up, typename Down>
class ServiceConsumerConnectionManagerTmpl : public ConnectionManagerTmpl<Up, Down> {
 public:
  using Base = ConnectionManagerTmpl<Up, Down>;
  using Manager = typename Base::Manager;

  class ConsumerConnection : public ConsumerConnectionCore {
   public:
    ConsumerConnection(ServiceConsumerConnectionManagerTmpl* owner, const ConnectionParameters& parameters,
                       const ConsumerRules& rules)
        : ConsumerConnectionCore(parameters, rules, &owner->state_), owner_(owner) {}
    // Stops the socket, then clears the manager's link to this connection.
    ~ConsumerConnection() override {
      StopThread();
      if (owner_->connection_ == this) owner_->connection_ = nullptr;
    }

   private:
    ServiceConsumerConnectionManagerTmpl* owner_;
  };

  ServiceConsumerConnectionManagerTmpl(Manager* owner, const ConnectionParameters& parameters,
                                       const ConsumerRules& rules)
      : Base(owner), parameters_(parameters), rules_(rules) {
    // A connect request holds at most 36 ticket bytes; a longer ticket would
    // reach the server cut, so no connection is made with it.
    if (parameters_.ticket.size() > kMaxTicketBytes) {
      std::fprintf(stderr, "channel: refusing a ticket of %zu bytes (at most %u)\n",
                   parameters_.ticket.size(), kMaxTicketBytes);
      return;
    }
    connection_ = new ConsumerConnection(this, parameters_, rules_);
    connection_->keepAlivePeriod = rules_.keepAlivePeriod;
  }

  ~ServiceConsumerConnectionManagerTmpl() override {
    if (connection_ != nullptr) {
      this->EraseConnection(connection_);
      delete connection_;
    }
  }

  int Connect() { return connection_ != nullptr ? connection_->Connect() : -1; }

  void OnIdGranted(ConnectionData& connection, std::uint32_t id) override {
    connection.id = id;
    if (rules_.flavour == ConsumerFlavour::kChat) state_.store(kChatStateGranted);
  }

  void Update() override {
    ConsumerConnection* connection = connection_;
    const std::int64_t now = ChannelClock::CalendarSeconds();
    // A request goes out only over a connected socket: one queued before the
    // connect completes would be dropped and the next one wait a whole retry
    // interval.
    if ((nextConnectRequest_ == 0 || now >= nextConnectRequest_) && connection != nullptr &&
        connection->id == 0 && connection->GetActiveSocket() != nullptr &&
        (rules_.flavour != ConsumerFlavour::kChat || connection->IsReady())) {
      ChannelLockGuard sendLock(this->SendLock());
      const bool lobby = rules_.flavour == ConsumerFlavour::kLobby;
      const std::vector<std::uint8_t>& ticket = parameters_.ticket;
      const bool queued = connection->sendBuffer.AppendConnectRequest(
          0, rules_.connectionKind, lobby || ticket.empty() ? nullptr : ticket.data(),
          lobby ? 0 : static_cast<std::uint32_t>(ticket.size()));
      if (!connection->sendBuffer.IsEmpty()) connection->Send();
      if (queued) {
        nextConnectRequest_ = lobby ? now : now + parameters_.retryIntervalMs / kMillisecondsPerSecond;
        if (rules_.flavour == ConsumerFlavour::kChat) state_.store(kChatStateRequestSent);
      }
    }
    this->KeepAliveAndFlush();
    connection = connection_;
    if (connection != nullptr && connection->id == 0) {
      PacketBufferTmpl<Down> holder;
      this->HandleSegment(*connection, holder);
      // Messages before the grant are released unread.
      holder.Release();
    }
    connection = connection_;
    if (connection != nullptr && !connection->HasSocketThread()) connection->StepSocket();
  }

  ConsumerConnection* GetConnection() const { return connection_; }
  std::uint32_t GetState() const { return state_.load(); }
  std::uint32_t GetBytesSent() const { return connection_ != nullptr ? connection_->GetBytesSent() : 0; }
  std::uint32_t GetBytesReceived() const {
    return connection_ != nullptr ? connection_->GetBytesReceived() : 0;
  }
  std::uint32_t GetUnparsedBytes() const {
    return connection_ != nullptr ? connection_->GetUnparsedBytes() : 0;
  }

 private:
  ConnectionParameters parameters_;
  ConsumerRules rules_;
  ConsumerConnection* connection_ = nullptr;
  std::int64_t nextConnectRequest_ = 0;
  std::atomic<std::uint32_t> state_{0};
};

}  // namespace Component::Network::IpcChannel

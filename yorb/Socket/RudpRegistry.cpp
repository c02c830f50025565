#include "yorb/Socket/RudpRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "yorb/Socket/RUDPSocket.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

namespace {

// Changes to a port's listener or connections come from one stepping thread;
// a second one arriving at the same time is reported.
constexpr long long kTransNestId = 445791522;
std::atomic<int> g_transNesting{0};

class TransNestCheck {
 public:
  TransNestCheck() {
    if (g_transNesting.fetch_add(1) != 0) {
      std::fprintf(stderr, " NestChecker Failed id =%lld\n    place = RUDPTrans\n", kTransNestId);
      std::fflush(stderr);
    }
  }
  ~TransNestCheck() { g_transNesting.fetch_sub(1); }
  TransNestCheck(const TransNestCheck&) = delete;
  TransNestCheck& operator=(const TransNestCheck&) = delete;
};

}  // namespace

RUDPTrans::RUDPTrans(std::uint16_t port) : port_(port) {}

RUDPTrans::~RUDPTrans() {
  udp_.SetReceiveFromHandler(nullptr);
  udp_.userData.store(nullptr);
  udp_.Close();
}

bool RUDPTrans::Start(SocketContext* context) {
  if (udp_.Open() != 0) return false;
  udp_.userData.store(this);
  udp_.SetReceiveFromHandler(&RUDPTrans::OnDatagram);
  udp_.SetIdleTimeout(nullptr, SocketCallbackHandler::kIdleCheckOff);
  // One byte more than the longest valid datagram: a longer one is cut and
  // then refused, as it would be whole. A small area lets one system call
  // read a whole burst (the burst area is bounded in bytes).
  udp_.SetReceiveBufferSize(kRudpMaxDatagram + 1);
  // A full window goes out as one segmented send and arrives as one read
  // where the system can; the packets are the same either way.
  udp_.EnableDatagramCoalescing();
  if (udp_.Attach(context) != 0) return false;
  if (udp_.Bind(port_) != 0) return false;
  port_ = GetBoundPort();
  return true;
}

std::uint16_t RUDPTrans::GetBoundPort() {
  InetAddr local;
  if (udp_.GetLocalAddress(&local) != 0) return port_;
  return local.GetPort();
}

void RUDPTrans::SetListener(RUDPSocket* listener) {
  TransNestCheck check;
  listener_ = listener;
}

void RUDPTrans::Insert(std::uint64_t key, RUDPSocket* connection) {
  TransNestCheck check;
  connections_[key] = connection;
}

void RUDPTrans::Erase(RUDPSocket* connection) {
  TransNestCheck check;
  if (listener_ == connection) listener_ = nullptr;
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->second == connection)
      it = connections_.erase(it);
    else
      ++it;
  }
}

bool RUDPTrans::FlushLeftover() {
  if (leftover_.empty()) return true;
  const int sent = udp_.SendTo(leftover_.data(), static_cast<int>(leftover_.size()), leftoverTo_);
  if (sent > 0 || sent < 0) leftover_.clear();
  return leftover_.empty();
}

bool RUDPTrans::Transmit(const RudpPacket& packet, const InetAddr& to) {
  if (!FlushLeftover()) return false;
  std::uint8_t datagram[kRudpMaxDatagram];
  const int length = WriteRudpPacket(packet, datagram, kRudpMaxDatagram);
  if (length == 0) return false;
  const int sent = udp_.SendTo(datagram, length, to);
  if (sent == 0) {
    leftover_.assign(datagram, datagram + length);
    leftoverTo_ = to;
  }
  return sent == length;
}

void RUDPTrans::OnDatagram(Socket* socket, const std::uint8_t* data, int length, const sockaddr_in& sender) {
  auto* trans = static_cast<RUDPTrans*>(socket->userData.load());
  if (trans == nullptr || data == nullptr || length < kRudpHeaderSize) return;
  trans->deliver(data, length, InetAddr(sender));
}

void RUDPTrans::deliver(const std::uint8_t* datagram, int length, const InetAddr& from) {
  // Routed by its header and read once, straight into the connection's
  // queue, which refuses it if it is not a valid packet.
  const auto type = static_cast<RudpPacketType>(datagram[0]);
  const auto connectionId = static_cast<std::uint16_t>((datagram[3] << 8) | datagram[4]);
  const InetAddr keyed(from, connectionId);
  if (type == RudpPacketType::Syn) {
    // A SYN repeated for a connection that exists goes to that connection.
    auto it = connections_.find(keyed.GetKey());
    if (it != connections_.end()) {
      it->second->enqueue(datagram, length, keyed);
    } else if (listener_ != nullptr) {
      listener_->enqueue(datagram, length, keyed);
    }
    return;
  }
  auto it = connections_.find(keyed.GetKey());
  if (it == connections_.end() && type == RudpPacketType::SynAck)
    it = connections_.find(InetAddr(from, 0).GetKey());
  if (it != connections_.end()) it->second->enqueue(datagram, length, keyed);
}

RudpRegistry::RudpRegistry(SocketContext& context) : context_(context) {}

RudpRegistry::~RudpRegistry() {
  // Connections still registered lose their link; the sockets stay with their owners.
  // Sockets handed over by their close handler are the registry's to delete.
  std::vector<RUDPSocket*> handedOver;
  handedOver.swap(deleteLater_);
  for (RUDPSocket* connection : handedOver) {
    registered_.erase(std::remove(registered_.begin(), registered_.end(), connection), registered_.end());
    connection->forgetRegistry();
    delete connection->getOwner();
  }
  for (RUDPSocket* connection : registered_) connection->forgetRegistry();
  registered_.clear();
  ports_.clear();
}

RudpRegistry& RudpRegistry::Of(SocketContext& context) {
  if (auto* registry = dynamic_cast<RudpRegistry*>(context.GetRudpRegistry())) return *registry;
  return *static_cast<RudpRegistry*>(context.InstallRudpRegistry(std::make_unique<RudpRegistry>(context)));
}

RUDPTrans* RudpRegistry::Register(RUDPSocket* connection, std::uint16_t port) {
  RUDPTrans* trans = nullptr;
  if (port != 0) {
    for (auto& candidate : ports_) {
      if (candidate->GetPort() == port) trans = candidate.get();
    }
  }
  if (trans == nullptr) {
    auto made = std::make_unique<RUDPTrans>(port);
    if (!made->Start(&context_)) return nullptr;
    trans = made.get();
    ports_.push_back(std::move(made));
  }
  if (!IsRegistered(connection)) registered_.push_back(connection);
  return trans;
}

void RudpRegistry::Unregister(RUDPSocket* connection) {
  registered_.erase(std::remove(registered_.begin(), registered_.end(), connection), registered_.end());
  for (auto& trans : ports_) trans->Erase(connection);
  if (!stepping_) {
    ports_.erase(
        std::remove_if(ports_.begin(), ports_.end(), [](const auto& trans) { return trans->IsEmpty(); }),
        ports_.end());
  }
}

bool RudpRegistry::IsRegistered(const RUDPSocket* connection) const {
  return std::find(registered_.begin(), registered_.end(), connection) != registered_.end();
}

void RudpRegistry::DeleteOwnerLater(RUDPSocket* connection) {
  if (std::find(deleteLater_.begin(), deleteLater_.end(), connection) == deleteLater_.end())
    deleteLater_.push_back(connection);
}

void RudpRegistry::Forget(RUDPSocket* connection) {
  deleteLater_.erase(std::remove(deleteLater_.begin(), deleteLater_.end(), connection), deleteLater_.end());
  Unregister(connection);
}

void RudpRegistry::Step() {
  if (stepping_) return;
  stepping_ = true;
  // The packets a step sends go out per port in one system call at its end; no
  // port is removed while stepping.
  std::vector<Socket*> batched;
  batched.reserve(ports_.size());
  for (auto& trans : ports_) {
    batched.push_back(&trans->GetSocket());
    batched.back()->BeginSendBatch();
  }
  const std::vector<RUDPSocket*> snapshot = registered_;
  for (RUDPSocket* connection : snapshot) {
    // A handler of an earlier connection may have closed or deleted this one.
    if (!IsRegistered(connection)) continue;
    const int result = connection->process();
    if (!IsRegistered(connection)) continue;
    if (result < 0) {
      Unregister(connection);
    } else if (result == 0 && connection->checkTimeouts()) {
      connection->Close();
    }
  }
  for (Socket* socket : batched) socket->EndSendBatch();
  stepping_ = false;
  ports_.erase(
      std::remove_if(ports_.begin(), ports_.end(), [](const auto& trans) { return trans->IsEmpty(); }),
      ports_.end());
  std::vector<RUDPSocket*> pending;
  pending.swap(deleteLater_);
  for (RUDPSocket* connection : pending) {
    if (IsRegistered(connection)) {
      deleteLater_.push_back(connection);
      continue;
    }
    // Deleting the owner releases the connection.
    delete connection->getOwner();
  }
}

}  // namespace Yorb::Socket

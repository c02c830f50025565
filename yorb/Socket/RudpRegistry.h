#pragma once

// The first reliable-UDP protocol's part of a socket context: the UDP ports in
// use (one RUDPTrans per local port, shared by every connection on it) and the
// connections stepped once per SocketContext::Update.

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/RudpPacket.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket {

class RUDPSocket;
class RudpRegistry;

// One local UDP port and the connections on it, keyed by the remote address
// with the remote connection id as sub-id.
class RUDPTrans {
 public:
  explicit RUDPTrans(std::uint16_t port);
  ~RUDPTrans();
  RUDPTrans(const RUDPTrans&) = delete;
  RUDPTrans& operator=(const RUDPTrans&) = delete;

  // Opens, attaches and binds the UDP socket; false when any step fails.
  bool Start(SocketContext* context);
  std::uint16_t GetPort() const { return port_; }
  // The port the system gave (or the one asked for).
  std::uint16_t GetBoundPort();
  Socket& GetSocket() { return udp_; }

  void SetListener(RUDPSocket* listener);
  RUDPSocket* GetListener() const { return listener_; }
  void Insert(std::uint64_t key, RUDPSocket* connection);
  void Erase(RUDPSocket* connection);
  bool Contains(std::uint64_t key) const { return connections_.count(key) != 0; }
  bool IsEmpty() const { return listener_ == nullptr && connections_.empty(); }
  std::size_t ConnectionCount() const { return connections_.size(); }

  // Sends one packet to the address; a datagram the system would not take
  // now is kept and sent first next time (a newer packet waits behind it and
  // is left to retransmission). False when it was not sent.
  bool Transmit(const RudpPacket& packet, const InetAddr& to);
  // Tries the kept datagram again; true when nothing is left over.
  bool FlushLeftover();

 private:
  static void OnDatagram(Socket* socket, const std::uint8_t* data, int length, const sockaddr_in& sender);
  void deliver(const std::uint8_t* datagram, int length, const InetAddr& from);

  Socket udp_{kKindUdp};
  std::uint16_t port_;
  RUDPSocket* listener_ = nullptr;
  std::unordered_map<std::uint64_t, RUDPSocket*> connections_;
  std::vector<std::uint8_t> leftover_;
  InetAddr leftoverTo_;
};

class RudpRegistry : public SocketContextService {
 public:
  explicit RudpRegistry(SocketContext& context);
  ~RudpRegistry() override;

  // The registry of a context, installed on first use.
  static RudpRegistry& Of(SocketContext& context);

  SocketContext& GetContext() { return context_; }
  void Step() override;

  // Registers a connection on a port: port 0 makes a new UDP port, another
  // port shares the one in use. Null when the port could not be opened.
  RUDPTrans* Register(RUDPSocket* connection, std::uint16_t port);
  // Leaves the list and the connection's port; a port without users closes.
  void Unregister(RUDPSocket* connection);
  bool IsRegistered(const RUDPSocket* connection) const;
  // The Socket that owns the connection is deleted once it is no longer registered.
  void DeleteOwnerLater(RUDPSocket* connection);
  // A connection being destroyed: forgets it everywhere.
  void Forget(RUDPSocket* connection);
  std::size_t RegisteredCount() const { return registered_.size(); }
  std::size_t PortCount() const { return ports_.size(); }

 private:
  void releasePort(RUDPTrans* trans);

  SocketContext& context_;
  std::vector<std::unique_ptr<RUDPTrans>> ports_;
  std::vector<RUDPSocket*> registered_;
  std::vector<RUDPSocket*> deleteLater_;
  bool stepping_ = false;
};

}  // namespace Yorb::Socket

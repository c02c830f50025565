#pragma once

// A UDP forwarder between one client and one server on loopback that drops,
// duplicates and reorders datagrams by a seed. The client sends to the
// relay's port; whatever does not come from the server is the client's.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "yorb/Socket/InetAddr.h"
#include "yorb/Socket/Socket.h"
#include "yorb/Socket/SocketContext.h"
#include "yorb/Socket/SocketResult.h"

namespace Yorb::Socket::harness {

class UdpRelay {
 public:
  struct Faults {
    // Out of 1000 datagrams.
    int dropPerMille = 0;
    int duplicatePerMille = 0;
    int reorderPerMille = 0;
  };

  UdpRelay(std::uint32_t seed, Faults faults) : random_(seed), faults_(faults) {}

  // Listens on an ephemeral loopback port and forwards to the server's port.
  bool Start(SocketContext& context, std::uint16_t serverPort) {
    server_ = InetAddr("127.0.0.1", serverPort);
    if (socket_.Open() != 0) return false;
    socket_.userData.store(this);
    socket_.SetReceiveFromHandler(&UdpRelay::OnDatagram);
    socket_.SetIdleTimeout(nullptr, -1);
    if (socket_.Attach(&context) != 0 || socket_.Bind(0x7f000001U, 0) != 0) return false;
    InetAddr local;
    if (socket_.GetLocalAddress(&local) != 0) return false;
    port_ = local.GetPort();
    return true;
  }

  std::uint16_t GetPort() const { return port_; }
  int Dropped() const { return dropped_; }
  int Duplicated() const { return duplicated_; }
  int Reordered() const { return reordered_; }
  int Forwarded() const { return forwarded_; }
  // Every datagram that came through, in arrival order.
  const std::vector<std::string>& Seen() const { return seen_; }
  // For each datagram seen: whether it went to the server.
  const std::vector<bool>& SeenToServer() const { return toServer_; }

 private:
  struct Held {
    std::string bytes;
    InetAddr to;
  };

  static void OnDatagram(Socket* socket, const std::uint8_t* data, int length, const sockaddr_in& sender) {
    auto* relay = static_cast<UdpRelay*>(socket->userData.load());
    const InetAddr from(sender);
    InetAddr to;
    if (from.GetKey() == relay->server_.GetKey()) {
      if (!relay->client_) return;
      to = *relay->client_;
    } else {
      relay->client_ = from;
      to = relay->server_;
    }
    relay->forward(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)), to);
  }

  bool roll(int perMille) { return perMille > 0 && static_cast<int>(random_() % 1000) < perMille; }

  void send(const std::string& bytes, const InetAddr& to) {
    socket_.SendTo(bytes.data(), static_cast<int>(bytes.size()), to);
    ++forwarded_;
  }

  void forward(const std::string& bytes, const InetAddr& to) {
    seen_.push_back(bytes);
    toServer_.push_back(to.GetKey() == server_.GetKey());
    if (roll(faults_.dropPerMille)) {
      ++dropped_;
      return;
    }
    if (!held_ && roll(faults_.reorderPerMille)) {
      // Goes out after the next datagram.
      held_ = Held{bytes, to};
      ++reordered_;
      return;
    }
    send(bytes, to);
    if (roll(faults_.duplicatePerMille)) {
      send(bytes, to);
      ++duplicated_;
    }
    if (held_) {
      send(held_->bytes, held_->to);
      held_.reset();
    }
  }

  std::mt19937 random_;
  Faults faults_;
  Socket socket_{kKindUdp};
  std::uint16_t port_ = 0;
  InetAddr server_;
  std::optional<InetAddr> client_;
  std::optional<Held> held_;
  std::vector<std::string> seen_;
  std::vector<bool> toServer_;
  int dropped_ = 0;
  int duplicated_ = 0;
  int reordered_ = 0;
  int forwarded_ = 0;
};

}  // namespace Yorb::Socket::harness

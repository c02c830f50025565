#pragma once

// A channel server for the module tests: plain POSIX sockets on 127.0.0.1,
// any number of clients, stepped by the test on its own thread (non-blocking,
// every call returns at once). It grants every connect request, records every
// message and hands it to the test's handler, which may answer. The lobby,
// front (zone) and chat servers of the tests are instances of it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/Application/Network/ChannelTestServer.h"

namespace Application::Network::harness {

struct ServerMessage {
  int client = 0;
  std::uint16_t opcode = 0;
  std::uint32_t time = 0;
  std::uint32_t source = 0;
  std::uint32_t target = 0;
  std::vector<std::uint8_t> payload;  // after the 16-byte message header

  template <typename T>
  T At(std::size_t offset) const {
    T value{};
    if (offset + sizeof(T) <= payload.size()) std::memcpy(&value, payload.data() + offset, sizeof(T));
    return value;
  }
  std::string Text(std::size_t offset, std::size_t size) const {
    if (offset >= payload.size()) return {};
    const char* start = reinterpret_cast<const char*>(payload.data() + offset);
    return std::string(start, strnlen(start, std::min(size, payload.size() - offset)));
  }
};

class ScriptedChannelServer {
 public:
  using Handler = std::function<void(ScriptedChannelServer&, const ServerMessage&)>;
  static constexpr std::uint32_t kFirstGrant = 0x100;
  static constexpr std::uint32_t kServerId = 1;

  ScriptedChannelServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 8);
    ::fcntl(listener_, F_SETFL, O_NONBLOCK);
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~ScriptedChannelServer() {
    for (auto& client : clients_) {
      if (client.fd >= 0) ::close(client.fd);
    }
    ::close(listener_);
  }
  ScriptedChannelServer(const ScriptedChannelServer&) = delete;
  ScriptedChannelServer& operator=(const ScriptedChannelServer&) = delete;

  std::uint16_t GetPort() const { return port_; }
  void SetHandler(Handler handler) { handler_ = std::move(handler); }
  // Whether connect requests are granted (a silent server accepts and says nothing).
  void SetGranting(bool granting) { granting_ = granting; }
  int ClientCount() const { return static_cast<int>(clients_.size()); }
  const std::vector<ServerMessage>& Messages() const { return messages_; }
  std::size_t CountOpcode(std::uint16_t opcode) const {
    std::size_t count = 0;
    for (const auto& m : messages_) count += m.opcode == opcode ? 1 : 0;
    return count;
  }
  const ServerMessage* Last(std::uint16_t opcode) const {
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
      if (it->opcode == opcode) return &*it;
    }
    return nullptr;
  }

  // Accepts, reads and answers whatever is there; never waits.
  void Pump() {
    for (;;) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) break;
      ::fcntl(fd, F_SETFL, O_NONBLOCK);
      clients_.push_back(Client{fd, {}, 0});
    }
    for (std::size_t i = 0; i < clients_.size(); ++i) {
      Client& client = clients_[i];
      if (client.fd < 0) continue;
      std::uint8_t chunk[4096];
      for (;;) {
        const ssize_t n = ::recv(client.fd, chunk, sizeof(chunk), 0);
        if (n <= 0) break;
        client.stream.insert(client.stream.end(), chunk, chunk + n);
      }
      Parse(static_cast<int>(i));
    }
  }

  // One message from the server to the client (time at header offset 8).
  bool Send(int client, std::uint16_t opcode, std::vector<std::uint8_t> payload, std::uint32_t time = 0,
            std::uint32_t source = kServerId) {
    if (client < 0 || client >= ClientCount() || clients_[client].fd < 0) return false;
    payload.resize((payload.size() + 7) & ~std::size_t{7}, 0);
    const std::size_t messageLength = 16 + payload.size();
    std::vector<std::uint8_t> segment((16 + messageLength + 3) & ~std::size_t{3}, 0);
    Store(segment, 0, static_cast<std::uint16_t>(segment.size()));
    Store(segment, 2, std::uint16_t{3});
    Store(segment, 4, source);
    Store(segment, 8, clients_[client].grant);
    segment[16] = 0x14;
    Store(segment, 18, opcode);
    Store(segment, 24, time);
    std::copy(payload.begin(), payload.end(), segment.begin() + 32);
    return Write(client, BundleWriter().Raw(segment).Bytes());
  }

  void CloseClient(int client) {
    if (client >= 0 && client < ClientCount() && clients_[client].fd >= 0) {
      ::close(clients_[client].fd);
      clients_[client].fd = -1;
    }
  }

 private:
  struct Client {
    int fd;
    std::vector<std::uint8_t> stream;
    std::uint32_t grant;
  };

  bool Write(int client, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    for (int attempt = 0; attempt < 10000 && done < bytes.size(); ++attempt) {
      const ssize_t n = ::send(clients_[client].fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    return done == bytes.size();
  }

  void Parse(int index) {
    std::vector<std::uint8_t>& stream = clients_[index].stream;
    while (stream.size() >= 16) {
      const auto length = Load<std::uint16_t>(stream.data() + 4);
      if (length < 16) {
        stream.clear();
        return;
      }
      if (stream.size() < length) return;
      for (std::size_t at = 16; at + 16 <= length;) {
        const auto size = Load<std::uint16_t>(stream.data() + at);
        if (size < 16 || at + size > length) break;
        const auto type = Load<std::uint16_t>(stream.data() + at + 2);
        if (type == 1 && granting_) {
          if (clients_[index].grant == 0)
            clients_[index].grant = kFirstGrant + static_cast<std::uint32_t>(index);
          Write(index, BundleWriter().Grant(clients_[index].grant).Bytes());
        } else if (type == 3 && size >= 32) {
          ServerMessage message;
          message.client = index;
          message.source = Load<std::uint32_t>(stream.data() + at + 4);
          message.target = Load<std::uint32_t>(stream.data() + at + 8);
          message.opcode = Load<std::uint16_t>(stream.data() + at + 18);
          message.time = Load<std::uint32_t>(stream.data() + at + 24);
          message.payload.assign(stream.begin() + static_cast<std::ptrdiff_t>(at + 32),
                                 stream.begin() + static_cast<std::ptrdiff_t>(at + size));
          messages_.push_back(message);
          if (handler_) handler_(*this, messages_.back());
        }
        at += size;
      }
      stream.erase(stream.begin(), stream.begin() + length);
    }
  }

  int listener_ = -1;
  std::uint16_t port_ = 0;
  bool granting_ = true;
  std::vector<Client> clients_;
  std::vector<ServerMessage> messages_;
  Handler handler_;
};

}  // namespace Application::Network::harness

#pragma once

// A channel server for the client tests: plain POSIX sockets on 127.0.0.1,
// one accepted client, every wait bounded in time. It speaks the bundle
// format directly, independent of the client's code.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace Application::Network::harness {

struct Segment {
  std::uint16_t type = 0;
  std::uint32_t source = 0;
  std::uint32_t target = 0;
  std::vector<std::uint8_t> body;  // bytes after the 16-byte segment header
};

struct Bundle {
  std::uint16_t flags = 0;
  std::uint16_t connectionKind = 0;
  std::uint16_t length = 0;
  std::uint64_t sendTime = 0;
  std::vector<Segment> segments;
};

template <typename T>
T Load(const std::uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
void Store(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Bundle building for the server side.
class BundleWriter {
 public:
  BundleWriter() : bytes_(16, 0) {}
  BundleWriter& Flags(std::uint16_t flags) {
    Store(bytes_, 0, flags);
    return *this;
  }
  BundleWriter& Grant(std::uint32_t id) {
    auto segment = Header(56, 2, 0, 0);
    Store(segment, 16, id);
    return Add(segment);
  }
  BundleWriter& KeepAliveRequest(std::uint32_t id, std::uint32_t time) {
    auto segment = Header(24, 7, 0, 0);
    Store(segment, 16, id);
    Store(segment, 20, time);
    return Add(segment);
  }
  // A message with a 16-byte header (magic, opcode, time) and the payload.
  BundleWriter& Message(std::uint16_t opcode, const std::vector<std::uint8_t>& payload, std::uint32_t source,
                        std::uint32_t target) {
    const auto length = static_cast<std::uint32_t>(16 + payload.size());
    const std::uint32_t size = (16 + length + 3) & ~3u;
    auto segment = Header(static_cast<std::uint16_t>(size), 3, source, target);
    segment[16] = 0x14;
    Store(segment, 18, opcode);
    std::copy(payload.begin(), payload.end(), segment.begin() + 32);
    return Add(segment);
  }
  BundleWriter& Raw(const std::vector<std::uint8_t>& segment) { return Add(segment); }
  std::vector<std::uint8_t> Bytes() const { return bytes_; }

 private:
  static std::vector<std::uint8_t> Header(std::uint16_t size, std::uint16_t type, std::uint32_t source,
                                          std::uint32_t target) {
    std::vector<std::uint8_t> segment(size, 0);
    Store(segment, 0, size);
    Store(segment, 2, type);
    Store(segment, 4, source);
    Store(segment, 8, target);
    return segment;
  }
  BundleWriter& Add(const std::vector<std::uint8_t>& segment) {
    bytes_.insert(bytes_.end(), segment.begin(), segment.end());
    Store(bytes_, 4, static_cast<std::uint16_t>(bytes_.size()));
    Store(bytes_, 6, static_cast<std::uint16_t>(Load<std::uint16_t>(bytes_.data() + 6) + 1));
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

class ChannelTestServer {
 public:
  ChannelTestServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 4);
    socklen_t length = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~ChannelTestServer() {
    CloseClient();
    if (listener_ >= 0) ::close(listener_);
  }
  ChannelTestServer(const ChannelTestServer&) = delete;
  ChannelTestServer& operator=(const ChannelTestServer&) = delete;

  std::uint16_t GetPort() const { return port_; }
  bool HasClient() const { return client_ >= 0; }

  // Accepts the client while `step` runs (the client's update), at most `timeoutMs`.
  bool Accept(const std::function<void()>& step, int timeoutMs = 3000) {
    return WaitFor(listener_, step, timeoutMs) && (client_ = ::accept(listener_, nullptr, nullptr)) >= 0;
  }

  // Reads one whole bundle while `step` runs; nothing when the time runs out
  // or the client closed.
  std::optional<Bundle> ReadBundle(const std::function<void()>& step, int timeoutMs = 3000) {
    std::vector<std::uint8_t> header(16);
    if (!ReadExactly(header, 0, 16, step, timeoutMs)) return std::nullopt;
    Bundle bundle;
    bundle.flags = Load<std::uint16_t>(header.data());
    bundle.connectionKind = Load<std::uint16_t>(header.data() + 2);
    bundle.length = Load<std::uint16_t>(header.data() + 4);
    bundle.sendTime = Load<std::uint64_t>(header.data() + 8);
    if (bundle.length < 16) return std::nullopt;
    std::vector<std::uint8_t> rest(bundle.length - 16u);
    if (!ReadExactly(rest, 0, rest.size(), step, timeoutMs)) return std::nullopt;
    for (std::size_t at = 0; at + 16 <= rest.size();) {
      const auto size = Load<std::uint16_t>(rest.data() + at);
      if (size < 16 || at + size > rest.size()) break;
      Segment segment;
      segment.type = Load<std::uint16_t>(rest.data() + at + 2);
      segment.source = Load<std::uint32_t>(rest.data() + at + 4);
      segment.target = Load<std::uint32_t>(rest.data() + at + 8);
      segment.body.assign(rest.begin() + static_cast<std::ptrdiff_t>(at + 16),
                          rest.begin() + static_cast<std::ptrdiff_t>(at + size));
      bundle.segments.push_back(std::move(segment));
      at += size;
    }
    return bundle;
  }

  // Reads bundles until one holds a segment of this type.
  std::optional<Segment> ReadSegment(std::uint16_t type, const std::function<void()>& step,
                                     int timeoutMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
              .count();
      auto bundle = ReadBundle(step, static_cast<int>(left));
      if (!bundle) return std::nullopt;
      for (auto& segment : bundle->segments) {
        if (segment.type == type) return segment;
      }
    }
    return std::nullopt;
  }

  bool Write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    for (int attempt = 0; attempt < 1000 && done < bytes.size(); ++attempt) {
      const ssize_t n = ::send(client_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return done == bytes.size();
  }

  void CloseClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }

 private:
  static bool WaitFor(int descriptor, const std::function<void()>& step, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (step) step();
      pollfd entry{descriptor, POLLIN, 0};
      if (::poll(&entry, 1, 2) > 0) return true;
    }
    return false;
  }

  bool ReadExactly(std::vector<std::uint8_t>& into, std::size_t offset, std::size_t count,
                   const std::function<void()>& step, int timeoutMs) {
    std::size_t done = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (done < count) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
              .count();
      if (left <= 0 || !WaitFor(client_, step, static_cast<int>(left))) return false;
      const ssize_t n = ::recv(client_, into.data() + offset + done, count - done, 0);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  int listener_ = -1;
  int client_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace Application::Network::harness

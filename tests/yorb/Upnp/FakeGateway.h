#pragma once

// A test gateway on loopback: an SSDP responder on its own UDP port and a
// small HTTP server on its own TCP port serving the device description, the
// service description and the SOAP control URL. Each thread polls in short
// steps and stops with the gateway; every wait is bounded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Upnp/Upnp.h"
#include "tools/UpnpGateway/UpnpGatewayWriter.h"

namespace Yorb::Upnp::gateway_harness {

inline constexpr int kStepMs = 20;
inline constexpr std::size_t kMaxRequestBytes = 256 * 1024;

inline std::string DeviceDescription(const std::string& controlUrl = "/ctl/IPConn",
                                     const std::string& serviceId = "urn:upnp-org:serviceId:WANIPConn1",
                                     const std::string& udn = "uuid:gateway-1") {
  Tools::UpnpGateway::GatewayShape shape;
  shape.controlUrl = controlUrl;
  shape.serviceId = serviceId;
  shape.uniqueDeviceName = udn;
  return Tools::UpnpGateway::WriteDeviceDescription(shape);
}

inline std::string ServiceDescription() {
  return Tools::UpnpGateway::WriteServiceDescription();
}

inline std::string SoapResponse(const std::string& action, const std::string& inner = "") {
  return Tools::UpnpGateway::WriteSoapResponse(action, inner);
}

inline std::string SoapFault(int code, const std::string& description) {
  return Tools::UpnpGateway::WriteSoapFault(code, description);
}

inline std::string SsdpAnswer(const std::string& target, const std::string& location,
                              const std::string& usn = "uuid:gateway-1") {
  return Tools::UpnpGateway::WriteSsdpAnswer(target, location, usn);
}

struct HttpRequestSeen {
  std::string method;
  std::string path;
  std::string head;
  std::string body;
};

class FakeGateway {
 public:
  // Answers to one M-SEARCH: every datagram the function gives for the
  // search target asked (the HTTP port is known by then).
  using Answers = std::function<std::vector<std::string>(const std::string& target, std::uint16_t httpPort)>;

  // multicast: the SSDP responder listens where real gateways do (port 1900,
  // group 239.255.255.250 joined on loopback) instead of a port of its own.
  explicit FakeGateway(bool multicast = false) {
    udp_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    tcp_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(tcp_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (multicast) {
      sockaddr_in group{};
      group.sin_family = AF_INET;
      group.sin_addr.s_addr = htonl(INADDR_ANY);
      group.sin_port = htons(kSsdpPort);
      ::setsockopt(udp_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
      multicastReady_ = ::bind(udp_, reinterpret_cast<sockaddr*>(&group), sizeof(group)) == 0;
      ip_mreq membership{};
      membership.imr_multiaddr.s_addr = htonl(kSsdpGroup);
      membership.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
      multicastReady_ = multicastReady_ && ::setsockopt(udp_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership,
                                                        sizeof(membership)) == 0;
    } else {
      ::bind(udp_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ::bind(tcp_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(tcp_, 16);
    socklen_t length = sizeof(address);
    ::getsockname(udp_, reinterpret_cast<sockaddr*>(&address), &length);
    ssdpPort_ = ntohs(address.sin_port);
    length = sizeof(address);
    ::getsockname(tcp_, reinterpret_cast<sockaddr*>(&address), &length);
    httpPort_ = ntohs(address.sin_port);
    answers_ = &AnswerIpSearch;
    routes_["/desc.xml"] = {200, DeviceDescription()};
    routes_["/ipconn.xml"] = {200, ServiceDescription()};
    routes_["/ctl/IPConn"] = {200, SoapResponse("AddPortMapping")};
    ssdpThread_ = std::thread([this] { ServeSsdp(); });
    httpThread_ = std::thread([this] { ServeHttp(); });
  }
  ~FakeGateway() {
    stop_ = true;
    ssdpThread_.join();
    httpThread_.join();
    ::close(udp_);
    ::close(tcp_);
  }
  FakeGateway(const FakeGateway&) = delete;
  FakeGateway& operator=(const FakeGateway&) = delete;

  static constexpr std::uint16_t kSsdpPort = 1900;
  static constexpr std::uint32_t kSsdpGroup = 0xEFFFFFFAu;  // 239.255.255.250

  std::uint16_t GetSsdpPort() const { return ssdpPort_; }
  bool IsMulticastReady() const { return multicastReady_; }
  std::uint16_t GetHttpPort() const { return httpPort_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
  }

  // The default: the IGD answers the WAN IP connection search only.
  static std::vector<std::string> AnswerIpSearch(const std::string& target, std::uint16_t port) {
    std::vector<std::string> out;
    if (target == "urn:schemas-upnp-org:service:WANIPConnection:1") {
      out.push_back(SsdpAnswer(target, "http://127.0.0.1:" + std::to_string(port) + "/desc.xml"));
    }
    return out;
  }

  void SetAnswers(Answers answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_ = std::move(answers);
  }
  void SetRoute(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = {status, body};
  }
  std::vector<std::string> SearchesSeen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return searches_;
  }
  std::vector<HttpRequestSeen> RequestsSeen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

  // Points the control point's searches at this gateway for the test's life.
  Platform::UpnpSearchSettings Settings(std::uint32_t listenMs) const {
    Platform::UpnpSearchSettings settings;
    settings.address = INADDR_LOOPBACK;
    settings.port = ssdpPort_;
    settings.listenMs = listenMs;
    settings.httpTimeoutMs = 2000;
    return settings;
  }

 private:
  struct Route {
    int status = 404;
    std::string body;
  };

  static std::string FieldOf(const std::string& text, const std::string& upperName) {
    std::size_t position = 0;
    while (position < text.size()) {
      std::size_t end = text.find("\r\n", position);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(position, end - position);
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == upperName) {
          std::size_t begin = colon + 1;
          while (begin < line.size() && line[begin] == ' ') ++begin;
          return line.substr(begin);
        }
      }
      position = end + 2;
    }
    return {};
  }

  void ServeSsdp() {
    char buffer[4096];
    while (!stop_) {
      pollfd watch{udp_, POLLIN, 0};
      if (::poll(&watch, 1, kStepMs) <= 0) continue;
      sockaddr_in sender{};
      socklen_t length = sizeof(sender);
      const ssize_t received =
          ::recvfrom(udp_, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&sender), &length);
      if (received <= 0) continue;
      const std::string request(buffer, static_cast<std::size_t>(received));
      if (request.rfind("M-SEARCH * HTTP/1.1\r\n", 0) != 0) continue;
      const std::string target = FieldOf(request, "ST");
      std::vector<std::string> datagrams;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        searches_.push_back(target);
        datagrams = answers_(target, httpPort_);
      }
      for (const std::string& datagram : datagrams) {
        ::sendto(udp_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&sender), length);
      }
    }
  }

  void ServeHttp() {
    while (!stop_) {
      pollfd watch{tcp_, POLLIN, 0};
      if (::poll(&watch, 1, kStepMs) <= 0) continue;
      const int connection = ::accept(tcp_, nullptr, nullptr);
      if (connection < 0) continue;
      ServeConnection(connection);
      ::close(connection);
    }
  }

  void ServeConnection(int connection) {
    std::string text;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    while (!stop_ && std::chrono::steady_clock::now() < deadline && text.size() < kMaxRequestBytes) {
      if (headEnd == std::string::npos) {
        headEnd = text.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
          const std::string lengthText = FieldOf(text.substr(0, headEnd), "CONTENT-LENGTH");
          wanted = headEnd + 4 + (lengthText.empty() ? 0 : std::stoul(lengthText));
        }
      }
      if (headEnd != std::string::npos && text.size() >= wanted) break;
      pollfd watch{connection, POLLIN, 0};
      if (::poll(&watch, 1, kStepMs) <= 0) continue;
      const ssize_t received = ::recv(connection, buffer, sizeof(buffer), 0);
      if (received <= 0) return;
      text.append(buffer, static_cast<std::size_t>(received));
    }
    if (headEnd == std::string::npos) return;
    HttpRequestSeen seen;
    const std::size_t space = text.find(' ');
    const std::size_t space2 = text.find(' ', space + 1);
    seen.method = text.substr(0, space);
    seen.path = text.substr(space + 1, space2 - space - 1);
    seen.head = text.substr(0, headEnd + 4);
    seen.body = text.substr(headEnd + 4);
    Route route;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(seen);
      const auto found = routes_.find(seen.path);
      if (found != routes_.end()) route = found->second;
    }
    // A 3xx route's body is where it points.
    const bool redirect = route.status / 100 == 3;
    const std::string body = redirect ? std::string() : route.body;
    const std::string answer =
        "HTTP/1.1 " + std::to_string(route.status) + (route.status == 200 ? " OK" : " Error") +
        (redirect ? "\r\nLocation: " + route.body : std::string()) +
        "\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
    std::size_t sent = 0;
    while (sent < answer.size()) {
      const ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  int udp_ = -1;
  int tcp_ = -1;
  std::uint16_t ssdpPort_ = 0;
  std::uint16_t httpPort_ = 0;
  bool multicastReady_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  Answers answers_;
  std::map<std::string, Route> routes_;
  std::vector<std::string> searches_;
  std::vector<HttpRequestSeen> requests_;
  std::thread ssdpThread_;
  std::thread httpThread_;
};

}  // namespace Yorb::Upnp::gateway_harness

#pragma once

// A channel manager of one protocol with a granted connection whose stream
// bytes come from the fuzzer instead of a socket: the framing, the segment
// handling, the dispatch and the typed readers run as for a real server.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Component/source/Network/ChannelManager.h"
#include "Component/source/Network/ConnectionManager.h"

namespace Fuzz::Channel {

// Takes stream bytes the way a consumer connection's pump does.
class StreamConnection : public Component::Network::IpcChannel::ConnectionData {
 public:
  void Send() override { sendBuffer.Clear(); }
  void Pump() override {
    while (next < stream.size() && receiveBuffer.Wanted() > 0) {
      next += receiveBuffer.Append(stream.data() + next, static_cast<std::uint32_t>(stream.size() - next));
    }
  }
  bool IsDead() override { return closed; }
  void CloseForFault(const char* /*reason*/) override { closed = true; }

  std::vector<std::uint8_t> stream;
  std::size_t next = 0;
  bool closed = false;
};

template <typename Up, typename Down>
class StreamConnections : public Component::Network::IpcChannel::ConnectionManagerTmpl<Up, Down> {
 public:
  using Component::Network::IpcChannel::ConnectionManagerTmpl<Up, Down>::ConnectionManagerTmpl;
  void Update() override { this->KeepAliveAndFlush(); }
  StreamConnection* Add(std::uint32_t id) {
    auto* connection = new StreamConnection();
    connection->id = id;
    this->InsertConnection(id, connection);
    return connection;
  }
};

template <typename Up, typename Down>
class StreamManager : public Component::Network::IpcChannel::ChannelManagerOnSingleConnectionTmpl<Up, Down> {
 public:
  static constexpr std::uint32_t kConnectionId = 0x20;

  StreamManager()
      : Component::Network::IpcChannel::ChannelManagerOnSingleConnectionTmpl<Up, Down>(nullptr, nullptr, 1),
        connections(this) {
    this->SetConnectionManager(&connections);
    connection = connections.Add(kConnectionId);
    this->onInitConnection(kConnectionId);
  }
  ~StreamManager() override { this->SetConnectionManager(nullptr); }

  StreamConnections<Up, Down> connections;
  StreamConnection* connection = nullptr;
};

}  // namespace Fuzz::Channel

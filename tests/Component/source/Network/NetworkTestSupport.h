#pragma once

// Directions, a stand-in connection and a channel manager over them for the
// framework's tests.

#include <cstdint>
#include <vector>

#include "Component/source/Network/ChannelManager.h"
#include "Component/source/Network/ConnectionManager.h"
#include "Component/source/Network/PacketBuilder.h"

namespace Component::Network::support {

struct TestUp {
  static constexpr std::uint32_t kDefaultCapacity = 304;
};
struct TestDown {
  static constexpr std::uint32_t kDefaultCapacity = 312;
};

// Records what the connection manager hands it; readiness is the test's.
class RecordingConnection : public IpcChannel::ConnectionData {
 public:
  // Takes at most `takePerSend` bytes a call (all when 0), like a socket.
  void Send() override {
    const std::uint32_t unsent = sendBuffer.UnsentLength();
    const std::uint32_t take = takePerSend == 0 || takePerSend > unsent ? unsent : takePerSend;
    wire.insert(wire.end(), sendBuffer.Unsent(), sendBuffer.Unsent() + take);
    if (take == sendBuffer.UnsentLength()) {
      sentBundles.emplace_back(sendBuffer.Data(), sendBuffer.Data() + sendBuffer.Used());
    }
    sendBuffer.MarkSent(take);
  }
  void Pump() override {
    while (next < incoming.size() && receiveBuffer.Wanted() > 0) {
      next +=
          receiveBuffer.Append(incoming.data() + next, static_cast<std::uint32_t>(incoming.size() - next));
    }
  }
  bool IsDead() override { return dead; }
  bool IsReady() override { return ready; }
  void CloseForFault(const char* reason) override { faultReason = reason; }

  std::uint32_t takePerSend = 0;
  std::vector<std::uint8_t> wire;  // every byte handed over, in order
  bool ready = true;
  bool dead = false;
  const char* faultReason = nullptr;
  std::vector<std::vector<std::uint8_t>> sentBundles;
  std::vector<std::uint8_t> incoming;
  std::size_t next = 0;
};

class TestConnections : public IpcChannel::ConnectionManagerTmpl<TestUp, TestDown> {
 public:
  using ConnectionManagerTmpl::ConnectionManagerTmpl;
  void Update() override { KeepAliveAndFlush(); }
  // The map owns the connection.
  RecordingConnection* Add(std::uint32_t key) {
    auto* connection = new RecordingConnection();
    connection->id = key;
    InsertConnection(key, connection);
    return connection;
  }
};

class TestManager : public IpcChannel::ChannelManagerOnSingleConnectionTmpl<TestUp, TestDown> {
 public:
  TestManager() : ChannelManagerOnSingleConnectionTmpl(nullptr, nullptr, 1), connections(this) {
    SetConnectionManager(&connections);
  }
  ~TestManager() override { SetConnectionManager(nullptr); }

  std::vector<std::uint32_t> lost;
  void onConnectionLost(std::uint32_t key) override { lost.push_back(key); }

  TestConnections connections;
};

class TestBuilder : public IpcChannel::PacketDataBuilder<TestUp> {
 public:
  TestBuilder(std::uint32_t opcode, std::uint16_t size, std::uint32_t keyA = 0, std::uint32_t keyB = 0) {
    info_.opcode = opcode;
    info_.size = size;
    info_.keyA = keyA;
    info_.keyB = keyB;
  }
  const IpcChannel::PacketInfo& GetPacketInfo() const override { return info_; }
  void WriteHeader(std::uint8_t* message) override {
    IpcChannel::WriteMessageHeader(message, static_cast<std::uint16_t>(info_.opcode), 10);
  }

 private:
  IpcChannel::PacketInfo info_;
};

// A bundle as a server writes it: header and the given segments.
inline std::vector<std::uint8_t> MakeBundle(const std::vector<std::vector<std::uint8_t>>& segments,
                                            std::uint64_t sendTime = 0) {
  std::vector<std::uint8_t> bundle(16, 0);
  for (const auto& segment : segments) bundle.insert(bundle.end(), segment.begin(), segment.end());
  IpcChannel::StoreWire<std::uint16_t>(bundle.data() + 4, static_cast<std::uint16_t>(bundle.size()));
  IpcChannel::StoreWire<std::uint16_t>(bundle.data() + 6, static_cast<std::uint16_t>(segments.size()));
  IpcChannel::StoreWire<std::uint64_t>(bundle.data() + 8, sendTime);
  return bundle;
}

inline std::vector<std::uint8_t> MakeSegment(std::uint16_t type, std::uint16_t size, std::uint32_t source = 0,
                                             std::uint32_t target = 0) {
  std::vector<std::uint8_t> segment(size < 16 ? 16 : size, 0);
  IpcChannel::StoreWire<std::uint16_t>(segment.data(), size);
  IpcChannel::StoreWire<std::uint16_t>(segment.data() + 2, type);
  IpcChannel::StoreWire<std::uint32_t>(segment.data() + 4, source);
  IpcChannel::StoreWire<std::uint32_t>(segment.data() + 8, target);
  return segment;
}

// A message segment carrying a message of `length` bytes with this opcode.
inline std::vector<std::uint8_t> MakeMessageSegment(std::uint16_t opcode, std::uint32_t length,
                                                    std::uint32_t source, std::uint32_t target) {
  const std::uint32_t size = IpcChannel::MessageSegmentSize(length);
  auto segment = MakeSegment(IpcChannel::kSegmentMessage, static_cast<std::uint16_t>(size), source, target);
  IpcChannel::WriteMessageHeader(segment.data() + 16, opcode, 10);
  for (std::uint32_t i = 16; i < length; ++i) segment[16 + i] = static_cast<std::uint8_t>(i);
  return segment;
}

}  // namespace Component::Network::support

#pragma once

// Shared pieces of the client tests: bounded update loops and message records.

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "Application/Network/ChannelProtocol.h"
#include "Component/source/Network/ConsumerConnection.h"

namespace Application::Network::harness {

// Runs step until done answers true, at most timeoutMs of real time.
inline bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done,
                     int timeoutMs = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

inline Component::Network::IpcChannel::ConnectionParameters Loopback(std::uint16_t port) {
  Component::Network::IpcChannel::ConnectionParameters parameters;
  parameters.host = "127.0.0.1";
  parameters.port = port;
  return parameters;
}

// A record and the payload it points at.
struct OwnedRecord {
  MessageRecord record;
  std::vector<std::uint8_t> payload;
};

inline OwnedRecord Record(std::uint32_t opcode, std::uint32_t size, std::uint8_t fill = 0) {
  OwnedRecord owned;
  owned.payload.assign(size - 16, fill);
  owned.record.opcode = opcode;
  owned.record.size = size;
  owned.record.payload = owned.payload.data();
  return owned;
}

}  // namespace Application::Network::harness

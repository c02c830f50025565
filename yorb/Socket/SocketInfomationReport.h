#pragma once

// Traffic statistics of a TCP or UDP socket: counters, sizes and calendar
// times (seconds since 1970, 0 = never), plus the last 64 sends and receives
// for the rates. Not locked itself: its socket guards it.

#include <cstdint>
#include <deque>

namespace Yorb::Socket {

struct TrafficEntry {
  std::int64_t time;
  std::uint32_t length;
};

class SocketInfomationReport {
 public:
  static constexpr std::size_t kHistoryLength = 64;

  void RecordSend(std::int64_t now, std::uint32_t length);
  void RecordReceive(std::int64_t now, std::uint32_t length);

  // Bytes per second over a history: the sum of its lengths over the whole
  // seconds between its newest and oldest entry; 0 when empty or no second passed.
  static std::uint32_t Rate(const std::deque<TrafficEntry>& history);

  std::uint32_t receiveCount = 0;
  std::uint32_t sendCount = 0;
  std::uint32_t bytesReceived = 0;
  std::uint32_t bytesSent = 0;
  std::uint32_t lastSendSize = 0;
  std::uint32_t lastReceiveSize = 0;
  std::int64_t connectStartTime = 0;
  std::int64_t lastReceiveTime = 0;
  std::int64_t lastSendTime = 0;
  std::deque<TrafficEntry> sendHistory;
  std::deque<TrafficEntry> receiveHistory;
};

}  // namespace Yorb::Socket

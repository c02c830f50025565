#pragma once

// Traffic statistics of a TCP or UDP socket: counters, sizes and calendar
// times (seconds since 1970, 0 = never), plus the last 64 sends and receives
// for the rates. Not locked itself: its socket guards it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Yorb::Socket {

struct TrafficEntry {
  std::int64_t time;
  std::uint32_t length;
};

// The newest entries, oldest first; appending to a full history drops the
// oldest. A fixed ring: appending never allocates.
class TrafficHistory {
 public:
  static constexpr std::size_t kCapacity = 64;

  void Append(std::int64_t time, std::uint32_t length);
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // The i-th oldest entry.
  const TrafficEntry& At(std::size_t index) const { return entries_[(first_ + index) % kCapacity]; }
  const TrafficEntry& Oldest() const { return At(0); }
  const TrafficEntry& Newest() const { return At(size_ - 1); }

 private:
  std::array<TrafficEntry, kCapacity> entries_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

class SocketInfomationReport {
 public:
  static constexpr std::size_t kHistoryLength = TrafficHistory::kCapacity;

  void RecordSend(std::int64_t now, std::uint32_t length);
  void RecordReceive(std::int64_t now, std::uint32_t length);

  // Bytes per second over a history: the sum of its lengths over the whole
  // seconds between its newest and oldest entry; 0 when empty or no second passed.
  static std::uint32_t Rate(const TrafficHistory& history);

  std::uint32_t receiveCount = 0;
  std::uint32_t sendCount = 0;
  std::uint32_t bytesReceived = 0;
  std::uint32_t bytesSent = 0;
  std::uint32_t lastSendSize = 0;
  std::uint32_t lastReceiveSize = 0;
  std::int64_t connectStartTime = 0;
  std::int64_t lastReceiveTime = 0;
  std::int64_t lastSendTime = 0;
  TrafficHistory sendHistory;
  TrafficHistory receiveHistory;
};

}  // namespace Yorb::Socket

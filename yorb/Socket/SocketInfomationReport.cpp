#include "yorb/Socket/SocketInfomationReport.h"

namespace Yorb::Socket {

namespace {

void AppendTraffic(std::deque<TrafficEntry>& history, std::int64_t now, std::uint32_t length) {
  if (history.size() >= SocketInfomationReport::kHistoryLength) history.pop_front();
  history.push_back({now, length});
}

}  // namespace

void SocketInfomationReport::RecordSend(std::int64_t now, std::uint32_t length) {
  lastSendTime = now;
  ++sendCount;
  bytesSent += length;
  lastSendSize = length;
  AppendTraffic(sendHistory, now, length);
}

void SocketInfomationReport::RecordReceive(std::int64_t now, std::uint32_t length) {
  lastReceiveTime = now;
  ++receiveCount;
  bytesReceived += length;
  lastReceiveSize = length;
  AppendTraffic(receiveHistory, now, length);
}

std::uint32_t SocketInfomationReport::Rate(const std::deque<TrafficEntry>& history) {
  if (history.empty()) return 0;
  const std::int64_t seconds = history.back().time - history.front().time;
  if (seconds <= 0) return 0;
  std::uint64_t total = 0;
  for (const TrafficEntry& entry : history) total += entry.length;
  return static_cast<std::uint32_t>(total / static_cast<std::uint64_t>(seconds));
}

}  // namespace Yorb::Socket

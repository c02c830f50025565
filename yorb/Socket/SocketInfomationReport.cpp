#include "yorb/Socket/SocketInfomationReport.h"

namespace Yorb::Socket {

void TrafficHistory::Append(std::int64_t time, std::uint32_t length) {
  if (size_ == kCapacity) {
    entries_[first_] = {time, length};
    first_ = (first_ + 1) % kCapacity;
    return;
  }
  entries_[(first_ + size_) % kCapacity] = {time, length};
  ++size_;
}

void SocketInfomationReport::RecordSend(std::int64_t now, std::uint32_t length) {
  lastSendTime = now;
  ++sendCount;
  bytesSent += length;
  lastSendSize = length;
  sendHistory.Append(now, length);
}

void SocketInfomationReport::RecordReceive(std::int64_t now, std::uint32_t length) {
  lastReceiveTime = now;
  ++receiveCount;
  bytesReceived += length;
  lastReceiveSize = length;
  receiveHistory.Append(now, length);
}

std::uint32_t SocketInfomationReport::Rate(const TrafficHistory& history) {
  if (history.Empty()) return 0;
  const std::int64_t seconds = history.Newest().time - history.Oldest().time;
  if (seconds <= 0) return 0;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < history.Size(); ++i) total += history.At(i).length;
  return static_cast<std::uint32_t>(total / static_cast<std::uint64_t>(seconds));
}

}  // namespace Yorb::Socket

#include "tools/EffectData/ToolLinkSender.h"

#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace Corvane::Tools::EffectData {

namespace {
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

ToolLinkSender::~ToolLinkSender() {
  Close();
}

bool ToolLinkSender::Connect(const std::string& path) {
  Close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    Close();
    return false;
  }
  return true;
}

namespace {
void AppendRecord(std::vector<std::uint8_t>& out, std::uint32_t messageId, std::uint32_t channel,
                  const std::uint8_t* data, std::uint32_t length) {
  const std::uint32_t words[3] = {messageId, channel, length};
  for (const std::uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  if (length != 0) out.insert(out.end(), data, data + length);
}
}  // namespace

bool ToolLinkSender::SendRecord(std::uint32_t messageId, const void* data, std::uint32_t length) {
  if (fd_ < 0) return false;
  std::vector<std::uint8_t> out;
  AppendRecord(out, messageId, kChannel, static_cast<const std::uint8_t*>(data), length);
  return WriteAll(fd_, out.data(), out.size());
}

bool ToolLinkSender::SendMessage(std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
  if (fd_ < 0) return false;
  // The whole message in one gathered write: begin, data pieces (their
  // bytes sent from the payload where it lies), end.
  const auto size = static_cast<std::uint32_t>(payload.size());
  const std::uint8_t begin[5] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24),
                                 kind};
  const std::size_t pieces = (size + kChunk - 1) / kChunk;
  buffer_.clear();
  buffer_.reserve(12 * (pieces + 2) + sizeof(begin));
  AppendRecord(buffer_, kBegin, kChannel, begin, sizeof(begin));
  std::vector<std::size_t> headers;
  for (std::uint32_t at = 0; at < size; at += kChunk) {
    headers.push_back(buffer_.size());
    AppendRecord(buffer_, kData, kChannel, nullptr, 0);
    const std::uint32_t length = std::min(kChunk, size - at);
    for (int i = 0; i < 4; ++i)
      buffer_[headers.back() + 8 + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(length >> (8 * i));
  }
  const std::size_t end = buffer_.size();
  AppendRecord(buffer_, kEnd, kChannel, nullptr, 0);
  std::vector<iovec> parts;
  parts.push_back({buffer_.data(), 12 + sizeof(begin)});
  for (std::size_t p = 0; p < headers.size(); ++p) {
    parts.push_back({buffer_.data() + headers[p], 12});
    const std::size_t at = p * kChunk;
    parts.push_back(
        {const_cast<std::uint8_t*>(payload.data()) + at, std::min<std::size_t>(kChunk, size - at)});
  }
  parts.push_back({buffer_.data() + end, 12});
  // Gathered writes may stop early: go on from where the socket stopped.
  std::size_t first = 0;
  while (first < parts.size()) {
    msghdr message{};
    message.msg_iov = parts.data() + first;
    message.msg_iovlen = std::min<std::size_t>(parts.size() - first, IOV_MAX);
    ssize_t n = sendmsg(fd_, &message, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    while (n > 0 && first < parts.size()) {
      const auto taken = std::min<std::size_t>(static_cast<std::size_t>(n), parts[first].iov_len);
      parts[first].iov_base = static_cast<std::uint8_t*>(parts[first].iov_base) + taken;
      parts[first].iov_len -= taken;
      n -= static_cast<ssize_t>(taken);
      if (parts[first].iov_len == 0) ++first;
    }
  }
  return true;
}

void ToolLinkSender::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace Corvane::Tools::EffectData

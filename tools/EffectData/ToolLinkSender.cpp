#include "tools/EffectData/ToolLinkSender.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

bool ToolLinkSender::SendRecord(std::uint32_t messageId, const void* data, std::uint32_t length) {
  if (fd_ < 0) return false;
  std::uint8_t header[12];
  const std::uint32_t words[3] = {messageId, kChannel, length};
  for (int w = 0; w < 3; ++w)
    for (int i = 0; i < 4; ++i) header[w * 4 + i] = static_cast<std::uint8_t>(words[w] >> (8 * i));
  return WriteAll(fd_, header, sizeof(header)) &&
         (length == 0 || WriteAll(fd_, static_cast<const std::uint8_t*>(data), length));
}

bool ToolLinkSender::SendMessage(std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
  const auto size = static_cast<std::uint32_t>(payload.size());
  const std::uint8_t begin[5] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24),
                                 kind};
  if (!SendRecord(kBegin, begin, sizeof(begin))) return false;
  for (std::uint32_t at = 0; at < size; at += kChunk)
    if (!SendRecord(kData, payload.data() + at, std::min(kChunk, size - at))) return false;
  return SendRecord(kEnd, nullptr, 0);
}

void ToolLinkSender::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace Corvane::Tools::EffectData

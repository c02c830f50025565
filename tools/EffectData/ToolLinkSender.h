#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Tools::EffectData {

// What the effect editing tool does on the program's local tool link: it
// connects to the socket and sends each message as a begin record (the
// payload size and the kind), data records of at most kChunk bytes, and an
// end record, in one write. Records: message id, channel, length (u32 each,
// little-endian), then the bytes.
class ToolLinkSender {
 public:
  static constexpr std::uint32_t kBegin = 0x1003, kData = 0x1000, kEnd = 0x1004;
  static constexpr std::uint32_t kChunk = 64 * 1024;
  static constexpr std::uint32_t kChannel = 10;

  ToolLinkSender() = default;
  ~ToolLinkSender();
  ToolLinkSender(const ToolLinkSender&) = delete;
  ToolLinkSender& operator=(const ToolLinkSender&) = delete;

  bool Connect(const std::string& path);
  bool SendMessage(std::uint8_t kind, const std::vector<std::uint8_t>& payload);
  // One record as it stands (tests: damaged sequences).
  bool SendRecord(std::uint32_t messageId, const void* data, std::uint32_t length);
  void Close();

 private:
  int fd_ = -1;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace Corvane::Tools::EffectData

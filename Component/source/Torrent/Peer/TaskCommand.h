#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Component::Torrent {

// The command record of the task, peer and tracker queues: a kind and up to
// 32 payload bytes.
struct TaskCommand {
  static constexpr std::size_t kPayloadSize = 32;

  std::uint32_t kind = 0;
  std::uint8_t payload[kPayloadSize] = {};
  std::uint32_t length = 0;

  static TaskCommand Make(std::uint32_t kind, const void* bytes = nullptr, std::size_t count = 0) {
    TaskCommand command;
    command.kind = kind;
    command.length = static_cast<std::uint32_t>(std::min(count, kPayloadSize));
    if (bytes != nullptr && command.length != 0) std::memcpy(command.payload, bytes, command.length);
    return command;
  }
  // The first four payload bytes as a number (0 when fewer were given).
  std::uint32_t Word() const {
    std::uint32_t value = 0;
    if (length >= sizeof value) std::memcpy(&value, payload, sizeof value);
    return value;
  }
};

}  // namespace Component::Torrent

#pragma once

#include <cstdint>

namespace Component::Torrent {

// A block of a piece: the unit of every request, cancel and upload read.
struct BlockRequest {
  std::uint32_t piece = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;

  bool operator==(const BlockRequest& other) const = default;
};

}  // namespace Component::Torrent

#pragma once

#include <cstdint>

namespace Component::Torrent {

// Whole seconds of the time of day, for time-outs and statistics. It reads
// the program's clock source, so tests move every timer of the client with a
// manual clock instead of waiting.
std::uint64_t NowSeconds();

// Seconds from `since` to `now`; 0 when `now` lies before `since`.
inline std::uint64_t SecondsSince(std::uint64_t since, std::uint64_t now) {
  return now >= since ? now - since : 0;
}

}  // namespace Component::Torrent

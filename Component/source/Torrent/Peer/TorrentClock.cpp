#include "Component/source/Torrent/Peer/TorrentClock.h"

#include "platform/Kernel/Time.h"

namespace Component::Torrent {

std::uint64_t NowSeconds() {
  const std::int64_t now = Platform::GetCalendarTime();
  return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}

}  // namespace Component::Torrent

#pragma once

// Error codes of discovery and of the port-mapping workers, left on the
// calling thread's error stack.

#include <cstdint>

namespace Yorb::Upnp {

inline constexpr std::int32_t kFinderBusy = 10272;
inline constexpr std::int32_t kFinderStartFailed = 10273;
inline constexpr std::int32_t kFinderNeverStarted = 10276;
inline constexpr std::int32_t kFinderTimedOut = 10277;
inline constexpr std::int32_t kFinderCancelled = 10278;
inline constexpr std::int32_t kFinderBadTarget = 10279;
inline constexpr std::int32_t kTransportFailed = 10331;

}  // namespace Yorb::Upnp

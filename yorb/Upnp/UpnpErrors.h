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

namespace Yorb::Upnp {

// The port-mapping workers' codes; the delete worker's are 30 above the add
// worker's.
struct PortMappingCodes {
  std::int32_t endedWithoutCode;  // the worker ended without finishing and without a code
  std::int32_t controlBusy;       // Initialize found the control state busy; no local address to map to
  std::int32_t busy;              // start while not idle, result while running
  std::int32_t searchNotStarted;  // the device search failed to start
  std::int32_t badArguments;      // protocol other than 0 or 1, internal port outside 1-65535
  std::int32_t neverStarted;      // result asked before any start
  std::int32_t noGateway;         // no gateway found with either search target
  std::int32_t noService;         // no WAN connection service on the devices found
  std::int32_t actionRefused;     // the gateway refused the action or did not answer it
  std::int32_t cancelled;
};
inline constexpr PortMappingCodes kAddCodes = {10210, 10211, 10212, 10213, 10214,
                                               10216, 10217, 10218, 10219, 10220};
inline constexpr PortMappingCodes kDeleteCodes = {10240, 10241, 10242, 10243, 10244,
                                                  10246, 10247, 10248, 10249, 10250};

}  // namespace Yorb::Upnp

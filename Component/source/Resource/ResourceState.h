#pragma once

#include <cstdint>

namespace Component::Resource {

// Life of a file request. The values are shared with every user of the
// resource module and must not change.
enum ResourceState : std::int32_t {
  kCreated = 0,      // constructed, not yet queued
  kReadQueued = 1,   // in a file-thread queue, to be read
  kReadDone = 2,     // read succeeded, waiting in "read done"
  kReadFailed = 3,   // read failed or skipped, waiting in "read done"
  kWriteQueued = 4,  // in the priority queue, to be written
  kWriteDone = 5,    // write succeeded, waiting in "read done"
  kWriteFailed = 6,  // write failed, waiting in "read done"
  kReady = 7,        // buffer holds the file's contents
  kEmpty = 8,        // buffer present but without valid contents
  kDead = 9,         // unusable; never returned by a lookup
  kDiscarded = 10,   // released by its last holder with the discard flag
  kCancelled = 11,   // taken out of a file-thread queue at shutdown
};

// States in which the file thread or one of the queues may still hold the
// request.
constexpr bool IsInFlightState(std::int32_t state) { return state >= kReadQueued && state <= kWriteFailed; }

}  // namespace Component::Resource

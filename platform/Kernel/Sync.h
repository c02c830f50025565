#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"

namespace Platform {

inline constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t WAIT_ABANDONED_0 = 0x80;
inline constexpr std::uint32_t WAIT_TIMEOUT = 258;
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr std::uint32_t MAXIMUM_WAIT_OBJECTS = 64;

// Events. A manual-reset event stays signalled until ResetEvent and releases
// every waiter; an auto-reset event releases one waiter and resets itself.
// Objects are unnamed: named kernel objects are not offered.
HANDLE CreateEvent(bool manualReset, bool initialState);
bool SetEvent(HANDLE event);
bool ResetEvent(HANDLE event);

// Semaphores: 0 <= initialCount <= maximumCount, maximumCount > 0, else null
// (ERROR_INVALID_PARAMETER). ReleaseSemaphore fails (ERROR_TOO_MANY_POSTS) and
// changes nothing when the count would pass the maximum.
HANDLE CreateSemaphore(std::int32_t initialCount, std::int32_t maximumCount);
bool ReleaseSemaphore(HANDLE semaphore, std::int32_t releaseCount, std::int32_t* previousCount = nullptr);

// Waits on events, semaphores and threads (a thread is signalled once it has
// ended). Timeouts are in milliseconds of real time (INFINITE = no limit; 0 =
// only test). Results: WAIT_OBJECT_0 + index, WAIT_TIMEOUT, or WAIT_FAILED
// with the reason in GetLastError (unknown handle, count 0 or above 64, the
// same object twice in a wait-all). Satisfying a wait consumes what it takes:
// an auto-reset event is reset, a semaphore count drops by one. A wait-all
// takes all objects at once or none of them; a wait-any reports the lowest
// index among the signalled objects.
std::uint32_t WaitForSingleObject(HANDLE handle, std::uint32_t milliseconds);
std::uint32_t WaitForMultipleObjects(std::uint32_t count, const HANDLE* handles, bool waitAll,
                                     std::uint32_t milliseconds);

}  // namespace Platform

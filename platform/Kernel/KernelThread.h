#pragma once

#include <cstdint>
#include <functional>

#include "platform/Kernel/Handle.h"

namespace Platform {

// Thread start routine, as the run time's thread creation takes it; its
// result becomes the thread's exit code.
using ThreadProc = std::uint32_t (*)(void* argument);

inline constexpr std::uint32_t CREATE_SUSPENDED = 0x4;
inline constexpr std::uint32_t STILL_ACTIVE = 259;

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Starts a thread. stackSize 0 takes the default; other sizes are raised to
// what 64-bit frames need (see docs/porting.md). With CREATE_SUSPENDED the
// routine waits for ResumeThread. Returns a waitable handle (signalled when the
// thread has ended) and the thread's id, or null with GetLastError set.
// There is no TerminateThread: threads are asked to stop and end themselves.
HANDLE CreateThread(std::uint32_t stackSize, ThreadProc proc, void* argument, std::uint32_t flags = 0,
                    std::uint32_t* threadId = nullptr);
HANDLE CreateThread(std::uint32_t stackSize, std::function<std::uint32_t()> body, std::uint32_t flags = 0,
                    std::uint32_t* threadId = nullptr);

// Only a thread created suspended can be resumed; answers the previous suspend
// count (1, then 0), or 0xFFFFFFFF for an unknown handle.
std::uint32_t ResumeThread(HANDLE thread);

// The exit code, or STILL_ACTIVE while the thread runs.
bool GetExitCodeThread(HANDLE thread, std::uint32_t* exitCode);
std::uint32_t GetThreadId(HANDLE thread);
std::uint32_t GetCurrentThreadId();
HANDLE GetCurrentThread();  // kCurrentThreadPseudoHandle

// Priorities, ideal processors and affinity masks are recorded and applied
// where the process may do so (nice values, sched_setaffinity); lacking the
// privilege never makes them fail. GetThreadPriority answers the recorded value.
bool SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Answers the previous ideal processor, or 0xFFFFFFFF when the number is 32
// or more (the system's limit for this program).
std::uint32_t SetThreadIdealProcessor(HANDLE thread, std::uint32_t processor);
// Answers the previous mask, or 0 (ERROR_INVALID_PARAMETER) for a mask with no
// processor of the process in it.
std::uintptr_t SetThreadAffinityMask(HANDLE thread, std::uintptr_t mask);
bool GetProcessAffinityMask(std::uintptr_t* processMask, std::uintptr_t* systemMask);
// Records the mask (GetProcessAffinityMask answers it from then on) and
// applies its intersection with the usable processors. Fails only for 0.
bool SetProcessAffinityMask(std::uintptr_t mask);

// Sleeps; Sleep(0) gives up the time slice.
void Sleep(std::uint32_t milliseconds);
std::uint32_t SleepEx(std::uint32_t milliseconds, bool alertable);
// Gives up the time slice; true when another thread ran meanwhile. Callers
// that sleep 1 ms on false behave as on Windows.
bool SwitchToThread();

}  // namespace Platform

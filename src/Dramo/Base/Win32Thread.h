#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "src/Dramo/Base/Allocatable.h"

// A worker thread that runs its work once per kick and idles in between.

namespace YORB::Ulka::Engine::Dramo::Base::Threading {

// The work a thread executes each time it is kicked.
class IRunnable {
 public:
  virtual ~IRunnable() = default;
  virtual void Run() = 0;
};

class Win32Thread : public Memory::Allocatable {
 public:
  Win32Thread() = default;
  virtual ~Win32Thread();
  Win32Thread(const Win32Thread&) = delete;
  Win32Thread& operator=(const Win32Thread&) = delete;

  // Stops a running thread first; answers whether a thread was created. The
  // index is not used.
  bool Start(std::int32_t index, std::uint32_t stackSize, IRunnable* runnable, const char* name);
  // One more run of the runnable.
  void Kick();
  // Waits until every kick has been run.
  void WaitIdle();
  // Does nothing when no thread runs; else waits for the pending runs, ends
  // the thread and closes its handles.
  void Stop();

  bool Running() const { return thread_ != nullptr; }

 private:
  static std::uint32_t ThreadProc(void* self);

  alignas(16) std::atomic<std::int32_t> pending_{0};
  Platform::HANDLE thread_ = nullptr;
  IRunnable* runnable_ = nullptr;
  Platform::HANDLE go_ = nullptr;    // (0, 255)
  Platform::HANDLE done_ = nullptr;  // (0, 1)
};

}  // namespace YORB::Ulka::Engine::Dramo::Base::Threading

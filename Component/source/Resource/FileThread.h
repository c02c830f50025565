#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "yorb/Thread/Queue.h"
#include "yorb/Thread/Thread.h"

namespace Component::Resource {

class Resource;
class ResourceModule;

// The one thread that performs the program's blocking file input and
// output. Requests arrive on two rings; every priority request is served
// before any normal one, each ring first in, first out. A served request goes
// back to the "read done" ring of the module that issued it. With both rings
// empty the thread sleeps on its work event, which Submit and a stop request
// set; it polls nothing.
class FileThread : public Yorb::Thread::Thread {
 public:
  static constexpr const char kThreadName[] = "ResourceFileThread";
  static constexpr std::int32_t kDefaultPriorityCapacity = 100;
  static constexpr std::int32_t kDefaultNormalCapacity = 1000;

  // Longest idle sleep: a stop request that comes without the wake-up (the
  // base class's destructor) still ends the thread within this time.
  static constexpr std::uint32_t kIdleWaitMs = 250;

  FileThread(std::int32_t priorityCapacity, std::int32_t normalCapacity);
  ~FileThread() override;
  FileThread(const FileThread&) = delete;
  FileThread& operator=(const FileThread&) = delete;

  // Queues a request on the priority or the normal ring and wakes the thread.
  void Submit(Resource* resource, bool priority);

  Yorb::Thread::Queue<Resource*>& GetPriorityQueue() { return priority_; }
  Yorb::Thread::Queue<Resource*>& GetNormalQueue() { return normal_; }

  // Takes every queued request out (priority ring first), marks it Cancelled
  // and hands it to its own module's "read done" ring. Requests of `caller`
  // (the module asking, on its own thread) are handed straight back to it,
  // so that a full ring of its own cannot block it.
  void CancelAll(ResourceModule* caller = nullptr);

  // One step of work; public so that a test can drive a thread that was
  // never started. Answers 0 (run on).
  std::int32_t Execute() override;

  // How often the thread went to sleep with nothing to do (a test seam: an
  // idle thread adds one per wake-up, not one per poll).
  std::uint64_t GetIdleWaitCount() const { return idleWaits_.load(std::memory_order_relaxed); }

  // File work on one request, on the calling thread.
  static void Read(Resource& resource);
  static void Write(Resource& resource);

 protected:
  void OnStopRequested() override;

 private:
  Yorb::Thread::Queue<Resource*> priority_;
  Yorb::Thread::Queue<Resource*> normal_;
  // Auto-reset: one Submit (or stop request) lets one idle wait return.
  Platform::HANDLE work_ = nullptr;
  std::atomic<std::uint64_t> idleWaits_{0};
};

}  // namespace Component::Resource

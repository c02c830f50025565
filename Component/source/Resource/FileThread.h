#pragma once

#include <cstdint>

#include "yorb/Thread/Queue.h"
#include "yorb/Thread/Thread.h"

namespace Component::Resource {

class Resource;
class ResourceModule;

// The one thread that performs the program's blocking file input and
// output. Requests arrive on two rings; every priority request is served
// before any normal one, each ring first in, first out. A served request goes
// back to the "read done" ring of the module that issued it.
class FileThread : public Yorb::Thread::Thread {
 public:
  static constexpr const char kThreadName[] = "ResourceFileThread";
  static constexpr std::int32_t kDefaultPriorityCapacity = 100;
  static constexpr std::int32_t kDefaultNormalCapacity = 1000;

  FileThread(std::int32_t priorityCapacity, std::int32_t normalCapacity);
  ~FileThread() override;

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

  // File work on one request, on the calling thread.
  static void Read(Resource& resource);
  static void Write(Resource& resource);

 private:
  Yorb::Thread::Queue<Resource*> priority_;
  Yorb::Thread::Queue<Resource*> normal_;
};

}  // namespace Component::Resource

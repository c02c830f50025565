#pragma once

#include <cstdint>
#include <list>

#include "yorb/Thread/Mutex.h"

namespace Yorb::Thread {

class Thread;

// Registry of started threads. Adding a thread starts it, removing it stops
// it, and destroying the manager stops the remaining threads newest first.
// The manager never owns or deletes the threads. Its lock is held only while
// the list is touched, so a thread body may call the manager itself.
class ThreadManager {
 public:
  ThreadManager();
  virtual ~ThreadManager();

  ThreadManager(const ThreadManager&) = delete;
  ThreadManager& operator=(const ThreadManager&) = delete;

  // Lists the thread (once) and starts it; a failed start unlists it again.
  bool Add(Thread* thread, std::uint32_t stackSize);
  // Stops the thread (waiting for it) and unlists it.
  void Remove(Thread* thread);

  bool Contains(const Thread* thread);
  int GetCount();

 private:
  Mutex mutex_{Mutex::kDefaultSpinCount};
  std::list<Thread*> threads_;
};

}  // namespace Yorb::Thread

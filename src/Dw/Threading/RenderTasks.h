#pragma once

// The framework's entry to the render interface's worker tasks: storage for
// a task from the per-frame task pool, whether the current back end runs
// tasks on worker threads, submission and the wait for all submitted tasks.
// Scene thread only.
//
// Task storage lives for the rest of the frame and is never freed one by
// one: with a parallel back end it is carved out of the frame arena that the
// back end empties at the end of a frame; otherwise out of a fixed region of
// the render interface that is emptied at every GRC::NotifyEndOfFrame.

#include <cstddef>
#include <new>
#include <utility>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class TaskBase;

namespace RenderTasks {

// The pool that the framework's tasks come from.
inline constexpr int kTaskPool = 7;
// Size of the fallback region used when no frame arena exists.
inline constexpr std::size_t kFallbackRegionBytes = 256 * 1024;

// size bytes aligned to 16 for one task of this frame, or null when the pool
// is exhausted. pool names the per-frame pool; every pool shares the same
// storage. Nothing is to be freed.
void* AllocateTask(std::size_t size, int pool = kTaskPool);

// Constructs a task of type T in storage from AllocateTask; null when exhausted.
// The task is never destroyed (its storage goes with the frame), so T must not
// need its destructor to run.
template <class T, class... Args>
T* CreateTask(Args&&... args) {
  static_assert(alignof(T) <= 16, "task storage is aligned to 16");
  void* storage = AllocateTask(sizeof(T));
  return storage ? new (storage) T(std::forward<Args>(args)...) : nullptr;
}

// True when the render interface's back end runs submitted tasks on its
// worker threads this frame; otherwise callers run the work themselves.
bool IsParallel();
// Queues a task for a worker thread (dropped by a back end without workers).
void Submit(TaskBase* task);
// Returns when every task submitted so far has run.
void WaitAll();

// Bytes of the fallback region in use this frame (for tests and statistics).
std::size_t FallbackBytesUsed();

}  // namespace RenderTasks

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

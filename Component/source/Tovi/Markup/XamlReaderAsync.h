#pragma once

#include <deque>
#include <vector>

#include "Component/source/Tovi/Threading/ParameterizedThreadStart.h"
#include "Component/source/Tovi/Threading/Thread.h"

namespace Tovi::Markup {

class XamlReader;

// Runs the background loads of all readers on one shared worker, a batch
// at a time: the readers queued since the last batch started run together,
// in queue order, and complete in that order in the first frame after the
// batch ended. The UI thread learns that a batch ended only from the
// thread's state. One loader serves the process while a desktop exists.
class XamlReaderAsync {
 public:
  // Starts the thread once with nothing to do, so that it reports
  // "stopped" and the first Update can start a batch.
  XamlReaderAsync();
  XamlReaderAsync(const XamlReaderAsync&) = delete;
  XamlReaderAsync& operator=(const XamlReaderAsync&) = delete;
  // Waits for the running batch; readers it has not run yet load on their
  // own threads, readers it ran complete by their own timers.
  virtual ~XamlReaderAsync();

  // The worker's body: XamlReader::Run for each reader of the batch, with
  // the thread's caches made before and deleted after.
  void Run(int parameter);
  // The frame's step on the UI thread: when the thread is idle, completes
  // the finished batch in order and starts the queued readers as the next.
  void Update();
  // Takes a reader out of every list (waiting for a batch that holds it),
  // so that the loader never runs or completes it again.
  void Remove(XamlReader* reader);
  // Sleeps 1 ms at a time until the thread reports stopped.
  void WaitIdle();
  void Enqueue(XamlReader* reader) { queued_.push_back(reader); }
  Threading::Thread& GetThread() { return thread_; }
  std::size_t GetQueuedCount() const { return queued_.size(); }
  std::size_t GetBatchSize() const { return batch_.size(); }

  // The process's loader: made by the desktop's constructor, deleted by
  // its destructor; every call is the UI thread's.
  static XamlReaderAsync* Create();
  static void Delete();
  static XamlReaderAsync* Get();
  // The toolkit's teardown waits for the loader's thread.
  static void WaitIdleLoader();
  // The desktop's frame calls it.
  static void UpdateLoader();

 private:
  std::vector<XamlReader*> queued_;
  std::vector<XamlReader*> batch_;
  // The finished batch while Update completes it, front first.
  std::deque<XamlReader*> completing_;
  Threading::ParameterizedThreadStart<XamlReaderAsync> call_;
  Threading::Thread thread_;
};

}  // namespace Tovi::Markup

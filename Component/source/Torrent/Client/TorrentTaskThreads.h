#pragma once

#include "yorb/Misc/ErrorStack.h"
#include "yorb/Thread/Thread.h"

namespace Component::Torrent {

class TorrentTask;

// Runs the slow part of starting a task (verifying the data on disk, the
// first announce) once, then posts Started or StartFailed.
class TorrentStartingThread final : public Yorb::Thread::Thread {
 public:
  explicit TorrentStartingThread(TorrentTask* task) : Thread(true, "TorrentStartingThread"), task_(task) {}
  ~TorrentStartingThread() override { Stop(); }
  bool GetResult() const { return result_; }
  const Yorb::Misc::ErrorStack::Codes& GetErrors() const { return errors_; }

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

 private:
  TorrentTask* task_;
  bool result_ = false;
  Yorb::Misc::ErrorStack::Codes errors_;
};

// Runs the slow part of stopping a task (cancelling I/O, closing files, the
// last announce) once, then posts Stopped.
class TorrentStoppingThread final : public Yorb::Thread::Thread {
 public:
  explicit TorrentStoppingThread(TorrentTask* task) : Thread(true, "TorrentStoppingThread"), task_(task) {}
  ~TorrentStoppingThread() override { Stop(); }

 protected:
  std::int32_t Execute() override;

 private:
  TorrentTask* task_;
};

}  // namespace Component::Torrent

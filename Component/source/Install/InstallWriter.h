#pragma once

#include <atomic>
#include <cstdint>

#include "yorb/Misc/Utf8String.h"
#include "yorb/Thread/Mutex.h"
#include "yorb/Thread/Queue.h"
#include "yorb/Thread/Thread.h"

namespace Component::Install {

// Appends unpacked pieces to their target files strictly in piece order. An
// existing destination is moved aside first and either removed after a
// completed install or moved back when the install does not complete.
class InstallWriter : public Yorb::Thread::Thread {
 public:
  // What an unpacker hands over; the writer clears the busy flag when it is
  // done with the piece (written, dropped or aborted).
  class WriteEntry {
   public:
    virtual ~WriteEntry() = default;
    virtual const Yorb::Misc::Utf8String& GetTargetName() const = 0;
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint32_t GetByteSize() const = 0;
    virtual std::uint64_t GetOffset() const = 0;

    std::atomic<std::int32_t> busy{0};
    // The writer's progress count when it last had to put this entry back
    // because an earlier piece of its file was missing; kNotWaiting after
    // each Submit.
    static constexpr std::uint64_t kNotWaiting = ~std::uint64_t{0};
    std::atomic<std::uint64_t> waitingSince{kNotWaiting};
  };

  enum AbortState : std::int32_t {
    kRunning = 0,
    kAbortRequested = 1,
    kAborted = 2,
  };

  InstallWriter(const Yorb::Misc::Utf8String& destination, std::int32_t queueCapacity);
  // Stops the thread; then removes the backup after a completed install, or
  // removes the partial tree and moves the backup back otherwise.
  ~InstallWriter() override;

  // Queues the entry (busy set). False when stopping was asked for before it
  // got in.
  bool Submit(WriteEntry* entry, const std::atomic<std::int32_t>& stop);
  void RequestAbort();
  void SetCompleted() { completed_.store(true); }

  bool IsQueueEmpty() const { return queue_.GetCount() == 0; }
  std::uint32_t GetErrorCount() const { return errors_.load(); }
  std::uint32_t GetDoneKiB() const { return doneKiB_.load(); }
  // Entries finished so far (written or refused): while it does not move,
  // an entry that was put back cannot become writable.
  std::uint64_t GetProgress() const { return progress_.load(); }
  std::int32_t GetAbortState() const { return abort_.load(); }
  void GetCurrentFile(Yorb::Misc::Utf8String& out) const;
  const Yorb::Misc::Utf8String& GetBackupPath() const { return backup_; }

 protected:
  std::int32_t Execute() override;

 private:
  enum class Outcome { kDone, kRequeue };
  Outcome WriteOne(WriteEntry& entry);
  void SetCurrentFile(const Yorb::Misc::Utf8String& name);
  void RollBack();

  Yorb::Thread::Queue<WriteEntry*> queue_;
  std::atomic<std::uint32_t> errors_{0};
  Yorb::Misc::Utf8String destination_;
  Yorb::Misc::Utf8String backup_;
  std::uint32_t doneBytes_ = 0;
  std::atomic<std::uint32_t> doneKiB_{0};
  std::atomic<std::uint64_t> progress_{0};
  mutable Yorb::Thread::Mutex currentMutex_{5};
  Yorb::Misc::Utf8String currentFile_;
  std::atomic<std::int32_t> abort_{kRunning};
  std::atomic<bool> completed_{false};
};

}  // namespace Component::Install

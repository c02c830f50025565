#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "src/Common/EngineThread.h"
#include "src/Common/IAsyncFileSystem.h"

namespace YORB::Ulka::Engine::Common::Misc {

// A whole-file read of the asynchronous file manager.
class IAsyncFileSystem::Request {
 public:
  enum State : std::int32_t {
    kQueued = 0,
    kReading = 1,
    kRead = 2,
    kCompleted = 3,
  };

  std::string path;
  bool completeOnWorker = false;
  std::int32_t user = 0;
  BufferCallback buffer = nullptr;
  CompletionCallback completion = nullptr;
  std::atomic<std::int32_t> state{kQueued};
  std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  // A read of part of the file: from offset, `length` bytes (0: to the end).
  bool ranged = false;
  std::int64_t offset = 0;
  std::int32_t length = 0;
  // One for the caller, one for the manager.
  std::atomic<std::int32_t> references{2};
  std::atomic<bool> cancelled{false};
};

}  // namespace YORB::Ulka::Engine::Common::Misc

namespace YORB::Ulka::Util::Fw::AsyncFile::Detail {

// Reads whole files on a worker thread of its own ("Ulka.FileManager") and
// completes them either on the worker or in Update on the caller's thread.
// The worker reads nothing new while a result waits to be collected.
class FileManagerImplement : public Engine::Common::Misc::IAsyncFileSystem {
 public:
  static constexpr const char kThreadName[] = "Ulka.FileManager";
  static constexpr std::uint32_t kStackSize = 131072;

  FileManagerImplement();
  // Reads and completes everything still queued, then ends the worker.
  ~FileManagerImplement() override;

  Request* Read(const char* path, std::int64_t offset, std::int32_t size, bool completeOnWorker,
                std::int32_t user, BufferCallback buffer, CompletionCallback completion) override;
  Request* Read(const char* path, bool completeOnWorker, std::int32_t user, BufferCallback buffer,
                CompletionCallback completion) override;
  void Wait(Request* request) override;
  bool IsBusy(const Request* request) const override;
  void Cancel(Request* request) override;
  void Release(Request* request) override;

  // Completes every request that waits in the completed queue.
  void Update();
  bool IsWorkerBusy() const { return workerBusy_.load(); }
  // Waits once for a completion, unless one happened since the last Update
  // began or nothing is left to wait for.
  void WaitForCompletion();

 private:
  void Work();
  static Request* MakeRequest(const char* path, bool completeOnWorker, std::int32_t user,
                              BufferCallback buffer, CompletionCallback completion);
  Request* Queue(Request* request);
  void ReadFile(Request* request);
  void ReadRange(Request* request, int descriptor, std::int64_t fileSize);
  void Complete(Request* request);
  void ReleaseManagerReference(Request* request);

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Request*> pending_;
  std::deque<Request*> completed_;
  std::atomic<bool> workerBusy_{false};
  std::atomic<bool> completionHappened_{false};
  Engine::Common::EngineThread worker_;
};

// The one process-wide manager; every function does nothing without it.
void CreateFileManager();
void DestroyFileManager();
void UpdateFileManager();
bool IsFileManagerBusy();
void WaitFileManager();
FileManagerImplement* GetFileManager();

}  // namespace YORB::Ulka::Util::Fw::AsyncFile::Detail

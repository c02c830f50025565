#include "src/Util/FileManagerImplement.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

#include "src/Common/HostFile.h"
#include "yorb/File/ReadLog.h"

namespace YORB::Ulka::Util::Fw::AsyncFile::Detail {

namespace {

using Engine::Common::HostFile;
using Engine::Common::HostFileStat;
using Request = Engine::Common::Misc::IAsyncFileSystem::Request;

// Created and destroyed through the free functions, by one thread at a time.
FileManagerImplement* g_manager = nullptr;

}  // namespace

FileManagerImplement::FileManagerImplement() {
  worker_.Bind(Engine::Common::BoundCall::Member<&FileManagerImplement::Work>(this));
  Engine::Common::ThreadParameters parameters;
  parameters.name = kThreadName;
  parameters.stackSize = kStackSize;
  worker_.Start(parameters);
}

FileManagerImplement::~FileManagerImplement() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back(nullptr);  // the stop marker, behind every queued read
  }
  wake_.notify_all();
  // The worker reads nothing further while results wait: collect them until
  // it has passed the marker.
  while (true) {
    Update();
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold, [this] { return !completed_.empty() || pending_.empty(); });
    if (pending_.empty() && completed_.empty()) break;
  }
  worker_.Join();
  Update();
}

Request* FileManagerImplement::MakeRequest(const char* path, bool completeOnWorker, std::int32_t user,
                                           BufferCallback buffer, CompletionCallback completion) {
  auto* request = new Request();
  request->path = path != nullptr ? path : "";
  request->completeOnWorker = completeOnWorker;
  request->user = user;
  request->buffer = buffer;
  request->completion = completion;
  return request;
}

Request* FileManagerImplement::Read(const char* path, bool completeOnWorker, std::int32_t user,
                                    BufferCallback buffer, CompletionCallback completion) {
  return Queue(MakeRequest(path, completeOnWorker, user, buffer, completion));
}

Request* FileManagerImplement::Read(const char* path, std::int64_t offset, std::int32_t size,
                                    bool completeOnWorker, std::int32_t user, BufferCallback buffer,
                                    CompletionCallback completion) {
  auto* request = MakeRequest(path, completeOnWorker, user, buffer, completion);
  request->ranged = true;
  request->offset = offset;
  request->length = size;
  return Queue(request);
}

Request* FileManagerImplement::Queue(Request* request) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back(request);
  }
  wake_.notify_all();
  return request;
}

void FileManagerImplement::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    wake_.wait(hold, [this] { return completed_.empty() && !pending_.empty(); });
    Request* request = pending_.front();
    pending_.pop_front();
    if (request == nullptr) {
      workerBusy_.store(false);
      wake_.notify_all();
      return;
    }
    workerBusy_.store(true);
    request->state.store(Request::kReading);
    hold.unlock();
    ReadFile(request);
    hold.lock();
    request->state.store(Request::kRead);
    if (request->completeOnWorker) {
      hold.unlock();
      if (request->cancelled.load()) {
        request->state.store(Request::kCompleted);
        ReleaseManagerReference(request);
      } else {
        Complete(request);
      }
      hold.lock();
    } else {
      completed_.push_back(request);
    }
    workerBusy_.store(false);
    completionHappened_.store(true);
    wake_.notify_all();
  }
}

void FileManagerImplement::ReadFile(Request* request) {
  request->data = nullptr;
  request->size = 0;
  const int descriptor = HostFile::Open(request->path, HostFile::kRead, 0);
  if (descriptor < 0) return;
  HostFileStat stat;
  if (request->ranged) {
    if (HostFile::FileStat(descriptor, &stat) == 0) {
      const std::uint64_t largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      ReadRange(request, descriptor, static_cast<std::int64_t>(std::min(stat.size, largest)));
    }
    HostFile::Close(descriptor);
    return;
  }
  if (HostFile::FileStat(descriptor, &stat) == 0 && stat.size > 0 && stat.size <= 0x7FFFFFFF) {
    const auto size = static_cast<std::int32_t>(stat.size);
    request->size = size;
    std::uint8_t* buffer =
        request->buffer != nullptr ? request->buffer(request->user, request, size) : nullptr;
    if (buffer != nullptr) {
      const std::int64_t got = HostFile::Read(descriptor, buffer, static_cast<std::uint64_t>(size));
      // A short read leaves the buffer's tail as the callback gave it; the
      // size says what the file holds.
      Yorb::File::ReadLog::Add(request->path, got > 0 ? static_cast<std::uint64_t>(got) : 0);
    }
    request->data = buffer;
  }
  HostFile::Close(descriptor);
}

void FileManagerImplement::ReadRange(Request* request, int descriptor, std::int64_t fileSize) {
  // Offsets and sizes come from callers and file sizes from the disk:
  // nothing is read outside the file or past what the range allows.
  if (request->offset < 0 || request->length < 0 || request->offset >= fileSize) return;
  const std::int64_t available = fileSize - request->offset;
  std::int64_t count = request->length == 0 ? available : std::min<std::int64_t>(request->length, available);
  count = std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max());
  std::uint8_t* buffer = request->buffer != nullptr
                             ? request->buffer(request->user, request, static_cast<std::int32_t>(count))
                             : nullptr;
  request->data = buffer;
  if (buffer == nullptr) {
    // Like the whole-file read: no place for the bytes, but the size is told.
    request->size = static_cast<std::int32_t>(count);
    return;
  }
  // The engine's descriptors are the system's: position with lseek.
  if (::lseek(descriptor, static_cast<off_t>(request->offset), SEEK_SET) != request->offset) return;
  const std::int64_t got = HostFile::Read(descriptor, buffer, static_cast<std::uint64_t>(count));
  Yorb::File::ReadLog::Add(request->path, got > 0 ? static_cast<std::uint64_t>(got) : 0);
  // A failed or short read reports the bytes that arrived, not the range.
  request->size = got > 0 ? static_cast<std::int32_t>(got) : 0;
}

void FileManagerImplement::Complete(Request* request) {
  // Completed only once the callback is through: a caller that sees the
  // request no longer busy may read what the callback stored.
  if (request->completion != nullptr)
    request->completion(request->user, request, request->data, request->size);
  request->state.store(Request::kCompleted);
  wake_.notify_all();
  ReleaseManagerReference(request);
}

void FileManagerImplement::ReleaseManagerReference(Request* request) {
  Release(request);
}

void FileManagerImplement::Update() {
  completionHappened_.store(false);
  while (true) {
    Request* request = nullptr;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (completed_.empty()) break;
      request = completed_.front();
      completed_.pop_front();
    }
    Complete(request);
    completionHappened_.store(true);
    wake_.notify_all();
  }
}

void FileManagerImplement::Wait(Request* request) {
  while (IsBusy(request)) {
    // Collecting results is what lets the worker go on to our request.
    Update();
    if (!IsBusy(request)) break;
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait(hold,
               [this, request] { return request->state.load() >= Request::kRead || !completed_.empty(); });
  }
}

bool FileManagerImplement::IsBusy(const Request* request) const {
  return request != nullptr && request->state.load() != Request::kCompleted;
}

void FileManagerImplement::Cancel(Request* request) {
  if (request == nullptr || request->state.load() == Request::kCompleted) return;
  std::unique_lock<std::mutex> hold(lock_);
  request->cancelled.store(true);
  // Still queued, wherever it stands: take it out.
  auto queued = std::find(pending_.begin(), pending_.end(), request);
  if (queued != pending_.end()) {
    pending_.erase(queued);
    request->state.store(Request::kCompleted);
    hold.unlock();
    ReleaseManagerReference(request);
    return;
  }
  // Being read: wait for the worker to finish it.
  wake_.wait(hold, [request] { return request->state.load() >= Request::kRead; });
  auto done = std::find(completed_.begin(), completed_.end(), request);
  if (done != completed_.end()) {
    completed_.erase(done);
    request->state.store(Request::kCompleted);
    hold.unlock();
    wake_.notify_all();
    ReleaseManagerReference(request);
  }
}

void FileManagerImplement::Release(Request* request) {
  if (request != nullptr && request->references.fetch_sub(1) == 1) delete request;
}

void FileManagerImplement::WaitForCompletion() {
  if (completionHappened_.load()) return;
  std::unique_lock<std::mutex> hold(lock_);
  wake_.wait(hold, [this] {
    return completionHappened_.load() || !completed_.empty() || (pending_.empty() && !workerBusy_.load());
  });
}

void CreateFileManager() {
  if (g_manager == nullptr) g_manager = new FileManagerImplement();
}

void DestroyFileManager() {
  delete g_manager;
  g_manager = nullptr;
}

void UpdateFileManager() {
  if (g_manager != nullptr) g_manager->Update();
}

bool IsFileManagerBusy() {
  return g_manager != nullptr && g_manager->IsWorkerBusy();
}

void WaitFileManager() {
  if (g_manager != nullptr) g_manager->WaitForCompletion();
}

FileManagerImplement* GetFileManager() {
  return g_manager;
}

}  // namespace YORB::Ulka::Util::Fw::AsyncFile::Detail

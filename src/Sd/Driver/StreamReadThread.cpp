#include "src/Sd/Driver/StreamReadThread.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "platform/Kernel/KernelThread.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

constexpr std::int32_t kSerialMask = 0xFFFFFF;
constexpr int kSlotShift = 24;

StreamReadThread* gStreamReadThread = nullptr;

}  // namespace

StreamReadThread::StreamReadThread() : pending_(static_cast<std::ptrdiff_t>(offsetof(Request, link))) {
  if (pool_.Create(sizeof(Request), kRequestCount, {alignof(Request), kSoundDriverCategory}, alignof(Request),
                   true)) {
    // Every slot holds a free request; the pool's own word overlays only the
    // first field while a slot is free, so the ids are built once here and
    // restored when a slot is taken.
    for (std::int32_t i = 0; i < kRequestCount; ++i) {
      void* slot = pool_.At(i);
      void* next = nullptr;
      std::memcpy(&next, slot, sizeof(next));
      new (slot) Request;
      std::memcpy(slot, &next, sizeof(next));
    }
  }
  thread_.Bind(Common::BoundCall::Member<&StreamReadThread::Loop>(this));
}

StreamReadThread::~StreamReadThread() {
  Stop();
  pool_.Destroy();
}

bool StreamReadThread::Start(const Common::ThreadParameters& parameters) {
  return thread_.Start(parameters);
}

void StreamReadThread::Stop() {
  if (!thread_.HasThread()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.Join();
}

StreamReadThread::Request* StreamReadThread::SlotOf(std::int32_t id) const {
  const std::int32_t slot = static_cast<std::int32_t>(static_cast<std::uint32_t>(id) >> kSlotShift) - 1;
  return static_cast<Request*>(pool_.At(slot));
}

void StreamReadThread::Free(Request* request) {
  request->id.store(-1);
  // The pool keeps its free list in the first word (the remaining size).
  pool_.Push(request);
}

std::int32_t StreamReadThread::RequestRead(IStreamReader* reader, void* destination, std::int64_t offset,
                                           std::int64_t size, std::int32_t key, std::int64_t* result) {
  if (!reader || !destination || size <= 0) return 0;
  std::int32_t id = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto* request = static_cast<Request*>(pool_.Pop());
    // Every request in use: refused, the caller asks again later.
    if (!request) return 0;
    request->remaining = size;
    request->offset = offset;
    request->reader = reader;
    request->destination = static_cast<std::uint8_t*>(destination);
    request->reserved = nullptr;
    request->key = key;
    request->partialReads = 0;
    request->delivered = 0;
    request->abandonable = reader->CanAbandon();
    request->cancel.store(0);
    request->result = result;
    request->link = ListLink{};
    serial_ = (serial_ + 1) & kSerialMask;
    id = ((pool_.IndexOf(request) + 1) << kSlotShift) | serial_;
    request->id.store(id);
    pending_.PushBack(request);
  }
  wake_.notify_all();
  return id;
}

bool StreamReadThread::IsRequestDone(std::int32_t id) const {
  if (id == 0) return true;
  const Request* request = SlotOf(id);
  return !request || request->id.load() != id;
}

void StreamReadThread::Cancel(std::int32_t id) {
  if (id == 0) return;
  std::lock_guard<std::mutex> guard(lock_);
  Request* request = SlotOf(id);
  if (!request || request->id.load() != id) return;
  request->cancel.store(1);
  if (request == current_) {
    // Its requester stops waiting for it: nothing more is written for it.
    request->result = nullptr;
    return;
  }
  pending_.Remove(request);
  Free(request);
}

bool StreamReadThread::CancelBank(std::int32_t key) {
  std::lock_guard<std::mutex> guard(lock_);
  for (void* element = pending_.First(); element;) {
    auto* request = static_cast<Request*>(element);
    element = pending_.Next(element);
    if (request->key != key) continue;
    pending_.Remove(request);
    Free(request);
  }
  if (current_ && current_->key == key) {
    current_->cancel.store(1);
    if (current_->abandonable) current_->result = nullptr;
    return current_->abandonable;
  }
  return true;
}

void StreamReadThread::CancelAll(bool wait) {
  std::unique_lock<std::mutex> guard(lock_);
  while (void* element = pending_.First()) {
    pending_.Remove(element);
    Free(static_cast<Request*>(element));
  }
  Request* reading = current_;
  if (!reading) return;
  reading->cancel.store(1);
  if (reading->abandonable) reading->result = nullptr;
  if (reading->abandonable || !wait) return;
  while (current_ == reading) {
    guard.unlock();
    Platform::Sleep(kPollMs);
    guard.lock();
  }
}

bool StreamReadThread::IsBankBusy(std::int32_t key) {
  std::lock_guard<std::mutex> guard(lock_);
  for (void* element = pending_.First(); element; element = pending_.Next(element)) {
    if (static_cast<Request*>(element)->key == key) return true;
  }
  return current_ && current_->key == key && !current_->abandonable;
}

void StreamReadThread::Loop() {
  for (;;) {
    Request* request = nullptr;
    {
      std::unique_lock<std::mutex> guard(lock_);
      if (stop_) return;
      if (pending_.Count() == 0) {
        wake_.wait(guard);
        continue;
      }
      request = static_cast<Request*>(pending_.First());
      pending_.Remove(request);
      current_ = request;
    }
    bool requeue = false;
    bool failed = false;
    std::int64_t& total = request->delivered;
    while (request->cancel.load() == 0) {
      const std::int64_t n = request->reader->Read(request->destination, request->offset, request->remaining);
      if (request->cancel.load() != 0) {
        if (n > 0) total += n;
        break;
      }
      if (n < 0) {
        failed = true;
        break;
      }
      total += n;
      if (n >= request->remaining) break;
      request->destination += n;
      request->offset += n;
      request->remaining -= n;
      if (++request->partialReads >= kPartialReadWrap) request->partialReads = 0;
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (pending_.Count() != 0) {
          requeue = true;
          break;
        }
      }
      Platform::SleepEx(kPollMs, false);
    }
    if (failed && errorHandler_) {
      while (request->cancel.load() == 0 && !errorHandler_(errorContext_, request->key))
        Platform::SleepEx(1, false);
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      // A failed read reports the error, not the bytes that came before it.
      if (request->result) *request->result = failed ? IStreamReader::kReadError : total;
      current_ = nullptr;
      if (requeue) {
        pending_.PushBack(request);
      } else {
        Free(request);
      }
    }
  }
}

void StartStreamReadThread(const Common::ThreadParameters& parameters) {
  if (gStreamReadThread) return;
  auto* thread = new (kSoundDriverCategory) StreamReadThread;
  if (!thread) return;
  thread->Start(parameters);
  gStreamReadThread = thread;
}

void StopStreamReadThread() {
  if (!gStreamReadThread) return;
  gStreamReadThread->Stop();
  delete gStreamReadThread;
  gStreamReadThread = nullptr;
}

StreamReadThread* GetStreamReadThread() {
  return gStreamReadThread;
}

std::int32_t RequestStreamRead(IStreamReader* reader, void* destination, std::int64_t offset,
                               std::int64_t size, std::int32_t key, std::int64_t* result) {
  return gStreamReadThread ? gStreamReadThread->RequestRead(reader, destination, offset, size, key, result)
                           : 0;
}

bool IsStreamRequestDone(std::int32_t id) {
  return !gStreamReadThread || gStreamReadThread->IsRequestDone(id);
}

void CancelStreamRead(std::int32_t id) {
  if (gStreamReadThread) gStreamReadThread->Cancel(id);
}

bool CancelStreamReadsOfBank(std::int32_t key) {
  return !gStreamReadThread || gStreamReadThread->CancelBank(key);
}

void CancelAllStreamReads(bool wait) {
  if (gStreamReadThread) gStreamReadThread->CancelAll(wait);
}

bool IsBankStreamBusy(std::int32_t key) {
  return gStreamReadThread && gStreamReadThread->IsBankBusy(key);
}

}  // namespace YORB::Ulka::Engine::Sd::Driver

#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "src/Common/EngineThread.h"
#include "src/Sd/Base/IntrusiveList.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/SoundBlockPool.h"
#include "src/Sd/Driver/IStreamReader.h"

namespace YORB::Ulka::Engine::Sd::Driver {

// The one worker that reads streamed banks' data. Requesters queue reads
// and poll for them by id; a read that delivers part of its bytes goes to
// the back of the queue while others wait, so every stream progresses.
class StreamReadThread : public SdMemoryAllocator {
 public:
  static constexpr std::int32_t kRequestCount = 20;
  static constexpr std::uint32_t kPollMs = 4;
  static constexpr std::int16_t kPartialReadWrap = 1000;

  // Called with the requesting bank's handle when a read fails; answers
  // false when it cannot run now (its lock is held), and is then called
  // again unless the request has been cancelled meanwhile (a canceller may
  // hold that lock while it waits for this read).
  using ReadErrorHandler = bool (*)(void* context, std::int32_t key);

  struct Request {
    std::int64_t remaining = 0;
    std::int64_t offset = 0;
    IStreamReader* reader = nullptr;
    std::uint8_t* destination = nullptr;
    void* reserved = nullptr;
    std::atomic<std::int32_t> id{-1};
    std::int32_t key = 0;
    std::int16_t partialReads = 0;
    std::atomic<std::int16_t> cancel{0};
    std::int64_t* result = nullptr;
    ListLink link;
    // Bytes delivered over every turn of the request.
    std::int64_t delivered = 0;
    // The reader's CanAbandon when the request was made: a cancelled
    // request's reader may be gone by the time others ask.
    bool abandonable = false;
  };

  StreamReadThread();
  ~StreamReadThread();
  StreamReadThread(const StreamReadThread&) = delete;
  StreamReadThread& operator=(const StreamReadThread&) = delete;

  bool Start(const Common::ThreadParameters& parameters);
  void Stop();

  // The id of the queued read; 0 when every request is in use (try again).
  std::int32_t RequestRead(IStreamReader* reader, void* destination, std::int64_t offset, std::int64_t size,
                           std::int32_t key, std::int64_t* result);
  bool IsRequestDone(std::int32_t id) const;
  void Cancel(std::int32_t id);
  // Drops the bank's queued reads; false when its read in progress cannot
  // be dropped (the bank must wait for it).
  bool CancelBank(std::int32_t key);
  void CancelAll(bool wait);
  bool IsBankBusy(std::int32_t key);

  // Set before the first request.
  void SetReadErrorHandler(ReadErrorHandler handler, void* context) {
    errorHandler_ = handler;
    errorContext_ = context;
  }

 private:
  void Loop();
  Request* SlotOf(std::int32_t id) const;
  void Free(Request* request);

  BlockPool pool_;
  IntrusiveList pending_;
  bool stop_ = false;
  Request* current_ = nullptr;
  std::mutex lock_;
  std::condition_variable wake_;
  Common::EngineThread thread_;
  std::int32_t serial_ = 0;
  ReadErrorHandler errorHandler_ = nullptr;
  void* errorContext_ = nullptr;
};

// The process-wide stream read thread (none until started).
void StartStreamReadThread(const Common::ThreadParameters& parameters);
void StopStreamReadThread();
StreamReadThread* GetStreamReadThread();
// The requesters' calls; without the thread a request answers id 0 and
// every id is done.
std::int32_t RequestStreamRead(IStreamReader* reader, void* destination, std::int64_t offset,
                               std::int64_t size, std::int32_t key, std::int64_t* result);
bool IsStreamRequestDone(std::int32_t id);
void CancelStreamRead(std::int32_t id);
bool CancelStreamReadsOfBank(std::int32_t key);
void CancelAllStreamReads(bool wait);
bool IsBankStreamBusy(std::int32_t key);

}  // namespace YORB::Ulka::Engine::Sd::Driver

#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Common::Misc {

// Whole-file reads on a worker, handed back through callbacks.
class IAsyncFileSystem {
 public:
  class Request;

  // Answers a place for `size` bytes of the file, or null.
  using BufferCallback = std::uint8_t* (*)(std::int32_t user, Request* request, std::int32_t size);
  // The read's outcome: the buffer given (or null) and the file's size (0
  // when it could not be opened).
  using CompletionCallback = void (*)(std::int32_t user, Request* request, std::uint8_t* data,
                                      std::int32_t size);

  virtual ~IAsyncFileSystem() = default;

  // Queues a read of `size` bytes from `offset` (size 0: up to the end), cut
  // at the end of the file. The buffer callback is asked for the bytes the
  // range holds and the completion gets the bytes read; a range that starts
  // at or past the end, a negative offset or size, or a file that cannot be
  // opened completes with no data and size 0. The caller holds one reference.
  // A file system without ranged reads answers null and queues nothing.
  virtual Request* Read(const char* /*path*/, std::int64_t /*offset*/, std::int32_t /*size*/,
                        bool /*completeOnWorker*/, std::int32_t /*user*/, BufferCallback /*buffer*/,
                        CompletionCallback /*completion*/) {
    return nullptr;
  }
  // Queues a read; the caller holds one reference to the answer.
  virtual Request* Read(const char* path, bool completeOnWorker, std::int32_t user, BufferCallback buffer,
                        CompletionCallback completion) = 0;
  // Returns once the request has completed.
  virtual void Wait(Request* request) = 0;
  virtual bool IsBusy(const Request* request) const = 0;
  // Drops a request without calling its completion.
  virtual void Cancel(Request* request) = 0;
  // Gives up the caller's reference.
  virtual void Release(Request* request) = 0;
};

}  // namespace YORB::Ulka::Engine::Common::Misc

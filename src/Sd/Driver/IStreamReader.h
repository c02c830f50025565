#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Sd::Driver {

// The source of a streamed bank's bytes, read on the stream read thread.
class IStreamReader {
 public:
  static constexpr std::int64_t kReadError = -1;

  virtual ~IStreamReader() = default;
  // Bytes copied to the destination; 0 when the data is not there yet (the
  // reader has started fetching it), kReadError when it cannot be read.
  virtual std::int64_t Read(void* destination, std::int64_t offset, std::int64_t size) = 0;
  // Whether a read in progress may be dropped at once (its bank released
  // while Read runs); the reader itself must then outlive that Read call.
  virtual bool CanAbandon() const = 0;
  virtual void OnStreamEnd() {}
};

}  // namespace YORB::Ulka::Engine::Sd::Driver

#pragma once

#include <zlib.h>

#include <cstdint>

namespace Yorb::Data {

// Streaming zlib decompressor, the counterpart of DeflateStream. Negative zlib
// results are also left on the calling thread's error stack as (code, 19903).
class InflateStream {
 public:
  InflateStream();
  ~InflateStream();
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  bool Init(void* output, std::uint32_t outputSize);
  // False while the previous input has not been used up; the old input stays.
  bool SetInput(const void* data, std::uint32_t size);
  void SetOutput(void* buffer, std::uint32_t size);
  // One inflate call without flushing.
  int Inflate();
  void End();

  std::uint32_t AvailIn() const { return stream_.avail_in; }
  std::uint32_t AvailOut() const { return stream_.avail_out; }
  std::uint32_t TotalOut() const { return static_cast<std::uint32_t>(stream_.total_out); }

 private:
  z_stream stream_;
  bool active_ = false;
};

}  // namespace Yorb::Data

#pragma once

#include <zlib.h>

#include <cstdint>

namespace Yorb::Data {

// Streaming zlib compressor: callers feed input and drain output in pieces of
// their own size. Negative zlib results are also left on the calling thread's
// error stack as (code, 19903). The stream does not own the buffers it is given.
class DeflateStream {
 public:
  DeflateStream();
  ~DeflateStream();
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  bool Init(void* output, std::uint32_t outputSize, int level);
  // False while the previous input has not been used up; the old input stays.
  bool SetInput(const void* data, std::uint32_t size);
  void SetOutput(void* buffer, std::uint32_t size);
  // One deflate call with the given zlib flush mode (Z_NO_FLUSH, Z_FINISH, ...).
  int Deflate(int flush);
  void End();

  std::uint32_t AvailIn() const { return stream_.avail_in; }
  std::uint32_t AvailOut() const { return stream_.avail_out; }
  std::uint32_t TotalOut() const { return static_cast<std::uint32_t>(stream_.total_out); }

 private:
  z_stream stream_;
  bool active_ = false;
};

}  // namespace Yorb::Data

#pragma once

#include <zlib.h>

#include <cstdint>

namespace Yorb::Data {

// Streaming zlib decompressor, the counterpart of DeflateStream. Negative zlib
// results are also left on the calling thread's error stack as (code, 19903).
//
// zlib inflates the raw deflate data; the two-byte header and the Adler-32
// trailer are checked here, as zlib's own inflate checks them (with a faster
// Adler-32), and the results are those zlib gives: Z_DATA_ERROR for a bad
// header or checksum, Z_STREAM_END only once the trailer matched.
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
  enum class Stage { kHeader, kData, kTrailer, kDone, kBad };
  static constexpr unsigned kHeaderSize = 2;
  static constexpr unsigned kTrailerSize = 4;

  // Each takes what it needs of the input; true when it made progress.
  bool TakeHeader();
  bool TakeData(int& result);
  bool TakeTrailer();
  int Step();

  z_stream stream_;
  bool active_ = false;
  Stage stage_ = Stage::kHeader;
  std::uint8_t wrapper_[kTrailerSize] = {};
  unsigned wrapperHave_ = 0;
  std::uint32_t adler_ = 1;
  // What a failed stream answers from then on, as zlib keeps its error.
  int failure_ = Z_DATA_ERROR;
};

}  // namespace Yorb::Data

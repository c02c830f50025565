#include "yorb/Data/InflateStream.h"

#include <cstring>

#include "yorb/Crypt/Adler32Blocks.h"
#include "yorb/Misc/ErrorStack.h"

namespace Yorb::Data {

using Crypt::Adler32Blocks;
using Misc::ErrorStack;

namespace {

// Raw deflate data with the largest window, which reads every window size a
// zlib header may declare.
constexpr int kRawWindowBits = -MAX_WBITS;
constexpr unsigned kMethodMask = 0x0F;
constexpr unsigned kWindowShift = 4;
constexpr unsigned kWindowBase = 8;
constexpr unsigned kPresetDictionaryBit = 0x20;
constexpr unsigned kHeaderCheckModulus = 31;

// zlib's own header checks, in its order: the check bits, the method, the
// window size. A preset dictionary is refused too: none is ever supplied.
bool HeaderIsSound(std::uint8_t method, std::uint8_t flags) {
  if (((static_cast<unsigned>(method) << 8) | flags) % kHeaderCheckModulus != 0) return false;
  if ((method & kMethodMask) != Z_DEFLATED) return false;
  if ((method >> kWindowShift) + kWindowBase > MAX_WBITS) return false;
  return (flags & kPresetDictionaryBit) == 0;
}

}  // namespace

InflateStream::InflateStream() {
  std::memset(&stream_, 0, sizeof(stream_));
}

InflateStream::~InflateStream() {
  End();
}

bool InflateStream::Init(void* output, std::uint32_t outputSize) {
  End();
  std::memset(&stream_, 0, sizeof(stream_));
  ErrorStack::Clear();
  stream_.next_out = static_cast<Bytef*>(output);
  stream_.avail_out = outputSize;
  stage_ = Stage::kHeader;
  wrapperHave_ = 0;
  adler_ = Adler32Blocks::kStart;
  failure_ = Z_DATA_ERROR;
  const int result = inflateInit2(&stream_, kRawWindowBits);
  if (result != Z_OK) {
    ErrorStack::PushPair(ErrorStack::kZlibErrorMarker, result);
    return false;
  }
  active_ = true;
  return true;
}

bool InflateStream::SetInput(const void* data, std::uint32_t size) {
  if (stream_.avail_in != 0) return false;
  stream_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  stream_.avail_in = size;
  return true;
}

void InflateStream::SetOutput(void* buffer, std::uint32_t size) {
  stream_.next_out = static_cast<Bytef*>(buffer);
  stream_.avail_out = size;
}

bool InflateStream::TakeHeader() {
  bool progress = false;
  while (wrapperHave_ < kHeaderSize && stream_.avail_in > 0) {
    wrapper_[wrapperHave_++] = *stream_.next_in++;
    --stream_.avail_in;
    ++stream_.total_in;
    progress = true;
  }
  if (wrapperHave_ < kHeaderSize) return progress;
  stage_ = HeaderIsSound(wrapper_[0], wrapper_[1]) ? Stage::kData : Stage::kBad;
  wrapperHave_ = 0;
  return progress;
}

bool InflateStream::TakeData(int& result) {
  const std::uint32_t inBefore = stream_.avail_in;
  Bytef* const outBefore = stream_.next_out;
  result = inflate(&stream_, Z_NO_FLUSH);
  const auto made = static_cast<std::size_t>(stream_.next_out - outBefore);
  if (made > 0) adler_ = Adler32Blocks::Best()(adler_, outBefore, made);
  if (result == Z_STREAM_END) stage_ = Stage::kTrailer;
  return made > 0 || stream_.avail_in != inBefore;
}

bool InflateStream::TakeTrailer() {
  bool progress = false;
  while (wrapperHave_ < kTrailerSize && stream_.avail_in > 0) {
    wrapper_[wrapperHave_++] = *stream_.next_in++;
    --stream_.avail_in;
    ++stream_.total_in;
    progress = true;
  }
  if (wrapperHave_ < kTrailerSize) return progress;
  const std::uint32_t stored = (static_cast<std::uint32_t>(wrapper_[0]) << 24) |
                               (static_cast<std::uint32_t>(wrapper_[1]) << 16) |
                               (static_cast<std::uint32_t>(wrapper_[2]) << 8) | wrapper_[3];
  stage_ = stored == adler_ ? Stage::kDone : Stage::kBad;
  return progress;
}

int InflateStream::Step() {
  // As zlib: Z_BUF_ERROR when nothing could be taken or made, Z_OK otherwise.
  bool progress = false;
  if (stage_ == Stage::kHeader) progress = TakeHeader();
  if (stage_ == Stage::kData) {
    int result = Z_OK;
    progress = TakeData(result) || progress;
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      // Raw inflate asks for no dictionary; its errors are the stream's.
      stage_ = Stage::kBad;
      failure_ = result == Z_NEED_DICT ? Z_DATA_ERROR : result;
      return failure_;
    }
  }
  if (stage_ == Stage::kTrailer) progress = TakeTrailer() || progress;
  if (stage_ == Stage::kDone) return Z_STREAM_END;
  if (stage_ == Stage::kBad) return failure_;
  return progress ? Z_OK : Z_BUF_ERROR;
}

int InflateStream::Inflate() {
  ErrorStack::Clear();
  // zlib refuses a stream it has not set up; answer as it would for a broken one.
  const int result = active_ ? Step() : Z_STREAM_ERROR;
  if (result < 0) ErrorStack::PushPair(ErrorStack::kZlibErrorMarker, result);
  return result;
}

void InflateStream::End() {
  if (active_) inflateEnd(&stream_);
  active_ = false;
}

}  // namespace Yorb::Data

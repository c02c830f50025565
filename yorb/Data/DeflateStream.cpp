#include "yorb/Data/DeflateStream.h"

#include <cstring>

#include "yorb/Misc/ErrorStack.h"

namespace Yorb::Data {

using Misc::ErrorStack;

DeflateStream::DeflateStream() {
  std::memset(&stream_, 0, sizeof(stream_));
}

DeflateStream::~DeflateStream() {
  End();
}

bool DeflateStream::Init(void* output, std::uint32_t outputSize, int level) {
  End();
  std::memset(&stream_, 0, sizeof(stream_));
  ErrorStack::Clear();
  stream_.next_out = static_cast<Bytef*>(output);
  stream_.avail_out = outputSize;
  const int result = deflateInit(&stream_, level);
  if (result != Z_OK) {
    ErrorStack::PushPair(ErrorStack::kZlibErrorMarker, result);
    return false;
  }
  active_ = true;
  return true;
}

bool DeflateStream::SetInput(const void* data, std::uint32_t size) {
  if (stream_.avail_in != 0) return false;
  stream_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  stream_.avail_in = size;
  return true;
}

void DeflateStream::SetOutput(void* buffer, std::uint32_t size) {
  stream_.next_out = static_cast<Bytef*>(buffer);
  stream_.avail_out = size;
}

int DeflateStream::Deflate(int flush) {
  ErrorStack::Clear();
  // zlib refuses a stream it has not set up; answer as it would for a broken one.
  const int result = active_ ? deflate(&stream_, flush) : Z_STREAM_ERROR;
  if (result < 0) ErrorStack::PushPair(ErrorStack::kZlibErrorMarker, result);
  return result;
}

void DeflateStream::End() {
  if (active_) deflateEnd(&stream_);
  active_ = false;
}

}  // namespace Yorb::Data

#include "yorb/Data/PackRead.h"

#include <zlib.h>

#include <cstring>

namespace Yorb::Data {

namespace {
constexpr std::uint32_t kBlockSize = 1024;
}

PackRead::PackRead(const void* pack, std::size_t size) : ChunkRead(pack, size) {
  ReadEntry();
}

bool PackRead::Rewind() {
  RewindChunks();
  return ReadEntry();
}

bool PackRead::Next() {
  if (!NextChunk()) return false;
  ReadEntry();
  return true;
}

bool PackRead::ReadEntry() {
  // The name runs to its NUL, but never beyond its own chunk.
  const std::uint8_t* nameData = GetChunkData();
  const std::uint64_t nameSize = GetChunkSize();
  if (nameData) {
    const void* nul = std::memchr(nameData, 0, nameSize);
    const std::size_t length = nul ? static_cast<const std::uint8_t*>(nul) - nameData : nameSize;
    name_.AssignBytes(nameData, static_cast<std::uint32_t>(length));
  } else {
    name_.Clear();
  }
  // The content chunk follows; tags are not compared. Without a following
  // chunk the name chunk itself is taken, which does not decompress.
  NextChunk();
  return Decompress(GetChunkData(), GetChunkSize());
}

bool PackRead::Decompress(const std::uint8_t* data, std::uint64_t size) {
  content_.clear();
  if (!data || size > 0xFFFFFFFFu) return false;
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  Bytef block[kBlockSize];
  stream.next_out = block;
  stream.avail_out = kBlockSize;
  for (;;) {
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      content_.insert(content_.end(), block, block + (kBlockSize - stream.avail_out));
      inflateEnd(&stream);
      return true;
    }
    if (result != Z_OK) {
      // Keep what came out before the failure.
      content_.insert(content_.end(), block, block + (kBlockSize - stream.avail_out));
      inflateEnd(&stream);
      return false;
    }
    if (stream.avail_out == 0) {
      content_.insert(content_.end(), block, block + kBlockSize);
      stream.next_out = block;
      stream.avail_out = kBlockSize;
    }
  }
}

}  // namespace Yorb::Data

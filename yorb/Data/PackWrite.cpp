#include "yorb/Data/PackWrite.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace Yorb::Data {

namespace {
constexpr std::uint32_t kBlockSize = 1024;
}

PackWrite::PackWrite(int level, bool bigEndian) : ChunkWrite(bigEndian), level_(level) {}

bool PackWrite::Pack(const char* name, const void* data, std::uint32_t size) {
  Clear();
  z_stream stream;
  std::memset(&stream, 0, sizeof(stream));
  if (deflateInit(&stream, level_) != Z_OK) return false;

  const char* entryName = name ? name : "";
  WriteChunk("PCPT", entryName, static_cast<unsigned int>(std::strlen(entryName) + 1));

  static const Bytef kEmpty = 0;
  stream.next_in = size ? static_cast<Bytef*>(const_cast<void*>(data)) : const_cast<Bytef*>(&kEmpty);
  stream.avail_in = size;
  std::vector<std::uint8_t> compressed;
  Bytef block[kBlockSize];
  stream.next_out = block;
  stream.avail_out = kBlockSize;
  for (;;) {
    const int result = deflate(&stream, Z_FINISH);
    if (result == Z_STREAM_END) break;
    if (result != Z_OK) {
      // No half entry: the name chunk alone must not be collected as an entry.
      deflateEnd(&stream);
      Clear();
      return false;
    }
    if (stream.avail_out == 0) {
      compressed.insert(compressed.end(), block, block + kBlockSize);
      stream.next_out = block;
      stream.avail_out = kBlockSize;
    }
  }
  compressed.insert(compressed.end(), block, block + (kBlockSize - stream.avail_out));
  WriteChunk("PCFL", compressed.data(), static_cast<unsigned int>(compressed.size()));
  deflateEnd(&stream);
  return true;
}

}  // namespace Yorb::Data

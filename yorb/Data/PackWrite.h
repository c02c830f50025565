#pragma once

#include <cstdint>

#include "yorb/Data/ChunkWrite.h"

namespace Yorb::Data {

// Makes one pack entry: a "PCPT" chunk with the entry name and its NUL, then a
// "PCFL" chunk holding the content as one zlib stream. The output holds only the
// last entry made; the caller collects it before the next Pack call.
class PackWrite : public ChunkWrite<unsigned int, unsigned int> {
 public:
  // level is zlib's compression level (-1 default, 0 to 9); bigEndian writes
  // the chunk sizes big-endian.
  explicit PackWrite(int level = -1, bool bigEndian = false);

  // False, with nothing in the output, when the content cannot be compressed
  // (an unusable level, null data with a size).
  bool Pack(const char* name, const void* data, std::uint32_t size);

  int GetCompressionLevel() const { return level_; }

 private:
  int level_;
};

}  // namespace Yorb::Data

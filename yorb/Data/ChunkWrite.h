#pragma once

#include <cstddef>
#include <cstdint>

#include "yorb/Data/StreamWrite.h"
#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Data {

// Writes chunks of a tag (the tag text's characters in text order), a size in
// the writer's byte order, then the data; chunks follow one another without
// padding.
template <typename TagT, typename SizeT>
class ChunkWrite : public StreamWrite, public Misc::NonCopyable {
 public:
  static constexpr std::size_t kTagSize = sizeof(TagT);
  static constexpr std::size_t kSizeSize = sizeof(SizeT);

  explicit ChunkWrite(bool bigEndian = false) : StreamWrite(bigEndian) {}

  // `tag` holds at least kTagSize characters.
  void WriteChunk(const char* tag, const void* data, SizeT size) {
    WriteBytes(tag, kTagSize);
    WriteUnsigned(size, kSizeSize);
    WriteBytes(data, size);
  }
};

}  // namespace Yorb::Data

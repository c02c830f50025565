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
  // With room for `capacity` bytes reserved (none for 0).
  ChunkWrite(bool bigEndian, std::size_t capacity) : StreamWrite(bigEndian) {
    if (capacity != 0) Reserve(capacity);
  }

  // `tag` holds at least kTagSize characters. A size wider than the size
  // field keeps its low bits, in the field and as the number of data bytes
  // written, so that the chunk always reads back as written.
  void WriteChunk(const char* tag, const void* data, std::size_t size) {
    const auto kept = static_cast<SizeT>(size);
    WriteBytes(tag, kTagSize);
    WriteUnsigned(kept, kSizeSize);
    WriteBytes(data, kept);
  }
};

}  // namespace Yorb::Data

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "yorb/Data/ChunkRead.h"
#include "yorb/Misc/Utf8String.h"

namespace Yorb::Data {

// Walks a pack held in memory (not owned): entries of a name chunk followed by
// a zlib-compressed content chunk. After each step the current entry's name and
// decompressed content are read from GetName and GetContent.
class PackRead : public ChunkRead<unsigned int, unsigned int> {
 public:
  PackRead(const void* pack, std::size_t size);

  // Back to the first entry; the result is whether its content decompressed.
  bool Rewind();
  // Moves to the next entry; false (position kept) when there is none. True
  // even when the new entry's content could not be decompressed.
  bool Next();

  const Misc::Utf8String& GetName() const { return name_; }
  const std::vector<std::uint8_t>& GetContent() const { return content_; }

 private:
  bool ReadEntry();
  bool Decompress(const std::uint8_t* data, std::uint64_t size);

  Misc::Utf8String name_;
  std::vector<std::uint8_t> content_;
};

}  // namespace Yorb::Data

#pragma once

// The bounded chunk walk shared by the instance and animation section
// loaders: every chunk header, body, count, name and record lies inside the
// image and its chunk, and no kind holds more than its root block counts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Vfx/ResourceLoader/SectionLayout.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Walk {

// A bounded cursor over one chunk body; fields are reversed in place when
// the image is not in this machine's order.
class Cursor {
 public:
  Cursor(std::uint8_t* base, std::uint32_t begin, std::uint32_t end, bool native)
      : base_(base), at_(begin), end_(end), native_(native) {}
  std::uint32_t At() const { return at_; }
  // Reverses `count` fields of `width` bytes at `off` from `record`.
  bool Fix(std::uint32_t record, std::uint64_t off, std::size_t width, std::uint64_t count) {
    const std::uint64_t from = std::uint64_t{record} + off;
    if (from > end_ || count * width > end_ - from) return false;
    if (!native_) ReverseInPlace(base_ + from, width, static_cast<std::size_t>(count));
    return true;
  }
  bool U32(std::uint32_t record, std::uint64_t off, std::uint32_t& out) {
    if (!Fix(record, off, 4, 1)) return false;
    std::memcpy(&out, base_ + record + off, 4);
    return true;
  }
  bool Skip(std::uint64_t bytes) {
    if (bytes > end_ - at_) return false;
    at_ += static_cast<std::uint32_t>(bytes);
    return true;
  }

 private:
  std::uint8_t* base_;
  std::uint32_t at_;
  std::uint32_t end_;
  bool native_;
};

// What a walk found: names (offsets of their texts) and record offsets by
// table, with where each name kind begins.
template <std::size_t NameKinds, std::size_t Tables>
struct Found {
  std::array<std::int32_t, NameKinds> nameStart{};
  std::array<std::uint32_t, NameKinds> nameCount{};
  std::vector<std::uint32_t> names;
  std::array<std::vector<std::uint32_t>, Tables> records;
};

// Walks the chunks from `at` to `end`. `nameKind(kind)` answers the name
// kind's index or -1; `table(kind)` the record table or -1; `record(cursor,
// kind)` reverses one record at the cursor and moves past it. Answers null
// or why the image was refused.
template <std::size_t NameKinds, std::size_t Tables, class NameKind, class Table, class Record>
const char* Chunks(std::uint8_t* base, std::uint32_t at, std::uint32_t end, bool native,
                   std::uint32_t nameLimit, const std::uint32_t* recordLimits,
                   Found<NameKinds, Tables>& found, NameKind nameKind, Table table, Record record) {
  found.nameStart.fill(-1);
  while (at != end) {
    ChunkInfo chunk;
    if (!chunk.Load(base + at, end - at, native)) return "chunk header past the end";
    const std::uint32_t bodyAt = at + ChunkInfo::kSize;
    if (chunk.bodySize > end - bodyAt) return "chunk body past the end";
    const std::uint32_t bodyEnd = bodyAt + chunk.bodySize;
    const int name = nameKind(chunk.kind);
    const int t = table(chunk.kind);
    if (name >= 0 || t >= 0) {
      Cursor body(base, bodyAt, bodyEnd, native);
      std::uint32_t count = 0;
      if (!body.U32(bodyAt, 0, count)) return "chunk count past its body";
      body.Skip(4);
      if (name >= 0) {
        if (count > chunk.bodySize / 5) return "name count beyond its chunk";
        if (found.names.size() + count > nameLimit) return "more names than the root block counts";
        found.nameStart[static_cast<std::size_t>(name)] = static_cast<std::int32_t>(found.names.size());
        found.nameCount[static_cast<std::size_t>(name)] = count;
        for (std::uint32_t i = 0; i < count; ++i) {
          if (!body.Fix(body.At(), 0, 4, 1) || !body.Skip(4)) return "name entry past its chunk";
          const std::uint32_t text = body.At();
          const void* zero = std::memchr(base + text, 0, bodyEnd - text);
          if (zero == nullptr) return "name text without terminator";
          found.names.push_back(text);
          body.Skip(static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - (base + text)) + 1);
        }
      } else {
        auto& records = found.records[static_cast<std::size_t>(t)];
        if (count > chunk.bodySize) return "record count beyond its chunk";
        if (records.size() + count > recordLimits[t]) return "more records than the root block counts";
        for (std::uint32_t i = 0; i < count; ++i) {
          records.push_back(body.At());
          if (!record(body, chunk.kind)) return "record past its chunk";
        }
      }
    }
    at = bodyEnd;
  }
  return nullptr;
}

// The refusals of one section kind, named for its messages.
struct SectionMessages {
  const char* tooShort;
  const char* tooLarge;
  const char* marker;
  const char* kind;
  const char* version;
};

// Opens a section image for a loader: the size bounds, the copy in copy mode
// 1, the file info's marker, kind and version, and the kind's chunk counts.
// Fills the block's image, order and byte count; the reason of a refusal,
// null when the section opened. `base` is where the chunks are walked.
template <typename Block, typename Counts>
const char* OpenSection(std::uint8_t* image, std::size_t size, int copyMode, SectionKind kind,
                        const SectionMessages& messages, Block& block, Counts& counts, std::uint8_t*& base) {
  if (image == nullptr || size < FileInfo::kSize + Counts::kSize) return messages.tooShort;
  if (size > UINT32_MAX) return messages.tooLarge;
  base = image;
  if (copyMode == 1) {
    block.copy.assign(image, image + size);
    base = block.copy.data();
  }
  FileInfo info;
  bool native = true;
  info.Load(base, size, native);
  if (info.marker != 1) return messages.marker;
  if (info.section != static_cast<std::uint32_t>(kind)) return messages.kind;
  if (info.version > 2) return messages.version;
  counts.Load(base + FileInfo::kSize, size - FileInfo::kSize, native);
  block.byteCount = static_cast<std::uint32_t>(size);
  block.image = base;
  block.native = native;
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Walk

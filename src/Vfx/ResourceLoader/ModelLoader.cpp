#include "src/Vfx/ResourceLoader/ModelLoader.h"

#include <cstring>

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model {

namespace {

// A bounded cursor over one chunk body.
class Body {
 public:
  Body(std::uint8_t* base, std::uint32_t begin, std::uint32_t end, bool native)
      : base_(base), at_(begin), end_(end), native_(native) {}
  std::uint32_t At() const { return at_; }
  bool Has(std::uint64_t bytes, std::uint32_t from) const { return from <= end_ && bytes <= end_ - from; }
  // Reverses `count` fields of `width` at record offset `off` (checked).
  bool Fix(std::uint32_t record, std::uint64_t off, std::size_t width, std::uint64_t count) {
    if (off > end_ - record || !Has(count * width, static_cast<std::uint32_t>(record + off))) return false;
    if (!native_) ReverseInPlace(base_ + record + off, width, static_cast<std::size_t>(count));
    return true;
  }
  bool U32(std::uint32_t record, std::uint32_t off, std::uint32_t& out) {
    if (!Fix(record, off, 4, 1)) return false;
    std::memcpy(&out, base_ + record + off, 4);
    return true;
  }
  bool U16(std::uint32_t record, std::uint32_t off, std::uint16_t& out) {
    if (!Fix(record, off, 2, 1)) return false;
    std::memcpy(&out, base_ + record + off, 2);
    return true;
  }
  std::uint8_t Byte(std::uint32_t at) const { return base_[at]; }
  bool Skip(std::uint64_t bytes) {
    if (!Has(bytes, at_)) return false;
    at_ += static_cast<std::uint32_t>(bytes);
    return true;
  }

 private:
  std::uint8_t* base_;
  std::uint32_t at_;
  std::uint32_t end_;
  bool native_;
};

// Reverses `count` values of an element type: 0 float and 1, 2 32-bit words;
// 16-bit types as the caller lists; other types as stored.
bool FixValues(Body& b, std::uint32_t record, std::uint64_t off, std::uint8_t type, std::uint64_t count,
               bool wide16) {
  if (type <= 2) return b.Fix(record, off, 4, count);
  if (type == 3 || (wide16 && (type == 4 || type == 7 || type == 9))) return b.Fix(record, off, 2, count);
  return true;
}

struct Element {
  std::uint8_t count = 0;
  std::uint8_t type = 0;
  std::uint32_t size = 0;
};

bool ReadElements(Body& b, std::uint32_t record, std::uint32_t at, std::uint32_t n,
                  std::vector<Element>& out) {
  out.resize(n);
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t d = at + 7 * k;
    if (!b.Fix(record, d, 1, 3)) return false;
    out[k].count = b.Byte(record + d);
    out[k].type = b.Byte(record + d + 1);
    if (!b.U32(record, d + 3, out[k].size)) return false;
  }
  return true;
}

// One record of `kind` at the cursor: reverses its fields, advances past
// it and answers false when it leaves the body.
bool Record(Body& b, int kind, ModelBlock& block) {
  const std::uint32_t r = b.At();
  std::uint32_t n = 0, a = 0, c = 0;
  std::uint16_t h16 = 0;
  switch (kind) {
    case 9:
      if (!b.U32(r, 0, a) || !b.U32(r, 5, n) || !b.U16(r, 9, h16) || !b.Fix(r, 11, 2, n)) return false;
      return b.Skip(11 + 2ull * n);
    case 10: {
      std::uint32_t countA = 0, countB = 0;
      if (!b.U32(r, 0, a) || !b.U32(r, 4, countA) || !b.U32(r, 8, countB) || !b.U16(r, 19, h16)) return false;
      if (!b.Fix(r, 21, 2, 2ull * countA + countB)) return false;
      const std::uint64_t descriptors = 21 + 4ull * countA + 2ull * countB;
      if (!b.Has(7ull * countB, static_cast<std::uint32_t>(r + descriptors))) return false;
      std::vector<Element> e;
      if (!ReadElements(b, r, static_cast<std::uint32_t>(descriptors), countB, e)) return false;
      std::uint64_t data = descriptors + 7ull * countB;
      for (const Element& el : e) {
        if (el.size != 0 && !FixValues(b, r, data, el.type, el.count, false)) return false;
        if (!b.Has(el.size, static_cast<std::uint32_t>(r + data))) return false;
        data += el.size;
      }
      return b.Skip(data);
    }
    case 11: {
      std::uint16_t rows = 0, stride = 0;
      if (!b.U16(r, 0, h16) || !b.U16(r, 2, rows) || !b.U16(r, 4, stride) || !b.Fix(r, 6, 1, 1)) return false;
      c = b.Byte(r + 6);
      if (!b.U16(r, 7, h16)) return false;
      std::vector<Element> e;
      if (!b.Has(9ull * c, r + 9) || !ReadElements(b, r, 9, c, e) || !b.Fix(r, 9 + 7ull * c, 2, c))
        return false;
      std::vector<std::uint16_t> offsets(c);
      if (c != 0) std::memcpy(offsets.data(), block.image + r + 9 + 7ull * c, 2ull * c);
      std::uint64_t data = 9 + 9ull * c;
      if (block.Interleaved()) {
        if (!b.Fix(r, data, 1, 1)) return false;
        const std::uint32_t p = b.Byte(static_cast<std::uint32_t>(r + data));
        data += 1 + p;
        block.dataOffsets11.push_back(static_cast<std::uint32_t>(r + data));
        const std::uint64_t total = std::uint64_t{rows} * stride;
        if (!b.Has(total, static_cast<std::uint32_t>(r + data))) return false;
        for (std::uint32_t row = 0; row < rows; ++row)
          for (std::uint32_t j = 0; j < c; ++j) {
            // The element's bytes by type: 32-bit, 16-bit, else single bytes
            // (a byte element at the end of a vertex is in bounds).
            const std::uint64_t width =
                e[j].type <= 2                                                           ? 4
                : (e[j].type == 3 || e[j].type == 4 || e[j].type == 7 || e[j].type == 9) ? 2
                                                                                         : 1;
            if (offsets[j] + width * e[j].count > stride) return false;
            if (!FixValues(b, r, data + std::uint64_t{row} * stride + offsets[j], e[j].type, e[j].count,
                           true))
              return false;
          }
        return b.Skip(data + total);
      }
      for (const Element& el : e) {
        const std::uint64_t count = el.type <= 2 ? el.size / 4 : el.size / 2;
        if (!b.Has(el.size, static_cast<std::uint32_t>(r + data))) return false;
        if (!FixValues(b, r, data, el.type, count, true)) return false;
        data += el.size;
      }
      return b.Skip(data);
    }
    case 12: {
      if (!b.U32(r, 1, n) || !b.U32(r, 5, a) || !b.U16(r, 9, h16)) return false;
      std::uint64_t h = 11;
      if (block.Interleaved()) {
        if (!b.Has(12, r)) return false;
        h = 12ull + b.Byte(r + 11);
      }
      if (!b.Fix(r, h, 2, n)) return false;
      block.dataOffsets12.push_back(static_cast<std::uint32_t>(r + h));
      return b.Skip(h + 2ull * n);
    }
    case 13:
      if (!b.U32(r, 1, a) || !b.U32(r, 5, n) || !b.Fix(r, 9, 2, n)) return false;
      return b.Skip(9 + 2ull * n);
    case 14:
      if (!b.U32(r, 0, a) || !b.U32(r, 4, n) || !b.Fix(r, 8, 4, 6) || !b.U16(r, 32, h16) ||
          !b.Fix(r, 34, 2, 2ull * n))
        return false;
      return b.Skip(34 + 4ull * n);
    case 15:
      if (!b.U32(r, 3, a) || !b.Fix(r, 7, 4, 18) || !b.Fix(r, 79, 2, 3)) return false;
      return b.Skip(kModelKind15Size);
    case 16:
      if (!b.U32(r, 1, a) || !b.U32(r, 5, n) || !b.Fix(r, 9, 2, 3) || !b.Fix(r, 15, 2, n)) return false;
      return b.Skip(15 + 2ull * n);
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<ModelBlock> LoadFromMemory(std::uint8_t* image, std::size_t size, int copyMode,
                                           std::string* error) {
  auto fail = [&](const char* why) -> std::unique_ptr<ModelBlock> {
    if (error != nullptr) *error = why;
    return nullptr;
  };
  if (image == nullptr || size < FileInfo::kSize + ModelChunkInfo::kSize)
    return fail("model section too short");
  if (size > UINT32_MAX) return fail("model section too large");
  auto block = std::make_unique<ModelBlock>();
  std::uint8_t* base = image;
  if (copyMode == 1) {
    block->copy.assign(image, image + size);
    base = block->copy.data();
  }
  FileInfo info;
  bool native = true;
  info.Load(base, size, native);
  if (info.marker != 1) return fail("model section marker is not 1 in either byte order");
  if (info.section != static_cast<std::uint32_t>(SectionKind::Model)) return fail("not a model section");
  if (info.version > 2) return fail("model section of format version 3 or later");
  ModelChunkInfo counts;
  counts.Load(base + FileInfo::kSize, size - FileInfo::kSize, native);
  block->formatVersion = info.version;
  block->subVersion = info.subVersion;
  block->byteCount = static_cast<std::uint32_t>(size);
  block->image = base;
  block->native = native;
  block->nameStart.fill(-1);
  const auto end = static_cast<std::uint32_t>(size);
  std::uint32_t at = FileInfo::kSize + ModelChunkInfo::kSize;
  while (at != end) {
    ChunkInfo chunk;
    if (!chunk.Load(base + at, end - at, native)) return fail("chunk header past the end");
    const std::uint32_t bodyAt = at + ChunkInfo::kSize;
    if (chunk.bodySize > end - bodyAt) return fail("chunk body past the end");
    const std::uint32_t bodyEnd = bodyAt + chunk.bodySize;
    Body body(base, bodyAt, bodyEnd, native);
    if (IsModelNameKind(chunk.kind) || (chunk.kind >= 9 && chunk.kind <= 16)) {
      std::uint32_t count = 0;
      if (!body.U32(bodyAt, 0, count)) return fail("chunk count past its body");
      body.Skip(4);
      if (IsModelNameKind(chunk.kind)) {
        if (count > chunk.bodySize / 5) return fail("name count beyond its chunk");
        if (block->names.size() + count > counts.nameCount)
          return fail("more names than the root block counts");
        block->nameStart[chunk.kind] = static_cast<std::int32_t>(block->names.size());
        block->nameCount[chunk.kind] = count;
        for (std::uint32_t i = 0; i < count; ++i) {
          const std::uint32_t entry = body.At();
          if (!body.Fix(entry, 0, 4, 1) || !body.Skip(4)) return fail("name entry past its chunk");
          const std::uint32_t text = body.At();
          const void* zero = std::memchr(base + text, 0, bodyEnd - text);
          if (zero == nullptr) return fail("name text without terminator");
          block->names.push_back(text);
          body.Skip(static_cast<const std::uint8_t*>(zero) - (base + text) + 1);
        }
      } else {
        auto& table = block->records[chunk.kind - ModelChunkInfo::kFirstRecordKind];
        if (count > chunk.bodySize) return fail("record count beyond its chunk");
        if (table.size() + count > counts.recordCounts[chunk.kind - ModelChunkInfo::kFirstRecordKind])
          return fail("more records than the root block counts");
        for (std::uint32_t i = 0; i < count; ++i) {
          table.push_back(body.At());
          if (!Record(body, chunk.kind, *block)) return fail("record past its chunk");
        }
      }
    } else if (chunk.kind == kModelHeaderKind) {
      std::uint32_t test = 0;
      if (chunk.bodySize >= 10) {
        std::memcpy(&test, base + bodyAt, 4);
        if (test != 0) {
          std::memcpy(&block->headerWord, base + bodyAt + 4, 4);
          std::memcpy(&block->headerHalf, base + bodyAt + 8, 2);
        }
      }
    }
    at = bodyEnd;
  }
  return block;
}

}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model

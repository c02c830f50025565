#include "Component/source/Font/FontFile.h"

#include <cstring>
#include <limits>

namespace Component::Font {

namespace F = FontFileFormat;

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Walks the chunks of a buffer; every chunk must lie wholly inside it.
class ChunkWalk {
 public:
  ChunkWalk(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}

  // Reads the chunk at the current position; false when it does not fit.
  bool Next(const std::uint8_t** tag, const std::uint8_t** body, std::uint32_t* bodySize) {
    if (size_ - position_ < F::kChunkHeaderSize) return false;
    const std::uint32_t length = ReadU32(data_ + position_ + 4);
    if (length > size_ - position_ - F::kChunkHeaderSize) return false;
    *tag = data_ + position_;
    *body = data_ + position_ + F::kChunkHeaderSize;
    *bodySize = length;
    return true;
  }
  void Step(std::uint32_t bodySize) { position_ += F::kChunkHeaderSize + bodySize; }
  bool PeekTag(const char (&tag)[4]) const {
    return size_ - position_ >= F::kChunkHeaderSize && std::memcmp(data_ + position_, tag, 4) == 0;
  }
  std::uint32_t Offset(const std::uint8_t* p) const { return static_cast<std::uint32_t>(p - data_); }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t position_ = 0;
};

// A chunk holding one u32 that fits a signed 32-bit value.
bool ReadValueChunk(ChunkWalk& walk, std::int32_t* out) {
  const std::uint8_t* tag;
  const std::uint8_t* body;
  std::uint32_t size;
  if (!walk.Next(&tag, &body, &size) || size < 4) return false;
  const std::uint32_t v = ReadU32(body);
  if (v > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return false;
  *out = static_cast<std::int32_t>(v);
  walk.Step(size);
  return true;
}

}  // namespace

bool FontFile::Parse(const std::uint8_t* data, std::uint32_t size) {
  *this = FontFile();
  if (data == nullptr) return false;
  FontFile parsed;
  ChunkWalk walk(data, size);
  const std::uint8_t* tag;
  const std::uint8_t* body;
  std::uint32_t length;
  if (walk.PeekTag(F::kVersionTag)) {
    if (!walk.Next(&tag, &body, &length) || length < 4) return false;
    parsed.version_ = ReadU32(body);
    if (parsed.version_ > F::kLatestVersion) return false;
    walk.Step(length);
  }
  for (const auto* kind : {&F::kDdsTag, &F::kGtexTag}) {
    while (walk.PeekTag(*kind)) {
      if (!walk.Next(&tag, &body, &length)) return false;
      parsed.textures_.push_back(FontTextureImage{walk.Offset(body), length, kind == &F::kGtexTag});
      walk.Step(length);
    }
  }
  if (parsed.version_ >= 4 && !ReadValueChunk(walk, &parsed.textureSetSize_)) return false;
  if (!ReadValueChunk(walk, &parsed.designSize_) || parsed.designSize_ == 0) return false;
  parsed.lineHeight_ = parsed.designSize_;
  if (parsed.version_ >= 3 && !ReadValueChunk(walk, &parsed.lineHeight_)) return false;
  if (!ReadValueChunk(walk, &parsed.ascent_)) return false;
  if (parsed.version_ >= 2 && !ReadValueChunk(walk, &parsed.lineGap_)) return false;

  if (!walk.Next(&tag, &body, &length) || length > F::kPageCount) return false;
  parsed.pages_.assign(body, body + length);
  walk.Step(length);
  if (!walk.Next(&tag, &body, &length) || length % 2 != 0) return false;
  parsed.index_.resize(length / 2);
  for (std::uint32_t i = 0; i < length / 2; ++i) {
    parsed.index_[i] = static_cast<std::uint16_t>(body[2 * i] | body[2 * i + 1] << 8);
  }
  walk.Step(length);
  if (!walk.Next(&tag, &body, &length) || length % F::kGlyphRecordSize != 0) return false;
  parsed.glyphs_.assign(body, body + length);
  *this = std::move(parsed);
  return true;
}

bool FontFile::FindGlyph(std::uint32_t code, GlyphRecord* out) const {
  code &= 0xFFFF;
  const std::uint32_t pageSlot = code >> 8;
  if (pageSlot >= pages_.size() || pages_[pageSlot] == F::kNoPage) return false;
  const std::uint32_t slot = static_cast<std::uint32_t>(pages_[pageSlot]) * 256 + (code & 0xFF);
  if (slot >= index_.size() || index_[slot] == F::kNoGlyph) return false;
  const std::uint32_t glyph = index_[slot];
  if (glyph >= GetGlyphCount()) return false;
  const std::uint8_t* r = glyphs_.data() + glyph * F::kGlyphRecordSize;
  GlyphRecord g;
  g.texture = r[0];
  g.channel = r[1];
  g.x = static_cast<std::int8_t>(r[2]);
  g.y = static_cast<std::int8_t>(r[3]);
  g.width = r[4];
  g.height = r[5];
  g.advance = static_cast<std::int8_t>(r[6]);
  g.reserved = r[7];
  if (version_ == 0) {
    // Bytes 8-11 are the texel position; there is no extra advance.
    g.texelX = static_cast<std::uint16_t>(r[8] | r[9] << 8);
    g.texelY = static_cast<std::uint16_t>(r[10] | r[11] << 8);
  } else {
    g.edgeAdvance = r[8];
    g.reserved2 = r[9];
    g.texelX = static_cast<std::uint16_t>(r[10] | r[11] << 8);
    g.texelY = static_cast<std::uint16_t>(r[12] | r[13] << 8);
  }
  *out = g;
  return true;
}

}  // namespace Component::Font

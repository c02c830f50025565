#include "src/Dw/Renderer/Core/MaterialParameterBlock.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/Renderer/Core/ChunkTree.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr std::size_t kSamplerNamePlain = 16;
constexpr std::size_t kSamplerNameAfterBlock = 32;
constexpr std::size_t kLengthByte = 2;
constexpr std::size_t kFlagsByte = 3;
constexpr std::size_t kAliasThreshold = 17;
constexpr std::size_t kReferenceBytes = 16 + 4 + 16 + 4;

bool TextInside(const std::uint8_t* block, std::size_t size, std::size_t at) {
  return at < size && std::memchr(block + at, 0, size - at) != nullptr;
}

}  // namespace

std::uint32_t MaterialParameterBlock::Word(std::size_t offset) const {
  return LoadLittleEndian32(block_ + offset);
}

bool MaterialParameterBlock::Validate(const std::uint8_t* block, std::size_t size) {
  if (block == nullptr || size < kHeaderSize) return false;
  const MaterialParameterBlock view(block, size);
  for (std::uint32_t table = kParameterTable; table <= kSamplerTable; ++table) {
    const std::uint32_t base = view.TableBase(table);
    const std::uint32_t count = view.Word(base);
    if (count == 0) continue;
    const std::uint32_t records = view.Word(base + 4);
    const std::uint32_t names = view.Word(base + 8);
    if (records > size || count > (size - records) / 4 || names > size || count > (size - names) / 4)
      return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t record = view.Word(records + 4 * i);
      if (record > size || size - record < kRecordMinimum) return false;
      if (!TextInside(block, size, view.Word(names + 4 * i))) return false;
      if (table == kSamplerTable) {
        const std::size_t nameAt =
            record + ((block[record + kFlagsByte] & kSamplerBlockFlag) != 0 ? kSamplerNameAfterBlock
                                                                            : kSamplerNamePlain);
        if (!TextInside(block, size, nameAt)) return false;
      }
    }
  }
  return true;
}

std::uint16_t MaterialParameterBlock::GetRenderState() const {
  return static_cast<std::uint16_t>(block_[0] | (block_[1] << 8));
}

float MaterialParameterBlock::GetAlphaTestThreshold() const {
  const std::uint32_t bits = Word(4);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t MaterialParameterBlock::GetCount(std::uint32_t table) const {
  return table <= kSamplerTable ? Word(TableBase(table)) : 0;
}

const std::uint8_t* MaterialParameterBlock::GetRecord(std::uint32_t table, std::uint32_t i) const {
  if (i >= GetCount(table)) return nullptr;
  return block_ + Word(Word(TableBase(table) + 4) + 4 * i);
}

std::size_t MaterialParameterBlock::GetRecordRoom(std::uint32_t table, std::uint32_t i) const {
  const std::uint8_t* record = GetRecord(table, i);
  return record != nullptr ? size_ - static_cast<std::size_t>(record - block_) : 0;
}

const char* MaterialParameterBlock::GetName(std::uint32_t table, std::uint32_t i) const {
  if (i >= GetCount(table)) return nullptr;
  return reinterpret_cast<const char*>(block_ + Word(Word(TableBase(table) + 8) + 4 * i));
}

std::size_t MaterialParameterBlock::RecordExtent(std::uint32_t table, std::uint32_t i) const {
  // A record ends where the next thing the tables place in the block begins
  // (another record, a name, a table array), or at the block's end.
  const std::size_t start = static_cast<std::size_t>(GetRecord(table, i) - block_);
  std::size_t end = size_;
  auto consider = [&](std::size_t at) {
    if (at > start && at < end) end = at;
  };
  for (std::uint32_t t = kParameterTable; t <= kSamplerTable; ++t) {
    const std::uint32_t count = GetCount(t);
    if (count == 0) continue;
    const std::uint32_t records = Word(TableBase(t) + 4);
    const std::uint32_t names = Word(TableBase(t) + 8);
    consider(records);
    consider(names);
    for (std::uint32_t k = 0; k < count; ++k) {
      consider(Word(records + 4 * k));
      consider(Word(names + 4 * k));
    }
  }
  return end - start;
}

const char* MaterialParameterBlock::GetSamplerAlias(std::uint32_t i) const {
  const std::uint8_t* record = GetRecord(kSamplerTable, i);
  if (record == nullptr) return nullptr;
  const std::size_t extent = RecordExtent(kSamplerTable, i);
  const std::size_t stringsEnd = std::min<std::size_t>(record[kLengthByte], extent);
  const std::size_t nameAt =
      (record[kFlagsByte] & kSamplerBlockFlag) != 0 ? kSamplerNameAfterBlock : kSamplerNamePlain;
  if (nameAt >= extent || std::memchr(record + nameAt, 0, extent - nameAt) == nullptr) return nullptr;
  const std::size_t nameLength = std::strlen(reinterpret_cast<const char*>(record + nameAt));
  const std::size_t at = nameAt + nameLength + 1;
  if (!(kAliasThreshold + nameLength < stringsEnd && at < stringsEnd)) return nullptr;
  if (std::memchr(record + at, 0, extent - at) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(record + at);
}

bool MaterialParameterBlock::GetTextureReference(std::uint32_t i, TextureReference* out) const {
  const std::uint8_t* record = GetRecord(kSamplerTable, i);
  if (record == nullptr || record[0] != kKindTexture) return false;
  const std::size_t extent = RecordExtent(kSamplerTable, i);
  // The length byte marks where the record's strings end: an alias follows
  // the texture name when there is room before it, and the 40 bytes of
  // references follow the strings when the record is long enough for them.
  const std::size_t stringsEnd = std::min<std::size_t>(record[kLengthByte], extent);
  const std::size_t nameAt =
      (record[kFlagsByte] & kSamplerBlockFlag) != 0 ? kSamplerNameAfterBlock : kSamplerNamePlain;
  if (nameAt >= extent || std::memchr(record + nameAt, 0, extent - nameAt) == nullptr) return false;
  const std::size_t nameLength = std::strlen(reinterpret_cast<const char*>(record + nameAt));
  std::size_t at = nameAt + nameLength + 1;
  if (kAliasThreshold + nameLength < stringsEnd && at < stringsEnd) {
    const void* end = std::memchr(record + at, 0, extent - at);
    if (end == nullptr) return false;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - record) + 1;
  }
  TextureReference reference;
  if (at <= extent && extent - at >= kReferenceBytes) {
    std::memcpy(reference.idA.bytes, record + at, 16);
    reference.wordA = LoadLittleEndian32(record + at + 16);
    std::memcpy(reference.idB.bytes, record + at + 20, 16);
    reference.wordB = LoadLittleEndian32(record + at + 36);
  }
  *out = reference;
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer

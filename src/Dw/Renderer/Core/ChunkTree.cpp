#include "src/Dw/Renderer/Core/ChunkTree.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using SceneGraph::Resource::ResourceUid;

Chunk Chunk::At(std::uint8_t* data, std::size_t available) {
  if (data == nullptr || available < kHeaderSize) return Chunk();
  const std::uint32_t size = LoadBigEndian32(data + kSizeOffset);
  if (size < kHeaderSize || size > available) return Chunk();
  return Chunk(data, size, available);
}

std::uint32_t Chunk::NextOffset() const {
  return data_ != nullptr ? LoadBigEndian32(data_ + kNextOffset) : 0;
}

void Chunk::GetTag(char (&out)[kTagLength + 1]) const {
  std::memset(out, 0, sizeof out);
  if (data_ == nullptr) return;
  for (std::uint32_t i = 0; i < kTagLength && data_[i] != 0; ++i) out[i] = static_cast<char>(data_[i]);
}

bool Chunk::TagEquals(const char* name) const {
  if (data_ == nullptr || name == nullptr) return false;
  char tag[kTagLength + 1];
  GetTag(tag);
  return std::strcmp(tag, name) == 0;
}

bool Chunk::TagContains(const char* part) const {
  if (data_ == nullptr || part == nullptr) return false;
  char tag[kTagLength + 1];
  GetTag(tag);
  return std::strstr(tag, part) != nullptr;
}

bool Chunk::ReadU32(std::size_t offset, std::uint32_t* out) const {
  if (!PayloadHas(offset, 4)) return false;
  *out = LoadBigEndian32(Payload() + offset);
  return true;
}

bool Chunk::ReadU16(std::size_t offset, std::uint16_t* out) const {
  if (!PayloadHas(offset, 2)) return false;
  *out = LoadBigEndian16(Payload() + offset);
  return true;
}

bool Chunk::ReadU8(std::size_t offset, std::uint8_t* out) const {
  if (!PayloadHas(offset, 1)) return false;
  *out = Payload()[offset];
  return true;
}

bool Chunk::ReadFloat(std::size_t offset, float* out) const {
  if (!PayloadHas(offset, 4)) return false;
  *out = LoadBigEndianFloat(Payload() + offset);
  return true;
}

const char* Chunk::TextAt(std::size_t offset) const {
  if (!PayloadHas(offset, 1)) return nullptr;
  const std::uint8_t* start = Payload() + offset;
  if (std::memchr(start, 0, PayloadSize() - offset) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(start);
}

Chunk Chunk::FirstChild() const {
  // A folder of size 32 (or a record) has no room for a child header.
  if (data_ == nullptr || size_ < kFolderHeaderSize + kHeaderSize) return Chunk();
  return At(data_ + kFolderHeaderSize, size_ - kFolderHeaderSize);
}

Chunk Chunk::NextSibling() const {
  const std::uint32_t offset = NextOffset();
  // Zero ends the chain; an offset inside this chunk would overlap it or loop.
  if (offset == 0 || offset < size_ || offset >= available_) return Chunk();
  return At(data_ + offset, available_ - offset);
}

Chunk Chunk::Find(const char* name) const {
  for (Chunk c = FirstChild(); c; c = c.NextSibling()) {
    if (c.TagEquals(name)) return c;
  }
  return Chunk();
}

Chunk Chunk::FindNth(const char* name, std::uint32_t n) const {
  std::uint32_t k = 0;
  for (Chunk c = FirstChild(); c; c = c.NextSibling()) {
    if (!c.TagEquals(name)) continue;
    if (k == n) return c;
    ++k;
  }
  return Chunk();
}

std::uint8_t* Chunk::FindPayload(const char* name, std::uint32_t* payloadSize) const {
  const Chunk child = Find(name);
  if (payloadSize != nullptr) *payloadSize = child.PayloadSize();
  return child.Payload();
}

ResourceUid Chunk::ReadId(const char* name) const {
  ResourceUid id;
  const Chunk child = Find(name);
  if (child.PayloadHas(0, ResourceUid::kSize)) std::memcpy(id.bytes, child.Payload(), ResourceUid::kSize);
  return id;
}

std::uint32_t Chunk::ReadValue(const char* name) const {
  std::uint32_t value = 0;
  Find(name).ReadU32(0, &value);
  return value;
}

const char* Chunk::ReadText(const char* name) const {
  return Find(name).TextAt(0);
}

bool ContainerHeader::Read(const std::uint8_t* data, std::size_t size, ContainerHeader* out) {
  if (data == nullptr || size < kSize || out == nullptr) return false;
  ContainerHeader header;
  header.magicMatches = std::memcmp(data, "KVDB", 4) == 0;
  std::memcpy(header.type, data + kTypeOffset, sizeof header.type);
  header.byteOrder = data[kByteOrderOffset];
  const std::uint8_t* v = data + kVersionOffset;
  const std::uint8_t* r = data + kRootOffsetOffset;
  if (header.byteOrder != 0) {
    header.version = LoadBigEndian32(v);
    header.rootOffset = LoadBigEndian16(r);
  } else {
    header.version = LoadLittleEndian32(v);
    header.rootOffset = static_cast<std::uint16_t>(r[0] | (r[1] << 8));
  }
  *out = header;
  return true;
}

bool ContainerHeader::TypeIs(const char* name) const {
  char padded[4] = {};
  for (std::size_t i = 0; i < sizeof padded && name[i] != '\0'; ++i) padded[i] = name[i];
  return std::memcmp(type, padded, sizeof padded) == 0;
}

Chunk RootFolder(std::uint8_t* file, std::size_t size, std::size_t rootOffset) {
  if (file == nullptr || rootOffset > size) return Chunk();
  return Chunk::At(file + rootOffset, size - rootOffset);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer

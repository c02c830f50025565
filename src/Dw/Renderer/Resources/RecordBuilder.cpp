#include "src/Dw/Renderer/Resources/RecordBuilder.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/ModelStreams.h"

namespace YORB::Ulka::Engine::Dw::Renderer::resource {

namespace {

constexpr std::size_t kAlignment = 16;

std::size_t Padded(std::size_t size) {
  return (size + kAlignment - 1) & ~(kAlignment - 1);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void StoreTag(std::uint8_t* out, const char* tag) {
  std::memset(out, 0, Chunk::kTagLength);
  if (tag == nullptr) return;
  for (std::uint32_t i = 0; i < Chunk::kTagLength && tag[i] != '\0'; ++i)
    out[i] = static_cast<std::uint8_t>(tag[i]);
}

RecordBuilder::RecordBuilder(const char* tag, const void* data, std::size_t size) {
  StoreTag(header_, tag);
  StoreBigEndian32(header_ + Chunk::kSizeOffset, kEmptySize);
  Append(data, size);
}

void RecordBuilder::Append(const void* data, std::size_t n) {
  if (n > 0 && data != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    payload_.insert(payload_.end(), bytes, bytes + n);
  }
  StoreBigEndian32(header_ + Chunk::kSizeOffset, static_cast<std::uint32_t>(kEmptySize + payload_.size()));
}

void RecordBuilder::AppendU32(std::uint32_t value) {
  std::uint8_t bytes[4];
  StoreBigEndian32(bytes, value);
  Append(bytes, sizeof bytes);
}

void RecordBuilder::AppendU16(std::uint16_t value) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  Append(bytes, sizeof bytes);
}

void RecordBuilder::AppendFloat(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  AppendU32(bits);
}

Bytes RecordBuilder::Build() const {
  Bytes out(header_, header_ + sizeof header_);
  out.insert(out.end(), payload_.begin(), payload_.end());
  return out;
}

void RecordBuilder::Reset() {
  payload_.clear();
  // An empty record is its header: the size field never drops below it, so
  // a build after a reset is a well-formed 16-byte chunk.
  StoreBigEndian32(header_ + Chunk::kSizeOffset, kEmptySize);
}

std::uint32_t RecordBuilder::GetSize() const {
  return LoadBigEndian32(header_ + Chunk::kSizeOffset);
}

RecordFolderBuilder::RecordFolderBuilder(const char* tag) {
  StoreTag(header_, tag);
  StoreBigEndian32(header_ + Chunk::kSizeOffset, kEmptySize);
}

void RecordFolderBuilder::AddChildren(const std::uint8_t* chain, std::size_t size) {
  if (chain == nullptr) return;
  ++childCount_;
  for (Chunk c = Chunk::At(const_cast<std::uint8_t*>(chain), size); c; c = c.NextSibling()) {
    const std::size_t at = children_.size();
    children_.insert(children_.end(), c.Data(), c.Data() + c.Size());
    children_.resize(at + Padded(c.Size()), 0);
    StoreBigEndian32(children_.data() + at + Chunk::kNextOffset, 0);
    if (!childOffsets_.empty()) InsertAfter(children_.data() + childOffsets_.back(), children_.data() + at);
    childOffsets_.push_back(static_cast<std::uint32_t>(at));
  }
  StoreBigEndian32(header_ + Chunk::kSizeOffset, static_cast<std::uint32_t>(kEmptySize + children_.size()));
}

Bytes RecordFolderBuilder::Build() const {
  return BuildWithPrefix(nullptr, 0);
}

Bytes RecordFolderBuilder::BuildWithPrefix(const void* prefix, std::size_t n) const {
  Bytes out;
  out.reserve(n + kEmptySize + children_.size());
  if (prefix != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(prefix);
    out.insert(out.end(), bytes, bytes + n);
  } else {
    out.resize(n, 0);
  }
  out.insert(out.end(), header_, header_ + sizeof header_);
  out.resize(out.size() + 16, 0);
  StoreBigEndian32(out.data() + n + Chunk::kHeaderSize, childCount_);
  out.insert(out.end(), children_.begin(), children_.end());
  return out;
}

void RecordFolderBuilder::Clear() {
  children_.clear();
  childOffsets_.clear();
}

std::uint32_t RecordFolderBuilder::GetSize() const {
  return LoadBigEndian32(header_ + Chunk::kSizeOffset);
}

void InsertAfter(std::uint8_t* chunk, std::uint8_t* added) {
  const std::uint32_t next = LoadBigEndian32(chunk + Chunk::kNextOffset);
  if (next != 0)
    StoreBigEndian32(added + Chunk::kNextOffset, static_cast<std::uint32_t>(chunk + next - added));
  StoreBigEndian32(chunk + Chunk::kNextOffset, static_cast<std::uint32_t>(added - chunk));
}

Bytes BuildIndexStreamRecord(std::uint32_t kind, const void* elements, std::uint32_t count) {
  RecordBuilder record("STRM");
  record.AppendU32(kind);
  record.AppendU32(count);
  record.AppendU32(kByteOrderLittle);
  record.AppendU32(0);
  record.Append(elements, std::size_t{count} * IndexStreamView::ElementSize(kind));
  Bytes out = record.Build();
  IndexStreamByteOrder(out.data() + Chunk::kHeaderSize, out.size() - Chunk::kHeaderSize, kByteOrderBig);
  return out;
}

Bytes BuildStreamRecord(const std::vector<Declaration>& declarations, const void* data,
                        std::uint32_t vertexCount, std::uint32_t stride, const char* tag) {
  RecordBuilder record(tag != nullptr ? tag : "STMS");
  record.AppendU32(static_cast<std::uint32_t>(declarations.size()));
  record.AppendU32(vertexCount);
  record.AppendU32(stride);
  record.AppendU32(kByteOrderLittle);
  for (const Declaration& d : declarations) {
    record.AppendU32(d.offset);
    record.AppendU32(d.type);
    record.AppendU32(d.count);
    record.AppendU16(d.usage);
    record.AppendU16(d.usageIndex);
  }
  record.Append(data, std::size_t{vertexCount} * stride);
  Bytes out = record.Build();
  if (!StreamByteOrder(out.data() + Chunk::kHeaderSize, out.size() - Chunk::kHeaderSize, kByteOrderBig))
    return {};
  return out;
}

Bytes LoadChunkFile(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return {};
  Bytes out;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    out.insert(out.end(), buffer, buffer + n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) return {};
  return out;
}

bool WriteBlockFile(const void* block, std::size_t size, const std::string& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  if (size > 0 && std::fwrite(block, 1, size, file.get()) != size) return false;
  return std::fflush(file.get()) == 0;
}

bool WriteChunkFile(const Bytes& chunk, const std::string& path) {
  if (chunk.size() < Chunk::kHeaderSize) return false;
  const std::size_t size =
      std::min<std::size_t>(LoadBigEndian32(chunk.data() + Chunk::kSizeOffset), chunk.size());
  return WriteBlockFile(chunk.data(), size, path);
}

bool SetMeshId(Bytes& mesh, const char* tag, const SceneGraph::Resource::ResourceUid& id) {
  const Chunk record = Chunk::At(mesh.data(), mesh.size()).Find(tag);
  if (!record.PayloadHas(0, SceneGraph::Resource::ResourceUid::kSize)) return false;
  std::memcpy(record.Payload(), id.bytes, sizeof id.bytes);
  return true;
}

bool SetMeshType(Bytes& mesh, const char* tag, std::uint32_t type) {
  const Chunk record = Chunk::At(mesh.data(), mesh.size()).Find(tag);
  if (!record.PayloadHas(0, 4)) return false;
  StoreBigEndian32(record.Payload(), type);
  return true;
}

const std::uint8_t* FindGxdl(const Bytes& folder, std::uint32_t* size) {
  return Chunk::At(const_cast<std::uint8_t*>(folder.data()), folder.size()).FindPayload("GXDL", size);
}

std::uint32_t ReadU32Record(const Bytes& folder, const char* tag) {
  return Chunk::At(const_cast<std::uint8_t*>(folder.data()), folder.size()).ReadValue(tag);
}

Bytes BuildBoxRecord(const char* tag, const float (&minimum)[4], const float (&maximum)[4]) {
  RecordBuilder record(tag);
  for (int i = 0; i < 3; ++i) record.AppendFloat(minimum[i]);
  for (int i = 0; i < 3; ++i) record.AppendFloat(maximum[i]);
  return record.Build();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::resource

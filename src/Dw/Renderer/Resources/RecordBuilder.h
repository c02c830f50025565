#pragma once

// The writing side of the chunk tree: a record (leaf chunk) and a folder
// builder, the "STRM"/"STMS" stream record builders, whole-file load and
// save, and in-place patching of a mesh's reference records. Tools build
// model, material and PRT files with them; the load path never does.
// Built chunks are byte vectors owned by the caller.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::Renderer::resource {

using Bytes = std::vector<std::uint8_t>;

class RecordBuilder {
 public:
  static constexpr std::uint32_t kEmptySize = 16;

  RecordBuilder(const char* tag, const void* data = nullptr, std::size_t size = 0);
  virtual ~RecordBuilder() = default;

  // Appends n bytes (none for n = 0); the size field becomes 16 + payload.
  void Append(const void* data, std::size_t n);
  void AppendU32(std::uint32_t value);  // big-endian
  void AppendU16(std::uint16_t value);  // big-endian
  void AppendFloat(float value);        // big-endian
  // Header image and payload; the size field's worth of bytes.
  Bytes Build() const;
  // Empties the payload: the record is an empty (16-byte) record again.
  void Reset();
  std::uint32_t GetSize() const;

 private:
  std::uint8_t header_[16] = {};
  Bytes payload_;
};

class RecordFolderBuilder {
 public:
  static constexpr std::uint32_t kEmptySize = 32;

  explicit RecordFolderBuilder(const char* tag);
  virtual ~RecordFolderBuilder() = default;

  // Appends a chain of sibling chunks (the first and those its next-sibling
  // offsets reach inside `size` bytes); each copy is padded to 16 bytes.
  // One call counts as one child in the folder's child count.
  void AddChildren(const std::uint8_t* chain, std::size_t size);
  void AddChildren(const Bytes& chain) { AddChildren(chain.data(), chain.size()); }
  Bytes Build() const;
  // n prefix bytes, then the folder (a container header in front of a root folder).
  Bytes BuildWithPrefix(const void* prefix, std::size_t n) const;
  // Empties the children; the count and the size field stay.
  void Clear();
  std::uint32_t GetSize() const;
  std::uint32_t GetChildCount() const { return childCount_; }

 private:
  std::uint32_t childCount_ = 0;
  std::uint8_t header_[16] = {};
  Bytes children_;
  std::vector<std::uint32_t> childOffsets_;
};

// Links `added` after `chunk` in their sibling chain (both inside one block).
void InsertAfter(std::uint8_t* chunk, std::uint8_t* added);

// Stores the tag: up to four characters, zero-filled after the first NUL.
void StoreTag(std::uint8_t* out, const char* tag);

// An "STRM" record (kind 0 16-bit, 2 and 3 8-bit, other 32-bit elements in
// host order), converted to big-endian.
Bytes BuildIndexStreamRecord(std::uint32_t kind, const void* elements, std::uint32_t count);

// One element declaration as the stream record stores it.
struct Declaration {
  std::uint32_t offset = 0;
  std::uint32_t type = 0;
  std::uint32_t count = 0;
  std::uint16_t usage = 0;
  std::uint16_t usageIndex = 0;
};
// An "STMS" record (or one with the given tag) from host-order vertex data,
// converted to big-endian. Empty when a declaration leaves the stride.
Bytes BuildStreamRecord(const std::vector<Declaration>& declarations, const void* data,
                        std::uint32_t vertexCount, std::uint32_t stride, const char* tag = nullptr);

// The whole file; empty when it cannot be opened or read.
Bytes LoadChunkFile(const std::string& path);
// The root's size field's worth of bytes (at most the block); false when
// the file cannot be written.
bool WriteChunkFile(const Bytes& chunk, const std::string& path);
bool WriteBlockFile(const void* block, std::size_t size, const std::string& path);

// In-place edits of a built "MESH" folder; each does nothing (false) when the
// record is missing or too short.
bool SetMeshId(Bytes& mesh, const char* tag, const SceneGraph::Resource::ResourceUid& id);
bool SetMeshType(Bytes& mesh, const char* tag, std::uint32_t type);
// The first "GXDL" record's payload in a folder; null (size 0) when absent.
const std::uint8_t* FindGxdl(const Bytes& folder, std::uint32_t* size);
// A u32 record's value; 0 when absent.
std::uint32_t ReadU32Record(const Bytes& folder, const char* tag);
// The 24-byte box record: minimum then maximum x, y, z, big-endian.
Bytes BuildBoxRecord(const char* tag, const float (&minimum)[4], const float (&maximum)[4]);

}  // namespace YORB::Ulka::Engine::Dw::Renderer::resource

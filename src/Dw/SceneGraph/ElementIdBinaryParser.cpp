#include "src/Dw/SceneGraph/ElementIdBinaryParser.h"

#include <cstring>

#include "src/Dw/ResourceLoader/ByteOrder.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId {

namespace {
using L = ElementIdLayout;
using ResourceLoader::Load16;
using ResourceLoader::Load32;
using ResourceLoader::LoadRaw;
}  // namespace

ElementIdBinaryParser::ElementIdBinaryParser(const void* data, std::size_t size) {
  Rebind(data, size);
}

void ElementIdBinaryParser::Rebind(const void* data, std::size_t size) {
  data_ = nullptr;
  size_ = 0;
  count_ = 0;
  entries_ = nullptr;
  rotations_ = nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (bytes == nullptr || size < L::kEntries) return;
  const std::uint32_t version = Load32(bytes + L::kVersion, bytes[L::kByteOrder] != 0);
  if (version == L::kEmptyVersion) return;
  const std::uint16_t count = Load16(bytes + L::kCount, false);
  const std::size_t entryBytes = L::kEntrySize * count;
  const bool rotations = version >= L::kFirstRotationVersion;
  const std::size_t needed = L::kEntries + entryBytes + (rotations ? L::kRotationSize * count : 0);
  if (needed > size) return;  // the tables do not fit: nothing of the data is used
  data_ = bytes;
  size_ = size;
  count_ = count;
  entries_ = bytes + L::kEntries;
  rotations_ = rotations ? entries_ + entryBytes : nullptr;
}

const char* ElementIdBinaryParser::TextAt(std::uint32_t offset) const {
  if (offset >= size_) return nullptr;
  const char* text = reinterpret_cast<const char*>(data_) + offset;
  return std::memchr(text, 0, size_ - offset) != nullptr ? text : nullptr;
}

std::uint32_t ElementIdBinaryParser::Find(const char* elementName) const {
  if (data_ == nullptr || elementName == nullptr) return kNotFound;
  for (std::uint32_t i = 0; i < count_; ++i) {
    const char* name = GetElementName(i);
    if (name != nullptr && std::strcmp(name, elementName) == 0) return i;
  }
  return kNotFound;
}

const char* ElementIdBinaryParser::GetJointName(std::uint32_t index) const {
  if (data_ == nullptr) return kEmptyJointName;
  if (index >= count_) return nullptr;
  return TextAt(Load32(entries_ + L::kEntrySize * index, false));
}

const char* ElementIdBinaryParser::GetElementName(std::uint32_t index) const {
  if (data_ == nullptr) return "";
  if (index >= count_) return nullptr;
  return TextAt(Load32(entries_ + L::kEntrySize * index + 4, false));
}

Math::Vector& ElementIdBinaryParser::GetPosition(Math::Vector& out, std::uint32_t index) const {
  out = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  if (data_ == nullptr || index >= count_) return out;
  const std::uint8_t* p = entries_ + L::kEntrySize * index + 8;
  out = Math::Vector{LoadRaw<float>(p), LoadRaw<float>(p + 4), LoadRaw<float>(p + 8), 1.0f};
  return out;
}

Math::Vector& ElementIdBinaryParser::GetRotation(Math::Vector& out, std::uint32_t index) const {
  out = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  if (rotations_ == nullptr || index >= count_) return out;
  const std::uint8_t* p = rotations_ + L::kRotationSize * index;
  out = Math::Vector{LoadRaw<float>(p), LoadRaw<float>(p + 4), LoadRaw<float>(p + 8), 1.0f};
  return out;
}

const float* ElementIdBinaryParser::GetPositionAddress(std::uint32_t index) const {
  if (data_ == nullptr || index >= count_) return nullptr;
  return reinterpret_cast<const float*>(entries_ + L::kEntrySize * index + 8);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId

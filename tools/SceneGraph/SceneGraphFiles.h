#pragma once

// Writers of the data files the scene graph reads: resource files
// ("KVDBRES ": entry table, string table, "RESOURCE_TYPE" and "RESOURCE_ID"
// arrays), dependency tables ("KVDBdepb"), skeleton files ("KVDBSDL ") and
// element-id files. Used by the tests and to make sample data.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace SceneGraphFiles {

using Bytes = std::vector<std::uint8_t>;
using Id = std::array<std::uint8_t, 16>;

// Type codes as the engine writes them: first letter most significant.
std::uint32_t TypeCode(const char* text);
// The id the engine makes from a text: at most its last 15 characters.
Id IdFromText(const std::string& text);

class ResourceFileWriter {
 public:
  void Add(const std::string& name, std::uint32_t type, const Id& id, Bytes data);
  void SetRootType(std::uint32_t type) { rootType_ = type; }
  void SetBigEndian(bool big) { bigEndian_ = big; }
  // Leave out the special arrays (their entries and their strings).
  void SetWriteTypes(bool on) { writeTypes_ = on; }
  void SetWriteIds(bool on) { writeIds_ = on; }
  Bytes Build() const;

  // Layout facts tests use to corrupt files on purpose.
  static constexpr std::size_t kEntryTable = 64;
  static constexpr std::size_t kEntrySize = 16;

 private:
  struct Entry {
    std::string name;
    std::uint32_t type;
    Id id;
    Bytes data;
  };
  std::vector<Entry> entries_;
  std::uint32_t rootType_ = 0;
  bool bigEndian_ = false;
  bool writeTypes_ = true;
  bool writeIds_ = true;
};

struct Dependency {
  Id referencing;
  std::uint32_t referencingType;
  Id referenced;
  std::uint32_t referencedType;
};

struct Remap {
  Id from;
  Id to;
};

Bytes WriteDependencyTable(const std::vector<Dependency>& dependencies, const std::vector<Remap>& remaps);

struct SkeletonRecord {
  std::string name;
  std::string kind = "JointRootNode";
  std::string parentName;
  std::uint32_t secondValue = 0;
  float translation[3] = {0.0f, 0.0f, 0.0f};
  float rotation[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // Euler radians, or a quaternion with kQuaternion
  float scale[3] = {1.0f, 1.0f, 1.0f};
  std::int32_t parent = -1;
  std::uint32_t flags = 0;
  std::uint32_t userValue = 0;
  std::uint32_t modeWord = 0;
  float extra = 0.0f;

  static constexpr std::uint32_t kQuaternion = 1u << 1;
  static constexpr std::uint32_t kAccumulatedScale = 1u << 4;
};

class SkeletonFileWriter {
 public:
  void Add(const SkeletonRecord& record) { records_.push_back(record); }
  void SetVersion(std::uint32_t version) { version_ = version; }
  void SetBigEndian(bool big) { bigEndian_ = big; }
  // Extra strings appended to the string table (long names, padding tests).
  void AddString(const std::string& text) { extraStrings_.push_back(text); }
  // The record-size field written into entry 0 (default: 176 per record).
  void SetRecordBytesOverride(std::uint32_t bytes) { recordBytesOverride_ = bytes; }
  Bytes Build() const;

 private:
  std::vector<SkeletonRecord> records_;
  std::vector<std::string> extraStrings_;
  std::uint32_t version_ = 7000;
  std::uint32_t recordBytesOverride_ = 0xFFFFFFFFu;
  bool bigEndian_ = false;
};

struct Element {
  std::string joint;
  std::string name;
  float position[3] = {0.0f, 0.0f, 0.0f};
  float rotation[3] = {0.0f, 0.0f, 0.0f};
};

// Version 3 and above carry the rotation table. Big-endian files store only
// the version big-endian (the readers convert nothing else).
Bytes WriteElementIds(const std::vector<Element>& elements, std::uint32_t version, bool bigEndian);

}  // namespace SceneGraphFiles

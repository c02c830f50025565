#include "tools/SceneGraph/SceneGraphFiles.h"

#include <cstring>
#include <map>

namespace SceneGraphFiles {

namespace {

constexpr std::size_t kSkeletonRecordSize = 176;

class Writer {
 public:
  explicit Writer(bool big) : big_(big) {}
  Bytes& bytes() { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }
  void Pad(std::size_t size) {
    if (bytes_.size() < size) bytes_.resize(size, 0);
  }
  void Align(std::size_t alignment) { Pad((bytes_.size() + alignment - 1) / alignment * alignment); }
  void Put(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void U32(std::uint32_t v) { PutOrdered(v, 4); }
  void U16(std::uint16_t v) { PutOrdered(v, 2); }
  void U16Little(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32BigAlways(std::uint32_t v) {
    for (int i = 3; i >= 0; --i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void PokeU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_ ? 8 * (3 - i) : 8 * i;
      bytes_[at + i] = static_cast<std::uint8_t>(v >> shift);
    }
  }

 private:
  void PutOrdered(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
      bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  bool big_;
  Bytes bytes_;
};

void ContainerHeader(Writer& w, const char* magic8, std::uint32_t version, bool big) {
  w.Put(magic8, 8);
  w.U32(version);
  w.bytes().push_back(big ? 1 : 0);
  w.Pad(48);
}

}  // namespace

std::uint32_t TypeCode(const char* text) {
  std::uint32_t code = 0;
  for (int i = 0; i < 4 && text[i] != '\0'; ++i) code = (code << 8) | static_cast<std::uint8_t>(text[i]);
  return code;
}

Id IdFromText(const std::string& text) {
  Id id{};
  const std::string tail = text.size() > 15 ? text.substr(text.size() - 15) : text;
  std::memcpy(id.data(), tail.data(), tail.size());
  return id;
}

void ResourceFileWriter::Add(const std::string& name, std::uint32_t type, const Id& id, Bytes data) {
  entries_.push_back(Entry{name, type, id, std::move(data)});
}

Bytes ResourceFileWriter::Build() const {
  struct Row {
    std::uint32_t name;
    std::uint32_t offset;
    std::uint32_t size;
  };
  std::vector<std::string> strings;
  std::map<std::string, std::uint32_t> stringIndex;
  const auto intern = [&](const std::string& s) {
    auto found = stringIndex.find(s);
    if (found != stringIndex.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(strings.size());
    strings.push_back(s);
    stringIndex.emplace(s, index);
    return index;
  };
  const std::uint32_t entryCount =
      static_cast<std::uint32_t>(entries_.size()) + (writeTypes_ ? 1u : 0u) + (writeIds_ ? 1u : 0u);

  // The data area: every resource 16-aligned, then the special arrays, then the strings.
  Writer data(bigEndian_);
  std::vector<Row> rows;
  for (const Entry& e : entries_) {
    data.Align(16);
    rows.push_back(Row{intern(e.name), static_cast<std::uint32_t>(data.Size()),
                       static_cast<std::uint32_t>(e.data.size())});
    data.Put(e.data.data(), e.data.size());
  }
  if (writeTypes_) {
    data.Align(16);
    rows.push_back(Row{intern("RESOURCE_TYPE"), static_cast<std::uint32_t>(data.Size()), 4 * entryCount});
    for (std::uint32_t i = 0; i < entryCount; ++i) data.U32(i < entries_.size() ? entries_[i].type : 0);
  }
  if (writeIds_) {
    data.Align(16);
    rows.push_back(Row{intern("RESOURCE_ID"), static_cast<std::uint32_t>(data.Size()), 16 * entryCount});
    for (std::uint32_t i = 0; i < entryCount; ++i) {
      const Id id = i < entries_.size() ? entries_[i].id : Id{};
      data.Put(id.data(), id.size());
    }
  }
  data.Align(4);
  const auto stringOffset = static_cast<std::uint32_t>(data.Size());
  for (const std::string& s : strings) data.Put(s.c_str(), s.size() + 1);

  Writer w(bigEndian_);
  ContainerHeader(w, "KVDBRES ", 1, bigEndian_);
  w.U32(entryCount);
  w.U32(stringOffset);
  w.U32(static_cast<std::uint32_t>(strings.size()));
  w.U32(rootType_);
  for (const Row& row : rows) {
    w.U32(row.name);
    w.U32(row.offset);
    w.U32(row.size);
    w.U32(0);
  }
  w.Put(data.bytes().data(), data.Size());
  return w.bytes();
}

Bytes WriteDependencyTable(const std::vector<Dependency>& dependencies, const std::vector<Remap>& remaps) {
  Writer w(false);
  ContainerHeader(w, "KVDBdepb", 1, false);
  w.U16Little(static_cast<std::uint16_t>(dependencies.size()));
  w.U16Little(static_cast<std::uint16_t>(remaps.size()));
  w.Pad(56);
  for (const Dependency& d : dependencies) {
    w.Put(d.referencing.data(), 16);
    w.U32BigAlways(d.referencingType);
    w.Put(d.referenced.data(), 16);
    w.U32BigAlways(d.referencedType);
  }
  for (const Remap& r : remaps) {
    w.Put(r.from.data(), 16);
    w.Put(r.to.data(), 16);
  }
  return w.bytes();
}

Bytes SkeletonFileWriter::Build() const {
  std::vector<std::string> strings{"NodeRecords"};
  std::map<std::string, std::uint32_t> index{{"NodeRecords", 0}};
  const auto intern = [&](const std::string& s) {
    auto found = index.find(s);
    if (found != index.end()) return found->second;
    const auto at = static_cast<std::uint32_t>(strings.size());
    strings.push_back(s);
    index.emplace(s, at);
    return at;
  };
  const auto count = static_cast<std::int32_t>(records_.size());
  std::vector<std::int32_t> firstChild(count, -1), nextSibling(count, -1), lastChild(count, -1);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t p = records_[i].parent;
    if (p < 0 || p >= count) continue;
    if (firstChild[p] < 0) {
      firstChild[p] = i;
    } else {
      nextSibling[lastChild[p]] = i;
    }
    lastChild[p] = i;
  }
  Writer records(bigEndian_);
  for (std::int32_t i = 0; i < count; ++i) {
    const SkeletonRecord& r = records_[i];
    const std::size_t start = records.Size();
    records.U32(intern(r.name));
    records.U32(intern(r.kind));
    records.U32(intern(r.parentName));
    records.U32(r.secondValue);
    for (float f : r.translation) records.F32(f);
    for (float f : r.rotation) records.F32(f);
    for (float f : r.scale) records.F32(f);
    records.U32(static_cast<std::uint32_t>(r.parent));
    records.U32(static_cast<std::uint32_t>(firstChild[i]));
    records.U32(static_cast<std::uint32_t>(nextSibling[i]));
    records.U32(static_cast<std::uint32_t>(i));
    records.U32(r.flags);
    records.U32(r.userValue);
    records.U32(r.modeWord);
    records.F32(r.extra);
    records.Pad(start + kSkeletonRecordSize);
  }
  for (const std::string& s : extraStrings_) strings.push_back(s);
  const auto recordBytes = static_cast<std::uint32_t>(records.Size());

  Writer w(bigEndian_);
  ContainerHeader(w, "KVDBSDL ", version_, bigEndian_);
  w.U32(1);            // entry count
  w.U32(recordBytes);  // strings follow the records
  w.U32(static_cast<std::uint32_t>(strings.size()));
  w.U32(0);
  w.U32(0);  // entry 0: name, offset, size, reserved
  w.U32(0);
  w.U32(recordBytesOverride_ != 0xFFFFFFFFu ? recordBytesOverride_ : recordBytes);
  w.U32(0);
  w.Put(records.bytes().data(), records.Size());
  for (const std::string& s : strings) w.Put(s.c_str(), s.size() + 1);
  return w.bytes();
}

Bytes WriteElementIds(const std::vector<Element>& elements, std::uint32_t version, bool bigEndian) {
  Writer w(false);
  ContainerHeader(w, "KVDBelb ", 0, false);
  // Only the version follows the byte-order byte.
  Writer ordered(bigEndian);
  ordered.U32(version);
  std::memcpy(w.bytes().data() + 8, ordered.bytes().data(), 4);
  w.bytes()[12] = bigEndian ? 1 : 0;
  const auto count = static_cast<std::uint16_t>(elements.size());
  w.U16Little(count);
  w.Pad(64);
  const bool rotations = version >= 3;
  const std::size_t stringsAt = 64 + 32 * elements.size() + (rotations ? 12 * elements.size() : 0);
  std::vector<std::uint32_t> jointOffsets, nameOffsets;
  std::size_t cursor = stringsAt;
  Bytes strings;
  for (const Element& e : elements) {
    jointOffsets.push_back(static_cast<std::uint32_t>(cursor));
    strings.insert(strings.end(), e.joint.begin(), e.joint.end());
    strings.push_back(0);
    cursor += e.joint.size() + 1;
    nameOffsets.push_back(static_cast<std::uint32_t>(cursor));
    strings.insert(strings.end(), e.name.begin(), e.name.end());
    strings.push_back(0);
    cursor += e.name.size() + 1;
  }
  for (std::size_t i = 0; i < elements.size(); ++i) {
    w.U32(jointOffsets[i]);
    w.U32(nameOffsets[i]);
    for (float f : elements[i].position) w.F32(f);
    w.Pad(w.Size() + 12);
  }
  if (rotations) {
    for (const Element& e : elements) {
      for (float f : e.rotation) w.F32(f);
    }
  }
  w.Put(strings.data(), strings.size());
  return w.bytes();
}

}  // namespace SceneGraphFiles

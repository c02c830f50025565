#pragma once

// Writer of "byl" layout files: a 48-byte file header, the layout image and
// the relocation table behind it.
//
// The image keeps every pointer slot as a 4-byte offset from the image's first
// byte (0 = none); the writer lists every slot it writes in the relocation
// table (u32 count, then the slot offsets), which readers check once before
// the first read. Records are described in object-list order; a record may
// refer to one added later (an instance before its base object). The other
// layout writers add their record kinds through AddRecord.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/LayoutData/UnitTreeRecordWriter.h"

namespace LayoutFiles {

using Bytes = std::vector<std::uint8_t>;
using Vec3 = std::array<float, 3>;

constexpr std::size_t kFileHeaderSize = 48;
constexpr std::size_t kImageHeaderSize = 24;
// The image header's flags word, the sky's reverb table and its count.
constexpr std::size_t kImageFlagsAt = 8;
constexpr std::size_t kImageReverbTableAt = 12;
constexpr std::size_t kImageReverbCountAt = 16;
constexpr std::uint32_t kImageReverbTableFlag = 1u << 2;

// Class paths of the records the layout core reads.
namespace ClassPath {
constexpr const char* kRoot = "Root/RootObject";
constexpr const char* kBaseObject = "BaseObjects/BaseObject";
constexpr const char* kInstance = "RefObjects/InstanceObject";
constexpr const char* kFolderTree = "RefObjects/FolderTree/FolderTreeObject";
constexpr const char* kSharedFolder = "RefObjects/SharedFolder/SharedFolderObject";
constexpr const char* kDivideMap = "RefObjects/SharedFolder/DivideMap/DivideMapFolderObject";
constexpr const char* kUnitTree = "RefObjects/UnitTree/UnitTreeObject";
constexpr const char* kSettings = "MiscObjects/LaySettings/LaySettingsObject";
constexpr const char* kDrawEnv = "DrawEnvObjects/DrawEnv/DrawEnvObject";
constexpr const char* kPrt = "PRTObject/BinaryArray";
}  // namespace ClassPath

// The class path of a base-object kind (1-20; null for 12 and outside).
const char* BaseObjectClassPath(std::int32_t kind);
// The class chain of a path the writer knows: the path, then its bases up to
// the root. An unknown path becomes (path, "BaseObjects/BaseObject", root).
std::vector<std::string> ClassChain(const std::string& path);

// A record of the description; indices into the writer's record list.
struct RecordRef {
  std::int32_t index = -1;
  bool IsNull() const { return index < 0; }
};

// A pointer field of a record: to another record, to a text or to raw bytes
// written with the record (its own small data block).
struct PointerField {
  enum class Target { kRecord, kText, kBlock };
  std::uint32_t at = 0;  // offset of the slot in the record
  Target target = Target::kRecord;
  RecordRef record;
  std::string text;
  Bytes block;
  // For a block: slots inside it that point to records (offset in the block).
  std::vector<std::pair<std::uint32_t, RecordRef>> blockRecords;
  // For a block: further pointer fields inside it (`at` is the offset in the
  // block), so that blocks can hold texts and blocks of their own.
  std::vector<PointerField> blockFields;
  // For a block laid out elsewhere: slots pointing inside the block itself
  // (slot, target), both offsets from the block's start.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> blockLocalPointers;
};

// A draw-environment record ("DrawEnvObjects/DrawEnv/DrawEnvObject") and its parts.
struct DrawEnvLightRef {
  RecordRef instance;  // the instance record (kind 0) or the unit-tree instance (kind 1)
  std::uint32_t unit = 0;
  std::uint32_t member = 0;
  std::uint8_t kind = 0;
};
struct DrawEnvLightSet {
  std::string name;
  std::vector<DrawEnvLightRef> refs;
};
struct DrawEnvLightGroup {
  std::vector<DrawEnvLightSet> sets;
  std::uint32_t value = 0;
  std::uint8_t kind = 0;
};
struct DrawEnvWindRef {
  Vec3 rotation{0, 0, 0};
  Vec3 scale{1, 1, 1};
  RecordRef target;  // the wind base object
};
struct DrawEnvDescription {
  std::string name;
  std::uint32_t flags = 0;  // record word 12; bit 2 enables the flag byte
  bool hasFog = false;
  std::string fogSource;
  std::vector<std::array<float, 12>> fogEntries;
  bool hasMainLightSet = false;
  DrawEnvLightSet mainLightSet;
  std::vector<DrawEnvLightGroup> lightGroups;
  std::vector<DrawEnvWindRef> winds;
  RecordRef cubeMap;  // the cube-map object's record
  std::uint8_t flagByte = 0;
  float value52 = 0;
  std::uint32_t value56 = 0;
  // Counts written in place of the real ones (to describe damaged records).
  std::optional<std::uint32_t> fogCountOverride;
};
// A cube-map base object (kind 20) with its 8-byte entries {key, value}
// (array at record byte 20, count at 24). An entry's second word is the
// texture it asks for (a text pointer): with a name in `textures` at the
// entry's index the word points at that text, else it holds the value.
struct CubeMapDescription {
  std::string name;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
  std::vector<std::string> textures;
};

struct Settings {
  Vec3 origin{0, 0, 0};
  Vec3 blockSize{100, 100, 100};
  std::uint32_t flags = 0;
  std::array<std::uint32_t, 3> blockCount{4, 1, 4};
  float value = 0;
  Vec3 layoutOffset{0, 0, 0};
  // The draw-environment id table: (id, DrawEnv record).
  std::vector<std::pair<std::uint32_t, RecordRef>> drawEnvs;
};

struct Instance {
  std::string name;
  RecordRef base;
  bool wholeLife = false;  // flag bit 1: made at set-up
  Vec3 translation{0, 0, 0};
  Vec3 rotation{0, 0, 0};
  Vec3 scale{1, 1, 1};
  // For an instance of a unit tree: the override entries of its members.
  std::vector<Tools::LayoutData::MemberOverrideDescription> members;
  // The instance's type data (the BG instance record of a model instance),
  // pointed at from record byte 16; none when empty.
  std::optional<PointerField> typeData;
};

enum class HeaderOrder { kNative, kSwapped };

class LayoutWriter {
 public:
  struct Info {
    std::string package, text, group, project, projectVersion;
  };
  Info info;
  // A sky's draw-environment reverb table, in the image header: 12-byte
  // entries {name text, level, zone bit, 3 zero bytes}; the header's flags
  // word says it is there.
  struct ReverbEntry {
    std::string drawEnvironment;
    float level = 0.0f;
    std::uint8_t zoneBit = 0;
  };
  std::vector<ReverbEntry> reverbTable;

  // A record of any class: body bytes from offset 16 on (the record header
  // {name code, class, name, 0} is written by the writer), pointer fields
  // at their record offsets. `listed` puts it in the root's object list.
  RecordRef AddRecord(const std::string& classPath, const std::string& name, Bytes body,
                      std::vector<PointerField> pointers = {}, bool listed = true);

  // A record laid out elsewhere (by the bare-image record writers): its bytes
  // from offset 16 on, what it points at included, and its pointer slots as
  // (slot, target) offsets from the record's start.
  RecordRef AddLaidOutRecord(const std::string& classPath, const std::string& name, Bytes body,
                             std::vector<std::pair<std::uint32_t, std::uint32_t>> localPointers,
                             bool listed = true);
  // The record's word at offset 12 (the header's last word: the collision
  // and trigger boxes keep their shape, group and mask bytes in it).
  void SetRecordFlagsWord(RecordRef ref, std::uint32_t word);

  RecordRef AddSettings(const Settings& settings);
  // Base objects: kind data from offset 20 (bytes 16-19 are zero).
  RecordRef AddBaseObject(std::int32_t kind, const std::string& name, Bytes kindData = {});
  // A Light base object with its light-type byte (record byte 68).
  RecordRef AddLight(const std::string& name, std::uint8_t lightType);
  RecordRef AddInstance(const Instance& instance, bool listed = true);
  RecordRef AddSharedFolder(const std::string& name, const std::vector<RecordRef>& children);
  RecordRef AddDivideMap(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t z,
                         const std::vector<RecordRef>& children);
  // A unit-tree definition ("RefObjects/UnitTree/UnitTreeObject"): its root
  // unit record at offset 16 with nested units and members; a member names
  // its definition record by `definitionRecord` (a RecordRef's index).
  RecordRef AddUnitTree(const std::string& name, const Tools::LayoutData::UnitDescription& root);
  RecordRef AddDrawEnv(const std::string& name);
  RecordRef AddDrawEnv(const DrawEnvDescription& description);
  RecordRef AddCubeMap(const CubeMapDescription& description);
  RecordRef AddPrt();

  // The file. Offsets of what was written (image-relative) are kept for tests
  // that damage an image on purpose.
  Bytes Write(HeaderOrder order = HeaderOrder::kNative);
  std::uint32_t RecordOffset(RecordRef ref) const;
  std::uint32_t ClassOffset(const std::string& path) const;
  std::uint32_t ImageSize() const { return imageSize_; }
  std::uint32_t RootOffset() const { return rootOffset_; }

 private:
  struct Record {
    std::string classPath;
    std::string name;
    Bytes body;
    std::vector<PointerField> pointers;
    bool listed = true;
    std::optional<Tools::LayoutData::UnitDescription> unitTree;
    std::uint32_t flagsWord = 0;  // record word 12
    std::vector<std::pair<std::uint32_t, std::uint32_t>> localPointers{};
  };
  std::vector<Record> records_;
  std::vector<std::uint32_t> recordOffsets_;
  std::map<std::string, std::uint32_t> classOffsets_;
  std::uint32_t imageSize_ = 0;
  std::uint32_t rootOffset_ = 0;
};

// Little-endian helpers for bodies.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value);
void PutF32(Bytes& bytes, std::size_t at, float value);
std::uint32_t GetU32(const Bytes& bytes, std::size_t at);

// The byte sum of a text (each byte signed), as image records carry it.
std::int32_t ByteSum(const std::string& text);

}  // namespace LayoutFiles

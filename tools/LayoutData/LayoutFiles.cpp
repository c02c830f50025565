#include "tools/LayoutData/LayoutFiles.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace LayoutFiles {

namespace {

// Record offsets the layout core reads.
constexpr std::uint32_t kRecordHeaderSize = 16;
constexpr std::uint32_t kClassDescriptorSize = 20;
constexpr std::uint32_t kRootSize = 28;
constexpr std::uint32_t kSettingsSize = 92;
constexpr std::uint32_t kInstanceSize = 64;
constexpr std::uint32_t kVisibleFlag = 1u << 0;
constexpr std::uint32_t kBuildOnBoundFlag = 1u << 2;
constexpr std::uint32_t kSharedFolderSize = 32;
constexpr std::uint32_t kDivideMapSize = 44;
constexpr std::uint32_t kLightSize = 72;
constexpr std::uint32_t kLightTypeAt = 68;
constexpr std::uint32_t kWholeLifeFlag = 1u << 1;
constexpr std::uint16_t kFileVersion = 1;
constexpr std::uint8_t kSwappedMarker = 1;

struct KindPath {
  std::int32_t kind;
  const char* path;
};
constexpr KindPath kKindPaths[] = {
    {1, "BaseObjects/BG/BGChipBaseObject"},
    {2, "BaseObjects/BG/BGPartsBaseObject"},
    {3, "BaseObjects/EnemyPath/EnemyPathBaseObject"},
    {4, "BaseObjects/Light/LightBaseObject"},
    {5, "BaseObjects/PositionMarker/PositionMarkerBaseObject"},
    {6, "BaseObjects/SE/SEBaseObject"},
    {7, "BaseObjects/TimeLine/TimeLineBaseObject"},
    {8, "BaseObjects/TriggerBox/TriggerBoxBaseObject"},
    {9, "BaseObjects/CollisionBox/CollisionBoxBaseObject"},
    {10, "BaseObjects/OcclusionCulling/OcclusionCullingBaseObject"},
    {11, "BaseObjects/Attribute/AttributeBaseObject"},
    {13, "BaseObjects/ScreenEnv/ScreenEnvBaseObject"},
    {14, "BaseObjects/Character/CharacterBaseObject"},
    {15, "BaseObjects/VFX/VFXBaseObject"},
    {16, "BaseObjects/Null/NullBaseObject"},
    {17, "BaseObjects/Camera/CameraBaseObject"},
    {18, "RefObjects/UnitTree/UnitTreeObject"},
    {19, "BaseObjects/DrawEnvObjects/Wind/WindBaseObject"},
    {20, "BaseObjects/EnvironmentMapDrawEnv/EnvironmentMapDrawEnvObject"},
};

void Append(Bytes& out, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  out.insert(out.end(), p, p + size);
}

void Reverse(Bytes& bytes, std::size_t at, std::size_t width) {
  std::reverse(bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + width));
}

// The image under construction over the one image builder: allocation,
// pointer slots, texts and class descriptors.
class ImageBuilder {
 public:
  ImageBuilder() : image_(static_cast<std::uint32_t>(kImageHeaderSize)) {}

  std::uint32_t Allocate(std::size_t size) { return image_.Append(size, 4); }
  void SetPointer(std::uint32_t slot, std::uint32_t target) { image_.PutPointer(slot, target); }
  std::uint32_t TextOrNull(const std::string& text) { return image_.SharedText(text); }
  std::uint32_t Class(const std::string& path, std::map<std::string, std::uint32_t>& offsets) {
    auto found = offsets.find(path);
    if (found != offsets.end()) return found->second;
    const std::vector<std::string> chain = ClassChain(path);
    const std::uint32_t at = Allocate(kClassDescriptorSize);
    offsets[path] = at;
    PutU32(image_.Bytes(), at, static_cast<std::uint32_t>(ByteSum(path)));
    SetPointer(at + 8, image_.SharedText(path));
    SetPointer(at + 16, chain.size() > 1 ? Class(chain[1], offsets) : 0);
    return at;
  }
  Tools::LayoutData::LayoutImageBytes& Builder() { return image_; }
  Bytes& Image() { return image_.Bytes(); }
  const std::vector<std::uint32_t>& Slots() const { return image_.PointerSlots(); }

 private:
  Tools::LayoutData::LayoutImageBytes image_;
};

}  // namespace

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
  std::memcpy(bytes.data() + at, &value, 4);
}

void PutF32(Bytes& bytes, std::size_t at, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  PutU32(bytes, at, bits);
}

std::uint32_t GetU32(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

std::int32_t ByteSum(const std::string& text) {
  std::uint32_t sum = 0;
  for (char c : text)
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
  return static_cast<std::int32_t>(sum);
}

const char* BaseObjectClassPath(std::int32_t kind) {
  for (const KindPath& entry : kKindPaths)
    if (entry.kind == kind) return entry.path;
  return nullptr;
}

std::vector<std::string> ClassChain(const std::string& path) {
  if (path == ClassPath::kRoot) return {path};
  if (path == ClassPath::kDivideMap)
    return {path, ClassPath::kSharedFolder, ClassPath::kFolderTree, ClassPath::kRoot};
  if (path == ClassPath::kSharedFolder) return {path, ClassPath::kFolderTree, ClassPath::kRoot};
  if (path == ClassPath::kBaseObject || path == ClassPath::kInstance || path == ClassPath::kFolderTree ||
      path == ClassPath::kUnitTree || path == ClassPath::kSettings || path == ClassPath::kDrawEnv ||
      path == ClassPath::kPrt)
    return {path, ClassPath::kRoot};
  return {path, ClassPath::kBaseObject, ClassPath::kRoot};
}

RecordRef LayoutWriter::AddRecord(const std::string& classPath, const std::string& name, Bytes body,
                                  std::vector<PointerField> pointers, bool listed) {
  records_.push_back(Record{classPath, name, std::move(body), std::move(pointers), listed, std::nullopt});
  return RecordRef{static_cast<std::int32_t>(records_.size() - 1)};
}

RecordRef LayoutWriter::AddLaidOutRecord(const std::string& classPath, const std::string& name, Bytes body,
                                         std::vector<std::pair<std::uint32_t, std::uint32_t>> localPointers,
                                         bool listed) {
  const RecordRef ref = AddRecord(classPath, name, std::move(body), {}, listed);
  records_[static_cast<std::size_t>(ref.index)].localPointers = std::move(localPointers);
  return ref;
}

void LayoutWriter::SetRecordFlagsWord(RecordRef ref, std::uint32_t word) {
  if (ref.index >= 0 && static_cast<std::size_t>(ref.index) < records_.size())
    records_[static_cast<std::size_t>(ref.index)].flagsWord = word;
}

RecordRef LayoutWriter::AddSettings(const Settings& s) {
  Bytes body(kSettingsSize - kRecordHeaderSize, 0);
  auto put = [&body](std::uint32_t at, float v) { PutF32(body, at - kRecordHeaderSize, v); };
  for (int i = 0; i < 3; ++i) {
    put(16 + 4 * i, s.origin[i]);
    put(32 + 4 * i, s.blockSize[i]);
    PutU32(body, 48 + 4 * i - kRecordHeaderSize, s.blockCount[i]);
    put(64 + 4 * i, s.layoutOffset[i]);
  }
  PutU32(body, 44 - kRecordHeaderSize, s.flags);
  put(60, s.value);
  PutU32(body, 88 - kRecordHeaderSize, static_cast<std::uint32_t>(s.drawEnvs.size()));
  std::vector<PointerField> pointers;
  if (!s.drawEnvs.empty()) {
    PointerField table;
    table.at = 84;
    table.target = PointerField::Target::kBlock;
    table.block.assign(s.drawEnvs.size() * 8, 0);
    for (std::size_t i = 0; i < s.drawEnvs.size(); ++i) {
      PutU32(table.block, i * 8, s.drawEnvs[i].first);
      table.blockRecords.emplace_back(static_cast<std::uint32_t>(i * 8 + 4), s.drawEnvs[i].second);
    }
    pointers.push_back(std::move(table));
  }
  return AddRecord(ClassPath::kSettings, "LaySettings", std::move(body), std::move(pointers));
}

RecordRef LayoutWriter::AddBaseObject(std::int32_t kind, const std::string& name, Bytes kindData) {
  const char* path = BaseObjectClassPath(kind);
  Bytes body(4, 0);
  body.insert(body.end(), kindData.begin(), kindData.end());
  return AddRecord(path != nullptr ? path : ClassPath::kBaseObject, name, std::move(body));
}

RecordRef LayoutWriter::AddLight(const std::string& name, std::uint8_t lightType) {
  Bytes kindData(kLightSize - 20, 0);
  kindData[kLightTypeAt - 20] = lightType;
  return AddBaseObject(4, name, std::move(kindData));
}

RecordRef LayoutWriter::AddInstance(const Instance& instance, bool listed) {
  Bytes body(kInstanceSize - kRecordHeaderSize, 0);
  // The type-data reference's flags byte: visible and built when its
  // resources are bound, plus whole-life when asked.
  PutU32(body, 20 - kRecordHeaderSize,
         kVisibleFlag | kBuildOnBoundFlag | (instance.wholeLife ? kWholeLifeFlag : 0));
  for (int i = 0; i < 3; ++i) PutF32(body, 32 + 4 * i - kRecordHeaderSize, instance.translation[i]);
  std::vector<PointerField> pointers;
  auto vector = [](std::uint32_t at, const Vec3& v) {
    PointerField field;
    field.at = at;
    field.target = PointerField::Target::kBlock;
    for (int i = 0; i < 3; ++i) PutF32(field.block, 4 * i, v[i]);
    return field;
  };
  pointers.push_back(vector(44, instance.rotation));
  pointers.push_back(vector(48, instance.scale));
  if (!instance.members.empty()) {
    // A unit tree's member override entries (12 bytes each).
    PointerField entries;
    entries.at = 52;
    entries.target = PointerField::Target::kBlock;
    entries.block.assign(instance.members.size() * Tools::LayoutData::kMemberOverrideSize, 0);
    for (std::size_t i = 0; i < instance.members.size(); ++i) {
      const std::size_t at = i * Tools::LayoutData::kMemberOverrideSize;
      entries.block[at + 4] = instance.members[i].flags;
      entries.block[at + 5] = instance.members[i].followMode;
      PutU32(entries.block, at + 8, instance.members[i].memberId);
    }
    pointers.push_back(std::move(entries));
    PutU32(body, 56 - kRecordHeaderSize, static_cast<std::uint32_t>(instance.members.size()));
  }
  if (instance.typeData) {
    PointerField typeData = *instance.typeData;
    typeData.at = 16;
    pointers.push_back(std::move(typeData));
  }
  PointerField base;
  base.at = 60;
  base.record = instance.base;
  pointers.push_back(base);
  return AddRecord(ClassPath::kInstance, instance.name, std::move(body), std::move(pointers), listed);
}

namespace {
PointerField Children(const std::vector<RecordRef>& children) {
  PointerField field;
  field.at = 16;
  field.target = PointerField::Target::kBlock;
  field.block.assign(children.size() * 4, 0);
  for (std::size_t i = 0; i < children.size(); ++i)
    field.blockRecords.emplace_back(static_cast<std::uint32_t>(i * 4), children[i]);
  return field;
}
}  // namespace

RecordRef LayoutWriter::AddSharedFolder(const std::string& name, const std::vector<RecordRef>& children) {
  Bytes body(kSharedFolderSize - kRecordHeaderSize, 0);
  PutU32(body, 20 - kRecordHeaderSize, static_cast<std::uint32_t>(children.size()));
  std::vector<PointerField> pointers;
  if (!children.empty()) pointers.push_back(Children(children));
  return AddRecord(ClassPath::kSharedFolder, name, std::move(body), std::move(pointers));
}

RecordRef LayoutWriter::AddDivideMap(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t z,
                                     const std::vector<RecordRef>& children) {
  Bytes body(kDivideMapSize - kRecordHeaderSize, 0);
  PutU32(body, 20 - kRecordHeaderSize, static_cast<std::uint32_t>(children.size()));
  PutU32(body, 32 - kRecordHeaderSize, static_cast<std::uint32_t>(x));
  PutU32(body, 36 - kRecordHeaderSize, static_cast<std::uint32_t>(y));
  PutU32(body, 40 - kRecordHeaderSize, static_cast<std::uint32_t>(z));
  std::vector<PointerField> pointers;
  if (!children.empty()) pointers.push_back(Children(children));
  return AddRecord(ClassPath::kDivideMap, name, std::move(body), std::move(pointers));
}

RecordRef LayoutWriter::AddUnitTree(const std::string& name, const Tools::LayoutData::UnitDescription& root) {
  const RecordRef ref = AddRecord(ClassPath::kUnitTree, name, Bytes(Tools::LayoutData::kUnitRecordSize, 0));
  records_[static_cast<std::size_t>(ref.index)].unitTree = root;
  return ref;
}

RecordRef LayoutWriter::AddDrawEnv(const std::string& name) {
  return AddRecord(ClassPath::kDrawEnv, name, {});
}

namespace {

PointerField BlockField(std::uint32_t at, Bytes block) {
  PointerField field;
  field.at = at;
  field.target = PointerField::Target::kBlock;
  field.block = std::move(block);
  return field;
}

PointerField TextField(std::uint32_t at, const std::string& text) {
  PointerField field;
  field.at = at;
  field.target = PointerField::Target::kText;
  field.text = text;
  return field;
}

PointerField RecordField(std::uint32_t at, RecordRef ref) {
  PointerField field;
  field.at = at;
  field.target = PointerField::Target::kRecord;
  field.record = ref;
  return field;
}

// A light-set record {.., name at 8, reference array at 16, count at 20} as a block.
PointerField LightSetField(std::uint32_t at, const DrawEnvLightSet& set) {
  PointerField field = BlockField(at, Bytes(24, 0));
  field.blockFields.push_back(TextField(8, set.name));
  PutU32(field.block, 20, static_cast<std::uint32_t>(set.refs.size()));
  if (!set.refs.empty()) {
    PointerField array = BlockField(16, Bytes(set.refs.size() * 4, 0));
    for (std::size_t k = 0; k < set.refs.size(); ++k) {
      Bytes ref(16, 0);
      PutU32(ref, 4, set.refs[k].unit);
      PutU32(ref, 8, set.refs[k].member);
      ref[12] = set.refs[k].kind;
      PointerField refField = BlockField(static_cast<std::uint32_t>(k * 4), std::move(ref));
      refField.blockRecords.emplace_back(0, set.refs[k].instance);
      array.blockFields.push_back(std::move(refField));
    }
    field.blockFields.push_back(std::move(array));
  }
  return field;
}

Bytes FloatBlock(const Vec3& v) {
  Bytes bytes(12, 0);
  for (std::size_t i = 0; i < 3; ++i) PutF32(bytes, i * 4, v[i]);
  return bytes;
}

}  // namespace

RecordRef LayoutWriter::AddDrawEnv(const DrawEnvDescription& d) {
  // Body from record byte 16 up to 60.
  Bytes body(60 - kRecordHeaderSize, 0);
  auto put = [&body](std::uint32_t at, std::uint32_t value) { PutU32(body, at - kRecordHeaderSize, value); };
  std::vector<PointerField> pointers;
  put(20, static_cast<std::uint32_t>(d.lightGroups.size()));
  if (!d.lightGroups.empty()) {
    PointerField groups = BlockField(16, Bytes(d.lightGroups.size() * 4, 0));
    for (std::size_t i = 0; i < d.lightGroups.size(); ++i) {
      const DrawEnvLightGroup& group = d.lightGroups[i];
      PointerField g = BlockField(static_cast<std::uint32_t>(i * 4), Bytes(32, 0));
      PutU32(g.block, 20, static_cast<std::uint32_t>(group.sets.size()));
      PutU32(g.block, 24, group.value);
      g.block[28] = group.kind;
      if (!group.sets.empty()) {
        PointerField sets = BlockField(16, Bytes(group.sets.size() * 4, 0));
        for (std::size_t j = 0; j < group.sets.size(); ++j)
          sets.blockFields.push_back(LightSetField(static_cast<std::uint32_t>(j * 4), group.sets[j]));
        g.blockFields.push_back(std::move(sets));
      }
      groups.blockFields.push_back(std::move(g));
    }
    pointers.push_back(std::move(groups));
  }
  put(28, static_cast<std::uint32_t>(d.winds.size()));
  if (!d.winds.empty()) {
    PointerField winds = BlockField(24, Bytes(d.winds.size() * 4, 0));
    for (std::size_t i = 0; i < d.winds.size(); ++i) {
      PointerField w = BlockField(static_cast<std::uint32_t>(i * 4), Bytes(64, 0));
      w.blockFields.push_back(BlockField(44, FloatBlock(d.winds[i].rotation)));
      w.blockFields.push_back(BlockField(48, FloatBlock(d.winds[i].scale)));
      w.blockFields.push_back(RecordField(60, d.winds[i].target));
      winds.blockFields.push_back(std::move(w));
    }
    pointers.push_back(std::move(winds));
  }
  if (d.hasFog) {
    PointerField fog = BlockField(32, Bytes(24, 0));
    fog.blockFields.push_back(TextField(8, d.fogSource));
    PutU32(fog.block, 20, d.fogCountOverride.value_or(static_cast<std::uint32_t>(d.fogEntries.size())));
    if (!d.fogEntries.empty()) {
      Bytes entries(d.fogEntries.size() * 48, 0);
      for (std::size_t i = 0; i < d.fogEntries.size(); ++i)
        for (std::size_t e = 0; e < 12; ++e) PutF32(entries, i * 48 + e * 4, d.fogEntries[i][e]);
      fog.blockFields.push_back(BlockField(16, std::move(entries)));
    }
    pointers.push_back(std::move(fog));
  }
  if (d.hasMainLightSet) pointers.push_back(LightSetField(36, d.mainLightSet));
  if (!d.cubeMap.IsNull()) pointers.push_back(RecordField(40, d.cubeMap));
  body[44 - kRecordHeaderSize] = d.flagByte;
  PutF32(body, 52 - kRecordHeaderSize, d.value52);
  put(56, d.value56);
  const RecordRef ref = AddRecord(ClassPath::kDrawEnv, d.name, std::move(body), std::move(pointers));
  records_[static_cast<std::size_t>(ref.index)].flagsWord = d.flags;
  return ref;
}

RecordRef LayoutWriter::AddCubeMap(const CubeMapDescription& d) {
  Bytes body(28 - kRecordHeaderSize, 0);
  PutU32(body, 24 - kRecordHeaderSize, static_cast<std::uint32_t>(d.entries.size()));
  std::vector<PointerField> pointers;
  if (!d.entries.empty()) {
    Bytes entries(d.entries.size() * 8, 0);
    std::vector<PointerField> names;
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
      PutU32(entries, i * 8, d.entries[i].first);
      if (i < d.textures.size() && !d.textures[i].empty())
        names.push_back(TextField(static_cast<std::uint32_t>(i * 8 + 4), d.textures[i]));
      else
        PutU32(entries, i * 8 + 4, d.entries[i].second);
    }
    PointerField table = BlockField(20, std::move(entries));
    table.blockFields = std::move(names);
    pointers.push_back(std::move(table));
  }
  return AddRecord(BaseObjectClassPath(20), d.name, std::move(body), std::move(pointers));
}

RecordRef LayoutWriter::AddPrt() {
  return AddRecord(ClassPath::kPrt, "PRT", {});
}

Bytes LayoutWriter::Write(HeaderOrder order) {
  ImageBuilder b;
  classOffsets_.clear();
  const std::uint32_t pointerTable = b.Allocate(4);
  rootOffset_ = b.Allocate(kRootSize);
  b.SetPointer(20, pointerTable);
  b.SetPointer(pointerTable, rootOffset_);
  std::vector<std::size_t> listed;
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].listed) listed.push_back(i);
  const std::uint32_t list = listed.empty() ? 0 : b.Allocate(listed.size() * 4);
  b.SetPointer(rootOffset_, list);
  PutU32(b.Image(), rootOffset_ + 4, static_cast<std::uint32_t>(listed.size()));
  recordOffsets_.assign(records_.size(), 0);
  for (std::size_t i = 0; i < records_.size(); ++i)
    recordOffsets_[i] = b.Allocate(kRecordHeaderSize + records_[i].body.size());
  auto recordAt = [this](RecordRef ref) {
    return ref.index >= 0 && static_cast<std::size_t>(ref.index) < recordOffsets_.size()
               ? recordOffsets_[static_cast<std::size_t>(ref.index)]
               : 0u;
  };
  for (std::size_t n = 0; n < listed.size(); ++n)
    b.SetPointer(list + static_cast<std::uint32_t>(n * 4), recordOffsets_[listed[n]]);
  const std::string* texts[] = {&info.package, &info.text, &info.group, &info.project, &info.projectVersion};
  for (std::uint32_t i = 0; i < 5; ++i) b.SetPointer(rootOffset_ + 8 + 4 * i, b.TextOrNull(*texts[i]));
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const Record& record = records_[i];
    const std::uint32_t at = recordOffsets_[i];
    if (!record.body.empty())
      std::memcpy(b.Image().data() + at + kRecordHeaderSize, record.body.data(), record.body.size());
    PutU32(b.Image(), at, static_cast<std::uint32_t>(ByteSum(record.name)));
    b.SetPointer(at + 4, b.Class(record.classPath, classOffsets_));
    b.SetPointer(at + 8, b.TextOrNull(record.name));
    PutU32(b.Image(), at + 12, record.flagsWord);
    std::function<void(std::uint32_t, const PointerField&)> writeField = [&](std::uint32_t base,
                                                                             const PointerField& field) {
      std::uint32_t target = 0;
      switch (field.target) {
        case PointerField::Target::kRecord:
          target = recordAt(field.record);
          break;
        case PointerField::Target::kText:
          target = b.TextOrNull(field.text);
          break;
        case PointerField::Target::kBlock:
          target = b.Allocate(field.block.size());
          if (!field.block.empty())
            std::memcpy(b.Image().data() + target, field.block.data(), field.block.size());
          for (const auto& [slot, ref] : field.blockRecords) b.SetPointer(target + slot, recordAt(ref));
          for (const PointerField& inner : field.blockFields) writeField(target, inner);
          for (const auto& [slot, inside] : field.blockLocalPointers)
            b.SetPointer(target + slot, target + inside);
          break;
      }
      b.SetPointer(base + field.at, target);
    };
    for (const PointerField& field : record.pointers) writeField(at, field);
    for (const auto& [slot, inside] : record.localPointers) b.SetPointer(at + slot, at + inside);
  }
  // Unit trees: the root unit record at offset 16, its units, members and
  // texts after every record (members may name any record).
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].unitTree.has_value())
      Tools::LayoutData::WriteUnitRecord(
          b.Builder(), recordOffsets_[i] + kRecordHeaderSize, *records_[i].unitTree,
          [&recordAt](std::int32_t index) { return recordAt(RecordRef{index}); });
  if (!reverbTable.empty()) {
    constexpr std::uint32_t kReverbEntrySize = 12;
    const std::uint32_t table = b.Allocate(reverbTable.size() * kReverbEntrySize);
    for (std::size_t i = 0; i < reverbTable.size(); ++i) {
      const auto at = table + static_cast<std::uint32_t>(i) * kReverbEntrySize;
      b.SetPointer(at, b.TextOrNull(reverbTable[i].drawEnvironment));
      PutF32(b.Image(), at + 4, reverbTable[i].level);
      b.Image()[at + 8] = reverbTable[i].zoneBit;
    }
    PutU32(b.Image(), kImageFlagsAt, kImageReverbTableFlag);
    b.SetPointer(static_cast<std::uint32_t>(kImageReverbTableAt), table);
    PutU32(b.Image(), kImageReverbCountAt, static_cast<std::uint32_t>(reverbTable.size()));
  }
  b.Allocate(0);  // the image ends on a word
  Bytes image = std::move(b.Image());
  imageSize_ = static_cast<std::uint32_t>(image.size());
  PutU32(image, 4, imageSize_);
  // The relocation table behind the image.
  std::vector<std::uint32_t> slots = b.Slots();
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  const std::uint32_t count = static_cast<std::uint32_t>(slots.size());
  Append(image, &count, 4);
  if (!slots.empty()) Append(image, slots.data(), slots.size() * 4);

  Bytes file(kFileHeaderSize, 0);
  std::memcpy(file.data(), "byl", 4);
  PutU32(file, 8, imageSize_);
  const std::uint16_t version = kFileVersion;
  std::memcpy(file.data() + 14, &version, 2);
  const std::uint64_t region = image.size();
  std::memcpy(file.data() + 16, &region, 8);
  if (order == HeaderOrder::kSwapped) {
    file[12] = kSwappedMarker;
    Reverse(file, 8, 4);
    Reverse(file, 14, 2);
    Reverse(file, 16, 8);
    Reverse(file, 24, 8);
  }
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

std::uint32_t LayoutWriter::RecordOffset(RecordRef ref) const {
  return ref.index >= 0 && static_cast<std::size_t>(ref.index) < recordOffsets_.size()
             ? recordOffsets_[static_cast<std::size_t>(ref.index)]
             : 0;
}

std::uint32_t LayoutWriter::ClassOffset(const std::string& path) const {
  auto found = classOffsets_.find(path);
  return found != classOffsets_.end() ? found->second : 0;
}

}  // namespace LayoutFiles

#pragma once

#include <cstdint>
#include <string>

#include "yorb/Misc/InPlace.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

// The instance record of an effect resource: one image whose records refer to
// each other by 32-bit offsets counted from the image start (0: none). All
// fields are native-endian and every record starts on a 4-byte boundary. The
// layout is this project's own (docs/interfaces.md, "Effect instance
// record"); tools/EffectData writes it.

inline constexpr std::uint32_t kInstanceRecordKind = 29;
inline constexpr std::uint32_t kLifeNever = 0x7FFFFFFF;
inline constexpr std::uint8_t kLoopEndless = 0xFF;
inline constexpr std::size_t kClassPathLimit = 256;
inline constexpr std::size_t kNameLimit = 256;

// Top nibble of a control code.
enum class CodeForm : std::uint32_t { Control = 0x0, Module = 0x1, Parameter = 0x2 };
constexpr std::uint32_t CodeFormOf(std::uint32_t code) {
  return code >> 28;
}
constexpr std::uint32_t CodeMiddle(std::uint32_t code) {
  return (code >> 16) & 0x0FFF;
}
constexpr std::uint32_t CodeLow(std::uint32_t code) {
  return code & 0xFFFF;
}
constexpr std::uint32_t MakeCode(CodeForm form, std::uint32_t middle, std::uint32_t low) {
  return (static_cast<std::uint32_t>(form) << 28) | ((middle & 0x0FFF) << 16) | (low & 0xFFFF);
}

struct RecordArray {
  std::uint32_t count;
  std::uint32_t offset;
};

struct InstanceRecordHeader {
  std::uint32_t kind;
  std::uint32_t imageSize;
  std::uint16_t playerCountA;
  std::uint16_t playerCountB;
  std::uint8_t option;  // bit 0: screen option
  std::uint8_t layerKind;
  std::uint16_t extensions;  // kExtension* bits; 0 in records without extensions
  std::uint32_t lifeLength;  // ticks; kLifeNever for never
  float boxMin[4];
  float boxMax[4];
  RecordArray modelReferences;    // ResourceReferenceRecord
  RecordArray textureReferences;  // ResourceReferenceRecord
  RecordArray controlDefinitions;
  RecordArray controlEntries;
  RecordArray units;
  RecordArray attributes;
  RecordArray moduleReferences;
  RecordArray names;
};
static_assert(sizeof(InstanceRecordHeader) == 116);

// Bit 0 of the header's extension word: an InstanceRecordExtension follows
// the header (at offset sizeof(InstanceRecordHeader)). Records written
// before the extension have the word 0, and readers that predate it never
// look at those bytes.
inline constexpr std::uint16_t kExtensionBlock = 0x1;

struct InstanceRecordExtension {
  std::uint32_t byteSize;  // of this record; later fields are added at its end
  RecordArray valueSlots;  // ValueSlotRecord, grouped by ascending control entry
};
static_assert(sizeof(InstanceRecordExtension) == 12);

inline constexpr std::uint8_t kNoRandomPlayer = 0xFF;
// Random modes of a value slot's random player: 0 drawn once, 1 drawn per
// update, 2 smooth walk; distributions: 0 signed, 1 positive, 2 negative;
// link timings 0 to 3 (none, samples, scaled deviations, final values).
inline constexpr std::uint8_t kRandomModeCount = 3;
inline constexpr std::uint8_t kDistributionCount = 3;
inline constexpr std::uint8_t kLinkTimingCount = 4;

// Binds value slot i of a control (the i-th record of its control entry) to a
// curve of the unit's players: curve `curve` of standard player `playerA`,
// plus, unless `playerB` is kNoRandomPlayer, the same curve of random player
// `playerB`, drawn as the random fields say (`period`: ticks of one swing of
// the smooth walk, above 0 for mode 2). A genesis curve instead names the
// control its births go to.
struct ValueSlotRecord {
  std::uint16_t controlEntry;
  std::uint8_t playerA;
  std::uint8_t curve;
  std::uint8_t playerB;
  std::uint8_t randomMode;
  std::uint8_t distribution;
  std::uint8_t linkTiming;
  std::uint8_t linkMasks;  // low nibble, then high nibble
  std::uint8_t spare[3];
  std::int32_t period;
};
static_assert(sizeof(ValueSlotRecord) == 16);

struct ResourceReferenceRecord {
  std::uint8_t id[16];
  std::uint32_t tag;
  std::uint32_t spare;
};
static_assert(sizeof(ResourceReferenceRecord) == 24);

struct ModuleReferenceRecord {
  std::uint8_t versionBytes[4];
  std::uint16_t versionWord;
  std::uint16_t spare0;
  std::uint32_t spare1[2];
  std::uint32_t classPath;  // offset of a NUL-terminated text
  std::uint32_t spare2;
};
static_assert(sizeof(ModuleReferenceRecord) == 24);

// The module a control uses and its parameter block (handed to the module's
// parameter function as it stands; the module checks what it reads).
struct ControlDefinitionRecord {
  std::uint16_t moduleReference;
  std::int16_t exclusion;
  std::uint8_t flags;  // bit 1: always prepare drawing
  std::uint8_t spare;
  // Handed to the module with its data (ControlNode::GetOptionWord); 0 in
  // records written before the word was given a meaning.
  std::uint16_t optionWord;
  std::uint32_t parameterSize;
  std::uint32_t parameters;
};
static_assert(sizeof(ControlDefinitionRecord) == 16);

struct ControlEntryRecord {
  RecordArray links;       // u32 codes
  RecordArray references;  // u32 codes
  std::uint16_t binding;   // control definition index
  std::int16_t id;
  std::uint8_t flags;  // bit 0: drawing enabled
  std::uint8_t spare[3];
};
static_assert(sizeof(ControlEntryRecord) == 24);

struct ChildScheduleRecord {
  std::int32_t birthFrame;
  std::uint16_t child;  // unit attribute index
  std::uint16_t spare;
};
static_assert(sizeof(ChildScheduleRecord) == 8);

struct CurveRecord {
  std::uint32_t keys;   // keyCount keys at the graph type's stride
  std::uint32_t times;  // keyCount signed 32-bit ticks, ascending
  std::uint16_t keyCount;
  std::uint16_t spare;
};
static_assert(sizeof(CurveRecord) == 12);

struct PlayerRecord {
  std::uint16_t typeCode;
  std::uint8_t wrapMode;   // 0 or 1
  std::uint8_t passFlags;  // bit 3: locked pass
  RecordArray curves;
};
static_assert(sizeof(PlayerRecord) == 12);

struct UnitRecord {
  std::uint8_t flags;      // bit 0 enabled, bit 1 has a drawable
  std::uint8_t loopCount;  // kLoopEndless for endless
  std::uint16_t controlCount;
  std::uint16_t playerCountA;
  std::uint16_t playerCountB;
  std::int32_t length;
  std::int32_t loopStart;
  std::int32_t loopLength;
  std::uint32_t extraSize;
  std::uint32_t controls;  // controlCount u16 control entry indices
  RecordArray children;    // ChildScheduleRecord, ascending birth frames
  std::uint32_t playersA;  // playerCountA PlayerRecord
  std::uint32_t playersB;  // playerCountB PlayerRecord
};
static_assert(sizeof(UnitRecord) == 44);

struct UnitAttributeRecord {
  std::uint16_t unit;
  std::uint8_t layerIndex;
  std::uint8_t layerKind;
  std::int16_t slot;
  std::int16_t order;
  std::uint8_t flags;  // bit 1: loop
  std::uint8_t loopEndReport;
  std::uint8_t priority;
  std::uint8_t drawFlags;  // bit 2: always prepare the controls' drawing
  std::uint8_t mode;
  std::uint8_t inheritance;
  std::uint8_t valueFlag;
  std::uint8_t spare;
  std::int32_t randomExtension;
  float value;
};
static_assert(sizeof(UnitAttributeRecord) == 24);

struct NameRecord {
  std::uint32_t text;
  std::uint16_t byteSize;
  std::uint16_t spare;
  std::int32_t number;
};
static_assert(sizeof(NameRecord) == 12);

// A checked view of one record. `Open` checks the whole image before anything
// is handed out: the kind, every array and text inside the image and aligned,
// every index (control definitions, control entries, units, unit attributes,
// module references), every code of both code lists, the child schedules
// (ascending, no unit its own descendant), the player counts, the curve type
// codes, key blocks and ascending key times. A damaged image is refused whole
// with a one-line reason; the accessors of an opened view never fail.
class InstanceRecordView {
 public:
  InstanceRecordView() = default;

  static bool Open(const void* image, std::size_t size, InstanceRecordView& out, std::string* error);

  const InstanceRecordHeader& Header() const { return *header_; }
  const Yorb::Misc::InPlace& Image() const { return image_; }

  std::uint32_t ModelReferenceCount() const { return header_->modelReferences.count; }
  const ResourceReferenceRecord& ModelReference(std::uint32_t i) const {
    return Element<ResourceReferenceRecord>(header_->modelReferences, i);
  }
  std::uint32_t TextureReferenceCount() const { return header_->textureReferences.count; }
  const ResourceReferenceRecord& TextureReference(std::uint32_t i) const {
    return Element<ResourceReferenceRecord>(header_->textureReferences, i);
  }
  std::uint32_t ControlDefinitionCount() const { return header_->controlDefinitions.count; }
  const ControlDefinitionRecord& ControlDefinition(std::uint32_t i) const {
    return Element<ControlDefinitionRecord>(header_->controlDefinitions, i);
  }
  const std::uint8_t* ControlParameters(std::uint32_t i) const;
  std::uint32_t ControlEntryCount() const { return header_->controlEntries.count; }
  const ControlEntryRecord& ControlEntry(std::uint32_t i) const {
    return Element<ControlEntryRecord>(header_->controlEntries, i);
  }
  const std::uint32_t* LinkCodes(std::uint32_t entry) const;
  const std::uint32_t* ReferenceCodes(std::uint32_t entry) const;
  std::uint32_t UnitCount() const { return header_->units.count; }
  const UnitRecord& Unit(std::uint32_t i) const { return Element<UnitRecord>(header_->units, i); }
  const std::uint16_t* UnitControls(std::uint32_t unit) const;
  const ChildScheduleRecord* UnitChildren(std::uint32_t unit) const;
  const PlayerRecord* UnitPlayers(std::uint32_t unit, bool random) const;
  const CurveRecord* PlayerCurves(const PlayerRecord& player) const;
  std::uint32_t AttributeCount() const { return header_->attributes.count; }
  const UnitAttributeRecord& Attribute(std::uint32_t i) const {
    return Element<UnitAttributeRecord>(header_->attributes, i);
  }
  std::uint32_t ModuleReferenceCount() const { return header_->moduleReferences.count; }
  const ModuleReferenceRecord& ModuleReference(std::uint32_t i) const {
    return Element<ModuleReferenceRecord>(header_->moduleReferences, i);
  }
  const char* ModuleClassPath(std::uint32_t i) const;
  // The value-slot records of control entry `entry` (count in `count`);
  // null when it has none or the record has no extension.
  const ValueSlotRecord* ValueSlots(std::uint32_t entry, std::uint32_t& count) const;
  std::uint32_t NameCount() const { return header_->names.count; }
  const NameRecord& Name(std::uint32_t i) const { return Element<NameRecord>(header_->names, i); }
  const char* NameText(std::uint32_t i) const;

 private:
  template <class T>
  const T& Element(const RecordArray& array, std::uint32_t i) const {
    return image_.At<T>(array.offset, array.count)[i];
  }

  Yorb::Misc::InPlace image_;
  const InstanceRecordHeader* header_ = nullptr;
  RecordArray valueSlots_{};
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data

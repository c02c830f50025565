#pragma once

// Byte layout of cut data: cut scene data with 16-byte chunk headers and
// action- or motion-curve data with 8-byte chunk headers. All integers are
// little-endian and are read by copy, so records need no alignment.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Cut::Scheduler::CutData {

inline std::uint8_t U8(const std::uint8_t* at) {
  return *at;
}
inline std::int8_t I8(const std::uint8_t* at) {
  return static_cast<std::int8_t>(*at);
}
inline std::uint16_t U16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}
inline std::int16_t I16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(U16(at));
}
inline std::uint32_t U32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}
inline std::int32_t I32(const std::uint8_t* at) {
  return static_cast<std::int32_t>(U32(at));
}

// The two chunk header kinds.
enum class Variant : std::uint8_t { kCutScene, kCurve };
constexpr std::size_t HeaderSize(Variant variant) {
  return variant == Variant::kCutScene ? 16 : 8;
}

// Container header.
inline constexpr std::size_t kContainerVersionOffset = 8;
inline constexpr std::size_t kByteOrderOffset = 12;
inline constexpr std::size_t kRootOffsetOffset = 14;
inline constexpr std::size_t kFileHeaderTagOffset = 48;
inline constexpr std::uint32_t kMinimumContainerVersion = 2;
inline constexpr std::uint8_t kLittleEndian = 0;
inline constexpr std::uint8_t kRootVersion = 1;
inline constexpr std::uint8_t kListVersion = 1;

// 16-byte chunk header.
inline constexpr std::size_t kTagSize16 = 6;
inline constexpr std::size_t kSizeOffset16 = 6;
inline constexpr std::size_t kVersionOffset16 = 8;
inline constexpr std::size_t kCountOffset16 = 10;
// 8-byte chunk header.
inline constexpr std::size_t kSizeOffset8 = 4;
inline constexpr std::size_t kCountOffset8 = 6;

// Local resources 1..N-1: a 16-byte resource header before the content.
inline constexpr std::size_t kResourceHeaderSize = 16;
inline constexpr std::size_t kResourceNameSize = 8;
// The list head chunk's payload byte that holds the number of listed chunks.
inline constexpr std::size_t kListCountOffset = 12;

// Tags. 16-byte tags are compared over six bytes (five characters and a
// NUL); 8-byte tags as one 32-bit value.
inline constexpr char kTagRoot16[] = "@CRST";
inline constexpr char kTagResource16[] = "@CRES";
inline constexpr char kTagActorKinds16[] = "@CATT";
inline constexpr char kTagClipClasses16[] = "@CCPT";
inline constexpr char kTagBlocks16[] = "@CBKT";
inline constexpr char kTagInstances16[] = "@CCNT";
inline constexpr char kTagPacks16[] = "@CDPT";
inline constexpr char kTagTracks16[] = "@CTRK";
inline constexpr char kTagActors16[] = "@CACT";
inline constexpr char kTagRoot8[] = "@RST";
inline constexpr char kTagResource8[] = "@RES";
inline constexpr char kTagActorKinds8[] = "@ATT";
inline constexpr char kTagClipClasses8[] = "@CPT";
inline constexpr char kTagBlocks8[] = "@BKT";
inline constexpr char kTagPacks8[] = "@DPT";
inline constexpr char kTagTracks8[] = "@TRK";
inline constexpr char kTagActors8[] = "@ACT";

inline bool TagIs16(const std::uint8_t* chunk, const char (&tag)[6]) {
  return std::memcmp(chunk, tag, kTagSize16) == 0;
}
inline std::uint32_t TagValue8(const char (&tag)[5]) {
  return U32(reinterpret_cast<const std::uint8_t*>(tag));
}

// Named local resources.
inline constexpr char kResourceTableName[] = "RIDTBL";
inline constexpr char kStringTableName[] = "String";
inline constexpr char kTrackPropertyName[] = "CTrkPro";
inline constexpr char kClipIdName[] = "ClipGid";
inline constexpr char kCurveTableName[] = "@FCURVE";
inline constexpr char kLightTableName[] = "Light";
inline constexpr char kEffectName[] = "Effect";
inline constexpr char kElementName[] = "Element";

// Records.
inline constexpr std::size_t kTypeEntrySize = 4;
inline constexpr std::size_t kBlockRecordSize = 48;  // BLOCK_DATA before its clip records
inline constexpr std::size_t kBlockNameSize = 16;
inline constexpr std::size_t kBlockStartOffset = 16;
inline constexpr std::size_t kBlockLengthOffset = 20;
inline constexpr std::size_t kBlockClipCountOffset = 24;
inline constexpr std::size_t kBlockFlagsOffset = 26;
inline constexpr std::uint8_t kBlockEndFlag = 1u << 0;
inline constexpr std::uint8_t kBlockSkippableFlag = 1u << 1;
inline constexpr std::size_t kLightBlockRecordSize = 16;  // LIGHT_BLOCK_DATA before its clip records
inline constexpr std::size_t kClipHeaderSize = 16;        // BASE_CLIP_DATA
inline constexpr std::size_t kClipClassOffset = 2;
inline constexpr std::size_t kClipPositionOffset = 12;
inline constexpr std::size_t kInstanceRecordSize = 16;  // BLOCK_INSTANCE_DATA before its connections
inline constexpr std::size_t kConnectionSize = 4;
inline constexpr std::size_t kNumberConditionSize = 8;
inline constexpr std::size_t kTextConditionSize = 20;
inline constexpr std::size_t kConditionTextSize = 16;
inline constexpr std::uint8_t kTextValueType = 1;
inline constexpr std::size_t kPackHeaderSize = 12;  // DATA_PACK_DATA before its name
inline constexpr std::size_t kPackTableHeaderSize = 14;
inline constexpr std::size_t kActorHeaderSize = 28;  // BASE_ACTOR_DATA
inline constexpr std::size_t kActorKindOffset = 2;
inline constexpr std::size_t kTrackHeaderSize = 4;
inline constexpr std::uint8_t kTrackPropertyCountMask = 0x1F;
inline constexpr std::size_t kResourceNameFieldSize = 16;  // resource table names
inline constexpr std::size_t kEffectRecordSize = 20;

// A track record with p property references: 4 + 2p rounded up to 4.
constexpr std::size_t TrackRecordSize(std::size_t properties) {
  return (2 * properties + 7) & ~std::size_t{3};
}
// Where the entries of an indexed table ("@FCURVE", "Light") begin.
constexpr std::size_t IndexedEntryArea(std::size_t count) {
  return (2 * count + 17) & ~std::size_t{15};
}

// A condition record's length from its value type.
inline std::size_t ConditionSize(const std::uint8_t* condition) {
  return condition[1] == kTextValueType ? kTextConditionSize : kNumberConditionSize;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler::CutData

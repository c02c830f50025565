#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/Sd/Layout/LayoutText.h"
#include "src/Sd/Layout/LayoutVector.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/SoundPage.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// Record header fields (the 32-byte header every layout record starts with).
namespace RecordHeader {
inline constexpr std::size_t kSize = 0;
inline constexpr std::size_t kType = 2;
inline constexpr std::size_t kVersion = 3;
inline constexpr std::size_t kFlags1 = 4;
inline constexpr std::size_t kLocalId = 6;
inline constexpr std::size_t kBankId = 8;
inline constexpr std::size_t kFlags2 = 12;
inline constexpr std::size_t kVolumeSets = 16;
// Flag byte 1.
inline constexpr std::uint8_t kPointExpansion = 0x02;
inline constexpr std::uint8_t k3D = 0x04;
inline constexpr std::uint8_t kTopInfinity = 0x08;
inline constexpr std::uint8_t kBottomInfinity = 0x10;
inline constexpr std::uint8_t kStartInactive = 0x20;
inline constexpr std::uint8_t kKeepOutOfRange = 0x40;
inline constexpr std::uint8_t kFixedDirection = 0x80;
// Flag byte 2.
inline constexpr std::uint8_t kFirstFixedDirection = 0x02;
inline constexpr std::uint8_t kNoObstruction = 0x04;
inline constexpr std::uint8_t kFixedVolume = 0x08;
inline constexpr std::uint8_t kNoPan = 0x10;
inline constexpr std::uint8_t kPanFromFirstPoint = 0x20;
inline constexpr std::uint8_t kUseDistanceFilters = 0x40;
}  // namespace RecordHeader

// Kind numbers and record sizes.
enum class ObjectKind : std::uint8_t {
  kAmbient = 1,
  kDirection = 2,
  kPoint = 3,
  kPointDir = 4,
  kLine = 5,
  kPolyLine = 6,
  kSurface = 7,
  kBoard = 8,
  kBox = 9,
  kPolyLineObstruction = 10,
};
inline constexpr std::size_t kLargestRecord = 336;
inline constexpr std::int32_t kMaxPolyVertices = 16;
// The record size of a kind; 0 for a number outside 1-10.
std::size_t RecordSizeOf(std::int32_t kind);

// A record buffer big enough for every kind.
struct RecordBytes {
  alignas(16) std::uint8_t bytes[kLargestRecord] = {};
};
// The default record of a kind (an object made without data).
RecordBytes MakeDefaultRecord(ObjectKind kind);

// What every layout kind shares: its record (used in place or owned) and the
// record's fields, the tool-free text keys and the data copy.
class LayoutObject : public SoundObject {
 public:
  ~LayoutObject() override = default;

  ObjectKind Kind() const { return static_cast<ObjectKind>(GetKind()); }
  std::size_t RecordSize() const { return size_; }
  const std::uint8_t* Record() const { return record_; }
  bool OwnsRecord() const { return record_ == owned_.bytes; }
  std::uint8_t Flags1() const { return record_[RecordHeader::kFlags1]; }
  std::uint8_t Flags2() const { return record_[RecordHeader::kFlags2]; }

  // 0 when capacity is below the record size, else the size copied.
  std::uint32_t CopyData(void* destination, std::size_t capacity) const override;
  // The tool's data record: header, then the record.
  void* Serialize(void* out) const override;
  void SendDataToTool() override;
  // Copies record-size bytes over the record.
  virtual void LoadData(const void* source);
  // The kind's lines ("[EndOfSoundObject]" included) appended to out.
  void WriteText(std::string& out) const override = 0;
  // One key with its values; false for a key the kind does not know, a
  // missing value or an index or count beyond the record.
  bool ReadKey(std::string_view key, KeyValues& values) override = 0;
  // Moves every point by offset (w set to 1).
  void Translate(const Vec4& offset) override = 0;

  LayoutManager* Manager() const { return GetPage() != nullptr ? GetPage()->GetManager() : nullptr; }

  float F(std::size_t offset) const;
  void SetF(std::size_t offset, float value);
  Vec4 P(std::size_t offset) const;
  void SetP(std::size_t offset, const Vec4& value);
  std::uint8_t U8(std::size_t offset) const { return record_[offset]; }
  void SetU8(std::size_t offset, std::uint8_t value) { record_[offset] = value; }

 protected:
  // record: at least the kind's size; copy: own a copy, else use it in place.
  LayoutObject(void* record, std::size_t size, SoundPage* page, std::int32_t id, bool copy);
  // An owned default record.
  LayoutObject(const RecordBytes& defaults, std::size_t size, SoundPage* page, std::int32_t id);

  // Moves `count` point slots from offset by the offset.
  void TranslatePoints(std::size_t offset, std::int32_t count, const Vec4& by);
  // Reads "index x y z" into one of count point slots.
  bool ReadPosition(KeyValues& values, std::size_t offset, std::int32_t count);
  // Reads "index value" into one of two floats from offset.
  bool ReadHeight(KeyValues& values, std::size_t offset);
  bool ReadFloat(KeyValues& values, std::size_t offset);

 private:
  RecordBytes owned_;
  std::uint8_t* record_;
  std::size_t size_;
};

// Feeds every "key = values" line of text to the object's ReadKey up to
// "[EndOfSoundObject]"; false when a line was refused (the others are
// still taken).
bool ReadObjectKeys(LayoutObject& object, std::string_view text);

// printf into a string.
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline constexpr const char* kEndOfObject = "[EndOfSoundObject]\n\n";

}  // namespace YORB::Ulka::Engine::Sd::Layout

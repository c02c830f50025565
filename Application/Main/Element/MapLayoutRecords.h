#pragma once

// The records the map layout element and its actor exchange. They cross the
// thread boundary as bytes, so each is read from a payload only as far as
// the payload reaches (a short payload leaves the rest zero) and every text
// is kept terminated inside its field.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Application::Main::Element {

// Events 18 to 20: a position marker of a loaded layout block.
struct PositionMarkerRecord {
  static constexpr std::size_t kTextSize = 32;
  std::uint16_t keyA = 0;
  std::uint16_t keyB = 0;
  std::uint32_t keyC = 0;
  std::uint32_t keyD = 0;
  char text[kTextSize] = {};
  float position[3] = {};
  std::uint32_t last = 0;

  bool SameKeys(const PositionMarkerRecord& other) const {
    return keyA == other.keyA && keyB == other.keyB && keyC == other.keyC && keyD == other.keyD;
  }
  bool SamePosition(const PositionMarkerRecord& other) const {
    return position[0] == other.position[0] && position[1] == other.position[1] &&
           position[2] == other.position[2];
  }
  std::uint32_t SortKey() const { return keyA; }
};
static_assert(sizeof(PositionMarkerRecord) == 60);

// Events 22 and 23: a camera object of the map layout.
struct LayoutCameraRecord {
  static constexpr std::size_t kNameSize = 24;
  static constexpr std::size_t kRestSize = 32;
  std::uint32_t key = 0;
  char name[kNameSize] = {};
  float position[3] = {};
  std::uint8_t rest[kRestSize - sizeof position] = {};

  bool SameKeys(const LayoutCameraRecord& other) const {
    return key == other.key && std::strncmp(name, other.name, kNameSize) == 0;
  }
  bool SamePosition(const LayoutCameraRecord& other) const {
    return position[0] == other.position[0] && position[1] == other.position[1] &&
           position[2] == other.position[2];
  }
  std::uint32_t SortKey() const { return key; }
};
static_assert(sizeof(LayoutCameraRecord) == 60);

// Events 25 and 26: a layout entry, its body kept as it came.
struct LayoutEntryRecord {
  static constexpr std::size_t kBodySize = 56;
  std::uint16_t keyA = 0;
  std::uint16_t keyB = 0;
  std::uint32_t keyC = 0;
  std::uint8_t body[kBodySize] = {};

  bool SameKeys(const LayoutEntryRecord& other) const {
    return keyA == other.keyA && keyB == other.keyB && keyC == other.keyC;
  }
  // Entries have no place: only their keys make them the same.
  bool SamePosition(const LayoutEntryRecord& /*other*/) const { return false; }
  std::uint32_t SortKey() const { return keyA; }
};
static_assert(sizeof(LayoutEntryRecord) == 64);

// Event 28 both ways: a position query and its answer.
struct FindMapInfoRecord {
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::uint8_t kResultAsked = 1;
  static constexpr std::uint8_t kResultFound = 0;
  static constexpr std::uint8_t kResultNoCollision = 3;
  static constexpr std::uint8_t kResultNothing = 7;
  static constexpr std::uint8_t kResultNotReady = 12;
  float position[4] = {};
  char name[kNameSize] = {};
  std::uint32_t queryId = 0;
  std::uint16_t attribute = 0;
  std::uint8_t attribute2 = 0;
  std::uint8_t attribute3 = 0;
  std::uint8_t result = 0;
  std::uint8_t padding[3] = {};
};
static_assert(sizeof(FindMapInfoRecord) == 60);

// Event 37: one entry of the actor's region table, sent before event 35
// announces the table, so that the element answers region lookups from its
// own copy (the actor's table stays on the scene thread). A region without
// entries is announced by one record of kind kRegionOnly.
struct RegionEntryRecord {
  static constexpr std::size_t kNameSize = 48;
  static constexpr std::int32_t kRegionOnly = -1;
  std::uint32_t mapId = 0;
  std::int32_t id = 0;
  std::int32_t kind = 0;
  std::uint32_t link = 0;
  char name[kNameSize] = {};
};
static_assert(sizeof(RegionEntryRecord) == 64, "a main packet carries at most 64 bytes");

inline void TerminateTexts(PositionMarkerRecord& record) {
  record.text[PositionMarkerRecord::kTextSize - 1] = '\0';
}
inline void TerminateTexts(LayoutCameraRecord& record) {
  record.name[LayoutCameraRecord::kNameSize - 1] = '\0';
}
inline void TerminateTexts(LayoutEntryRecord& /*record*/) {}
inline void TerminateTexts(FindMapInfoRecord& record) {
  record.name[FindMapInfoRecord::kNameSize - 1] = '\0';
}
inline void TerminateTexts(RegionEntryRecord& record) {
  record.name[RegionEntryRecord::kNameSize - 1] = '\0';
}

// Copies up to sizeof(Record) bytes of a payload into a zeroed record and
// terminates its texts.
template <class Record>
Record ReadRecord(const void* payload, std::uint32_t size) {
  Record record;
  if (payload != nullptr) std::memcpy(&record, payload, size < sizeof record ? size : sizeof record);
  TerminateTexts(record);
  return record;
}

}  // namespace Application::Main::Element

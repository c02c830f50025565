#pragma once

// The time-line kind's schedule: the definition record's schedule block
// names 8-byte entries {u16 weather code, six flag bytes}; flag byte k covers
// the hours 4k to 4k+3, two bits an hour (bit 2 (hour mod 4) the minutes 0-29,
// the next bit 30-59). A set bit runs the time line in that half-hour under
// that weather.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/Lay/Interfaces/LayoutRecords.h"

namespace Application::Scene::Actor::Map::Kinds {

namespace TimeLineSchedule {
// Offset of the schedule block's pointer slot in the definition record.
inline constexpr std::uint32_t kScheduleSlot = 0x1C;
inline constexpr std::uint32_t kEntriesSlot = 0x10;
inline constexpr std::uint32_t kEntryCount = 0x14;
inline constexpr std::size_t kBlockSize = 0x18;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kFlagBytes = 6;
inline constexpr std::uint32_t kFlagsOffset = 2;
}  // namespace TimeLineSchedule

// The half-hour of a lighting time as the schedule reads it: which flag byte
// and which bit in it. Worked out once a frame for every time line.
struct ScheduleHalfHour {
  std::uint8_t flagByte = 0;
  std::uint8_t bit = 0;
};

// Whole seconds (days dropped) to the half-hour.
inline ScheduleHalfHour HalfHourOf(std::uint64_t seconds) {
  const std::uint64_t hour = (seconds / 3600) % 24;
  const std::uint64_t half = (seconds / 60) % 60 >= 30 ? 1 : 0;
  return {static_cast<std::uint8_t>(hour / 4), static_cast<std::uint8_t>(2 * (hour % 4) + half)};
}

inline bool IsScheduleActive(const std::uint8_t* flags, ScheduleHalfHour at) {
  return ((flags[at.flagByte] >> at.bit) & 1U) != 0;
}

// Whether the entry's flags (six bytes) run the time line at `seconds`.
inline bool IsScheduleActive(const std::uint8_t* flags, std::uint64_t seconds) {
  return IsScheduleActive(flags, HalfHourOf(seconds));
}

// A definition record's schedule entries, read through the image's checked
// view: a block, entry table or count that leaves the image (or a negative
// count) reads as no schedule.
class ScheduleTable {
 public:
  ScheduleTable() = default;
  static ScheduleTable Read(const YORB::Ulka::Engine::Lay::Parvel::Layout::ImageView& image,
                            YORB::Ulka::Engine::Lay::Parvel::Layout::Record definition);

  bool Empty() const { return count_ == 0; }
  std::uint32_t Count() const { return count_; }
  std::uint16_t CodeAt(std::uint32_t index) const {
    std::uint16_t code = 0;
    if (index < count_)
      std::memcpy(&code, entries_ + static_cast<std::size_t>(index) * Kinds::TimeLineSchedule::kEntrySize,
                  sizeof code);
    return code;
  }
  // The six flag bytes of the first entry whose code equals `weatherCode`;
  // null without one.
  const std::uint8_t* FindFlags(std::int32_t weatherCode) const {
    for (std::uint32_t i = 0; i < count_; ++i) {
      if (static_cast<std::int32_t>(CodeAt(i)) == weatherCode)
        return entries_ + static_cast<std::size_t>(i) * Kinds::TimeLineSchedule::kEntrySize +
               Kinds::TimeLineSchedule::kFlagsOffset;
    }
    return nullptr;
  }

 private:
  ScheduleTable(const std::uint8_t* entries, std::uint32_t count) : entries_(entries), count_(count) {}
  const std::uint8_t* entries_ = nullptr;
  std::uint32_t count_ = 0;
};

}  // namespace Application::Scene::Actor::Map::Kinds

#pragma once

// What the patch screen makes of the control's figures: transfer rates in
// steps of 1000, the disk-space message's size in steps of 1024, the
// averaged progress rate and the time left it gives.

#include <cstdint>
#include <string>

namespace Application::Main::Menu::Bootup::Patch {

inline constexpr std::int32_t kRateTextFirst = 100024;  // 100024 ... 100027: B/s ... GB/s

// The label text of a rate: "@<unit text id>/s<value with %3.1f>".
std::string FormatTransferRate(std::uint64_t rate);

struct ScaledSize {
  std::uint64_t value = 0;  // rounded to the nearest whole unit when divided
  std::uint32_t unit = 0;   // 0 bytes, 1 KB, 2 MB, 3 GB
};
// Divides by 1024 while the value is at least 1024, at most 3 times.
ScaledSize ScaleByUnit(std::uint64_t bytes);

// The drive part of a folder text: what stands before its first ":", blanks
// trimmed (the whole text when there is no ":").
std::string DriveOfFolder(const std::string& folder);

// "%u:%02u:%02u" of the seconds left at `percent` done, `rate` percent a
// second; empty when the rate is not above 0.
std::string FormatTimeLeft(float percent, float rate);

// Averages a per-second quantity over the last 20 seconds; the average is
// recomputed at the first addition in each new second.
class RateAverager {
 public:
  static constexpr std::uint32_t kSlots = 20;

  // `now` in whole seconds (a steady clock's).
  void Add(float value, std::int64_t now);
  void Reset();
  float GetAverage() const { return average_; }
  float GetPeak() const { return peak_; }

 private:
  float average_ = 0.0f;
  float peak_ = 0.0f;
  std::uint32_t index_ = 0;
  std::int64_t lastSecond_ = 0;
  float slots_[kSlots] = {};
};

}  // namespace Application::Main::Menu::Bootup::Patch

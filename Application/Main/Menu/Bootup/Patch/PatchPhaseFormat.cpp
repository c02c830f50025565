#include "Application/Main/Menu/Bootup/Patch/PatchPhaseFormat.h"

#include <cstdio>

namespace Application::Main::Menu::Bootup::Patch {

std::string FormatTransferRate(std::uint64_t rate) {
  double value = static_cast<double>(rate);
  int step = 0;
  while (value >= 1000.0 && step < 3) {
    value /= 1000.0;
    ++step;
  }
  char text[64];
  std::snprintf(text, sizeof text, "@%d/s%3.1f", kRateTextFirst + step, value);
  return text;
}

ScaledSize ScaleByUnit(std::uint64_t bytes) {
  double value = static_cast<double>(bytes);
  std::uint32_t unit = 0;
  while (value >= 1024.0 && unit < 3) {
    value /= 1024.0;
    ++unit;
  }
  if (unit > 0) value += 0.5;
  return ScaledSize{static_cast<std::uint64_t>(value), unit};
}

std::string DriveOfFolder(const std::string& folder) {
  std::string drive = folder.substr(0, folder.find(':'));
  const char* blanks = " \r\n\t";
  const std::size_t first = drive.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  const std::size_t last = drive.find_last_not_of(blanks);
  return drive.substr(first, last - first + 1);
}

std::string FormatTimeLeft(float percent, float rate) {
  if (!(rate > 0.0f)) return {};
  float left = 100.0f - percent;
  if (left < 0.0f) left = 0.0f;
  const auto seconds = static_cast<std::uint64_t>(left / rate);
  char text[48];
  std::snprintf(text, sizeof text, "%u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                static_cast<unsigned>((seconds / 60) % 60), static_cast<unsigned>(seconds % 60));
  return text;
}

void RateAverager::Reset() {
  average_ = 0.0f;
  peak_ = 0.0f;
  index_ = 0;
  lastSecond_ = 0;
}

void RateAverager::Add(float value, std::int64_t now) {
  if (lastSecond_ == 0) {
    lastSecond_ = now;
    for (float& slot : slots_) slot = 0.0f;
  }
  const bool newSecond = now != lastSecond_;
  // Seconds without additions count as 0; more than a whole round clears all.
  std::int64_t steps = now - lastSecond_;
  if (steps > static_cast<std::int64_t>(kSlots)) steps = kSlots;
  for (std::int64_t i = 0; i < steps; ++i) {
    index_ = (index_ + 1) % kSlots;
    slots_[index_] = 0.0f;
  }
  lastSecond_ = now;
  slots_[index_] += value;
  if (newSecond) {
    float sum = 0.0f;
    for (float slot : slots_) sum += slot;
    average_ = sum / static_cast<float>(kSlots);
    if (average_ > peak_) peak_ = average_;
  }
}

}  // namespace Application::Main::Menu::Bootup::Patch

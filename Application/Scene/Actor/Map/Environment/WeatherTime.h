#pragma once

// The map's in-world time: whole seconds and a fraction in frame units of
// 1/30 second kept in [0, 30). Map commands carry it as 12 bytes {u64
// seconds, f32 fraction}; events carry it as 16 bytes, the last four zero.

#include <array>
#include <cstddef>
#include <cstdint>

#include "src/Common/FrameTicks.h"

namespace Application::Scene::Actor::Map::Environment {

inline constexpr std::uint64_t kSecondsPerDay = 86400;
inline constexpr float kFramesPerSecond =
    static_cast<float>(YORB::Ulka::Engine::Common::kMotionFramesPerSecond);
inline constexpr std::int64_t kTicksPerSecond = YORB::Ulka::Engine::Common::kTicksPerSecond;

// An elapsed time as frame units of 1/30 second, and as seconds (both worked
// out in double precision, then narrowed once).
inline float TicksToFrames(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  return static_cast<float>(elapsed.GetMotionFramesDouble());
}
inline float TicksToSeconds(YORB::Ulka::Engine::Common::FrameTicks elapsed) {
  return static_cast<float>(elapsed.GetSeconds());
}

struct WeatherTime {
  std::uint64_t seconds = 0;
  float fraction = 0.0f;

  WeatherTime() = default;
  WeatherTime(std::uint64_t wholeSeconds, float frames) : seconds(wholeSeconds), fraction(frames) {}
  WeatherTime(std::uint32_t days, std::uint32_t hours, std::uint32_t minutes, std::uint32_t secs)
      : seconds(((static_cast<std::uint64_t>(days) * 24 + hours) * 60 + minutes) * 60 + secs) {}

  // The whole seconds modulo one day; the fraction is not counted.
  std::uint64_t SecondsOfDay() const { return seconds % kSecondsPerDay; }
  // The seconds of the day as a float (for the effect graphs).
  float SecondsOfDayAsFloat() const { return static_cast<float>(SecondsOfDay()); }
  // Earlier by whole seconds, then by fraction.
  bool IsEarlierThan(const WeatherTime& other) const {
    return seconds != other.seconds ? seconds < other.seconds : fraction < other.fraction;
  }
  // Adds frame units and carries whole seconds out of the fraction.
  void AddFrames(float frames);

  bool operator==(const WeatherTime&) const = default;
};

inline constexpr std::size_t kCommandTimeSize = 12;
inline constexpr std::size_t kEventTimeSize = 16;

// The 12-byte command payload; false when fewer bytes are given.
bool ReadCommandTime(const void* data, std::size_t size, WeatherTime& out);
// The 16-byte event payload, zero-padded.
std::array<std::uint8_t, kEventTimeSize> WriteEventTime(const WeatherTime& time);

}  // namespace Application::Scene::Actor::Map::Environment

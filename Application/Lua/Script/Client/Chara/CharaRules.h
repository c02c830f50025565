#pragma once

// The character control's arithmetic that needs no engine: the angle wrap,
// the orientation toward a point, the sub-status fields, the main-status
// classes, the sub-status mode decoding and the callbacks an extra-status
// change raises.

#include <cstdint>
#include <optional>
#include <vector>

namespace Application::Lua::Script::Client::Chara {

// Wraps an angle (radians) into [-pi, pi): a - 2pi * t with t the truncated
// quotient (a +- pi) / 2pi, in double precision over the single-precision
// pi, the result in single precision. pi gives -pi, -pi gives pi.
float WrapAngle(float angle);
// The turn that faces the point (x, z) from the position (px, pz) with the
// direction d: wrap(atan2(x - px, z - pz) - d).
float OrientationToward(float px, float pz, float direction, float x, float z);

// "_getSubStatWaste": the 2-bit field of kind 0, 1, 5 or 6; 0 for others.
std::int32_t SubStatWaste(std::uint32_t subStat, std::int32_t kind);
// "_getSubStatGuard": kind 1 bit 17, kind 2 bit 16; false for others.
bool SubStatGuard(std::uint32_t subStat, std::int32_t kind);
// "_getSubStatChant": kind 1 bits 12-15, kind 2 bits 8-11; none when 0.
std::optional<std::int32_t> SubStatChant(std::uint32_t subStat, std::int32_t kind);
// "_getSubStatBreakage": part n (1-8) tests bit 8-n.
bool SubStatBreakage(std::uint32_t subStat, std::int32_t part);
// "_isActorMainStatMode": whether the main status belongs to the mode's class.
bool IsMainStatMode(std::int32_t mainStat, std::int32_t mode);

// A decoded sub-status mode byte: the value part (absent when all 8 bits
// are flags), then the flags from bit 7 down.
struct SubStatMode {
  std::optional<std::int32_t> value;
  std::vector<bool> flags;
  bool operator==(const SubStatMode&) const = default;
};
SubStatMode DecodeSubStatMode(std::uint8_t mode, std::uint8_t flagCount);

// Bits of the extra-status word.
inline constexpr std::uint32_t kExtraStatValueMask = 0xFFu;
inline constexpr std::uint32_t kNetStatUser1Bit = 1u << 8;
inline constexpr std::uint32_t kNetStatUser2Bit = 1u << 9;
inline constexpr std::uint32_t kNetStatSystem1Bit = 1u << 16;

// One callback an extra-status change raises, in the order they are made.
struct ExtraStatCallback {
  enum class Kind : std::uint8_t { kExtraStat, kNetStatUser, kNetStatSystem };
  Kind kind;
  std::int32_t number;  // the net-status number (1 or 2); 0 for the extra status
  std::int32_t newValue;
  std::int32_t oldValue;
  bool operator==(const ExtraStatCallback&) const = default;
};
std::vector<ExtraStatCallback> ExtraStatCallbacks(std::uint32_t oldWord, std::uint32_t newWord);

}  // namespace Application::Lua::Script::Client::Chara

#include "Application/Lua/Script/Client/Chara/CharaRules.h"

#include <cmath>

namespace Application::Lua::Script::Client::Chara {
namespace {

// The single-precision pi and 2pi, widened.
constexpr double kPi = 3.1415927410125732;
constexpr double kTwoPi = 6.2831854820251465;

std::uint32_t Bits(std::uint32_t word, int low, int count) {
  return (word >> low) & ((1u << count) - 1u);
}

}  // namespace

float WrapAngle(float angle) {
  const double a = angle;
  const double quotient = a >= 0.0 ? (a + kPi) / kTwoPi : (a - kPi) / kTwoPi;
  const auto turns = static_cast<std::int32_t>(quotient);
  const auto t = static_cast<float>(turns);
  return static_cast<float>(a - kTwoPi * static_cast<double>(t));
}

float OrientationToward(float px, float pz, float direction, float x, float z) {
  const float dx = x - px;
  const float dz = z - pz;
  const auto toward = static_cast<float>(std::atan2(static_cast<double>(dx), static_cast<double>(dz)));
  return WrapAngle(toward - direction);
}

std::int32_t SubStatWaste(std::uint32_t subStat, std::int32_t kind) {
  switch (kind) {
    case 0:
      return static_cast<std::int32_t>(Bits(subStat, 30, 2));
    case 1:
      return static_cast<std::int32_t>(Bits(subStat, 28, 2));
    case 5:
      return static_cast<std::int32_t>(Bits(subStat, 26, 2));
    case 6:
      return static_cast<std::int32_t>(Bits(subStat, 24, 2));
    default:
      return 0;
  }
}

bool SubStatGuard(std::uint32_t subStat, std::int32_t kind) {
  if (kind == 1) return Bits(subStat, 17, 1) != 0;
  if (kind == 2) return Bits(subStat, 16, 1) != 0;
  return false;
}

std::optional<std::int32_t> SubStatChant(std::uint32_t subStat, std::int32_t kind) {
  std::uint32_t value = 0;
  if (kind == 1) {
    value = Bits(subStat, 12, 4);
  } else if (kind == 2) {
    value = Bits(subStat, 8, 4);
  }
  if (value == 0) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool SubStatBreakage(std::uint32_t subStat, std::int32_t part) {
  if (part < 1 || part > 8) return false;
  return Bits(subStat, 8 - part, 1) != 0;
}

bool IsMainStatMode(std::int32_t s, std::int32_t mode) {
  switch (mode) {
    case 1:
      return s == 1 || s == 3;
    case 2:
      return s == 2 || s == 81;
    case 4:
      return s >= 30 && s <= 32;
    case 8:
      return s == 50 || s == 51;
    case 16:
      return s == 70;
    case 32:
      return s == 11 || s == 13 || s == 14;
    case 64:
      return s == 12;
    case 128:
      return s == 15 || s == 91;
    default:
      return false;
  }
}

SubStatMode DecodeSubStatMode(std::uint8_t mode, std::uint8_t flagCount) {
  const int n = flagCount > 8 ? 8 : flagCount;
  SubStatMode out;
  if (n != 8) out.value = static_cast<std::int32_t>(mode & (0xFFu >> n));
  for (int bit = 7; bit > 7 - n; --bit) out.flags.push_back(((mode >> bit) & 1u) != 0);
  return out;
}

std::vector<ExtraStatCallback> ExtraStatCallbacks(std::uint32_t oldWord, std::uint32_t newWord) {
  using Kind = ExtraStatCallback::Kind;
  std::vector<ExtraStatCallback> calls;
  const auto bit = [](std::uint32_t word, std::uint32_t mask) { return (word & mask) != 0 ? 1 : 0; };
  if ((oldWord & kExtraStatValueMask) != (newWord & kExtraStatValueMask)) {
    calls.push_back({Kind::kExtraStat, 0, static_cast<std::int32_t>(newWord & kExtraStatValueMask),
                     static_cast<std::int32_t>(oldWord & kExtraStatValueMask)});
  }
  if (bit(oldWord, kNetStatUser1Bit) != bit(newWord, kNetStatUser1Bit))
    calls.push_back({Kind::kNetStatUser, 1, bit(newWord, kNetStatUser1Bit), bit(oldWord, kNetStatUser1Bit)});
  if (bit(oldWord, kNetStatUser2Bit) != bit(newWord, kNetStatUser2Bit))
    calls.push_back({Kind::kNetStatUser, 2, bit(newWord, kNetStatUser2Bit), bit(oldWord, kNetStatUser2Bit)});
  if (bit(oldWord, kNetStatSystem1Bit) != bit(newWord, kNetStatSystem1Bit))
    calls.push_back(
        {Kind::kNetStatSystem, 1, bit(newWord, kNetStatSystem1Bit), bit(oldWord, kNetStatSystem1Bit)});
  return calls;
}

}  // namespace Application::Lua::Script::Client::Chara

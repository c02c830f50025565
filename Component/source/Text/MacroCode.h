#pragma once

#include <cstdint>

// The byte values of encoded text: macro framing, macro codes and the first
// bytes of parameter values.
namespace Component::Text::MacroCode {

inline constexpr std::uint8_t kEndOfText = 0;
inline constexpr std::uint8_t kMacroStart = 2;
inline constexpr std::uint8_t kMacroEnd = 3;

// Macro codes.
inline constexpr std::uint8_t kIf = 8;
inline constexpr std::uint8_t kSwitch = 9;
inline constexpr std::uint8_t kLineBreak = 16;
inline constexpr std::uint8_t kWait = 17;
inline constexpr std::uint8_t kIcon = 18;
inline constexpr std::uint8_t kColour = 19;
inline constexpr std::uint8_t kEdgeColour = 20;
inline constexpr std::uint8_t kShadowColour = 21;
inline constexpr std::uint8_t kSoftHyphen = 22;
inline constexpr std::uint8_t kKey = 23;
inline constexpr std::uint8_t kScale = 24;
inline constexpr std::uint8_t kBold = 25;
inline constexpr std::uint8_t kItalic = 26;
inline constexpr std::uint8_t kEdge = 27;
inline constexpr std::uint8_t kShadow = 28;
inline constexpr std::uint8_t kNonBreakingSpace = 29;
inline constexpr std::uint8_t kNumber = 32;
inline constexpr std::uint8_t kHex = 33;
inline constexpr std::uint8_t kKilo = 34;
inline constexpr std::uint8_t kByte = 35;
inline constexpr std::uint8_t kSecond = 36;
inline constexpr std::uint8_t kTime = 37;
inline constexpr std::uint8_t kFloat = 38;
inline constexpr std::uint8_t kSheet = 40;
inline constexpr std::uint8_t kString = 41;
inline constexpr std::uint8_t kCaps = 42;
inline constexpr std::uint8_t kHead = 43;
inline constexpr std::uint8_t kSplit = 44;
inline constexpr std::uint8_t kHeadAll = 45;
inline constexpr std::uint8_t kFixed = 46;
inline constexpr std::uint8_t kJapaneseNoun = 48;
inline constexpr std::uint8_t kEnglishNoun = 49;
inline constexpr std::uint8_t kGermanNoun = 50;
inline constexpr std::uint8_t kFrenchNoun = 51;
// Codes 0 to kCodeCount - 1 have a handler-table entry.
inline constexpr int kCodeCount = 55;

// First bytes of values.
inline constexpr std::uint8_t kSmallIntegerFirst = 1;
inline constexpr std::uint8_t kSmallIntegerLast = 215;
inline constexpr std::uint8_t kSmallIntegerMax = 206;  // the largest value written in one byte
inline constexpr std::uint8_t kClockMilliseconds = 216;
inline constexpr std::uint8_t kClockSeconds = 217;
inline constexpr std::uint8_t kClockMinutes = 218;
inline constexpr std::uint8_t kClockHours = 219;
inline constexpr std::uint8_t kClockDay = 220;
inline constexpr std::uint8_t kClockWeekDay = 221;
inline constexpr std::uint8_t kClockMonth = 222;
inline constexpr std::uint8_t kClockYear = 223;
inline constexpr std::uint8_t kGreaterOrEqual = 224;
inline constexpr std::uint8_t kGreater = 225;
inline constexpr std::uint8_t kLessOrEqual = 226;
inline constexpr std::uint8_t kLess = 227;
inline constexpr std::uint8_t kEqual = 228;
inline constexpr std::uint8_t kNotEqual = 229;
inline constexpr std::uint8_t kLocalNumber = 232;
inline constexpr std::uint8_t kGlobalNumber = 233;
inline constexpr std::uint8_t kLocalString = 234;
inline constexpr std::uint8_t kGlobalString = 235;
inline constexpr std::uint8_t kLargeIntegerBase = 239;  // plus a mask of 1 to 15
inline constexpr std::uint8_t kLargeIntegerFirst = 240;
inline constexpr std::uint8_t kLargeIntegerLast = 254;
inline constexpr std::uint8_t kStringValue = 255;

}  // namespace Component::Text::MacroCode

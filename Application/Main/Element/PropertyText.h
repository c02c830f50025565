#pragma once

// The property texts a script value becomes: integers as printf "%d",
// reals as printf "%f" (a single-precision value widened to double, six
// decimals), several reals joined by ",", Booleans as "True" / "False".
// The text is sized by the value: the largest single-precision value
// gives 46 characters, which a fixed 32-byte buffer could not hold.

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

// Room for any "%f" text of a single-precision value (sign, 39 digits,
// point, six decimals) with its terminator.
inline constexpr std::size_t kRealTextCapacity = 48;

// Appends to `out` from `at`; answers the end. `out` holds at least
// kRealTextCapacity bytes from `at`.
char* AppendIntText(char* at, std::int32_t value);
char* AppendRealText(char* at, float value);

Yorb::Misc::Utf8String IntText(std::int32_t value);
Yorb::Misc::Utf8String BoolText(bool value);
Yorb::Misc::Utf8String RealText(float value);
Yorb::Misc::Utf8String Real2Text(float x, float y);
Yorb::Misc::Utf8String Real4Text(float a, float b, float c, float d);

// The readers of the same texts: a decimal integer (an optional sign, then
// digits; anything else reads 0), a real, and up to `count` reals split at
// ","; missing parts read 0.
std::int32_t ReadIntText(const Yorb::Misc::Utf8String& text);
float ReadRealText(const Yorb::Misc::Utf8String& text);
void ReadRealsText(const Yorb::Misc::Utf8String& text, float* out, int count);

}  // namespace Application::Main::Element

#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Install {

// Entry names are the target path, "//", then the piece number in decimal.
Yorb::Misc::Utf8String MakePieceName(const Yorb::Misc::Utf8String& path, std::uint32_t piece);

// Splits at the first "//". False when there is no separator or the piece
// number is not a plain decimal number that fits 32 bits.
bool SplitPieceName(const Yorb::Misc::Utf8String& name, Yorb::Misc::Utf8String& path, std::uint32_t& piece);

// A target path stays inside the destination: relative ("/" first is allowed:
// the encoder writes it when the source root had no trailing separator), no
// empty, "." or ".." element, no backslash.
bool IsSafeTargetPath(const Yorb::Misc::Utf8String& path);

// Destination + path with exactly one separator between them.
Yorb::Misc::Utf8String JoinTargetPath(const Yorb::Misc::Utf8String& destination,
                                      const Yorb::Misc::Utf8String& path);

}  // namespace Component::Install

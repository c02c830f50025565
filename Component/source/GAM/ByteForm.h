#pragma once

// A record's byte form as base64url text, and back.

#include <cstdint>
#include <vector>

#include "Component/source/GAM/Parameter.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::GAM {

// The record's serialized-size buffer (zero-filled, so its 12 unwritten
// trailing bytes are 0) as base64url text with "=" padding; empty when the
// record cannot be written.
Yorb::Misc::Utf8String ToBase64String(const ParameterBase& record);
// The record's byte form in a buffer of its serialized size.
std::vector<std::uint8_t> ToBytes(const ParameterBase& record);
// Decodes the text (both alphabets, up to the first "=") and reads the record
// from it. False, with the record unchanged, when the text decodes to nothing
// or to bytes that are not a whole record of this class's types.
bool FromBase64String(ParameterBase& record, const Yorb::Misc::Utf8String& text);
bool FromBase64String(ParameterBase& record, const char* text, std::uint32_t length);
// Reads the record from bytes; false (record unchanged) as above.
bool FromBytes(ParameterBase& record, const std::uint8_t* bytes, std::uint32_t length);

}  // namespace Component::GAM

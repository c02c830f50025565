#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

// The 32-bit identity of every interned name and work path: MurmurHash2
// (multiplier 0x5bd1e995, shift 24) over the text read from its last byte
// to its first. Reading backwards lets names that share a long common prefix
// ("_onInit", "_onLoop", class paths) differ in the first block mixed.
std::uint32_t NameHash(const void* bytes, std::uint32_t length, std::uint32_t seed);

// The hash of the string's bytes without the terminator, seed 0.
std::uint32_t NameHash(const Yorb::Misc::Utf8String& text);

}  // namespace Component::Lua::GameEngine

#pragma once

#include <cstddef>

#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

// Module names reach the loader from scripts and from the server, and become
// file paths. A name is accepted only as "/" followed by segments of ASCII
// letters, digits, "_", "-" and "." separated by single "/", with no empty,
// "." or ".." segment, at most kMaxModuleNameBytes long.
constexpr std::size_t kMaxModuleNameBytes = 240;
bool IsSafeModuleName(const char* bytes, std::size_t size);
bool IsSafeModuleName(const Yorb::Misc::Utf8String& name);

// The stored form of a script resource name: root + module name + extension,
// exactly the path the loader reads.
Yorb::Misc::Utf8String MakeResourceName(const Yorb::Misc::Utf8String& root,
                                        const Yorb::Misc::Utf8String& name,
                                        const Yorb::Misc::Utf8String& extension);

// The global name of the program stored at a path: ".prog" cut at its last
// occurrence (then "_p" appended), "." to "_", letters lowered and digits and
// letters passed through a fixed permutation; "/" and "_" kept.
Yorb::Misc::Utf8String ProgramNameFromPath(const Yorb::Misc::Utf8String& path);
// The permutation's image of one character (any other character unchanged).
char SubstituteProgramCharacter(char c);

}  // namespace Component::Lua::GameEngine

#pragma once

#include <cstdint>
#include <vector>

namespace Component::Lua::GameEngine {

// Rewrites a Lua 5.1 binary chunk without its debug information: the
// source names, line tables, local names and upvalue names are dropped, the
// code, constants and nested functions kept. The library's own dump keeps
// them, so two functions with equal code would differ by their positions.
// False (out left empty) when the input is not a well-formed 5.1 chunk.
bool StripChunk(const std::vector<std::uint8_t>& chunk, std::vector<std::uint8_t>& out);

}  // namespace Component::Lua::GameEngine

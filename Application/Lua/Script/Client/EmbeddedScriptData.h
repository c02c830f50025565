#pragma once

#include <cstddef>
#include <string_view>

namespace Application::Lua::Script::Client {

// The "rle" containers of the modules the program carries, in the order of
// EmbeddedModules; made from Scripts/prog at build time.
std::string_view EmbeddedContainer(std::size_t index);

}  // namespace Application::Lua::Script::Client

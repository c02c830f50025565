// Module names as scripts and the server send them: the loader's name check
// and the path it builds. An accepted name never leaves the module root.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Component/source/Lua/ModuleName.h"

namespace GE = Component::Lua::GameEngine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  if (!GE::IsSafeModuleName(text, size)) return 0;
  const std::string name(text, size);
  // What the check promises: "/" then segments without "." or ".." ones.
  if (name[0] != '/' || name.find("//") != std::string::npos || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos || name.back() == '/') {
    std::abort();
  }
  std::string::size_type start = 1;
  while (start <= name.size()) {
    std::string::size_type end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string segment = name.substr(start, end - start);
    if (segment == "." || segment == "..") std::abort();
    start = end + 1;
  }
  const Yorb::Misc::Utf8String path = GE::MakeResourceName(
      Yorb::Misc::Utf8String("/mods"), Yorb::Misc::Utf8String(name.c_str(), static_cast<int>(size)),
      Yorb::Misc::Utf8String(".lpb"));
  if (std::string(path.GetBuffer()).rfind("/mods/", 0) != 0) std::abort();
  return 0;
}

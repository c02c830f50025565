# Writes the C++ source that carries the embedded script containers:
#   cmake -DOUTPUT=<file.cpp> -DINPUTS=<a.rle|b.rle|...> -P EmbedScripts.cmake
string(REPLACE "|" ";" _inputs "${INPUTS}")
set(_arrays "")
set(_views "")
set(_index 0)
foreach(_file ${_inputs})
  file(READ ${_file} _hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(APPEND _arrays "constexpr unsigned char kContainer${_index}[] = {${_bytes}};\n")
  string(APPEND _views "      View(kContainer${_index}, sizeof kContainer${_index}),\n")
  math(EXPR _index "${_index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from the embedded scripts at build time.
#include \"Application/Lua/Script/Client/EmbeddedScriptData.h\"

#include <array>

namespace Application::Lua::Script::Client {

namespace {
${_arrays}
std::string_view View(const unsigned char* bytes, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(bytes), size);
}
}  // namespace

std::string_view EmbeddedContainer(std::size_t index) {
  static const std::array<std::string_view, ${_index}> kViews = {
${_views}  };
  return index < kViews.size() ? kViews[index] : std::string_view();
}

}  // namespace Application::Lua::Script::Client
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)

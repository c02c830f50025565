# Writes OUTPUT, a C++ source that registers the bytes of INPUT as the
# embedded resource NAME of type TYPE. Run by corvane_embed_resources.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  set(bytes "0")
else()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Lines of 24 bytes keep the source readable for tools.
  string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
endif()
get_filename_component(source_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${source_name}; do not edit.
#include \"platform/Shell/EmbeddedResource.h\"

namespace {

alignas(16) const unsigned char kData[] = {
    ${bytes}};

const Platform::EmbeddedResourceRegistrar kRegistrar(\"${NAME}\", \"${TYPE}\", kData, ${size});

}  // namespace
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")

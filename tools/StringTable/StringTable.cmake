# String tables built from text files at build time.
#
#   corvane_string_table(<output.pex> <input.txt>)
#
# Runs pex_encode on the text file (UTF-8 lines "id<TAB>text") and writes the
# PEX resource; a relative output is placed in the calling folder's build
# folder, a relative input is taken from its source folder. Embed the result
# with corvane_embed_resources(<target> RESOURCES <id>:BINARY:<output.pex>).
include_guard(GLOBAL)

function(corvane_string_table output input)
  if(NOT IS_ABSOLUTE "${output}")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${output}")
  endif()
  if(NOT IS_ABSOLUTE "${input}")
    set(input "${CMAKE_CURRENT_SOURCE_DIR}/${input}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND pex_encode "${input}" "${output}"
    DEPENDS "${input}" pex_encode
    COMMENT "Encoding string table ${input}"
    VERBATIM)
endfunction()

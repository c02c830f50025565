# Writes or checks a generated block of a page: the text between two marker
# lines. Included by the scripts that make the architecture page's tables.
#
#   corvane_generated_block(<doc> <begin mark> <end mark> <text> <mode> <what> <source> <regenerate>)
#       <mode> "write" puts <text> between the markers; any other mode stops
#       with FATAL_ERROR when the block differs from <text>, naming <what>,
#       the <source> it is made from and the <regenerate> command.
include_guard(GLOBAL)

function(corvane_generated_block doc begin_mark end_mark text mode what source regenerate)
  file(READ ${doc} page)
  string(FIND "${page}" "${begin_mark}" begin)
  string(FIND "${page}" "${end_mark}" end)
  if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "${what}: ${doc} has no markers for it")
  endif()
  string(LENGTH "${begin_mark}" mark_length)
  math(EXPR body_start "${begin} + ${mark_length} + 1")
  math(EXPR body_length "${end} - ${body_start}")
  string(SUBSTRING "${page}" ${body_start} ${body_length} current)
  if(mode STREQUAL "write")
    string(SUBSTRING "${page}" 0 ${body_start} head)
    string(SUBSTRING "${page}" ${end} -1 tail)
    file(WRITE ${doc} "${head}${text}${tail}")
    message(STATUS "${what}: written to ${doc}")
  elseif(NOT current STREQUAL text)
    message(FATAL_ERROR "${what}: the table in ${doc} differs from ${source}. Regenerate it: ${regenerate}")
  else()
    message(STATUS "${what}: ${doc} is up to date")
  endif()
endfunction()

#pragma once

// Debug dumps append formatted lines to a caller's list. Every address in a
// dump goes through PointerText, so pointers print at their full width.

#include <cstdarg>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Lay::Parvel::Common {

using DebugLines = std::vector<std::string>;

// The address as "%p" prints it ("0x..." or "(nil)").
std::string PointerText(const void* pointer);
// "o" for true, "x" for false.
inline const char* FlagText(bool flag) {
  return flag ? "o" : "x";
}
// Appends one printf-formatted line.
void AppendLine(DebugLines& lines, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Common

#pragma once

#include <string>
#include <string_view>

namespace Yorb::Misc {

// Turns a path as the program writes it (either separator, Windows habits) into
// the path to hand to the system: every "\" becomes "/", and a path that does
// not exist under its exact name is matched element by element without letter
// case, so that a data file whose name differs only in case is found. Elements
// from the first one that matches nothing are kept as written (a file about to
// be created keeps its name).
std::string ToNativePath(std::string_view path);

// True when the two names are equal ignoring ASCII letter case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace Yorb::Misc

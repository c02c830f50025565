#pragma once

// Writes a markup tree as a UTF-8 XML document: the declaration
// <?xml version="1.0" encoding="utf-8"?>, then the elements, each on its own
// line indented by two blanks a level. An element without children and text
// closes itself; one with a text only keeps it on its line; one with a text
// and children is written on one line, since indentation inside it would
// become part of its text.

#include <string>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// The deepest tree the writer writes (the root is level 1).
inline constexpr int kMaxMarkupDepth = 200;

// The document in `out`, or false with a message in `error` (and `out`
// untouched) for a tree that would not be well-formed XML with namespaces:
// a tag or attribute name that is no markup name (`IsMarkupName`), a prefix
// ("x" in "x:Key") that no "xmlns:x" of the element or an ancestor declares,
// a prefix declared with an empty value, two attributes of one element whose
// names are equal once their prefixes are resolved, or a tree deeper than
// `kMaxMarkupDepth`.
bool WriteMarkupDocument(const MarkupElement& root, std::string* out, std::string* error);

}  // namespace Tools::UiMarkup

#pragma once

// The compact line-based description the program `ui_markup_write` reads
// (its format is described in this folder's NOTES.md): one element a line,
// nested by indentation, with its attributes as name=value pairs and text
// lines starting with "|".

#include <string>
#include <string_view>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// The longest description read.
inline constexpr std::size_t kMaxDescriptionBytes = 4u << 20;

// Reads `description` into `root`, or answers false with a message naming
// the line in `error`. A root that declares no namespaces gets those of
// `DeclareMarkupNamespaces`.
bool ReadMarkupDescription(std::string_view description, MarkupElement* root, std::string* error);

}  // namespace Tools::UiMarkup

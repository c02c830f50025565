#pragma once

// The markup text of one slot of the key configuration: a "TalmereKeyConfig"
// root whose "TalmereKeyConfig.InputBindings" holds one binding element per
// command of every binding, in table order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/ToviInterface/KeyConfigTable.h"

namespace Application::Main::ToviInterface {

// The data sheets' language number of French: eight-field axis keys start at
// field 4 for it.
inline constexpr std::int32_t kKeyConfigFrench = 3;

// A binding the writer leaves out, and why.
struct KeyConfigSkip {
  std::size_t group = 0;
  std::size_t binding = 0;
  std::string reason;
};

// The slot's markup. Attribute values are written as XML text (the five
// special characters as references), so a sheet text cannot end an attribute
// or add elements. Bindings that name no element (a kind-0 key text with
// ",", an unknown kind, an axis text with too few fields) are left out and
// listed in `skipped` when it is given.
std::string WriteKeyConfigMarkup(const KeyConfigGroups& groups, std::int32_t language,
                                 std::vector<KeyConfigSkip>* skipped = nullptr);

// The element part of one binding line without the four leading spaces and
// "<" ("KeyBinding Key=\"A\" "), or empty when the binding names no element
// (`reason` says why).
std::string KeyConfigElementPart(const KeyConfigBinding& binding, std::int32_t language, std::string* reason);

// The command part ("Command=\"Confirm\" CommandParameter=\"3\" ").
std::string KeyConfigCommandPart(const KeyConfigCommand& command);

// `text` split at every `separator`, empty pieces kept (one more piece than
// separators).
std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, char separator);

// The decimal value of `text` as the sheet's parameter cells are read:
// leading blanks and a sign accepted, reading stops at the first character
// that is not a digit, 0 without a number; held at the 32-bit limits.
std::int32_t ParseKeyConfigInteger(std::string_view text);

}  // namespace Application::Main::ToviInterface

#pragma once

#include <cstdint>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Node;
}

namespace Component::Excel {

// Small readers of the sheet list's texts.

// StringToInt in base 10 (a missing attribute reads as 0).
std::int32_t ReadNumber(const Yorb::Misc::Utf8String& text);
// True when the text, blanks aside, is a decimal number: only then does a
// file reference name a file id (a file name may end in digits).
bool ReadsAsNumber(const Yorb::Misc::Utf8String& text, std::int32_t& value);
// Element children of a node, in order.
std::vector<const Xml::DOM_Node*> ElementChildren(const Xml::DOM_Node* node);
// Splits at every byte of `separators`, skipping empty pieces.
std::vector<Yorb::Misc::Utf8String> SplitSkippingEmpty(const Yorb::Misc::Utf8String& text, const char* separators);
// Splits at every byte of `separators`, keeping empty pieces.
std::vector<Yorb::Misc::Utf8String> SplitKeepingEmpty(const Yorb::Misc::Utf8String& text, const char* separators);

}  // namespace Component::Excel

#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Media {
class FormattedText2;
class TextFormat;
}  // namespace Tovi::Media

namespace Tovi::DocumentModel {

// Gives a laid-out text at least one line: a host without a font lays out
// nothing, and the documents then keep the whole text as one line of
// `characters` characters with no size, so that no text is lost and the
// positions of the two documents stay the same.
void EnsureOneLine(Media::FormattedText2& text, std::int32_t characters);
// As above, with the characters of the text as the string counts them
// (counted only when the layout made no lines).
void EnsureOneLine(Media::FormattedText2& text);

// The byte offset of the character at index `characters` of text, counted
// as the layout of format counts characters: the end of the layout of the
// first `characters` characters (0 for 0). Without a host font, characters
// as the string counts them.
std::uint32_t GetByteOffset(const Yorb::Misc::Utf8String& text, std::int32_t characters,
                            const Media::TextFormat& format);

}  // namespace Tovi::DocumentModel

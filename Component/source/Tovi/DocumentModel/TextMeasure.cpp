#include "Component/source/Tovi/DocumentModel/TextMeasure.h"

#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::DocumentModel {

void EnsureOneLine(Media::FormattedText2& text, std::int32_t characters) {
  auto& lines = text.GetLines();
  if (lines.empty()) {
    lines.emplace_back(0, static_cast<std::int32_t>(text.GetText().GetByteLength()), 0.0f, 0.0f, characters);
  }
}

void EnsureOneLine(Media::FormattedText2& text) {
  if (text.GetLines().empty()) {
    EnsureOneLine(text, text.GetText().GetLength());
  }
}

std::uint32_t GetByteOffset(const Yorb::Misc::Utf8String& text, std::int32_t characters,
                            const Media::TextFormat& format) {
  if (characters <= 0) {
    return 0;
  }
  Media::FormattedText2 prefix(text, characters, format, nullptr, true);
  auto& lines = prefix.GetLines();
  if (lines.empty()) {
    // No host font: characters as the string counts them, as EnsureOneLine
    // counts them then.
    return text.SubString(0, characters).GetByteLength();
  }
  // The records cover the bytes in order, so the last one ends where the
  // prefix does, also when the layout made more than one line of it.
  const std::int64_t end = static_cast<std::int64_t>(lines.back().byteStart) + lines.back().byteLength;
  if (end <= 0) {
    return 0;
  }
  return end > text.GetByteLength() ? text.GetByteLength() : static_cast<std::uint32_t>(end);
}

}  // namespace Tovi::DocumentModel

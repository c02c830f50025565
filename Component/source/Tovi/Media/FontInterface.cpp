#include "Component/source/Tovi/Media/FontInterface.h"

#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::Media {

void FontInterface::LayoutWithoutClosingLine(Size& size, const Yorb::Misc::Utf8String& text,
                                             std::int32_t& characterLimit, const std::vector<float>& widths,
                                             float maxHeight, const TextFormat& format,
                                             FontAttribute* initialAttribute,
                                             std::vector<LineRecord>& lines) {
  const std::size_t first = lines.size();
  Layout(size, text, characterLimit, widths, maxHeight, format, initialAttribute, lines);
  // The closing line follows a line of its own; an empty text's one record
  // stays.
  if (lines.size() > first + 1 && lines.back().byteLength == 0 && lines.back().characterCount == 0) {
    lines.pop_back();
  }
}

}  // namespace Tovi::Media

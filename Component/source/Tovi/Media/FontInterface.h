#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FontAttribute;
}  // namespace Tovi

namespace Tovi::Media {

class FormattedText;
class TextFormat;
struct LineRecord;

// A font as the host makes it for the toolkit (ToviInterface::CreateFont):
// the toolkit never breaks or measures text itself, it asks this object.
class FontInterface {
 public:
  FontInterface() = default;
  FontInterface(const FontInterface&) = delete;
  FontInterface& operator=(const FontInterface&) = delete;
  virtual ~FontInterface() = default;

  // Breaks `text` into lines that cover its bytes in order and appends one
  // record per line to `lines`; `size` receives the size of the whole.
  // Line j is at most widths[j] wide, later lines at most the last entry.
  // `characterLimit` is -1 for the whole text; otherwise only that many
  // characters are laid out. On return it holds the number of characters
  // laid out (the sum of the records' counts). An empty text gives one
  // record of byte length 0.
  virtual void Layout(Size& size, const Yorb::Misc::Utf8String& text, std::int32_t& characterLimit,
                      const std::vector<float>& widths, float maxHeight, const TextFormat& format,
                      FontAttribute* initialAttribute, std::vector<LineRecord>& lines) = 0;
  // Layout without the empty line that closes a text ending in a line break
  // (a record of no bytes and no characters at the text's end); every other
  // record is Layout's, `size` may leave that line's height out. For callers
  // that keep only lines holding characters, as the wrapped document does:
  // a host whose lines carry attributes then need not make one for a line
  // that is dropped at once. By default the line is laid out and dropped.
  // The records' attributes may be left out of the pointer registry
  // (AutoPtr::ResetUnlisted): the caller takes each over with TakeFrom or
  // drops it before it returns.
  virtual void LayoutWithoutClosingLine(Size& size, const Yorb::Misc::Utf8String& text,
                                        std::int32_t& characterLimit, const std::vector<float>& widths,
                                        float maxHeight, const TextFormat& format,
                                        FontAttribute* initialAttribute, std::vector<LineRecord>& lines);
  // The width of the first `count` characters of `text` (all of them when
  // count exceeds the text); `run` is the run being measured, or null.
  virtual float MeasureWidth(const Yorb::Misc::Utf8String& text, std::int32_t count, const TextFormat& format,
                             const FormattedText* run) = 0;
  virtual float GetLineHeight(const TextFormat& format) = 0;
  // The character under x in `text`, and the host's own font object. The
  // toolkit only forwards these.
  virtual std::int32_t HitTestCharacter(const Yorb::Misc::Utf8String& text, float x,
                                        const TextFormat& format) {
    static_cast<void>(text);
    static_cast<void>(x);
    static_cast<void>(format);
    return 0;
  }
  virtual const void* GetNativeFont() const { return this; }
};

}  // namespace Tovi::Media

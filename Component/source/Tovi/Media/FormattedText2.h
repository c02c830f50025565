#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Media {

// A text laid out into lines by the host font of its format. Multi-line
// texts keep the host's lines (with the format's line spacing between
// them); single-line texts merge them into one.
class FormattedText2 {
 public:
  static constexpr float kUnbounded = 100000.0f;

  FormattedText2(const Yorb::Misc::Utf8String& text, const TextFormat& format,
                 FontAttribute* initialAttribute, bool multiLine);
  FormattedText2(const Yorb::Misc::Utf8String& text, const TextFormat& format, float maxWidth,
                 float maxHeight, FontAttribute* initialAttribute, bool multiLine);
  // As above, taking the text over instead of copying it.
  FormattedText2(Yorb::Misc::Utf8String&& text, const TextFormat& format, float maxWidth, float maxHeight,
                 FontAttribute* initialAttribute, bool multiLine);
  // Lays out only the first `characterLimit` characters, at once, and keeps
  // the host's answer as it is; the stored text is the first line's bytes,
  // so the width is the x of the limit position and the byte length its
  // byte offset.
  FormattedText2(const Yorb::Misc::Utf8String& text, std::int32_t characterLimit, const TextFormat& format,
                 FontAttribute* initialAttribute, bool multiLine);
  FormattedText2(const FormattedText2&) = delete;
  FormattedText2& operator=(const FormattedText2&) = delete;
  virtual ~FormattedText2();

  void Layout();
  // Takes lines the host font laid out before (of this text, format and
  // width list) as the layout, without asking the font again.
  void AdoptLines(std::vector<LineRecord>&& lines);
  // Becomes a laid-out text of `text` with `lines` as its layout, as a text
  // of the same format, limits and attribute given AdoptLines would be: one
  // object serves texts handed on one after another, keeping its width
  // list. The records are swapped in, so `lines` gets the old ones back (to
  // clear and fill again without allocating).
  void AdoptText(Yorb::Misc::Utf8String&& text, std::vector<LineRecord>& lines);
  // As AdoptText, with the text's bytes copied into the text this object
  // holds (its buffer kept when large enough): texts laid out one after
  // another allocate nothing for their bytes.
  void AdoptBytes(const char* bytes, std::uint32_t byteLength, std::vector<LineRecord>& lines);
  bool IsLaidOut() const { return laidOut_; }
  // The lines, laid out on the first call.
  std::vector<LineRecord>& GetLines();

  // The maximum width of each line, the last entry serving all further
  // lines; replace it before the first GetLines.
  std::vector<float>& GetWidthList() { return widths_; }
  const std::vector<float>& GetWidthList() const { return widths_; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }

  const Yorb::Misc::Utf8String& GetText() const { return text_; }
  std::uint32_t GetByteLength() const { return byteLength_; }
  // -1 for no limit; after a layout, the number of characters laid out.
  std::int32_t GetCharacterLimit() const { return characterLimit_; }
  const TextFormat& GetFormat() const { return format_; }
  FontAttribute* GetInitialAttribute() const { return initialAttribute_; }
  float GetMaxWidth() const { return maxWidth_; }
  float GetMaxHeight() const { return maxHeight_; }
  bool IsMultiLine() const { return multiLine_; }

 private:
  void MergeLines();
  // The measures of adopted lines.
  void MeasureAdoptedLines();

  std::vector<float> widths_;
  std::vector<LineRecord> lines_;
  float width_ = 0.0f;
  float height_ = 0.0f;
  FontAttribute* initialAttribute_ = nullptr;
  Yorb::Misc::Utf8String text_;
  TextFormat format_;
  std::uint32_t byteLength_ = 0;
  std::int32_t characterLimit_ = -1;
  float maxWidth_ = kUnbounded;
  float maxHeight_ = kUnbounded;
  bool laidOut_ = false;
  bool multiLine_ = false;
};

}  // namespace Tovi::Media

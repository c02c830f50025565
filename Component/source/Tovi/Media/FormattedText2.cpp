#include "Component/source/Tovi/Media/FormattedText2.h"

#include <utility>

namespace Tovi::Media {

FormattedText2::FormattedText2(const Yorb::Misc::Utf8String& text, const TextFormat& format,
                               FontAttribute* initialAttribute, bool multiLine)
    : FormattedText2(text, format, kUnbounded, kUnbounded, initialAttribute, multiLine) {}

FormattedText2::FormattedText2(const Yorb::Misc::Utf8String& text, const TextFormat& format, float maxWidth,
                               float maxHeight, FontAttribute* initialAttribute, bool multiLine)
    : widths_{maxWidth},
      initialAttribute_(initialAttribute),
      text_(text),
      format_(format),
      byteLength_(text.GetByteLength()),
      maxWidth_(maxWidth),
      maxHeight_(maxHeight),
      multiLine_(multiLine) {}

FormattedText2::FormattedText2(Yorb::Misc::Utf8String&& text, const TextFormat& format, float maxWidth,
                               float maxHeight, FontAttribute* initialAttribute, bool multiLine)
    : widths_{maxWidth},
      initialAttribute_(initialAttribute),
      text_(std::move(text)),
      format_(format),
      byteLength_(text_.GetByteLength()),
      maxWidth_(maxWidth),
      maxHeight_(maxHeight),
      multiLine_(multiLine) {}

FormattedText2::FormattedText2(const Yorb::Misc::Utf8String& text, std::int32_t characterLimit,
                               const TextFormat& format, FontAttribute* initialAttribute, bool multiLine)
    : widths_{kUnbounded},
      initialAttribute_(initialAttribute),
      format_(format),
      characterLimit_(characterLimit),
      multiLine_(multiLine) {
  const Size size = format_.GetFontFamily().Layout(text, characterLimit_, widths_, maxHeight_, format_,
                                                   initialAttribute_, lines_);
  width_ = size.width;
  height_ = size.height;
  if (!lines_.empty()) {
    // A host that answers a length past the text is held to the text.
    const std::uint32_t length =
        lines_.front().byteLength < 0 ? 0U
        : static_cast<std::uint32_t>(lines_.front().byteLength) > text.GetByteLength()
            ? text.GetByteLength()
            : static_cast<std::uint32_t>(lines_.front().byteLength);
    text_.AssignBytes(text.GetBuffer(), length);
    byteLength_ = length;
  }
  laidOut_ = true;
}

FormattedText2::~FormattedText2() = default;

void FormattedText2::Layout() {
  lines_.clear();
  const Size size = format_.GetFontFamily().Layout(text_, characterLimit_, widths_, maxHeight_, format_,
                                                   initialAttribute_, lines_);
  width_ = size.width;
  height_ = size.height;
  if (lines_.size() >= 2) {
    height_ += static_cast<float>(lines_.size() - 1) * static_cast<float>(format_.GetLineSpacing());
  }
  if (!multiLine_) {
    MergeLines();
  }
  laidOut_ = true;
}

void FormattedText2::AdoptLines(std::vector<LineRecord>&& lines) {
  lines_ = std::move(lines);
  MeasureAdoptedLines();
}

void FormattedText2::AdoptText(Yorb::Misc::Utf8String&& text, std::vector<LineRecord>& lines) {
  text_ = std::move(text);
  byteLength_ = text_.GetByteLength();
  lines_.swap(lines);
  MeasureAdoptedLines();
}

void FormattedText2::AdoptBytes(const char* bytes, std::uint32_t byteLength, std::vector<LineRecord>& lines) {
  text_.AssignBytes(bytes, byteLength);
  byteLength_ = text_.GetByteLength();
  lines_.swap(lines);
  MeasureAdoptedLines();
}

void FormattedText2::MeasureAdoptedLines() {
  width_ = 0.0f;
  height_ = 0.0f;
  for (const LineRecord& line : lines_) {
    width_ = line.width > width_ ? line.width : width_;
    height_ += line.height;
  }
  if (lines_.size() >= 2) {
    height_ += static_cast<float>(lines_.size() - 1) * static_cast<float>(format_.GetLineSpacing());
  }
  if (!multiLine_) {
    MergeLines();
  }
  laidOut_ = true;
}

std::vector<LineRecord>& FormattedText2::GetLines() {
  if (!laidOut_) {
    Layout();
  }
  return lines_;
}

void FormattedText2::MergeLines() {
  if (lines_.empty()) {
    return;
  }
  LineRecord merged;
  for (LineRecord& line : lines_) {
    merged.byteLength += line.byteLength;
    merged.characterCount += line.characterCount;
    merged.width += line.width;
  }
  merged.height = format_.GetFontFamily().GetLineHeight(format_);
  FontAttribute* const last = lines_.back().attribute.GetTyped();
  lines_.back().attribute.Release();
  merged.attribute.Reset(last);
  lines_.clear();
  width_ = merged.width;
  height_ = merged.height;
  lines_.push_back(std::move(merged));
}

}  // namespace Tovi::Media

#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"

#include <utility>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::DocumentModel {

WrapTextDocument::WrapTextDocument(std::unique_ptr<TextDocument> source, FontAttribute* initialAttribute)
    : initialAttribute_(initialAttribute),
      widths_{kUnwrapped},
      format_(LineTextDocument::GetDefaultFormat()),
      source_(std::move(source)) {
  if (source_ == nullptr) {
    source_ = std::make_unique<LineTextDocument>();
  }
  source_->SetListener(this, false);
}

float WrapTextDocument::GetLineWidth(std::uint32_t line) {
  const WrapTextElement* element = container_.GetElement(line);
  return element != nullptr ? element->GetWidth() : 0.0f;
}

float WrapTextDocument::GetLayoutWidth() {
  return width_;
}

void WrapTextDocument::SetLayoutWidth(float width) {
  if (width == width_) {
    return;
  }
  width_ = width;
  widths_.assign(1, width);
  replaying_ = true;
  source_->SetLayoutWidth(width);
  replaying_ = false;
  DropStaleLines();
}

void WrapTextDocument::SetTextFormat(const Media::TextFormat& format) {
  format_ = format;
  replaying_ = true;
  source_->SetTextFormat(format);
  replaying_ = false;
  DropStaleLines();
}

void WrapTextDocument::DropStaleLines() {
  if (stale_ != 0) {
    const std::uint32_t count = container_.GetCount();
    container_.EraseRange(count - stale_, count);
    stale_ = 0;
    staleLength_ = 0;
  }
}

std::int32_t WrapTextDocument::InsertText(const Yorb::Misc::Utf8String& text, std::uint32_t position) {
  return source_->InsertText(text, position);
}

void WrapTextDocument::DeleteText(std::uint32_t from, std::uint32_t to) {
  source_->DeleteText(from, to);
}

void WrapTextDocument::Reflow(bool replace, std::uint32_t start, std::uint32_t end,
                              Media::FormattedText2& text, const std::vector<float>* widths) {
  // The new lines go in from index on. The old lines of the replaced range
  // stay in place until the end (`reusable` of them from index on): a new
  // line takes the place of an old one, and what is left of them goes.
  std::uint32_t index = 0;
  std::uint32_t reusable = 0;
  bool overStale = false;
  if (stale_ != 0) {
    if (!replace && start == static_cast<std::uint32_t>(container_.GetTotalLength() - staleLength_)) {
      // A line the replay appends: in the place of the first stale line.
      overStale = true;
      index = container_.GetCount() - stale_;
      reusable = stale_;
    } else {
      DropStaleLines();
    }
  }
  const std::uint32_t count = container_.GetCount();
  if (!overStale && count != 0) {
    if (!replace && start == static_cast<std::uint32_t>(container_.GetTotalLength())) {
      index = count;
    } else if (replace && start == 0 && end >= static_cast<std::uint32_t>(container_.GetTotalLength()) &&
               container_.GetFront()->GetLength() > 0 && container_.GetBack()->GetLength() > 0) {
      // The whole text (its first and last lines hold offsets, so the
      // search by offset would find them): no search through every line.
      reusable = count;
    } else {
      const std::int32_t first = container_.FindIndexByOffset(start);
      if (first < 0) {
        // Nothing of the range is here: the new lines follow the last one.
        index = count;
      } else {
        const std::int32_t last = end > start ? container_.FindIndexByOffset(end - 1) : first;
        const std::uint32_t stop = last < 0 ? count : static_cast<std::uint32_t>(last) + 1;
        index = static_cast<std::uint32_t>(first);
        reusable = stop - index;
      }
    }
  }
  if (text.GetText().GetByteLength() == 0) {
    if (replaying_ && !overStale && index == 0 && reusable == count && count != 0) {
      // The whole text goes before a replay sends it again line by line:
      // the lines stay, stale, for the replayed lines to take their places
      // (the rest goes when the replay is over).
      stale_ = count;
      staleLength_ = container_.GetTotalLength();
      return;
    }
    if (reusable != 0 && !overStale) {
      container_.EraseRange(index, index + reusable);
    }
    return;
  }
  // The first width serves only the first wrapped line of the first logical
  // line: the later logical lines take the list without it.
  const std::vector<float>& given = widths != nullptr ? *widths : widths_;
  std::vector<float> rest;
  const std::vector<float>* lineWidths = &given;
  // Each logical line starts from the state the text before it ended in, as
  // when the lines are appended one by one, so a re-wrapped range ends up as
  // a full wrap would have made it.
  FontAttribute* attribute = initialAttribute_;
  if (index >= 1) {
    attribute = container_.GetElement(index - 1)->GetFontAttribute().GetTyped();
  }
  const Yorb::Misc::Utf8String& source = text.GetText();
  std::size_t k = 0;
  for (const Media::LineRecord& record : text.GetLines()) {
    if (k++ == 1 && given.size() >= 2) {
      rest.assign(given.begin() + 1, given.end());
      lineWidths = &rest;
    }
    if (record.byteLength <= 0) {
      continue;
    }
    // The logical line wrapped by the host font, as a multi-line laid-out
    // text of its bytes would ask it, into records kept between lines (a
    // logical line that is the whole text is laid out without a copy). The
    // empty line that closes a line ending in its break would be skipped
    // below: the host need not make it. The records' attributes are taken
    // over or dropped before the next layout, so the host may leave them
    // unlisted (the elements list them as they take them).
    std::int32_t noLimit = -1;
    const bool whole =
        record.byteStart == 0 && static_cast<std::uint32_t>(record.byteLength) == source.GetByteLength();
    if (whole) {
      format_.GetFontFamily().LayoutWithoutClosingLine(
          source, noLimit, *lineWidths, Media::FormattedText2::kUnbounded, format_, attribute, wrapLines_);
    } else {
      const Yorb::Misc::Utf8String bytes =
          source.SubStringBytes(static_cast<std::uint32_t>(record.byteStart), record.byteLength);
      format_.GetFontFamily().LayoutWithoutClosingLine(
          bytes, noLimit, *lineWidths, Media::FormattedText2::kUnbounded, format_, attribute, wrapLines_);
    }
    if (wrapLines_.empty()) {
      // No host font: the line stays one line of no size.
      wrapLines_.emplace_back(0, record.byteLength, 0.0f, 0.0f, record.characterCount);
    }
    std::int32_t charOffset = 0;
    bool inserted = false;
    for (Media::LineRecord& line : wrapLines_) {
      // A layout closes a text that ends in a line break with an empty
      // line; the break already ends the wrapped line before it.
      if (line.byteLength <= 0 && line.characterCount == 0) {
        continue;
      }
      // The element takes the record's attribute over; the next line starts
      // from it.
      FontAttribute* const lineEnd = line.attribute.GetTyped();
      const std::int32_t characters = PutLine(index, reusable, line, charOffset);
      attribute = lineEnd;
      charOffset += characters;
      ++index;
      inserted = true;
    }
    if (!inserted) {
      // Nothing but empty lines for a line with bytes: it stays one line, so
      // that its characters keep their positions.
      Media::LineRecord oneLine(0, record.byteLength, 0.0f, record.height, record.characterCount);
      PutLine(index++, reusable, oneLine, 0);
    }
    // The records' attributes the lines did not take go now.
    wrapLines_.clear();
  }
  if (reusable != 0 && !overStale) {
    container_.EraseRange(index, index + reusable);
  }
}

std::int32_t WrapTextDocument::PutLine(std::uint32_t index, std::uint32_t& reusable,
                                       Media::LineRecord& record, std::int32_t charOffset) {
  if (reusable == 0) {
    return container_.Emplace(index, record, charOffset);
  }
  --reusable;
  std::int32_t oldLength = 0;
  const std::int32_t length = container_.Replace(index, oldLength, record, charOffset);
  if (stale_ != 0) {
    staleLength_ -= oldLength;
    --stale_;
  }
  return length;
}

std::int32_t WrapTextDocument::GetLastPosition() {
  return container_.GetCount() == 0 ? 0 : container_.GetTotalLength() - 1;
}

std::int32_t WrapTextDocument::GetLineFromPosition(std::uint32_t position) {
  return container_.FindIndexByOffset(position);
}

std::uint32_t WrapTextDocument::GetLineCount() {
  return container_.GetCount();
}

std::int32_t WrapTextDocument::GetLineStart(std::uint32_t line) {
  return container_.GetStart(line);
}

std::int32_t WrapTextDocument::GetLineLength(std::uint32_t line) {
  const WrapTextElement* element = container_.GetElement(line);
  return element != nullptr ? element->GetLength() : 0;
}

std::int32_t WrapTextDocument::GetLineFromY(float y) {
  return container_.FindIndexByY(y);
}

float WrapTextDocument::GetLineTop(std::uint32_t line) {
  return container_.GetTop(line);
}

float WrapTextDocument::GetMaxLineWidth() {
  return container_.GetMaxWidth();
}

float WrapTextDocument::GetTextHeight() {
  return container_.GetTotalHeight() - static_cast<float>(format_.GetLineSpacing());
}

Yorb::Misc::Utf8String WrapTextDocument::GetLineText(std::uint32_t line) {
  const std::int32_t lineStart = container_.GetStart(line);
  const WrapTextElement* element = container_.GetElement(line);
  if (element == nullptr || lineStart < 0) {
    return Yorb::Misc::Utf8String();
  }
  const std::int32_t logical = source_->GetLineFromPosition(static_cast<std::uint32_t>(lineStart));
  if (static_cast<std::uint32_t>(logical) >= source_->GetLineCount()) {
    return Yorb::Misc::Utf8String();
  }
  const Yorb::Misc::Utf8String text = source_->GetLineText(static_cast<std::uint32_t>(logical));
  const std::int64_t length = text.GetByteLength();
  const std::int64_t byteStart = element->GetByteStart();
  if (byteStart < 0 || byteStart >= length) {
    return Yorb::Misc::Utf8String();
  }
  std::int64_t n = element->GetByteLength();
  if (n < 0) {
    n = 0;
  }
  if (byteStart + n > length) {
    n = length - byteStart;
  }
  return text.SubStringBytes(static_cast<std::uint32_t>(byteStart), static_cast<int>(n));
}

RectTemplate<float> WrapTextDocument::GetCaretRect(std::uint32_t position) {
  const std::int32_t line = container_.FindIndexByOffset(position);
  if (line < 0) {
    return RectTemplate<float>{};
  }
  const auto index = static_cast<std::uint32_t>(line);
  const auto lineStart = static_cast<std::uint32_t>(container_.GetStart(index));
  const Yorb::Misc::Utf8String text = GetLineText(index);
  Media::FormattedText2 prefix(text, static_cast<std::int32_t>(position - lineStart), format_, nullptr, true);
  const float height = format_.GetFontFamily().GetLineHeight(format_);
  const float top = container_.GetTop(index);
  if (!prefix.IsLaidOut()) {
    prefix.Layout();
  }
  return RectTemplate<float>{prefix.GetWidth(), top, 1.0f, height};
}

AutoPtr<FontAttribute>* WrapTextDocument::GetLineFontAttribute(std::uint32_t line) {
  WrapTextElement* element = container_.GetElement(line);
  return element != nullptr ? &element->GetFontAttribute() : nullptr;
}

void WrapTextDocument::SetListener(TextDocument*, bool) {}

TextDocument* WrapTextDocument::GetSourceDocument() {
  return source_.get();
}

}  // namespace Tovi::DocumentModel

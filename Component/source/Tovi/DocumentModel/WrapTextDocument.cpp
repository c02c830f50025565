#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"

#include <utility>

#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/TextMeasure.h"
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
  source_->SetLayoutWidth(width);
}

void WrapTextDocument::SetTextFormat(const Media::TextFormat& format) {
  format_ = format;
  source_->SetTextFormat(format);
}

std::int32_t WrapTextDocument::InsertText(const Yorb::Misc::Utf8String& text, std::uint32_t position) {
  return source_->InsertText(text, position);
}

void WrapTextDocument::DeleteText(std::uint32_t from, std::uint32_t to) {
  source_->DeleteText(from, to);
}

void WrapTextDocument::Reflow(bool replace, std::uint32_t start, std::uint32_t end,
                              Media::FormattedText2& text, const std::vector<float>* widths) {
  std::uint32_t index = 0;
  const std::uint32_t count = container_.GetCount();
  if (count != 0) {
    if (!replace && start == static_cast<std::uint32_t>(container_.GetTotalLength())) {
      index = count;
    } else {
      const std::int32_t first = container_.FindIndexByOffset(start);
      if (first < 0) {
        // Nothing of the range is here: the new lines follow the last one.
        index = count;
      } else {
        const std::int32_t last = end > start ? container_.FindIndexByOffset(end - 1) : first;
        const std::uint32_t stop =
            last < 0 ? ElementContainer<WrapTextElement>::kAppend : static_cast<std::uint32_t>(last) + 1;
        container_.EraseRange(static_cast<std::uint32_t>(first), stop);
        index = static_cast<std::uint32_t>(first);
      }
    }
  }
  if (text.GetText().GetByteLength() == 0) {
    return;
  }
  std::vector<float> lineWidths = widths != nullptr ? *widths : widths_;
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
    if (k++ == 1 && lineWidths.size() >= 2) {
      // The first width serves only the first wrapped line of the first
      // logical line.
      lineWidths.erase(lineWidths.begin());
    }
    if (record.byteLength <= 0) {
      continue;
    }
    const Yorb::Misc::Utf8String sub =
        source.SubStringBytes(static_cast<std::uint32_t>(record.byteStart), record.byteLength);
    Media::FormattedText2 wrap(sub, format_, width_, Media::FormattedText2::kUnbounded, attribute, true);
    wrap.GetWidthList() = lineWidths;
    EnsureOneLine(wrap, record.characterCount);
    std::int32_t charOffset = 0;
    bool inserted = false;
    for (Media::LineRecord& line : wrap.GetLines()) {
      // A layout closes a text that ends in a line break with an empty
      // line; the break already ends the wrapped line before it.
      if (line.byteLength <= 0 && line.characterCount == 0) {
        continue;
      }
      const std::int32_t characters = line.characterCount;
      container_.Insert(WrapTextElement(line, charOffset), index);
      attribute = container_.GetElement(index)->GetFontAttribute().GetTyped();
      ++index;
      charOffset += characters;
      inserted = true;
    }
    if (!inserted) {
      // Nothing but empty lines for a line with bytes: it stays one line, so
      // that its characters keep their positions.
      Media::LineRecord whole(0, record.byteLength, 0.0f, record.height, record.characterCount);
      container_.Insert(WrapTextElement(whole, 0), index++);
    }
  }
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

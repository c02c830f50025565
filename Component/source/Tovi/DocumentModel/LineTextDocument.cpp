#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"

#include <utility>

#include "Component/source/Tovi/DocumentModel/TextMeasure.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/LineRecord.h"

namespace Tovi::DocumentModel {

namespace {

constexpr float kLineDocumentWidth = 100000.0f;
constexpr char kEndOfTextByte = '\x03';

// The text with every end-of-text byte taken out: the document keeps exactly
// one marker, at its end, and an inserted one would end the text early.
Yorb::Misc::Utf8String WithoutEndMarkers(const Yorb::Misc::Utf8String& text) {
  const char* bytes = text.GetBuffer();
  const std::uint32_t length = text.GetByteLength();
  std::uint32_t first = 0;
  while (first < length && bytes[first] != kEndOfTextByte) {
    ++first;
  }
  if (first == length) {
    return text;
  }
  Yorb::Misc::Utf8String kept(bytes, static_cast<int>(first));
  for (std::uint32_t i = first; i < length; ++i) {
    if (bytes[i] != kEndOfTextByte) {
      kept.AppendByte(bytes[i]);
    }
  }
  return kept;
}

// The byte offset of the character at index `characters` of a stored line.
// Every character takes at least one byte, so a line the layout counted as
// many characters as it has bytes holds one byte a character: the offset is
// the index, without laying out the line's beginning again.
std::uint32_t ByteOffsetInLine(const LineTextElement& element, std::int32_t characters,
                               const Media::TextFormat& format) {
  const Yorb::Misc::Utf8String& text = element.GetText();
  const std::uint32_t bytes = text.GetByteLength();
  if (static_cast<std::uint32_t>(element.GetLength()) != bytes || element.GetLength() < 0) {
    return GetByteOffset(text, characters, format);
  }
  if (characters <= 0) {
    return 0;
  }
  return static_cast<std::uint32_t>(characters) < bytes ? static_cast<std::uint32_t>(characters) : bytes;
}

}  // namespace

Media::TextFormat LineTextDocument::GetDefaultFormat() {
  return Media::TextFormat(Media::FontFamily(), 0, 144, 5.0f, 0);
}

LineTextDocument::LineTextDocument()
    : container_(&ownContainer_), widths_{kLineDocumentWidth}, format_(GetDefaultFormat()) {
  AppendEndMarkerLine();
}

LineTextDocument::LineTextDocument(LineTextElementContainerBase& container)
    : container_(&container), widths_{kLineDocumentWidth}, format_(GetDefaultFormat()) {
  AppendEndMarkerLine();
}

void LineTextDocument::AppendEndMarkerLine() {
  container_->Insert(LineTextElement(Yorb::Misc::Utf8String(kEndOfTextByte), 1, 0.0f, 0.0f),
                     LineTextElementContainerBase::kAppend);
}

float LineTextDocument::GetLineWidth(std::uint32_t line) {
  const LineTextElement* element = container_->GetElement(line);
  return element != nullptr ? element->GetWidth() : 0.0f;
}

float LineTextDocument::GetLayoutWidth() {
  return kLineDocumentWidth;
}

void LineTextDocument::SetLayoutWidth(float width) {
  if (!widths_.empty() && widths_.front() == width) {
    return;
  }
  widths_.assign(1, width);
  // The lines are measured without a width limit: a new width changes none
  // of them, only the listener's wrap.
  Replay();
}

void LineTextDocument::SetTextFormat(const Media::TextFormat& format) {
  format_ = format;
  Relayout();
}

std::uint32_t LineTextDocument::InsertLines(const Yorb::Misc::Utf8String& text, Media::FormattedText2& layout,
                                            std::uint32_t index, std::int32_t& characters) {
  const float spacing = static_cast<float>(format_.GetLineSpacing());
  std::uint32_t count = 0;
  for (const Media::LineRecord& record : layout.GetLines()) {
    // A layout may close a text that ends in a line break with an empty
    // line; the break already ends this one.
    if (record.byteLength <= 0) {
      continue;
    }
    const Yorb::Misc::Utf8String bytes =
        text.SubStringBytes(static_cast<std::uint32_t>(record.byteStart), record.byteLength);
    container_->Insert(LineTextElement(bytes, record.characterCount, record.width, record.height + spacing),
                       index + count);
    characters += record.characterCount;
    ++count;
  }
  return count;
}

std::int32_t LineTextDocument::InsertText(const Yorb::Misc::Utf8String& text, std::uint32_t position) {
  std::int32_t line = container_->FindIndexByOffset(position);
  if (line < 0) {
    // Past the marker: the text goes in before it.
    position = static_cast<std::uint32_t>(GetLastPosition());
    line = container_->FindIndexByOffset(position);
    if (line < 0) {
      return 0;
    }
  }
  const auto index = static_cast<std::uint32_t>(line);
  const auto lineStart = static_cast<std::uint32_t>(container_->GetStart(index));
  const LineTextElement* element = container_->GetElement(index);
  Yorb::Misc::Utf8String lineText = element->GetText();
  const std::int32_t oldLength = element->GetLength();

  const Yorb::Misc::Utf8String inserted = WithoutEndMarkers(text);
  const std::uint32_t at =
      ByteOffsetInLine(*element, static_cast<std::int32_t>(position - lineStart), format_);
  lineText.InsertBytes(at, inserted.GetBuffer(), inserted.GetByteLength());

  Media::FormattedText2 layout(std::move(lineText), format_, Media::FormattedText2::kUnbounded,
                               Media::FormattedText2::kUnbounded, nullptr, true);
  EnsureOneLine(layout);
  if (listener_ != nullptr) {
    listener_->Reflow(false, lineStart, lineStart + static_cast<std::uint32_t>(oldLength), layout, nullptr);
  }
  container_->EraseRange(index, index + 1);
  std::int32_t characters = 0;
  InsertLines(layout.GetText(), layout, index, characters);
  if (container_->GetCount() == 0) {
    AppendEndMarkerLine();
  }
  return characters - oldLength;
}

void LineTextDocument::DeleteText(std::uint32_t from, std::uint32_t to) {
  if (from > to) {
    std::swap(from, to);
  }
  const auto last = static_cast<std::uint32_t>(GetLastPosition());
  to = to > last ? last : to;
  from = from > to ? to : from;
  const std::int32_t firstLine = container_->FindIndexByOffset(from);
  const std::int32_t lastLine = container_->FindIndexByOffset(to);
  if (firstLine < 0 || lastLine < 0) {
    return;
  }
  const auto firstIndex = static_cast<std::uint32_t>(firstLine);
  const auto lastIndex = static_cast<std::uint32_t>(lastLine);
  const auto firstStart = static_cast<std::uint32_t>(container_->GetStart(firstIndex));
  const LineTextElement* firstElement = container_->GetElement(firstIndex);
  Yorb::Misc::Utf8String joined = firstElement->GetText().SubStringBytes(
      0, static_cast<int>(
             ByteOffsetInLine(*firstElement, static_cast<std::int32_t>(from - firstStart), format_)));
  const auto lastStart = static_cast<std::uint32_t>(container_->GetStart(lastIndex));
  const LineTextElement* lastElement = container_->GetElement(lastIndex);
  const std::int32_t lastLength = lastElement->GetLength();
  const Yorb::Misc::Utf8String& lastText = lastElement->GetText();
  joined.Append(lastText.SubStringBytes(
      ByteOffsetInLine(*lastElement, static_cast<std::int32_t>(to - lastStart), format_)));

  Media::FormattedText2 layout(std::move(joined), format_, Media::FormattedText2::kUnbounded,
                               Media::FormattedText2::kUnbounded, nullptr, true);
  EnsureOneLine(layout);
  if (listener_ != nullptr) {
    listener_->Reflow(true, firstStart, lastStart + static_cast<std::uint32_t>(lastLength), layout, nullptr);
  }
  container_->EraseRange(firstIndex, lastIndex + 1);
  if (!layout.GetText().IsEmpty()) {
    std::int32_t characters = 0;
    InsertLines(layout.GetText(), layout, firstIndex, characters);
  }
  if (container_->GetCount() == 0) {
    AppendEndMarkerLine();
  }
}

void LineTextDocument::Replay() {
  if (listener_ == nullptr) {
    return;
  }
  {
    Media::FormattedText2 nothing(Yorb::Misc::Utf8String(), format_, nullptr, true);
    EnsureOneLine(nothing, 0);
    listener_->Reflow(true, 0, static_cast<std::uint32_t>(container_->GetTotalLength()), nothing, nullptr);
  }
  // Every line as it was measured: one record of its bytes, width, height
  // (without the spacing the element adds) and characters.
  const float spacing = static_cast<float>(format_.GetLineSpacing());
  std::uint32_t position = 0;
  const std::uint32_t count = container_->GetCount();
  for (std::uint32_t index = 0; index < count; ++index) {
    const LineTextElement* element = container_->GetElement(index);
    Media::FormattedText2 layout(element->GetText(), format_, nullptr, true);
    std::vector<Media::LineRecord> measured;
    measured.emplace_back(0, static_cast<std::int32_t>(element->GetText().GetByteLength()),
                          element->GetWidth(), element->GetHeight() - spacing, element->GetLength());
    layout.AdoptLines(std::move(measured));
    listener_->Reflow(false, position, position + 1, layout, nullptr);
    position += static_cast<std::uint32_t>(element->GetLength());
  }
}

void LineTextDocument::Relayout() {
  if (listener_ == nullptr) {
    return;
  }
  {
    Media::FormattedText2 nothing(Yorb::Misc::Utf8String(), format_, nullptr, true);
    EnsureOneLine(nothing, 0);
    listener_->Reflow(true, 0, static_cast<std::uint32_t>(container_->GetTotalLength()), nothing, nullptr);
  }
  std::uint32_t position = 0;
  std::uint32_t index = 0;
  while (index < container_->GetCount()) {
    const Yorb::Misc::Utf8String text = container_->GetElement(index)->GetText();
    Media::FormattedText2 layout(text, format_, nullptr, true);
    EnsureOneLine(layout);
    listener_->Reflow(false, position, position + 1, layout, nullptr);
    container_->EraseRange(index, index + 1);
    std::int32_t characters = 0;
    index += InsertLines(text, layout, index, characters);
    position += static_cast<std::uint32_t>(characters);
  }
  if (container_->GetCount() == 0) {
    AppendEndMarkerLine();
  }
}

std::int32_t LineTextDocument::GetLastPosition() {
  return container_->GetCount() == 0 ? 0 : container_->GetTotalLength() - 1;
}

std::int32_t LineTextDocument::GetLineFromPosition(std::uint32_t position) {
  return container_->FindIndexByOffset(position);
}

std::uint32_t LineTextDocument::GetLineCount() {
  return container_->GetCount();
}

std::int32_t LineTextDocument::GetLineStart(std::uint32_t line) {
  return container_->GetStart(line);
}

std::int32_t LineTextDocument::GetLineLength(std::uint32_t line) {
  const LineTextElement* element = container_->GetElement(line);
  return element != nullptr ? element->GetLength() : 0;
}

std::int32_t LineTextDocument::GetLineFromY(float y) {
  return container_->FindIndexByY(y);
}

float LineTextDocument::GetLineTop(std::uint32_t line) {
  return container_->GetTop(line);
}

RectTemplate<float> LineTextDocument::GetCaretRect(std::uint32_t) {
  return RectTemplate<float>{};
}

float LineTextDocument::GetMaxLineWidth() {
  return container_->GetMaxWidth();
}

float LineTextDocument::GetTextHeight() {
  return container_->GetTotalHeight() - static_cast<float>(format_.GetLineSpacing());
}

const Yorb::Misc::Utf8String& LineTextDocument::GetStoredLineText(std::uint32_t line) {
  const LineTextElement* element = container_->GetElement(line);
  return element != nullptr ? element->GetText() : Yorb::Misc::Utf8String::Empty;
}

Yorb::Misc::Utf8String LineTextDocument::GetLineText(std::uint32_t line) {
  const std::uint32_t count = container_->GetCount();
  const LineTextElement* element = container_->GetElement(line);
  if (element == nullptr) {
    return Yorb::Misc::Utf8String();
  }
  const Yorb::Misc::Utf8String& text = element->GetText();
  const std::uint32_t length = text.GetByteLength();
  if (line + 1 == count && length > 0 && text.GetByteAt(length - 1) == kEndOfTextByte) {
    return text.SubStringBytes(0, static_cast<int>(length - 1));
  }
  // Any other line whole, with its line break: a blank line is the break
  // alone, so the lines joined give back every character of the text.
  return text;
}

AutoPtr<FontAttribute>* LineTextDocument::GetLineFontAttribute(std::uint32_t) {
  return nullptr;
}

void LineTextDocument::Reflow(bool, std::uint32_t, std::uint32_t, Media::FormattedText2&,
                              const std::vector<float>*) {}

void LineTextDocument::SetListener(TextDocument* listener, bool replay) {
  listener_ = listener;
  if (replay) {
    Relayout();
  }
}

TextDocument* LineTextDocument::GetSourceDocument() {
  return nullptr;
}

}  // namespace Tovi::DocumentModel

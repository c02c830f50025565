#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/FontAttribute.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Media {
class FormattedText2;
class TextFormat;
}  // namespace Tovi::Media

namespace Tovi::DocumentModel {

// The text of a text box as lines: what the box edits, measures and draws
// line by line.
//
// Positions are character offsets over the whole text, counted as the text
// layout counts characters. Every logical line holds all its characters,
// including the one that ends it: a line break, or, on the last line, the
// end-of-text marker U+0003. A document's text always ends with exactly one
// marker (an empty document holds only the marker), so the total length is
// the number of text characters plus 1 and the last caret position,
// GetLastPosition, lies just before the marker. Text goes in and out as
// UTF-8; byte offsets occur only inside a line.
//
// Lines count from 0; each has a length, a width, a height and a top (the
// sum of the heights above it). Most queries move the documents' line
// cursor, so they are not const; a document is used by one thread.
class TextDocument {
 public:
  // The end-of-text marker.
  static constexpr char32_t kEndOfText = U'\u0003';

  TextDocument() = default;
  TextDocument(const TextDocument&) = delete;
  TextDocument& operator=(const TextDocument&) = delete;
  virtual ~TextDocument() = default;

  // The width of the line; 0 at or past the line count.
  virtual float GetLineWidth(std::uint32_t line) = 0;
  // The width lines are broken to.
  virtual float GetLayoutWidth() = 0;
  virtual void SetLayoutWidth(float width) = 0;
  virtual void SetTextFormat(const Media::TextFormat& format) = 0;
  // Inserts text before the character at position (at most GetLastPosition)
  // and answers how many characters the document grew by.
  virtual std::int32_t InsertText(const Yorb::Misc::Utf8String& text, std::uint32_t position) = 0;
  // Deletes the characters from the smaller position up to, not including,
  // the larger one; the end-of-text marker stays.
  virtual void DeleteText(std::uint32_t from, std::uint32_t to) = 0;
  // The total length minus 1; 0 when the document has no lines.
  virtual std::int32_t GetLastPosition() = 0;
  // The line holding position; -1 with no lines or at or past the total
  // length.
  virtual std::int32_t GetLineFromPosition(std::uint32_t position) = 0;
  virtual std::uint32_t GetLineCount() = 0;
  // The position of the line's first character; -1 at or past the line
  // count, 0 when there are no lines.
  virtual std::int32_t GetLineStart(std::uint32_t line) = 0;
  virtual std::int32_t GetLineLength(std::uint32_t line) = 0;
  // The line holding y: 0 above the first line, the last one at or below
  // the bottom, -1 with no lines.
  virtual std::int32_t GetLineFromY(float y) = 0;
  // The y of the line's top; the total height at or past the line count.
  virtual float GetLineTop(std::uint32_t line) = 0;
  // Where a caret before position is drawn (x, y, width, height).
  virtual RectTemplate<float> GetCaretRect(std::uint32_t position) = 0;
  // The width of the widest line; 0 with no lines.
  virtual float GetMaxLineWidth() = 0;
  // The total height of all lines less one line spacing.
  virtual float GetTextHeight() = 0;
  // The text of the line, its line break included; the end-of-text marker
  // is never part of it.
  virtual Yorb::Misc::Utf8String GetLineText(std::uint32_t line) = 0;
  // The attribute state the layout recorded at the line's end, or null when
  // the document keeps none.
  virtual AutoPtr<FontAttribute>* GetLineFontAttribute(std::uint32_t line) = 0;
  // Told by the presented document before it changes: the characters from
  // start up to end (positions before the change) are replaced by text, the
  // complete new text of the affected logical lines, one line record each
  // (laid out with the presenter's format and no width limit; an empty text
  // replaces them with nothing). With replace false and start equal to this
  // document's total length the new lines follow the last one. widths, when
  // not null, are per-line layout widths to use instead of this document's.
  virtual void Reflow(bool replace, std::uint32_t start, std::uint32_t end, Media::FormattedText2& text,
                      const std::vector<float>* widths) = 0;
  // Attaches the listening document (not owned), which is told every
  // change through Reflow; with replay the whole text is sent to it at
  // once.
  virtual void SetListener(TextDocument* listener, bool replay) = 0;
  // The document this one presents, or null.
  virtual TextDocument* GetSourceDocument() = 0;
};

}  // namespace Tovi::DocumentModel

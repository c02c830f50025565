#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/DocumentModel/LineTextElementContainer.h"
#include "Component/source/Tovi/DocumentModel/TextDocument.h"
#include "Component/source/Tovi/Media/TextFormat.h"

namespace Tovi::DocumentModel {

// The text as logical lines, each one line element holding the line's bytes
// with the character that ends it, measured with the document's format and
// no width limit. An edit re-measures only the logical lines it touches and
// first tells the listener (the wrapped document that presents this one)
// which range it replaces and with what.
class LineTextDocument final : public TextDocument {
 public:
  // The line spacing and format every document starts with.
  static Media::TextFormat GetDefaultFormat();

  LineTextDocument();
  // Runs on lines it does not own; the container receives the end-marker
  // line and must outlive the document.
  explicit LineTextDocument(LineTextElementContainerBase& container);
  ~LineTextDocument() override = default;

  float GetLineWidth(std::uint32_t line) override;
  float GetLayoutWidth() override;
  void SetLayoutWidth(float width) override;
  void SetTextFormat(const Media::TextFormat& format) override;
  std::int32_t InsertText(const Yorb::Misc::Utf8String& text, std::uint32_t position) override;
  void DeleteText(std::uint32_t from, std::uint32_t to) override;
  std::int32_t GetLastPosition() override;
  std::int32_t GetLineFromPosition(std::uint32_t position) override;
  std::uint32_t GetLineCount() override;
  std::int32_t GetLineStart(std::uint32_t line) override;
  std::int32_t GetLineLength(std::uint32_t line) override;
  std::int32_t GetLineFromY(float y) override;
  float GetLineTop(std::uint32_t line) override;
  RectTemplate<float> GetCaretRect(std::uint32_t position) override;
  float GetMaxLineWidth() override;
  float GetTextHeight() override;
  Yorb::Misc::Utf8String GetLineText(std::uint32_t line) override;
  AutoPtr<FontAttribute>* GetLineFontAttribute(std::uint32_t line) override;
  void Reflow(bool replace, std::uint32_t start, std::uint32_t end, Media::FormattedText2& text,
              const std::vector<float>* widths) override;
  void SetListener(TextDocument* listener, bool replay) override;
  TextDocument* GetSourceDocument() override;

  // Re-measures every line and sends the whole text to the listener: one
  // dropping change, then one appending change per line. Nothing without a
  // listener.
  void Relayout();
  // Sends the listener the lines as they are measured, as Relayout does
  // after measuring them again.
  void Replay();
  void AppendEndMarkerLine();
  // The stored bytes of a line, its ending character included; empty for a
  // line at or past the count.
  const Yorb::Misc::Utf8String& GetStoredLineText(std::uint32_t line);
  const Media::TextFormat& GetTextFormat() const { return format_; }

 private:
  // Puts in one line per laid-out line of text, from index on; answers the
  // number of lines and adds their characters to `characters`.
  std::uint32_t InsertLines(const Yorb::Misc::Utf8String& text, Media::FormattedText2& layout,
                            std::uint32_t index, std::int32_t& characters);

  LineTextElementContainer ownContainer_;
  LineTextElementContainerBase* container_;
  std::vector<float> widths_;
  TextDocument* listener_ = nullptr;
  Media::TextFormat format_;
};

}  // namespace Tovi::DocumentModel

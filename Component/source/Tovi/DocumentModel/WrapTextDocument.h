#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/DocumentModel/ElementContainer.h"
#include "Component/source/Tovi/DocumentModel/TextDocument.h"
#include "Component/source/Tovi/DocumentModel/WrapTextElement.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"

namespace Tovi::DocumentModel {

// The text of a source document broken into lines no wider than a layout
// width. It keeps one wrapped line per laid-out line (a byte range of a
// logical line of the source, its measures and the attribute state at its
// end) and no text: it reads line texts from the source, passes every edit
// to it, and re-wraps the range the source reports through Reflow before
// each change. Positions are the source's.
class WrapTextDocument final : public TextDocument {
 public:
  static constexpr float kUnwrapped = 100000.0f;

  // Owns source (a null source is replaced by a new line document) and
  // listens to it; initialAttribute, the state the first wrapped line starts
  // from, is the caller's and must outlive the document. The document has no
  // lines until the source reports its first change.
  WrapTextDocument(std::unique_ptr<TextDocument> source, FontAttribute* initialAttribute);
  ~WrapTextDocument() override = default;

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

  // The wrapped line at index (null at or past the count).
  const WrapTextElement* GetWrappedLine(std::uint32_t line) { return container_.GetElement(line); }
  const Media::TextFormat& GetTextFormat() const { return format_; }

 private:
  // Puts a wrapped line made from record in at index: in the place of an
  // old line of the replaced range while `reusable` counts some, else
  // before index.
  std::int32_t PutLine(std::uint32_t index, std::uint32_t& reusable, Media::LineRecord& record,
                       std::int32_t charOffset);

  // Erases the stale lines a replay left over.
  void DropStaleLines();

  FontAttribute* initialAttribute_;
  ElementContainer<WrapTextElement> container_;
  std::vector<float> widths_;
  // The host's records of the logical line being wrapped (kept for their
  // memory; empty between changes).
  std::vector<Media::LineRecord> wrapLines_;
  float width_ = kUnwrapped;
  // While a new width or format has the source send its whole text again
  // (replaying_), the old lines stay at the end as stale lines (stale_ of
  // them, of staleLength_ characters) until the replayed lines take their
  // places; what is left of them goes when the replay is over.
  bool replaying_ = false;
  std::uint32_t stale_ = 0;
  std::int32_t staleLength_ = 0;
  Media::TextFormat format_;
  // Declared last, so destroyed first: the source goes before the lines
  // that mirror it.
  std::unique_ptr<TextDocument> source_;
};

}  // namespace Tovi::DocumentModel

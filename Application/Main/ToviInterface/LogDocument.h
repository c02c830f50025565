#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Component/source/Tovi/DocumentModel/Element.h"
#include "Component/source/Tovi/DocumentModel/ElementContainer.h"
#include "Component/source/Tovi/DocumentModel/TextDocument.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"

namespace Application::Main::ToviInterface {

class LogDocumentHost;
class LogEntrySource;

// One source line of the log document: one entry, formatted and laid out
// once. The line keeps its text, so that what is drawn is what was
// measured, whatever the formats or the log do later.
class LogElement final : public ::Tovi::DocumentModel::Element {
 public:
  LogElement(std::int32_t length, float width, float height, std::string text, bool hasName)
      : text_(std::move(text)), length_(length), width_(width), height_(height), hasName_(hasName) {}
  std::int32_t GetLength() const override { return length_; }
  float GetWidth() const override { return width_; }
  float GetHeight() const override { return height_; }
  const std::string& GetText() const { return text_; }
  bool HasName() const { return hasName_; }

 private:
  std::string text_;
  std::int32_t length_;
  float width_;
  float height_;
  bool hasName_;
};

// The message log as a read-only text document that a wrapping document
// presents: one line per visible entry, appended one at a time at the
// reader's pace. A line's wait holds the next entry back; signal counts and
// full pages stop the output until a key acknowledges them; entries the log
// drops leave from the front. Lines are numbered from the last reset; the
// document's line 0 is line GetFirstLine().
class LogDocument final : public ::Tovi::DocumentModel::TextDocument {
 public:
  // The width an unwrapped line may take.
  static constexpr float kUnwrapped = 100000.0f;
  // How much narrower than the wrap width an entry's first display line is.
  static constexpr float kLineInset = 8.0f;

  // `start` is the attribute in force at the start of the first line (the
  // control's; it must outlive the document).
  LogDocument(LogDocumentHost& host, LogAttribute& start);
  ~LogDocument() override = default;

  // --- the control's operations ---
  // Remembers the log, resets (keeping its entries) and rebuilds.
  void AttachLogModule(const LogEntrySource* module);
  const LogEntrySource* GetLogModule() const { return module_; }
  // One step of output; true when the document changed.
  bool Update(std::int32_t pageStart, std::int32_t pageLines);
  // Releases the output after a wait for the key press numbered
  // `commandParameter`; true when something was waiting.
  bool Acknowledge(std::int32_t endLine, std::int32_t pageLines, std::int32_t commandParameter);
  // Pending waits (non-zero while the output waits for a key).
  std::int32_t GetWaitCount() const { return waitCount_; }
  // The display line from which nothing is shown while waiting; -1 none.
  std::int32_t GetWaitLine() const { return waitLine_; }
  std::uint32_t GetDisplayCursor() const { return cursor_; }
  bool IsDelayPending() const { return delayLength_ != 0; }

  // The category filter changed: everything is read again.
  void ResetAndScan();
  // Entries below `id` are not shown (any more).
  void SetHideBelow(std::int32_t id) { hideBelow_ = id; }
  // Starts over; with `skipExisting` the log's current entries stay hidden.
  void Reset(bool skipExisting);
  // Marks a rebuild and runs it when a wrapping document listens.
  void RequestRebuild();
  // Hides every entry the log holds now (the "Clear" action).
  void Clear();
  // Continuation-line indents, in percent of the line height.
  void SetIndents(float withName, float withoutName);
  // The text of source line `line` (document numbering) as it was formatted
  // when appended, and whether its entry has a sender name; false past the
  // last line.
  bool FormatLine(std::uint32_t line, std::string& out, bool& hasName);
  std::int32_t GetFirstLine() const { return firstLine_; }
  std::int32_t GetLastAppendedLine() const { return lastAppended_; }
  const std::vector<float>& GetWidthsWithName() const { return widthsWithName_; }
  const std::vector<float>& GetWidthsWithoutName() const { return widthsWithoutName_; }
  // The attribute of a display line of the listening document as the log's
  // (made from the line's own on first use); the start attribute for -1.
  LogAttribute* GetDisplayAttribute(std::int32_t displayLine);

  // Signals acknowledged in the whole process, and the number of the key
  // press that acknowledged last: two controls that get the same press
  // count it once.
  static std::int32_t GetAcknowledgedSignals() { return acknowledgedSignals_; }
  static void ResetAcknowledgedSignals() {
    acknowledgedSignals_ = 0;
    lastAcknowledgeParameter_ = -1;
  }

  // --- TextDocument ---
  float GetLineWidth(std::uint32_t line) override;
  float GetLayoutWidth() override { return wrapWidth_; }
  void SetLayoutWidth(float width) override;
  void SetTextFormat(const ::Tovi::Media::TextFormat& format) override;
  std::int32_t InsertText(const Yorb::Misc::Utf8String& text, std::uint32_t position) override;
  void DeleteText(std::uint32_t from, std::uint32_t to) override;
  std::int32_t GetLastPosition() override;
  std::int32_t GetLineFromPosition(std::uint32_t position) override;
  std::uint32_t GetLineCount() override;
  std::int32_t GetLineStart(std::uint32_t line) override;
  std::int32_t GetLineLength(std::uint32_t line) override;
  std::int32_t GetLineFromY(float y) override;
  float GetLineTop(std::uint32_t line) override;
  ::Tovi::RectTemplate<float> GetCaretRect(std::uint32_t position) override;
  float GetMaxLineWidth() override;
  float GetTextHeight() override;
  Yorb::Misc::Utf8String GetLineText(std::uint32_t line) override;
  ::Tovi::AutoPtr<::Tovi::FontAttribute>* GetLineFontAttribute(std::uint32_t line) override;
  void Reflow(bool replace, std::uint32_t start, std::uint32_t end, ::Tovi::Media::FormattedText2& text,
              const std::vector<float>* widths) override;
  void SetListener(::Tovi::DocumentModel::TextDocument* listener, bool replay) override;
  ::Tovi::DocumentModel::TextDocument* GetSourceDocument() override { return nullptr; }

 private:
  bool FormatEntry(std::int32_t id, std::string& out, bool& hasName, std::string* talker);
  // The absolute number of the last visible line; -1 without a log.
  std::int32_t ScanEntries();
  // Drops hidden and vanished entries from the queue's front.
  void Trim();
  bool AppendLine(std::int32_t line, bool paced);
  void Rebuild();
  // Walks the display lines from the cursor after an append: counts
  // signals and full pages as waits, moves the cursor past the rest.
  void WalkNewLines(std::int32_t pageLines);
  // Rebuild's walk: signals the process acknowledged already do not wait
  // again. False when the walk stopped at a wait.
  bool WalkRebuiltLines(std::int32_t& signalSum);
  void UpdateStartAttribute();
  void RebuildWidthLists();
  // True when the host font is the program's and ready: it lays every
  // entry out and counts its characters itself.
  bool HostFontCountsCharacters();
  // Tells the listener that all text went and drops every line.
  void RemoveAll();
  // Removes the first `count` source lines (they left the log).
  void DropFrontLines(std::uint32_t count);
  std::uint32_t DisplayLineCount() const;

  static std::int32_t acknowledgedSignals_;
  static std::int32_t lastAcknowledgeParameter_;

  LogDocumentHost& host_;
  LogAttribute& start_;
  const LogEntrySource* module_ = nullptr;
  ::Tovi::DocumentModel::TextDocument* listener_ = nullptr;
  ::Tovi::Media::TextFormat format_;
  std::deque<std::int32_t> queue_;
  std::int32_t queueBase_ = 0;
  std::int32_t firstLine_ = 0;
  std::int32_t lastAppended_ = -1;
  std::int32_t lastMatched_ = -1;
  std::int32_t lastScanned_ = -1;
  std::int32_t hideBelow_ = -1;
  std::int32_t lastFirstId_ = -1;
  std::uint32_t cursor_ = 0;
  std::int32_t waitCount_ = 0;
  std::int32_t waitLine_ = -1;
  std::int64_t delayStart_ = 0;
  std::int64_t delayLength_ = 0;
  float wrapWidth_ = 0.0f;
  float controlWidth_ = 0.0f;
  float indentWithName_ = 0.0f;
  float indentWithoutName_ = 0.0f;
  std::vector<float> widthsWithName_{kUnwrapped};
  std::vector<float> widthsWithoutName_{kUnwrapped};
  ::Tovi::DocumentModel::ElementContainer<LogElement> lines_;
  bool rebuildPending_ = false;
  // The entry being read (kept for their memory).
  std::string entryName_;
  std::string entryText_;
  // The laid-out text an entry goes to the wrapping document as, and its
  // one record, both kept from entry to entry (made again with a new
  // format).
  std::unique_ptr<::Tovi::Media::FormattedText2> entryLayout_;
  std::vector<::Tovi::Media::LineRecord> entryRecords_;
};

}  // namespace Application::Main::ToviInterface

#include "Application/Main/ToviInterface/LogDocument.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "Application/Main/ToviInterface/LogDocumentHost.h"
#include "Application/Main/ToviInterface/LogEntrySource.h"
#include "Application/Main/ToviInterface/LogFormat.h"
#include "Application/Main/ToviInterface/TalmereFontInterface.h"
#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/TextMeasure.h"
#include "Component/source/Tovi/Media/FormattedText2.h"

namespace Application::Main::ToviInterface {

namespace {

// A sender of this name is the program's own debug output: shown without
// a name.
constexpr std::string_view kDebugSender = "<debug>";
// The start time that marks a line as shown without pacing.
constexpr std::int64_t kShownWithoutPacing = 1;
constexpr std::uint32_t kAppendAtEnd = ~0u;

// The toolkit's style word as the font's flags: bit 0 becomes bit 2, bit 2
// becomes bit 1, bit 3 stays.
std::uint32_t StyleToFontFlags(std::int32_t style) {
  const auto bits = static_cast<std::uint32_t>(style);
  return ((bits & 1u) != 0 ? 4u : 0u) | ((bits & 4u) != 0 ? 2u : 0u) | (bits & 8u);
}

// A colour kept alpha first as the font's red, green, blue, alpha.
void RotateColour(const std::array<float, 4>& argb, float (&rgba)[4]) {
  rgba[0] = argb[1];
  rgba[1] = argb[2];
  rgba[2] = argb[3];
  rgba[3] = argb[0];
}

// Characters as UTF-8 counts them: every byte that does not continue a
// sequence. Only a host without a font takes this count; with one, the
// line's length is what the layout counted.
std::int32_t CountCharacters(std::string_view text) {
  // Chat is mostly one-byte text: eight bytes at a time, none with its top
  // bit set is eight characters.
  std::int32_t count = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, text.data() + at, sizeof eight);
    if ((eight & 0x8080808080808080ull) == 0) {
      count += 8;
      continue;
    }
    for (std::size_t k = at; k < at + 8; ++k) {
      if ((static_cast<unsigned char>(text[k]) & 0xC0u) != 0x80u) ++count;
    }
  }
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

}  // namespace

std::int32_t LogDocument::acknowledgedSignals_ = 0;
std::int32_t LogDocument::lastAcknowledgeParameter_ = -1;

LogDocument::LogDocument(LogDocumentHost& host, LogAttribute& start)
    : host_(host), start_(start), format_(::Tovi::DocumentModel::LineTextDocument::GetDefaultFormat()) {
  // Every display line's attribute descends from the start attribute: they
  // share its recycled memory.
  start_.OwnPool();
}

bool LogDocument::HostFontCountsCharacters() {
  // Its exact kind: a font that hands the layout on to it may make lines
  // of its own.
  ::Tovi::Media::FontInterface* const font = format_.GetFontFamily().GetHostFont();
  return font != nullptr && typeid(*font) == typeid(TalmereFontInterface) &&
         static_cast<TalmereFontInterface*>(font)->LaysOutText();
}

// --- entries ---

bool LogDocument::FormatEntry(std::int32_t id, std::string& out, bool& hasName, std::string* talker) {
  if (module_ == nullptr || module_->GetLastIndex() < id) return false;
  std::uint16_t kind = 0;
  if (!module_->ReadEntry(id, kind, entryName_, entryText_)) return false;
  if (entryName_ == kDebugSender) entryName_.clear();
  if (talker != nullptr) *talker = entryName_;
  hasName = !entryName_.empty();
  out = FormatLogEntry(entryName_, entryText_, kind, host_.GetLogFormat(), host_.GetLogFormatWithoutName());
  return true;
}

bool LogDocument::FormatLine(std::uint32_t line, std::string& out, bool& hasName) {
  const LogElement* element = lines_.GetElement(line);
  if (element == nullptr) return false;
  out = element->GetText();
  hasName = element->HasName();
  return true;
}

std::int32_t LogDocument::ScanEntries() {
  if (module_ == nullptr) return -1;
  const std::vector<std::int32_t>& categories = host_.GetCategories();
  const std::int32_t last = module_->GetLastIndex();
  while (lastScanned_ < last) {
    const std::int32_t id = ++lastScanned_;
    if (categories.empty()) {
      queue_.push_back(id);
      continue;
    }
    std::uint16_t kind = 0;
    if (module_->ReadEntry(id, kind, entryName_, entryText_) &&
        std::find(categories.begin(), categories.end(), static_cast<std::int32_t>(kind)) !=
            categories.end()) {
      queue_.push_back(id);
    }
  }
  return queueBase_ + static_cast<std::int32_t>(queue_.size()) - 1;
}

void LogDocument::Trim() {
  if (module_ == nullptr) return;
  const std::int32_t first = module_->GetFirstIndex();
  // The log started again below the ids seen: what was hidden is gone.
  if (first < lastFirstId_) hideBelow_ = -1;
  lastFirstId_ = first;
  const std::int32_t threshold = std::max(first, hideBelow_);
  while (!queue_.empty() && queue_.front() < threshold) {
    queue_.pop_front();
    ++queueBase_;
  }
}

// --- appending ---

std::uint32_t LogDocument::DisplayLineCount() const {
  return listener_ != nullptr ? listener_->GetLineCount() : 0;
}

LogAttribute* LogDocument::GetDisplayAttribute(std::int32_t displayLine) {
  if (displayLine < 0) return &start_;
  if (listener_ == nullptr) return nullptr;
  ::Tovi::AutoPtr<::Tovi::FontAttribute>* slot =
      listener_->GetLineFontAttribute(static_cast<std::uint32_t>(displayLine));
  if (slot == nullptr) return nullptr;
  ::Tovi::FontAttribute* held = slot->GetTyped();
  if (auto* log = AsLogAttribute(held)) return log;
  LogAttributePool* const pool = start_.GetPool();
  auto* made = held != nullptr && dynamic_cast<TalmereFontAttribute*>(held) != nullptr
                   ? new (pool) LogAttribute(*static_cast<TalmereFontAttribute*>(held), pool)
                   : new (pool) LogAttribute(pool);
  slot->Reset(made);
  return made;
}

bool LogDocument::AppendLine(std::int32_t line, bool paced) {
  const std::int64_t position = static_cast<std::int64_t>(line) - queueBase_;
  if (position < 0 || position >= static_cast<std::int64_t>(queue_.size())) return false;
  std::string text;
  bool hasName = false;
  if (!FormatEntry(queue_[static_cast<std::size_t>(position)], text, hasName, nullptr)) return false;
  host_.SetTalker(entryName_);
  if (lastMatched_ < 0 || line > lastMatched_) {
    const std::int32_t match = MatchLogSignal(host_.GetSignalText(), text);
    if (match >= 0) host_.OnLogSignal(match, text);
    lastMatched_ = line;
  }
  // The entry goes to the wrapping document as one logical line, laid out
  // there once, at the wrap width; the line's measures are its display
  // lines' (the greedy break keeps a line's spaces in its width, so the
  // widths add up to the unbroken line's).
  // The program's font, once ready, counts the characters of every line it
  // lays out, and the wrapping document then takes its counts: the entry's
  // own count is only read where no font lays the text out.
  const bool fontCounts = listener_ != nullptr && HostFontCountsCharacters();
  const std::int32_t characters = fontCounts ? static_cast<std::int32_t>(text.size()) : CountCharacters(text);
  const float lineHeight =
      format_.GetFontFamily().GetLineHeight(format_) + static_cast<float>(format_.GetLineSpacing());
  std::int32_t length = characters;
  float width = 0.0f;
  if (listener_ != nullptr) {
    const std::uint32_t before = listener_->GetLineCount();
    if (entryLayout_ == nullptr) {
      entryLayout_ = std::make_unique<::Tovi::Media::FormattedText2>(
          Yorb::Misc::Utf8String(), format_, ::Tovi::Media::FormattedText2::kUnbounded,
          ::Tovi::Media::FormattedText2::kUnbounded, nullptr, true);
    }
    entryRecords_.clear();
    entryRecords_.emplace_back(0, static_cast<std::int32_t>(text.size()), 0.0f, lineHeight, characters);
    // The entry's bytes go into the laid-out text's own buffer, kept from
    // entry to entry.
    entryLayout_->AdoptBytes(text.data(), static_cast<std::uint32_t>(text.size()), entryRecords_);
    const auto at = static_cast<std::uint32_t>(lines_.GetTotalLength());
    listener_->Reflow(false, at, at, *entryLayout_, hasName ? &widthsWithName_ : &widthsWithoutName_);
    length = 0;
    for (std::uint32_t display = before; display < listener_->GetLineCount(); ++display) {
      length += listener_->GetLineLength(display);
      width += listener_->GetLineWidth(display);
    }
  }
  lines_.Emplace(kAppendAtEnd, length, width, lineHeight, std::move(text), hasName);

  // The new display lines (and any not yet released) take the log's
  // attribute; their waits add up to the delay before the next entry.
  const std::uint32_t count = DisplayLineCount();
  std::int64_t sum = 0;
  for (std::uint32_t display = cursor_; display < count; ++display) {
    LogAttribute* attribute = GetDisplayAttribute(static_cast<std::int32_t>(display));
    if (attribute == nullptr) continue;
    // Lines not yet released start with a fresh pacing state.
    attribute->ClearPacing();
    sum += std::max<std::int32_t>(attribute->waitMilliseconds, 0);
    if (display + 1 < count) {
      attribute->cumulativeWait = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
    } else if (paced && sum > 0) {
      delayStart_ = host_.GetLogTime();
      delayLength_ = sum;
    }
  }
  return true;
}

void LogDocument::WalkNewLines(std::int32_t pageLines) {
  const std::uint32_t count = DisplayLineCount();
  const std::uint32_t walkStart = cursor_;
  const bool keyWait = host_.IsKeyWaitEnabled();
  while (cursor_ < count && waitCount_ == 0) {
    if (!keyWait) {
      cursor_ = count;
      break;
    }
    LogAttribute* attribute = GetDisplayAttribute(static_cast<std::int32_t>(cursor_));
    const std::int32_t signals = attribute != nullptr ? std::max(attribute->signals, 0) : 0;
    waitCount_ += signals;
    if (waitCount_ != 0) break;
    if (attribute != nullptr && pageLines > 0 &&
        static_cast<std::int64_t>(cursor_) > static_cast<std::int64_t>(walkStart) + pageLines - 1) {
      attribute->pageWait = 1;
      waitCount_ = 1;
      break;
    }
    ++cursor_;
  }
  if (waitCount_ > 0) waitLine_ = static_cast<std::int32_t>(cursor_) + 1;
}

bool LogDocument::WalkRebuiltLines(std::int32_t& signalSum) {
  const std::uint32_t count = DisplayLineCount();
  if (!host_.IsKeyWaitEnabled()) {
    cursor_ = std::max(cursor_, count);
    return true;
  }
  while (cursor_ < count) {
    LogAttribute* attribute = GetDisplayAttribute(static_cast<std::int32_t>(cursor_));
    LogAttribute* before = GetDisplayAttribute(static_cast<std::int32_t>(cursor_) - 1);
    const std::int32_t signals = attribute != nullptr ? std::max(attribute->signals, 0) : 0;
    if (acknowledgedSignals_ < signalSum + signals) {
      waitCount_ = signalSum + signals - acknowledgedSignals_;
      if (before != nullptr) {
        before->acknowledged = acknowledgedSignals_ - signalSum;
        before->startTime = kShownWithoutPacing;
      }
      waitLine_ = static_cast<std::int32_t>(cursor_) + 1;
      return false;
    }
    signalSum += signals;
    if (before != nullptr) {
      before->acknowledged = signals;
      before->startTime = kShownWithoutPacing;
    }
    ++cursor_;
  }
  return true;
}

// --- the control's operations ---

void LogDocument::AttachLogModule(const LogEntrySource* module) {
  module_ = module;
  Reset(false);
  RequestRebuild();
}

void LogDocument::Reset(bool skipExisting) {
  host_.SetTalker({});
  UpdateStartAttribute();
  delayStart_ = 0;
  delayLength_ = 0;
  lastMatched_ = -1;
  cursor_ = 0;
  waitCount_ = 0;
  waitLine_ = -1;
  queue_.clear();
  const std::int32_t first = module_ != nullptr ? module_->GetFirstIndex() : -1;
  queueBase_ = std::max(first, 0);
  lastFirstId_ = first;
  lastScanned_ = skipExisting && module_ != nullptr ? module_->GetLastIndex() : -1;
  firstLine_ = queueBase_;
  lastAppended_ = firstLine_ - 1;
  RemoveAll();
}

void LogDocument::ResetAndScan() {
  Reset(false);
  ScanEntries();
  RequestRebuild();
}

void LogDocument::Clear() {
  if (module_ == nullptr) return;
  SetHideBelow(module_->GetLastIndex() + 1);
  Reset(true);
  RequestRebuild();
}

void LogDocument::RequestRebuild() {
  rebuildPending_ = true;
  Rebuild();
}

void LogDocument::RemoveAll() {
  if (listener_ != nullptr && lines_.GetCount() != 0) {
    ::Tovi::Media::FormattedText2 nothing(Yorb::Misc::Utf8String(), format_, nullptr, true);
    ::Tovi::DocumentModel::EnsureOneLine(nothing, 0);
    listener_->Reflow(true, 0, static_cast<std::uint32_t>(lines_.GetTotalLength()), nothing, nullptr);
  }
  lines_.EraseRange(0, lines_.GetCount());
}

void LogDocument::Rebuild() {
  if (listener_ == nullptr) return;
  rebuildPending_ = false;
  RemoveAll();
  if (module_ == nullptr) return;
  cursor_ = 0;
  waitCount_ = 0;
  waitLine_ = -1;
  Trim();
  firstLine_ = queueBase_;
  lastAppended_ = firstLine_ - 1;
  if (queueBase_ + static_cast<std::int32_t>(queue_.size()) == 0) return;
  const std::int32_t last = ScanEntries();
  std::int32_t signalSum = 0;
  for (std::int32_t line = firstLine_; line <= last; ++line) {
    if (!AppendLine(line, false)) break;
    lastAppended_ = line;
    if (!WalkRebuiltLines(signalSum)) break;
  }
  host_.FollowToEnd();
  host_.ShowWaitCursor(waitCount_ > 0);
  host_.OnLogTextChanged();
}

void LogDocument::DropFrontLines(std::uint32_t count) {
  const std::uint32_t before = DisplayLineCount();
  const std::int32_t length = count >= lines_.GetCount() ? lines_.GetTotalLength() : lines_.GetStart(count);
  DeleteText(0, static_cast<std::uint32_t>(length));
  const std::uint32_t after = DisplayLineCount();
  const std::uint32_t gone = before - std::min(before, after);
  cursor_ = cursor_ > gone ? cursor_ - gone : 0;
  if (waitLine_ >= 0) waitLine_ = static_cast<std::int32_t>(cursor_) + 1;
}

bool LogDocument::Update(std::int32_t pageStart, std::int32_t pageLines) {
  static_cast<void>(pageStart);
  if (rebuildPending_) Rebuild();
  if (module_ == nullptr) return false;
  // The log started over below what was read: everything is read again.
  if (module_->GetLastIndex() < lastScanned_) {
    acknowledgedSignals_ = 0;
    AttachLogModule(module_);
    return true;
  }
  Trim();
  if (queueBase_ > firstLine_) {
    const auto gone = static_cast<std::uint32_t>(queueBase_ - firstLine_);
    if (gone < lines_.GetCount()) {
      DropFrontLines(gone);
      firstLine_ = queueBase_;
    } else {
      // Every line shown has left the log.
      RemoveAll();
      firstLine_ = queueBase_;
      lastAppended_ = std::max(lastAppended_, firstLine_ - 1);
      cursor_ = 0;
      waitCount_ = 0;
      waitLine_ = -1;
    }
    return true;
  }
  if (delayLength_ != 0 && host_.GetLogTime() - delayStart_ >= delayLength_) {
    delayStart_ = 0;
    delayLength_ = 0;
  }
  const std::int32_t last = ScanEntries();
  if (waitCount_ == 0 && lastAppended_ < last && delayLength_ == 0) {
    for (std::int32_t line = lastAppended_ + 1; line <= last; ++line) {
      if (!AppendLine(line, true)) break;
      lastAppended_ = line;
      WalkNewLines(pageLines);
      // A wait or a delay holds the next entry back.
      if (waitCount_ > 0 || delayLength_ != 0) break;
    }
    return true;
  }
  return false;
}

bool LogDocument::Acknowledge(std::int32_t endLine, std::int32_t pageLines, std::int32_t commandParameter) {
  if (waitCount_ <= 0) return false;
  const std::uint32_t count = DisplayLineCount();
  std::int64_t end = static_cast<std::int64_t>(endLine) + pageLines - 1;
  bool signalled = false;
  for (std::uint32_t display = cursor_; display < count; ++display) {
    LogAttribute* attribute = GetDisplayAttribute(static_cast<std::int32_t>(display));
    LogAttribute* before = GetDisplayAttribute(static_cast<std::int32_t>(display) - 1);
    if (attribute == nullptr || before == nullptr) break;
    bool had = false;
    if (attribute->signals > 0 && before->acknowledged < attribute->signals) {
      --waitCount_;
      ++before->acknowledged;
      if (commandParameter != lastAcknowledgeParameter_) {
        ++acknowledgedSignals_;
        lastAcknowledgeParameter_ = commandParameter;
      }
      signalled = true;
      had = true;
    }
    if (attribute->pageWait != 0) {
      --waitCount_;
      attribute->pageWait = 0;
      had = true;
    }
    if (had) break;
  }
  waitCount_ = std::max(waitCount_, 0);
  end = waitCount_ > 0 ? end + pageLines : -1;
  while (cursor_ < count) {
    LogAttribute* attribute = GetDisplayAttribute(static_cast<std::int32_t>(cursor_));
    LogAttribute* before = GetDisplayAttribute(static_cast<std::int32_t>(cursor_) - 1);
    if (attribute == nullptr || before == nullptr) break;
    if (attribute->pageWait != 0) break;
    if (before->acknowledged < attribute->signals) {
      // The output stops at a signal it has not waited for yet.
      if (waitCount_ == 0 && host_.IsKeyWaitEnabled()) waitCount_ = attribute->signals - before->acknowledged;
      break;
    }
    if (end >= 0 && static_cast<std::int64_t>(cursor_) >= end) {
      attribute->pageWait = 1;
      ++waitCount_;
      break;
    }
    ++cursor_;
  }
  waitLine_ = waitCount_ > 0 ? static_cast<std::int32_t>(cursor_) + 1 : -1;
  if (signalled) host_.OnSignalAcknowledged();
  return true;
}

void LogDocument::SetIndents(float withName, float withoutName) {
  indentWithName_ = withName;
  indentWithoutName_ = withoutName;
  RebuildWidthLists();
}

void LogDocument::RebuildWidthLists() {
  const float height = host_.GetLogLineHeight();
  const float first = wrapWidth_ - kLineInset;
  widthsWithName_.assign({first, first - indentWithName_ * height / 100.0f});
  widthsWithoutName_.assign({first, first - indentWithoutName_ * height / 100.0f});
  // The wrapping document may be replaying its own lines while it hands the
  // width on: the lines are made again on the next update.
  rebuildPending_ = true;
  host_.OnLogTextChanged();
}

void LogDocument::UpdateStartAttribute() {
  start_.startTime = 0;
  start_.parameters.flags = StyleToFontFlags(format_.GetStyle());
  RotateColour(host_.GetTextColour(), start_.parameters.textColour);
  RotateColour(host_.GetEdgeColour(), start_.parameters.edgeColour);
}

// --- TextDocument ---

float LogDocument::GetLineWidth(std::uint32_t line) {
  const LogElement* element = lines_.GetElement(line);
  return element != nullptr ? element->GetWidth() : 0.0f;
}

void LogDocument::SetLayoutWidth(float width) {
  const float control = host_.GetControlWidth();
  if (control != controlWidth_) {
    controlWidth_ = control;
  } else if (width < wrapWidth_) {
    // The same control narrowed its text area (a scroll bar came): the
    // lines keep their width rather than wrapping back and forth.
    return;
  }
  if (width == wrapWidth_) return;
  wrapWidth_ = width;
  RebuildWidthLists();
}

void LogDocument::SetTextFormat(const ::Tovi::Media::TextFormat& format) {
  format_ = format;
  entryLayout_.reset();
  UpdateStartAttribute();
  rebuildPending_ = true;
}

std::int32_t LogDocument::InsertText(const Yorb::Misc::Utf8String&, std::uint32_t) {
  return 0;
}

void LogDocument::DeleteText(std::uint32_t from, std::uint32_t to) {
  if (from > to) std::swap(from, to);
  const std::int32_t firstFound = lines_.FindIndexByOffset(from);
  if (firstFound < 0) return;
  const auto first = static_cast<std::uint32_t>(firstFound);
  const std::int32_t lastFound = lines_.FindIndexByOffset(to);
  const std::uint32_t last = lastFound < 0 ? lines_.GetCount() : static_cast<std::uint32_t>(lastFound);
  if (last <= first) return;
  const auto start = static_cast<std::uint32_t>(lines_.GetStart(first));
  const std::uint32_t end = last >= lines_.GetCount() ? static_cast<std::uint32_t>(lines_.GetTotalLength())
                                                      : static_cast<std::uint32_t>(lines_.GetStart(last));
  if (listener_ != nullptr) {
    if (first == 0) {
      // The first remaining line starts from the attribute in force at the
      // end of the removed text: its last display line's.
      const std::int32_t next = listener_->GetLineFromPosition(end);
      const std::int32_t lastRemoved =
          next < 0 ? static_cast<std::int32_t>(listener_->GetLineCount()) - 1 : next - 1;
      if (lastRemoved >= 0) {
        if (const LogAttribute* attribute = GetDisplayAttribute(lastRemoved)) {
          LogAttribute copy;
          copy.CopyFrom(*attribute);
          start_.CopyFrom(copy);
        }
      }
    }
    ::Tovi::Media::FormattedText2 nothing(Yorb::Misc::Utf8String(), format_, nullptr, true);
    ::Tovi::DocumentModel::EnsureOneLine(nothing, 0);
    listener_->Reflow(true, start, end, nothing, nullptr);
  }
  lines_.EraseRange(first, last);
}

std::int32_t LogDocument::GetLastPosition() {
  return lines_.GetCount() == 0 ? 0 : lines_.GetTotalLength() - 1;
}

std::int32_t LogDocument::GetLineFromPosition(std::uint32_t position) {
  return lines_.FindIndexByOffset(position);
}

std::uint32_t LogDocument::GetLineCount() {
  return lines_.GetCount();
}

std::int32_t LogDocument::GetLineStart(std::uint32_t line) {
  return lines_.GetStart(line);
}

std::int32_t LogDocument::GetLineLength(std::uint32_t line) {
  const LogElement* element = lines_.GetElement(line);
  return element != nullptr ? element->GetLength() : 0;
}

std::int32_t LogDocument::GetLineFromY(float y) {
  return lines_.FindIndexByY(y);
}

float LogDocument::GetLineTop(std::uint32_t line) {
  return lines_.GetTop(line);
}

::Tovi::RectTemplate<float> LogDocument::GetCaretRect(std::uint32_t) {
  return ::Tovi::RectTemplate<float>{};
}

float LogDocument::GetMaxLineWidth() {
  return lines_.GetMaxWidth();
}

float LogDocument::GetTextHeight() {
  return lines_.GetTotalHeight() - static_cast<float>(format_.GetLineSpacing());
}

Yorb::Misc::Utf8String LogDocument::GetLineText(std::uint32_t line) {
  const LogElement* element = module_ != nullptr ? lines_.GetElement(line) : nullptr;
  if (element == nullptr) return Yorb::Misc::Utf8String();
  const std::string& text = element->GetText();
  return Yorb::Misc::Utf8String(text.data(), static_cast<int>(text.size()));
}

::Tovi::AutoPtr<::Tovi::FontAttribute>* LogDocument::GetLineFontAttribute(std::uint32_t) {
  return nullptr;
}

void LogDocument::Reflow(bool, std::uint32_t, std::uint32_t, ::Tovi::Media::FormattedText2&,
                         const std::vector<float>*) {}

void LogDocument::SetListener(::Tovi::DocumentModel::TextDocument* listener, bool replay) {
  listener_ = listener;
  if (replay || rebuildPending_) RequestRebuild();
}

}  // namespace Application::Main::ToviInterface

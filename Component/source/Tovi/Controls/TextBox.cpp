#include "Component/source/Tovi/Controls/TextBox.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "Component/source/Tovi/Controls/CandidateWindow.h"
#include "Component/source/Tovi/Controls/TextBoxClipboard.h"
#include "Component/source/Tovi/DocumentModel/LineTextDocument.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Media/FontFamily.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/Media/FormattedText2.h"
#include "Component/source/Tovi/Media/SolidColorBrush.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/ValueText.h"

namespace Tovi::Controls {

using Yorb::Misc::Utf8String;

namespace {

const DependencyProperty kTextBoxRecords[] = {
    {"TextBox.SelectionStart", TextBox::kSelectionStartId, 0},
    {"TextBox.SelectionLength", TextBox::kSelectionLengthId, 0},
    {"TextBox.CaretIndex", TextBox::kCaretIndexId, 0},
    {"TextBox.Text", TextBox::kTextId, 0},
    {"TextBox.TextWrapping", TextBox::kTextWrappingId, 0},
    {"TextBox.MaxLength", TextBox::kMaxLengthId, 0},
    {"TextBox.MinLines", TextBox::kMinLinesId, 0},
    {"TextBox.MaxLines", TextBox::kMaxLinesId, 0},
    {"TextBox.TextAlignment", TextBox::kTextAlignmentId, 0},
    {"TextBox.FirstVisibleLineIndex", TextBox::kFirstVisibleLineIndexId, 0},
    {"TextBox.VisibleLines", TextBox::kVisibleLinesId, 0},
    {"TextBox.VerticalTextAlignment", TextBox::kVerticalTextAlignmentId, 0},
};
// The table markup and styles search: the two line counters are code's.
const DependencyProperty* const kTextBoxRecordList[] = {&kTextBoxRecords[TextBox::kTextId],
                                                        &kTextBoxRecords[TextBox::kSelectionStartId],
                                                        &kTextBoxRecords[TextBox::kSelectionLengthId],
                                                        &kTextBoxRecords[TextBox::kCaretIndexId],
                                                        &kTextBoxRecords[TextBox::kTextWrappingId],
                                                        &kTextBoxRecords[TextBox::kMaxLengthId],
                                                        &kTextBoxRecords[TextBox::kMinLinesId],
                                                        &kTextBoxRecords[TextBox::kMaxLinesId],
                                                        &kTextBoxRecords[TextBox::kTextAlignmentId],
                                                        &kTextBoxRecords[TextBox::kVerticalTextAlignmentId]};

const DependencyPropertyInfo<TextBox>& TextBoxTable(DependencyPropertyInfo<TextBox>::Getter getter,
                                                    DependencyPropertyInfo<TextBox>::Setter setter) {
  static const DependencyPropertyInfo<TextBox> table(kTextBoxRecordList, getter, setter);
  return table;
}

constexpr std::string_view kCaretLeft = "TextBoxBase.CaretLeft";
constexpr std::string_view kCaretRight = "TextBoxBase.CaretRight";
constexpr std::string_view kCaretUp = "TextBoxBase.CaretUp";
constexpr std::string_view kCaretDown = "TextBoxBase.CaretDown";
constexpr std::string_view kSelectSuffix = "Select";
constexpr std::string_view kDelete = "TextBoxBase.Delete";
constexpr std::string_view kPaste = "TextBoxBase.Paste";
constexpr std::string_view kCopy = "TextBoxBase.Copy";
constexpr std::string_view kSelectAll = "TextBoxBase.SelectAll";

constexpr std::string_view kInputMethodEnabled = "InputMethod.IsInputMethodEnabled";
constexpr std::string_view kInputMethodStatus = "InputMethod.ToviInputMethodStatus";

// The documents' default format: the default family, weight Normal, scale 5.
constexpr std::uint8_t kDefaultWeight = 144;
constexpr float kDefaultScale = 5.0f;

// The selection's colour and the composition's input colour.
constexpr Media::Color kSelectionColor{1.0f, 0.7f, 0.0f, 0.7f};
constexpr Media::Color kCompositionInputColor{1.0f, 120.0f / 255.0f, 243.0f / 255.0f, 120.0f / 255.0f};
constexpr float kLineDrawSize = 10000.0f;

// The byte offset of character `index` in `text` (the length past the end).
std::size_t ByteOffsetOfCharacter(const Utf8String& text, std::int32_t index) {
  const char* bytes = text.GetBuffer();
  const auto length = static_cast<std::size_t>(text.GetLength());
  std::int32_t seen = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0u) != 0x80u) {
      if (seen == index) {
        return i;
      }
      ++seen;
    }
  }
  return length;
}

// The characters [first, first + count) of `text`.
Utf8String Characters(const Utf8String& text, std::int32_t first, std::int32_t count) {
  const std::size_t from = ByteOffsetOfCharacter(text, first);
  const std::size_t to = ByteOffsetOfCharacter(text, first + count);
  return Utf8String(text.GetBuffer() + from, static_cast<int>(to - from));
}

// Clipboard text as the box takes it: control characters other than line
// breaks become spaces.
Utf8String WithoutControlCharacters(const Utf8String& text) {
  std::string copy(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
  for (char& c : copy) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\n' && byte != '\r') {
      c = ' ';
    }
  }
  return Utf8String(copy);
}

// A wrapping document over a line document.
std::unique_ptr<DocumentModel::TextDocument> MakeDefaultTextDocument() {
  return std::make_unique<DocumentModel::WrapTextDocument>(
      std::make_unique<DocumentModel::LineTextDocument>(), nullptr);
}

// The candidate list the boxes place.
CandidateListInterface* gCandidateList = nullptr;

}  // namespace

const DependencyProperty& TextBox::RecordOf(PropertyId id) {
  return kTextBoxRecords[id];
}

TextBox::TextBox() : TextBox(nullptr) {}

TextBox::TextBox(std::unique_ptr<DocumentModel::TextDocument> document)
    : format_(Media::FontFamily(), 0, kDefaultWeight, kDefaultScale, 0),
      document_(document != nullptr ? std::move(document) : MakeDefaultTextDocument()) {
  BuildTypePath<TextBox>("TextBox");
  AddPropertyData(this, TextBoxTable(&TextBox::GetOwnValue, &TextBox::SetOwnValue));
  SetStyleControlName(*this, Utf8String("TextBox:Background"));
  if (const RoutedEvent* changed = RoutedEvents::Get(RoutedEventId::ScrollChanged)) {
    GetScrollViewer().AddOwnedHandler(*changed, MakeHandler(*this, &TextBox::OnViewerScrollChanged));
  }
  GetScrollViewer().SetToviStyleControlName(Utf8String(), Local, true);
  SetCursorByName("IBeam");
  GetScrollViewer().SetCursorByName("Arrow");
}

TextBox::~TextBox() = default;

// --- attached input-method values ---

void TextBox::SetCandidateList(CandidateListInterface* list) {
  gCandidateList = list;
}

CandidateListInterface* TextBox::GetCandidateList() {
  return gCandidateList;
}

void TextBox::PlaceCandidateList(RectTemplate<float> rect) const {
  if (gCandidateList == nullptr) {
    return;
  }
  for (const Media::Visual* visual = &GetScrollInfo(); visual != nullptr;
       visual = visual->GetVisualParent()) {
    rect.x += visual->GetVisualOffset().x;
    rect.y += visual->GetVisualOffset().y;
  }
  gCandidateList->SetPosition(rect);
}

bool TextBox::GetIsInputMethodEnabled(const DependencyObject& element) {
  ThreadContext* context = ThreadContext::Get();
  Utf8String text;
  if (context == nullptr || !context->HasAttachedValue(element, kInputMethodEnabled) ||
      !context->GetAttachedValueAsString(element, kInputMethodEnabled, text, kReadOwn)) {
    return false;
  }
  return ParseBoolean(text.GetBuffer());
}

void TextBox::SetIsInputMethodEnabled(const DependencyObject& element, bool enabled) {
  if (ThreadContext* context = ThreadContext::Get()) {
    context->SetAttachedValueFromString(element, kInputMethodEnabled, Utf8String(enabled ? "True" : "False"),
                                        Local);
  }
}

std::int32_t TextBox::GetInputMethodStatus(const DependencyObject& element) {
  ThreadContext* context = ThreadContext::Get();
  Utf8String text;
  if (context == nullptr || !context->HasAttachedValue(element, kInputMethodStatus) ||
      !context->GetAttachedValueAsString(element, kInputMethodStatus, text, kReadOwn)) {
    return 1;
  }
  return ParseInteger(text.GetBuffer());
}

void TextBox::SetInputMethodStatus(const DependencyObject& element, std::int32_t status) {
  if (ThreadContext* context = ThreadContext::Get()) {
    context->SetAttachedValueFromString(element, kInputMethodStatus, Utf8String(std::to_string(status)),
                                        Local);
  }
}

// --- initialisation and format ---

void TextBox::OnInitialized() {
  TextBoxBase::OnInitialized();
  RefreshTextFormat();
  UpdateLineMetrics();
  GetScrollInfo().SetExtentHeight(EmptyLineHeight());
  GetScrollInfo().SetExtentWidth(GetScrollInfo().IsCaretEnabled() ? caretWidth_ : 0.0f);
  initialized_ = true;
  // A host-managed text arrives as the host's answer, which loads itself;
  // any other text (or an answer equal to it) is loaded as it is, so the
  // document always holds what "Text" says.
  if (!GetText().IsEmpty() && !ResolveTextReference()) {
    LoadText();
  }
  UpdateWrapWidth();
}

void TextBox::RefreshTextFormat() {
  const FontFamily& family = GetFontFamily();
  format_ = Media::TextFormat(Media::FontFamily(family.type, family.size), GetFontStyle(), GetFontWeight(),
                              GetFontStretch(), GetFontHeightSpacing());
  if (document_ != nullptr) {
    document_->SetTextFormat(format_);
  }
}

void TextBox::UpdateLineMetrics() {
  lineHeight_ = EmptyLineHeight() + LineSpacing();
  if (lineHeight_ > 0.0f) {
    SetVisibleLines(static_cast<std::int32_t>(GetViewportHeight() / lineHeight_), Inherited);
  }
}

float TextBox::EmptyLineHeight() const {
  Media::FormattedText2 empty(Utf8String(), format_, nullptr, true);
  const std::vector<Media::LineRecord>& lines = empty.GetLines();
  if (lines.empty()) {
    return format_.GetFontFamily().GetLineHeight(format_);
  }
  return lines.front().height;
}

void TextBox::OnLayoutScaleChanged() {
  TextBoxBase::OnLayoutScaleChanged();
  RefreshCaret();
  SetExtentToTextSize();
  UpdateLineMetrics();
  RefreshTextFormat();
}

void TextBox::OnFontChanged(const EventArgs& args) {
  RefreshTextFormat();
  TextBoxBase::OnFontChanged(args);
}

void TextBox::UpdateWrapWidth() {
  const bool wrap = GetTextWrapping() != TextWrapping::NoWrap;
  float width = kUnboundedHeight;
  if (wrap) {
    width = GetViewportWidth() - (GetScrollInfo().IsCaretEnabled() ? caretWidth_ : 0.0f);
  }
  GetScrollInfo().SetWrap(wrap);
  if (document_ != nullptr) {
    document_->SetLayoutWidth(width);
  }
}

Size TextBox::GetTextSize() const {
  if (document_ == nullptr) {
    return Size{};
  }
  const float caret = GetScrollInfo().IsCaretEnabled() ? caretWidth_ : 0.0f;
  return Size{document_->GetMaxLineWidth() + caret, document_->GetTextHeight()};
}

void TextBox::SetExtentToTextSize() {
  const Size size = GetTextSize();
  GetScrollInfo().SetExtentHeight(size.height);
  GetScrollInfo().SetExtentWidth(size.width);
}

// --- text ---

Utf8String TextBox::GetDocumentText() const {
  std::string text;
  if (document_ != nullptr) {
    const std::uint32_t count = document_->GetLineCount();
    for (std::uint32_t line = 0; line < count; ++line) {
      const Utf8String part = document_->GetLineText(line);
      text.append(part.GetBuffer(), static_cast<std::size_t>(part.GetLength()));
    }
  }
  return Utf8String(text);
}

std::int32_t TextBox::LastPosition() const {
  return document_ != nullptr ? document_->GetLastPosition() : 0;
}

void TextBox::LoadText() {
  if (document_ == nullptr) {
    return;
  }
  SetSelectionStart(-1);
  SetSelectionLength(0);
  SetCaretIndex(0);
  document_->DeleteText(0, static_cast<std::uint32_t>(document_->GetLastPosition()));
  std::int32_t caret = 0;
  // The text as given: "MaxLength" limits typing, not this.
  const Utf8String text = GetText();
  CoreInsert(text, caret);
  RaiseTextChanged();
  SetCaretIndex(caret);
}

bool TextBox::ResolveTextReference() {
  const Utf8String current = GetText();
  if (resolvingText_ || current.GetByteAt(0) != '@') {
    return false;
  }
  ToviInterface* host = ToviInterface::GetInstance();
  if (host == nullptr || ToviInterface::IsHostReleased()) {
    return false;
  }
  // Storing the answer reloads the document through "Text"'s own handling;
  // an answer that again begins with '@' is shown as it is rather than asked
  // about again, so one change asks the host once.
  struct ResolvingReset {
    bool& flag;
    ~ResolvingReset() { flag = false; }
  } reset{resolvingText_};
  resolvingText_ = true;
  const Utf8String answer = host->ResolveText(current, Utf8String("Text"), *this);
  if (answer.Equals(current) || !SetText(answer)) {
    return false;
  }
  InvalidateMeasure();
  InvalidateVisual();
  return true;
}

void TextBox::RaiseTextChanged() {
  const RoutedEvent* event = RoutedEvents::Get(RoutedEventId::TextChanged);
  RoutedEventArgs args(event);
  args.source = this;
  args.originalSource = this;
  if (event == nullptr) {
    OnTextChanged(args);
    return;
  }
  InputElement::RaiseEvent(args, this);
}

void TextBox::OnTextChanged(RoutedEventArgs& args) {
  static_cast<void>(args);
  InvalidateMeasure();
  SetExtentToTextSize();
  GetScrollInfo().InvalidateVisual();
}

TextBox::EditResult TextBox::CoreInsert(const Utf8String& text, std::int32_t& caret) {
  caret = GetCaretIndex();
  if (document_ == nullptr) {
    return EditResult::kNothing;
  }
  if (!text.IsEmpty() && static_cast<unsigned char>(text.GetBuffer()[0]) < 0x20) {
    const auto first = static_cast<unsigned char>(text.GetBuffer()[0]);
    if (first == 8) {
      // Backspace: the selection, else the character before the caret. The
      // inner insertion publishes the edit itself.
      if (HasSelection()) {
        InsertAtCaret(Utf8String());
      } else if (caret > 0) {
        SetSelectionStart(caret);
        SetSelectionLength(-1);
        InsertAtCaret(Utf8String());
      }
      caret = GetCaretIndex();
      return EditResult::kPublished;
    }
    if ((first != '\n' && first != '\r') || !GetAcceptsReturn()) {
      return EditResult::kNothing;
    }
  }
  bool deleted = false;
  if (HasSelection()) {
    const std::int32_t start = GetSelectionStart();
    const std::int32_t length = GetSelectionLength();
    const std::int32_t from = std::clamp(std::min(start, start + length), 0, LastPosition());
    const std::int32_t to = std::clamp(std::max(start, start + length), 0, LastPosition());
    document_->DeleteText(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
    caret = from;
    SetSelectionStart(-1);
    SetSelectionLength(0);
    RefreshCaret();
    deleted = true;
  }
  if (text.IsEmpty()) {
    return deleted ? EditResult::kChanged : EditResult::kNothing;
  }
  caret = std::clamp(caret, 0, LastPosition());
  caret += document_->InsertText(text, static_cast<std::uint32_t>(caret));
  return EditResult::kChanged;
}

void TextBox::InsertAtCaret(const Utf8String& text) {
  Utf8String insert = text;
  if (!GetAcceptsReturn()) {
    // A box without line breaks keeps what comes before the first one.
    const std::string_view bytes(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
    const std::size_t cut = bytes.find_first_of("\r\n");
    if (cut != std::string_view::npos && cut > 0) {
      insert = Utf8String(text.GetBuffer(), static_cast<int>(cut));
    }
  }
  std::int32_t caret = 0;
  if (CoreInsert(insert, caret) != EditResult::kChanged) {
    return;
  }
  SetCaretIndex(caret);
  RefreshCaret();
  GetScrollInfo().RememberCaretX();
  storingText_ = true;
  SetText(GetDocumentText());
  storingText_ = false;
  RaiseTextChanged();
  ScrollToCaret();
}

void TextBox::InsertTypedText(const Utf8String& text) {
  const std::int32_t maxLength = GetMaxLength();
  if (maxLength > 0 && !text.IsEmpty() && static_cast<unsigned char>(text.GetBuffer()[0]) > 31) {
    const std::int32_t count = CountCharacters(text);
    const std::int32_t selected = HasSelection() ? std::abs(GetSelectionLength()) : 0;
    const std::int32_t remaining = LastPosition() - selected;
    if (remaining + count > maxLength) {
      const std::int32_t room = maxLength - remaining;
      if (room > 0) {
        InsertAtCaret(Characters(text, 0, room));
      }
      return;
    }
  }
  InsertAtCaret(text);
}

void TextBox::AppendText(const Utf8String& text) {
  SetCaretIndex(LastPosition());
  InsertAtCaret(text);
}

void TextBox::Select(std::int32_t start, std::int32_t length) {
  SetSelectionStart(start);
  SetSelectionLength(length);
}

Utf8String TextBox::GetSelectedText() const {
  if (!HasSelection()) {
    return Utf8String();
  }
  const std::int32_t start = GetSelectionStart();
  const std::int32_t end = start + GetSelectionLength();
  const std::int32_t from = std::max(0, std::min(start, end));
  const std::int32_t to = std::max(start, end);
  return Characters(GetDocumentText(), from, to - from);
}

// --- commands ---

void TextBox::OnExecuted(RoutedEventArgs& args) {
  TextBoxBase::OnExecuted(args);
  auto* executed = dynamic_cast<ElementExecutedEventArgs*>(&args);
  if (args.IsHandled() || executed == nullptr || executed->command == nullptr) {
    return;
  }
  // Whichever way the handling ends, a later move does not extend.
  struct ExtendReset {
    bool& flag;
    ~ExtendReset() { flag = false; }
  } reset{extendSelection_};

  std::string_view name = executed->command->GetCommandName();
  if (name.size() > kSelectSuffix.size() && name.ends_with(kSelectSuffix)) {
    const std::string_view base = name.substr(0, name.size() - kSelectSuffix.size());
    if (base == kCaretLeft || base == kCaretRight || base == kCaretUp || base == kCaretDown) {
      extendSelection_ = true;
      name = base;
    }
  }
  const bool singleLine = GetTextWrapping() == TextWrapping::NoWrap && !GetAcceptsReturn();
  bool handled = true;
  if (name == kCaretLeft || name == kCaretRight) {
    const std::int32_t caret = GetCaretIndex();
    const bool left = name == kCaretLeft;
    const bool moves = left ? caret > 0 : caret < LastPosition();
    if (moves) {
      SetCaretIndex(left ? caret - 1 : caret + 1);
      RefreshCaret();
      GetScrollInfo().RememberCaretX();
    }
    // A one-line box lets an arrow at its end move the focus on.
    handled = moves || !singleLine;
  } else if (name == kCaretUp || name == kCaretDown) {
    handled = CaretUpOrDown(name == kCaretUp);
  } else if (name == kDelete) {
    if (!GetIsReadOnly() && GetCaretIndex() < LastPosition()) {
      if (!HasSelection()) {
        Select(GetCaretIndex(), 1);
      }
      InsertAtCaret(Utf8String());
    }
  } else if (name == kPaste) {
    if (!GetIsReadOnly()) {
      Paste();
    }
  } else if (name == kCopy) {
    Copy();
  } else if (name == kSelectAll) {
    Select(0, LastPosition());
  } else {
    handled = false;
  }
  if (handled) {
    args.handled = 1;
  }
}

bool TextBox::CaretUpOrDown(bool up) {
  if (!GetAcceptsReturn() || document_ == nullptr) {
    return false;
  }
  const std::int32_t line = document_->GetLineFromPosition(static_cast<std::uint32_t>(GetCaretIndex()));
  if (line < 0) {
    return true;
  }
  const std::int32_t target = up ? line - 1 : line + 1;
  if (target < 0 || static_cast<std::uint32_t>(target) >= document_->GetLineCount()) {
    return true;
  }
  const auto targetLine = static_cast<std::uint32_t>(target);
  const float x = std::max(0.0f, GetScrollInfo().GetRememberedCaretX() - AlignmentOffset(targetLine));
  const std::int32_t length = document_->GetLineLength(targetLine);
  std::int32_t column = 0;
  if (x != 0.0f) {
    column = CharactersInWidth(document_->GetLineText(targetLine), x);
  }
  column = std::max(0, std::min(column, length - 1));
  SetCaretIndex(document_->GetLineStart(targetLine) + column);
  RefreshCaret();
  return true;
}

void TextBox::Paste() {
  const Utf8String clipboard = WithoutControlCharacters(ReadClipboardText());
  if (clipboard.IsEmpty() || !GetIsInputMethodEnabled(*this) || GetInputMethodStatus(*this) == 0) {
    return;
  }
  const std::int32_t maxLength = GetMaxLength();
  if (maxLength == 0) {
    InsertAtCaret(clipboard);
    return;
  }
  // What the paste replaces does not count against the limit.
  const std::int32_t selected = HasSelection() ? std::abs(GetSelectionLength()) : 0;
  const std::int32_t room = maxLength - (CountCharacters(GetText()) - selected);
  if (room > 0) {
    InsertAtCaret(Characters(clipboard, 0, room));
  }
}

void TextBox::Copy() {
  if (HasSelection()) {
    WriteClipboardText(GetSelectedText());
  }
}

// --- value changes ---

void TextBox::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  TextBoxBase::OnPropertyChanged(args);
  // "TextAlignment" and the content alignment move together, by their
  // texts (the names they share: Left, Right, Center).
  if (syncingAlignment_ || args.property == nullptr) {
    return;
  }
  Utf8String text;
  if (args.property == &kTextBoxRecords[kTextAlignmentId]) {
    syncingAlignment_ = true;
    textAlignment_.GetText(text);
    SetValueFromString("HorizontalContentAlignment", text, Local);
    syncingAlignment_ = false;
  } else if (args.property == &kTextBoxRecords[kVerticalTextAlignmentId]) {
    syncingAlignment_ = true;
    SetVerticalContentAlignment(GetVerticalTextAlignment());
    syncingAlignment_ = false;
  } else if (std::string_view(args.property->name) == "HorizontalContentAlignment") {
    syncingAlignment_ = true;
    if (GetValueAsString("HorizontalContentAlignment", text)) {
      textAlignment_.SetFromText(text, Local);
    }
    syncingAlignment_ = false;
  } else if (std::string_view(args.property->name) == "VerticalContentAlignment") {
    syncingAlignment_ = true;
    SetVerticalTextAlignment(GetVerticalContentAlignment());
    syncingAlignment_ = false;
  }
}

void TextBox::OnTextBoxPropertyChanged(PropertyId id) {
  switch (id) {
    case kSelectionStartId:
      if (GetSelectionStart() < 0 || document_ == nullptr) {
        selectionFirstLine_ = -1;
        selectionLastLine_ = -1;
      } else {
        selectionFirstLine_ = document_->GetLineFromPosition(static_cast<std::uint32_t>(GetSelectionStart()));
        selectionLastLine_ = selectionFirstLine_;
      }
      GetScrollInfo().InvalidateVisual();
      break;
    case kSelectionLengthId:
      if (GetSelectionStart() >= 0 && document_ != nullptr) {
        const std::int32_t end = std::max(0, GetSelectionStart() + GetSelectionLength());
        selectionLastLine_ = document_->GetLineFromPosition(static_cast<std::uint32_t>(end));
      }
      GetScrollInfo().InvalidateVisual();
      break;
    case kCaretIndexId:
      if (extendSelection_) {
        if (GetSelectionStart() < 0) {
          SetSelectionStart(anchor_);
        }
        SetSelectionLength(GetCaretIndex() - GetSelectionStart());
      } else {
        SetSelectionStart(-1);
        SetSelectionLength(0);
      }
      anchor_ = GetCaretIndex();
      ScrollToCaret();
      RefreshCaret();
      break;
    case kTextId:
      if (initialized_ && !storingText_) {
        LoadText();
        ResolveTextReference();
      }
      break;
    case kTextWrappingId:
      if (initialized_) {
        UpdateWrapWidth();
      }
      break;
    case kMinLinesId:
      GetScrollInfo().SetMinHeight(
          GetMinLines() == 0 ? 0.0f : lineHeight_ * static_cast<float>(GetMinLines()) - LineSpacing());
      break;
    case kMaxLinesId:
      GetScrollInfo().SetMaxHeight(GetMaxLines() == kUnboundedLines
                                       ? kUnboundedHeight
                                       : lineHeight_ * static_cast<float>(GetMaxLines()) - LineSpacing());
      break;
    case kTextAlignmentId:
    case kVerticalTextAlignmentId:
      RefreshCaret();
      GetScrollInfo().InvalidateVisual();
      break;
    case kFirstVisibleLineIndexId:
      GetScrollInfo().InvalidateVisual();
      break;
    case kVisibleLinesId:
      if (document_ != nullptr) {
        const auto count = static_cast<std::int32_t>(document_->GetLineCount());
        if (count < GetFirstVisibleLineIndex() + GetVisibleLines()) {
          SetFirstVisibleLineIndex(std::max(0, count - GetVisibleLines()), Inherited);
        }
      }
      GetScrollInfo().InvalidateVisual();
      break;
    default:
      break;
  }
}

void TextBox::OnIsKeyboardFocusWithinChanged(bool within) {
  TextBoxBase::OnIsKeyboardFocusWithinChanged(within);
  if (!within && !compositions_.empty()) {
    compositions_.clear();
    GetScrollInfo().InvalidateVisual();
  }
}

// --- caret and scrolling ---

float TextBox::ContentWidth() const {
  return std::max(GetViewportWidth(), GetScrollInfo().GetExtentWidth());
}

float TextBox::AlignmentOffset(std::uint32_t line) const {
  if (document_ == nullptr) {
    return 0.0f;
  }
  const float free = ContentWidth() - document_->GetLineWidth(line);
  switch (GetTextAlignment()) {
    case TextAlignment::Right:
      return free;
    case TextAlignment::Center:
    case TextAlignment::Justify:
      return free / 2.0f;
    default:
      return 0.0f;
  }
}

float TextBox::VerticalAlignmentOffset() const {
  const float free = GetViewportHeight() - GetScrollInfo().GetExtentHeight();
  if (free <= 0.0f) {
    return 0.0f;
  }
  switch (GetVerticalContentAlignment()) {
    case VerticalAlignment::Center:
      return free / 2.0f;
    case VerticalAlignment::Bottom:
      return free;
    default:
      return 0.0f;
  }
}

RectTemplate<float> TextBox::CaretRectOf(std::int32_t position) const {
  RectTemplate<float> rect{};
  if (document_ == nullptr) {
    return rect;
  }
  const auto at = static_cast<std::uint32_t>(std::clamp(position, 0, LastPosition()));
  rect = document_->GetCaretRect(at);
  const std::int32_t line = document_->GetLineFromPosition(at);
  if (line >= 0) {
    rect.x += AlignmentOffset(static_cast<std::uint32_t>(line));
  }
  rect.y += VerticalAlignmentOffset();
  rect.x -= GetScrollInfo().GetHorizontalOffset();
  rect.width = GetScrollInfo().IsCaretEnabled() ? caretWidth_ : 0.0f;
  return rect;
}

void TextBox::RefreshCaret() {
  GetScrollInfo().SetCaretRect(CaretRectOf(GetCaretIndex()));
}

float TextBox::TextWidth(const Utf8String& text, std::int32_t count) const {
  if (count <= 0) {
    return 0.0f;
  }
  const Media::FormattedText run(text, format_, nullptr);
  return run.GetWidth(count);
}

std::int32_t TextBox::CharactersInWidth(const Utf8String& text, float width) const {
  Media::FormattedText2 laidOut(text, format_, width, kUnboundedHeight, nullptr, true);
  const std::vector<Media::LineRecord>& lines = laidOut.GetLines();
  return lines.empty() ? 0 : lines.front().characterCount;
}

void TextBox::ScrollToCaret() {
  if (document_ == nullptr) {
    return;
  }
  const std::int32_t caret = GetCaretIndex();
  const std::int32_t line = document_->GetLineFromPosition(static_cast<std::uint32_t>(std::max(caret, 0)));
  if (line < 0) {
    return;
  }
  const auto index = static_cast<std::uint32_t>(line);
  const float x = TextWidth(document_->GetLineText(index), caret - document_->GetLineStart(index));
  Primitives::TextBoxBase::TextBoxScrollInfo& info = GetScrollInfo();
  // The rule of both axes: an offset past the target comes back to it, one
  // whose viewport already shows it stays, else the target ends the view.
  const auto follow = [](float offset, float target, float viewport) {
    if (offset >= target) {
      return target;
    }
    return viewport >= target - offset ? offset : target - viewport;
  };
  const float horizontal = info.GetHorizontalOffset();
  const float horizontalTarget = horizontal > x ? x : x + caretWidth_;
  const float newHorizontal = follow(horizontal, horizontalTarget, GetScrollViewer().GetViewportWidth());
  if (newHorizontal != horizontal) {
    info.SetHorizontalOffset(newHorizontal);
  }
  const float y = document_->GetLineTop(index);
  const float vertical = info.GetVerticalOffset();
  const float verticalTarget = vertical > y ? y : y + lineHeight_ - LineSpacing();
  const float newVertical = follow(vertical, verticalTarget, GetScrollViewer().GetViewportHeight());
  if (newVertical != vertical) {
    info.SetVerticalOffset(newVertical);
  }
}

void TextBox::LineDown() {
  if (document_ == nullptr || lineHeight_ <= 0.0f) {
    return;
  }
  const float k = GetScrollInfo().GetVerticalOffset() / lineHeight_ + 1.0f;
  const auto lines = static_cast<float>(document_->GetLineCount());
  if (lines > static_cast<float>(GetVisibleLines()) + k) {
    GetScrollInfo().SetVerticalOffset(k * lineHeight_);
  }
}

void TextBox::LineUp() {
  if (lineHeight_ <= 0.0f) {
    return;
  }
  const float k = GetScrollInfo().GetVerticalOffset() / lineHeight_ - 1.0f;
  if (k >= 0.0f) {
    GetScrollInfo().SetVerticalOffset(k * lineHeight_);
  }
}

void TextBox::PageDown() {
  if (document_ == nullptr || lineHeight_ <= 0.0f) {
    return;
  }
  const std::int32_t visible = GetVisibleLines();
  const auto lines = static_cast<std::int32_t>(document_->GetLineCount());
  std::int32_t k = static_cast<std::int32_t>(GetScrollInfo().GetVerticalOffset() / lineHeight_) + visible;
  if (k + visible >= lines) {
    k = lines - visible;
  }
  GetScrollInfo().SetVerticalOffset(lineHeight_ * static_cast<float>(std::max(k, 0)));
}

void TextBox::PageUp() {
  if (lineHeight_ <= 0.0f) {
    return;
  }
  const float k = GetScrollInfo().GetVerticalOffset() / lineHeight_ - static_cast<float>(GetVisibleLines());
  GetScrollInfo().SetVerticalOffset(lineHeight_ * std::max(k, 0.0f));
}

void TextBox::LineLeft() {
  GetScrollInfo().SetHorizontalOffset(
      std::max(0.0f, GetScrollInfo().GetHorizontalOffset() - kHorizontalStep));
}

void TextBox::LineRight() {
  const float excess = GetScrollInfo().GetExtentWidth() - GetScrollViewer().GetViewportWidth();
  if (excess > 0.0f) {
    GetScrollInfo().SetHorizontalOffset(
        std::min(excess, GetScrollInfo().GetHorizontalOffset() + kHorizontalStep));
  }
}

void TextBox::PageLeft() {
  GetScrollInfo().SetHorizontalOffset(
      std::max(0.0f, GetScrollInfo().GetHorizontalOffset() - GetScrollViewer().GetViewportWidth()));
}

void TextBox::PageRight() {
  const float viewport = GetScrollViewer().GetViewportWidth();
  const float excess = GetScrollInfo().GetExtentWidth() - viewport;
  if (excess > 0.0f) {
    GetScrollInfo().SetHorizontalOffset(std::min(excess, GetScrollInfo().GetHorizontalOffset() + viewport));
  }
}

void TextBox::ScrollToVerticalOffset(float y) {
  GetScrollInfo().SetVerticalOffset(y);
}

void TextBox::ScrollToHorizontalOffset(float x) {
  if (x != GetScrollInfo().GetHorizontalOffset()) {
    GetScrollInfo().SetHorizontalOffset(x);
  }
}

void TextBox::OnViewerScrollChanged(Object* sender, ScrollChangedEventArgs& args) {
  static_cast<void>(sender);
  const float spacing = LineSpacing();
  if (args.verticalChange != 0.0f && lineHeight_ > 0.0f) {
    const auto first = static_cast<std::int32_t>(args.verticalOffset / lineHeight_);
    if (first != GetFirstVisibleLineIndex()) {
      SetFirstVisibleLineIndex(first, Inherited);
    }
    const auto step = static_cast<std::int32_t>(lineHeight_ - spacing);
    const auto offset = static_cast<std::int32_t>(args.verticalOffset);
    // The part of a line scrolled off shifts the drawn lines.
    GetScrollViewer().GetContentPresenter().SetVerticalOffsetValue(
        step > 0 ? -static_cast<float>(offset % step) : 0.0f);
  }
  if (args.extentWidthChange != 0.0f || args.horizontalChange != 0.0f || args.verticalChange != 0.0f) {
    RefreshCaret();
  }
  if (args.viewportWidthChange != 0.0f) {
    if (GetTextWrapping() != TextWrapping::NoWrap && document_ != nullptr) {
      document_->SetLayoutWidth(args.viewportWidth - caretWidth_);
    }
    SetExtentToTextSize();
    RefreshCaret();
  }
  if (args.viewportHeightChange != 0.0f && lineHeight_ > 0.0f) {
    SetVisibleLines(static_cast<std::int32_t>((spacing + args.viewportHeight) / lineHeight_), Inherited);
  }
  OnTextScrolled(args);
}

// --- pointer ---

std::int32_t TextBox::HitTest(const Point& point) const {
  if (document_ == nullptr) {
    return -1;
  }
  const float top =
      document_->GetLineTop(static_cast<std::uint32_t>(std::max(GetFirstVisibleLineIndex(), 0)));
  const std::int32_t line = document_->GetLineFromY(point.y + top - VerticalAlignmentOffset());
  if (line < 0 || static_cast<std::uint32_t>(line) >= document_->GetLineCount()) {
    return -1;
  }
  const auto index = static_cast<std::uint32_t>(line);
  const float x = point.x + GetScrollInfo().GetHorizontalOffset() - AlignmentOffset(index);
  const Utf8String text = document_->GetLineText(index);
  std::int32_t position = document_->GetLineStart(index);
  if (x > 0.0f) {
    Media::FormattedText2 laidOut(text, format_, x, EmptyLineHeight(), nullptr, true);
    const std::vector<Media::LineRecord>& lines = laidOut.GetLines();
    if (!lines.empty() && x >= lines.front().width) {
      position += lines.front().characterCount;
    }
  }
  position = std::min(position, LastPosition());
  if (document_->GetLineFromPosition(static_cast<std::uint32_t>(position)) > line) {
    --position;
  }
  return position;
}

void TextBox::MoveCaretToPoint(const Point& point) {
  const std::int32_t position = HitTest(point);
  if (position >= 0) {
    SetCaretIndex(position);
  }
  RefreshCaret();
  GetScrollInfo().RememberCaretX();
}

void TextBox::SelectToPoint(const Point& point) {
  extendSelection_ = true;
  MoveCaretToPoint(point);
  extendSelection_ = false;
}

// --- composition ---

void TextBox::UpdateComposition(std::int32_t start, const std::vector<std::uint8_t>& attributes) {
  const std::size_t before = compositions_.size();
  compositions_.clear();
  if (IsKeyboardFocusWithin() && document_ != nullptr) {
    const auto target = std::find(attributes.begin(), attributes.end(), std::uint8_t{1});
    const auto index = static_cast<std::int32_t>(target - attributes.begin());
    SetCaretIndex(start + index);
    PlaceCandidateList(CaretRectOf(start + index));
    const Utf8String text = GetDocumentText();
    const auto count = static_cast<std::int32_t>(attributes.size());
    for (std::int32_t i = 0; i < count; ++i) {
      CompositionRecord record;
      record.character = Characters(text, start + i, 1);
      record.width = TextWidth(record.character, 1);
      record.height = lineHeight_;
      record.attribute = attributes[static_cast<std::size_t>(i)];
      record.position = start + i;
      compositions_.push_back(std::move(record));
    }
  }
  if (compositions_.size() != before) {
    GetScrollInfo().InvalidateVisual();
  }
}

// --- layout and drawing ---

Size TextBox::ArrangeOverride(const Size& size) {
  Primitives::TextBoxBase::TextBoxScrollViewer& viewer = GetScrollViewer();
  const float overhead = viewer.GetDesiredSize().height - GetScrollInfo().GetDesiredSize().height;
  const float spacing = LineSpacing();
  float height = size.height;
  const float maxHeight = GetMaxLines() == kUnboundedLines
                              ? kUnboundedHeight
                              : lineHeight_ * static_cast<float>(GetMaxLines()) - spacing;
  if (GetVerticalAlignment() == VerticalAlignment::Stretch && height > maxHeight) {
    height = maxHeight + overhead;
  }
  const float minHeight = lineHeight_ * static_cast<float>(GetMinLines()) - spacing;
  if (minHeight > height) {
    height = minHeight + overhead;
  }
  const Thickness padding = GetScaledPadding();
  const Thickness border = GetScaledBorderThickness();
  const float width = size.width - padding.left - padding.right - border.left - border.right;
  const float innerHeight = height - padding.top - padding.bottom - border.top - border.bottom;
  const RectTemplate<float> rect{padding.left + border.left, (size.height - innerHeight) / 2.0f, width,
                                 innerHeight};
  viewer.Arrange(rect);
  return size;
}

void TextBox::DrawLine(DrawingContext& context, std::uint32_t line, const Media::TextFormat& format,
                       const Point& origin, const Media::Color& color, const Media::Color& edge) {
  if (document_ == nullptr) {
    return;
  }
  // Laid out with the attribute in force at the previous line's end.
  FontAttribute* attribute = nullptr;
  if (line > 0) {
    if (AutoPtr<FontAttribute>* previous = document_->GetLineFontAttribute(line - 1)) {
      attribute = previous->GetTyped();
    }
  }
  const Media::FormattedText run(document_->GetLineText(line), format, attribute);
  context.DrawText(run, origin, Size{kLineDrawSize, kLineDrawSize}, {color.a, color.r, color.g, color.b},
                   {edge.a, edge.r, edge.g, edge.b});
}

void TextBox::RenderText(DrawingContext& context) {
  if (document_ == nullptr) {
    return;
  }
  Primitives::TextBoxBase::TextBoxScrollInfo& info = GetScrollInfo();
  if (info.GetCaretRect().height == 0.0f) {
    info.SetCaretRect(
        RectTemplate<float>{0.0f, 0.0f, info.IsCaretEnabled() ? caretWidth_ : 0.0f, EmptyLineHeight()});
  }
  const auto lineCount = static_cast<std::int32_t>(document_->GetLineCount());
  const std::int32_t first = std::max(GetFirstVisibleLineIndex(), 0);
  const float offsetTop = GetVisualOffset().y < 0.0f ? GetVisualOffset().y : 0.0f;
  std::int32_t count = 0;
  if (lineHeight_ > 0.0f) {
    count = static_cast<std::int32_t>((GetViewportHeight() - offsetTop + lineHeight_ - 1.0f) / lineHeight_);
  }
  count = std::min(count, lineCount - first);
  const float verticalOffset = VerticalAlignmentOffset();
  const float horizontal = info.GetHorizontalOffset();
  const std::int32_t selectionStart = GetSelectionStart();
  const std::int32_t selectionEnd = selectionStart + GetSelectionLength();
  const std::int32_t selectionFrom = std::min(selectionStart, selectionEnd);
  const std::int32_t selectionTo = std::max(selectionStart, selectionEnd);
  Media::SolidColorBrush selectionBrush(kSelectionColor);
  for (std::int32_t i = first; i < first + count; ++i) {
    const auto line = static_cast<std::uint32_t>(i);
    const float y = static_cast<float>(i - first) * lineHeight_ + verticalOffset;
    const float x = AlignmentOffset(line) - horizontal;
    if (selectionFirstLine_ >= 0 && HasSelection()) {
      const std::int32_t low = std::min(selectionFirstLine_, selectionLastLine_);
      const std::int32_t high = std::max(selectionFirstLine_, selectionLastLine_);
      if (i >= low && i <= high) {
        const Utf8String text = document_->GetLineText(line);
        const std::int32_t start = document_->GetLineStart(line);
        const std::int32_t length = document_->GetLineLength(line);
        const std::int32_t from = std::clamp(selectionFrom - start, 0, length);
        const std::int32_t to = std::clamp(selectionTo - start, 0, length);
        const float left = TextWidth(text, from);
        const float right = TextWidth(text, to);
        if (right > left) {
          selectionBrush.FillRectangle(context, RectTemplate<float>{x + left, y, right - left, lineHeight_});
        }
      }
    }
    DrawLine(context, line, format_, Point{x, y}, GetForeground(), GetFontEdgeColor());
  }
  bool placed = false;
  for (const CompositionRecord& record : compositions_) {
    const RectTemplate<float> at = CaretRectOf(record.position);
    if (record.attribute == 1 && !placed) {
      PlaceCandidateList(RectTemplate<float>{at.x, at.y, record.width, record.height});
      placed = true;
    }
    if (record.attribute == 1) {
      Media::Color fill = GetForeground();
      fill.a = 0.5f;
      Media::SolidColorBrush(fill).FillRectangle(
          context, RectTemplate<float>{at.x, at.y, record.width, record.height});
      const Media::FormattedText run(record.character, format_, nullptr);
      const Media::Color& color = GetForeground();
      const Media::Color& edge = GetFontEdgeColor();
      context.DrawText(run, Point{at.x, at.y}, Size{kLineDrawSize, kLineDrawSize},
                       {color.a, color.r, color.g, color.b}, {edge.a, edge.r, edge.g, edge.b});
    } else {
      const Media::FormattedText run(record.character, format_, nullptr);
      const Media::Color& edge = GetFontEdgeColor();
      context.DrawText(run, Point{at.x, at.y}, Size{kLineDrawSize, kLineDrawSize},
                       {kCompositionInputColor.a, kCompositionInputColor.r, kCompositionInputColor.g,
                        kCompositionInputColor.b},
                       {edge.a, edge.r, edge.g, edge.b});
    }
  }
}

// --- texts ---

bool TextBox::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kSelectionStartId:
      selectionStart_.GetText(out);
      return true;
    case kSelectionLengthId:
      selectionLength_.GetText(out);
      return true;
    case kCaretIndexId:
      caretIndex_.GetText(out);
      return true;
    case kTextId:
      text_.GetText(out);
      return true;
    case kTextWrappingId:
      textWrapping_.GetText(out);
      return true;
    case kMaxLengthId:
      maxLength_.GetText(out);
      return true;
    case kMinLinesId:
      minLines_.GetText(out);
      return true;
    case kMaxLinesId:
      maxLines_.GetText(out);
      return true;
    case kTextAlignmentId:
      textAlignment_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool TextBox::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  switch (id) {
    case kSelectionStartId:
      return selectionStart_.SetFromText(text, source);
    case kSelectionLengthId:
      return selectionLength_.SetFromText(text, source);
    case kCaretIndexId:
      return caretIndex_.SetFromText(text, source);
    case kTextId:
      return text_.SetFromText(text, source);
    case kTextWrappingId:
      return textWrapping_.SetFromText(text, source);
    case kMaxLengthId:
      return maxLength_.SetFromText(text, source);
    case kMinLinesId:
      return minLines_.SetFromText(text, source);
    case kMaxLinesId:
      return maxLines_.SetFromText(text, source);
    case kTextAlignmentId:
      return textAlignment_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls

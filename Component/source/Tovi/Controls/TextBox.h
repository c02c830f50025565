#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/ClassValueSlot.h"
#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"
#include "Component/source/Tovi/DocumentModel/TextDocument.h"
#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class CandidateListInterface;
}  // namespace Tovi

namespace Tovi::Controls {

// The editable text control: a text box base that owns its document (by
// default a wrapping document over a line document), the caret and the
// selection. It carries out the twelve text commands, keeps "Text" equal to
// the document after every edit and raises "TextChanged", scrolls by whole
// lines, and draws the visible lines with the selection and the input
// method's composition. Only "MaxLength", "AcceptsReturn" and "IsReadOnly"
// restrict input.
class TextBox : public Primitives::TextBoxBase {
 public:
  enum PropertyId : std::int32_t {
    kSelectionStartId = 0,
    kSelectionLengthId = 1,
    kCaretIndexId = 2,
    kTextId = 3,
    kTextWrappingId = 4,
    kMaxLengthId = 5,
    kMinLinesId = 6,
    kMaxLinesId = 7,
    kTextAlignmentId = 8,
    kFirstVisibleLineIndexId = 9,
    kVisibleLinesId = 10,
    kVerticalTextAlignmentId = 11,
  };
  // "MaxLines" without a limit.
  static constexpr std::int32_t kUnboundedLines = INT_MAX;
  static constexpr float kUnboundedHeight = 100000.0f;
  static constexpr float kCaretWidth = 4.0f;
  static constexpr float kDefaultLineHeight = 24.0f;
  // Horizontal line steps.
  static constexpr float kHorizontalStep = 8.0f;

  // One character of the composition shown in the text.
  struct CompositionRecord {
    Yorb::Misc::Utf8String character;
    float width = 0.0f;
    float height = 0.0f;
    // 0 input, 1 target clause.
    std::int32_t attribute = 0;
    std::int32_t position = 0;
  };

  TextBox();
  // A box over `document` (null: the default document).
  explicit TextBox(std::unique_ptr<DocumentModel::TextDocument> document);
  ~TextBox() override;
  TextBox(const TextBox&) = delete;
  TextBox& operator=(const TextBox&) = delete;

  // --- values ---
  std::int32_t GetSelectionStart() const { return selectionStart_.Get(); }
  std::int32_t GetSelectionLength() const { return selectionLength_.Get(); }
  std::int32_t GetCaretIndex() const { return caretIndex_.Get(); }
  const Yorb::Misc::Utf8String& GetText() const { return text_.Get(); }
  TextWrapping GetTextWrapping() const { return static_cast<TextWrapping>(textWrapping_.Get()); }
  std::int32_t GetMaxLength() const { return maxLength_.Get(); }
  std::int32_t GetMinLines() const { return minLines_.Get(); }
  std::int32_t GetMaxLines() const { return maxLines_.Get(); }
  TextAlignment GetTextAlignment() const { return static_cast<TextAlignment>(textAlignment_.Get()); }
  std::int32_t GetFirstVisibleLineIndex() const { return firstVisibleLineIndex_.Get(); }
  std::int32_t GetVisibleLines() const { return visibleLines_.Get(); }
  VerticalAlignment GetVerticalTextAlignment() const {
    return static_cast<VerticalAlignment>(verticalTextAlignment_.Get());
  }

  bool SetSelectionStart(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return selectionStart_.Set(value, source, notify);
  }
  bool SetSelectionLength(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return selectionLength_.Set(value, source, notify);
  }
  bool SetCaretIndex(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return caretIndex_.Set(value, source, notify);
  }
  bool SetText(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return text_.Set(value, source, notify);
  }
  bool SetTextWrapping(TextWrapping value, ValueSource source = Local, bool notify = true) {
    return textWrapping_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetMaxLength(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return maxLength_.Set(value, source, notify);
  }
  bool SetMinLines(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return minLines_.Set(value, source, notify);
  }
  bool SetMaxLines(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return maxLines_.Set(value, source, notify);
  }
  bool SetTextAlignment(TextAlignment value, ValueSource source = Local, bool notify = true) {
    return textAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetFirstVisibleLineIndex(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return firstVisibleLineIndex_.Set(value, source, notify);
  }
  bool SetVisibleLines(std::int32_t value, ValueSource source = Local, bool notify = true) {
    return visibleLines_.Set(value, source, notify);
  }
  bool SetVerticalTextAlignment(VerticalAlignment value, ValueSource source = Local, bool notify = true) {
    return verticalTextAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }

  // --- state ---
  const Media::TextFormat& GetTextFormat() const { return format_; }
  float GetLineHeight() const { return lineHeight_; }
  const std::vector<CompositionRecord>& GetCompositionRecords() const { return compositions_; }
  std::int32_t GetSelectionFirstLine() const { return selectionFirstLine_; }
  std::int32_t GetSelectionLastLine() const { return selectionLastLine_; }
  // The selected text (from the smaller to the larger end); empty without
  // a selection.
  Yorb::Misc::Utf8String GetSelectedText() const;
  // The character position under a point of the text area; -1 for none.
  std::int32_t HitTest(const Point& point) const;
  // The document's text: its lines joined.
  Yorb::Misc::Utf8String GetDocumentText() const;

  // The input method's candidate list that boxes place under their
  // composition (null: none). Not owned; the caller removes it before it
  // goes.
  static void SetCandidateList(CandidateListInterface* list);
  static CandidateListInterface* GetCandidateList();

  // Attached input-method values on any element.
  static bool GetIsInputMethodEnabled(const DependencyObject& element);
  static void SetIsInputMethodEnabled(const DependencyObject& element, bool enabled);
  // Non-zero when not set.
  static std::int32_t GetInputMethodStatus(const DependencyObject& element);
  static void SetInputMethodStatus(const DependencyObject& element, std::int32_t status);

  // --- TextBoxBase's hooks ---
  void AppendText(const Yorb::Misc::Utf8String& text) override;
  // Inserts at the caret, replacing the selection; no length limit.
  void InsertAtCaret(const Yorb::Misc::Utf8String& text) override;
  // InsertAtCaret within "MaxLength".
  void InsertTypedText(const Yorb::Misc::Utf8String& text) override;
  void Select(std::int32_t start, std::int32_t length) override;
  std::int32_t GetCaretPosition() const override { return GetCaretIndex(); }
  void LineDown() override;
  void LineLeft() override;
  void LineRight() override;
  void LineUp() override;
  void PageDown() override;
  void PageLeft() override;
  void PageRight() override;
  void PageUp() override;
  void ScrollToVerticalOffset(float y) override;
  void ScrollToHorizontalOffset(float x) override;
  DocumentModel::TextDocument* GetDocument() const override { return document_.get(); }
  void OnTextChanged(RoutedEventArgs& args) override;
  void UpdateComposition(std::int32_t start, const std::vector<std::uint8_t>& attributes) override;
  void RenderText(DrawingContext& context) override;
  void MoveCaretToPoint(const Point& point) override;
  void SelectToPoint(const Point& point) override;

  // --- the text box's own hooks ---
  // Draws one line of the document at `origin`.
  virtual void DrawLine(DrawingContext& context, std::uint32_t line, const Media::TextFormat& format,
                        const Point& origin, const Media::Color& color, const Media::Color& edge);
  virtual void OnTextScrolled(ScrollChangedEventArgs& args) { static_cast<void>(args); }
  // (the document's widest line + the caret when enabled, its text height)
  virtual Size GetTextSize() const;

  // --- overrides ---
  void OnInitialized() override;
  void OnIsKeyboardFocusWithinChanged(bool within) override;
  const char* GetContentPropertyName() const override { return "Text"; }
  Size ArrangeOverride(const Size& size) override;
  void OnLayoutScaleChanged() override;
  void OnFontChanged(const EventArgs& args) override;
  void OnExecuted(RoutedEventArgs& args) override;

 protected:
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 private:
  // What the core insertion did.
  enum class EditResult { kNothing, kPublished, kChanged };

  static const DependencyProperty& RecordOf(PropertyId id);
  void OnTextBoxPropertyChanged(PropertyId id);
  template <class Value>
  using Slot =
      ClassValueSlot<TextBox, PropertyId, &TextBox::RecordOf, &TextBox::OnTextBoxPropertyChanged, Value>;
  static constexpr bool kReadOnly = true;

  bool HasSelection() const { return GetSelectionStart() >= 0 && GetSelectionLength() != 0; }
  std::int32_t LastPosition() const;
  EditResult CoreInsert(const Yorb::Misc::Utf8String& text, std::int32_t& caret);
  void LoadText();
  // Asks the host for the text to show when "Text" begins with '@' and
  // stores a different answer (which loads it); true when it stored one.
  bool ResolveTextReference();
  void RaiseTextChanged();
  void RefreshTextFormat();
  void UpdateLineMetrics();
  void UpdateWrapWidth();
  void SetExtentToTextSize();
  void ScrollToCaret();
  // Places the caret element at the caret's rectangle.
  void RefreshCaret();
  RectTemplate<float> CaretRectOf(std::int32_t position) const;
  // Tells the candidate list where the composition is: `rect` in the text
  // area, moved by the offsets of the area and its visual parents.
  void PlaceCandidateList(RectTemplate<float> rect) const;
  float LineSpacing() const { return static_cast<float>(format_.GetLineSpacing()); }
  float EmptyLineHeight() const;
  float AlignmentOffset(std::uint32_t line) const;
  float VerticalAlignmentOffset() const;
  float ContentWidth() const;
  // The width of the first `count` characters of `text`.
  float TextWidth(const Yorb::Misc::Utf8String& text, std::int32_t count) const;
  // How many leading characters of `text` fit in `width`.
  std::int32_t CharactersInWidth(const Yorb::Misc::Utf8String& text, float width) const;
  bool CaretUpOrDown(bool up);
  void Paste();
  void Copy();
  void OnViewerScrollChanged(Object* sender, ScrollChangedEventArgs& args);
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  Slot<PropertyInt> selectionStart_{*this, kSelectionStartId, -1};
  Slot<PropertyInt> selectionLength_{*this, kSelectionLengthId, 0};
  Slot<PropertyInt> caretIndex_{*this, kCaretIndexId, 0};
  Slot<PropertyString> text_{*this, kTextId, Yorb::Misc::Utf8String()};
  Slot<PropertyEnum<kTextWrappingText>> textWrapping_{*this, kTextWrappingId, 0};
  Slot<PropertyInt> maxLength_{*this, kMaxLengthId, 0};
  Slot<PropertyInt> minLines_{*this, kMinLinesId, 1};
  Slot<PropertyInt> maxLines_{*this, kMaxLinesId, kUnboundedLines};
  Slot<PropertyEnum<kTextAlignmentText>> textAlignment_{*this, kTextAlignmentId, 0};
  Slot<PropertyInt> firstVisibleLineIndex_{*this, kFirstVisibleLineIndexId, 0, kReadOnly};
  Slot<PropertyInt> visibleLines_{*this, kVisibleLinesId, 0, kReadOnly};
  Slot<PropertyVerticalAlignment> verticalTextAlignment_{*this, kVerticalTextAlignmentId, 0};

  Media::TextFormat format_;
  std::vector<CompositionRecord> compositions_;
  float caretWidth_ = kCaretWidth;
  float lineHeight_ = kDefaultLineHeight;
  std::int32_t selectionFirstLine_ = -1;
  std::int32_t selectionLastLine_ = -1;
  std::int32_t anchor_ = 0;
  std::unique_ptr<DocumentModel::TextDocument> document_;
  bool extendSelection_ = false;
  bool initialized_ = false;
  // Set while an edit stores the document's text in "Text", so the value's
  // own handling does not load it back.
  bool storingText_ = false;
  // Set while the host's answer for an '@' text is asked for and stored.
  bool resolvingText_ = false;
  // Set while one of the alignment pairs hands its value to the other.
  bool syncingAlignment_ = false;
};

}  // namespace Tovi::Controls

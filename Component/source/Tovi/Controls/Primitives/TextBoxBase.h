#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/ClassValueSlot.h"
#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Controls/IScrollInfo.h"
#include "Component/source/Tovi/Controls/ScrollEventArgs.h"
#include "Component/source/Tovi/Controls/ScrollViewer.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/ValueTexts.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::DocumentModel {
class TextDocument;
}  // namespace Tovi::DocumentModel

namespace Tovi::Controls::Primitives {

// Text input from an input method: the committed result (`text`), the
// composition still being edited and one attribute per composition
// character (0 input, 1 target clause). Plain typed text comes as the base
// arguments, with no composition.
struct CompositionInputEventArgs : Input::TextInputEventArgs {
  CompositionInputEventArgs(const RoutedEvent* event, Yorb::Misc::Utf8String result,
                            Yorb::Misc::Utf8String compositionText,
                            std::vector<std::uint8_t> compositionAttributes)
      : Input::TextInputEventArgs(event, std::move(result)),
        composition(std::move(compositionText)),
        attributes(std::move(compositionAttributes)) {}

  Yorb::Misc::Utf8String composition;
  std::vector<std::uint8_t> attributes;
};

// The editing shell of the text controls. It owns no text: the derived
// control supplies the document and the caret and carries out the edits
// through the virtual hooks below. The shell provides the text-box values,
// a private scroll viewer ("PART_ContentHost") around the text area (the
// scroll information the viewer drives, carrying the caret "PART_Caret"),
// the twelve key bindings of the text commands, key filtering, the input
// method's composition and its open state across focus changes.
class TextBoxBase : public Control {
 public:
  enum PropertyId : std::int32_t {
    kIsReadOnlyId = 0,
    kAcceptsReturnId = 1,
    kHorizontalScrollBarVisibilityId = 2,
    kVerticalScrollBarVisibilityId = 3,
    kExtentHeightId = 4,
    kExtentWidthId = 5,
    kHorizontalOffsetId = 6,
    kVerticalOffsetId = 7,
    kViewportHeightId = 8,
    kViewportWidthId = 9,
    kIsUndoEnabledId = 10,
    kAcceptsTabId = 11,
    kAutoWordSelectionId = 12,
    kCanRedoId = 13,
    kCanUndoId = 14,
  };

  // Key codes the shell filters.
  static constexpr std::int32_t kBackspaceKey = 8;
  static constexpr std::int32_t kTabKey = 9;
  static constexpr std::int32_t kLineFeedKey = 10;
  static constexpr std::int32_t kEnterKey = 13;
  static constexpr std::int32_t kSpaceKey = 32;
  static constexpr std::int32_t kLeftKey = 37;
  static constexpr std::int32_t kUpKey = 38;
  static constexpr std::int32_t kRightKey = 39;
  static constexpr std::int32_t kDownKey = 40;
  static constexpr std::int32_t kInsertKey = 45;
  static constexpr std::int32_t kDeleteKey = 46;
  // Modifier bits of the desktop's modifier state.
  static constexpr std::uint32_t kAltModifier = 1;
  static constexpr std::uint32_t kControlModifier = 2;
  static constexpr std::uint32_t kShiftModifier = 4;
  static constexpr std::uint32_t kModifierBit8 = 8;

  // The caret drawn in the text area. Until a skin is applied to it, it
  // draws its own block through the host's drawing groups.
  class Caret final : public FrameworkElement {
   public:
    Caret();
    ~Caret() override;
    Caret(const Caret&) = delete;
    Caret& operator=(const Caret&) = delete;

    bool DrawsDefaultCaret() const { return drawsDefault_; }
    void OnRender(DrawingContext& context) override;
    void ApplySkinParts(const SkinPartSlots& parts) override;

   private:
    bool drawsDefault_ = true;
  };

  // The text area: the viewer's content and its scroll information. It
  // measures the document, draws through the shell's `RenderText` and turns
  // pointer presses and drags into caret moves and selections.
  class TextBoxScrollInfo final : public FrameworkElement, public IScrollInfo {
   public:
    TextBoxScrollInfo(TextBoxBase& owner, IScrollOwner* scrollOwner);
    ~TextBoxScrollInfo() override;
    TextBoxScrollInfo(const TextBoxScrollInfo&) = delete;
    TextBoxScrollInfo& operator=(const TextBoxScrollInfo&) = delete;

    // --- IScrollInfo ---
    bool GetCanHorizontallyScroll() const override { return canScrollHorizontally_; }
    void SetCanHorizontallyScroll(bool value) override { canScrollHorizontally_ = value; }
    bool GetCanVerticallyScroll() const override { return canScrollVertically_; }
    void SetCanVerticallyScroll(bool value) override { canScrollVertically_ = value; }
    float GetExtentHeight() const override { return extentHeight_; }
    float GetExtentWidth() const override { return extentWidth_; }
    float GetHorizontalOffset() const override { return horizontalOffset_; }
    IScrollOwner* ScrollOwner() const override { return scrollOwner_; }
    // The owner is fixed at construction: writing it changes nothing.
    void SetScrollOwner(IScrollOwner* owner) override { static_cast<void>(owner); }
    float GetVerticalOffset() const override { return verticalOffset_; }
    float GetViewportHeight() const override { return viewportHeight_; }
    float GetViewportWidth() const override { return viewportWidth_; }
    void LineDown() override;
    void LineLeft() override;
    void LineRight() override;
    void LineUp() override;
    RectTemplate<float> MakeVisible(const Media::Visual* visual, const RectTemplate<float>& rect) override;
    void MouseWheelDown() override { LineDown(); }
    void MouseWheelLeft() override { LineLeft(); }
    void MouseWheelRight() override { LineRight(); }
    void MouseWheelUp() override { LineUp(); }
    void PageDown() override;
    void PageLeft() override;
    void PageRight() override;
    void PageUp() override;
    void SetHorizontalOffset(float offset) override;
    void SetVerticalOffset(float offset) override;
    void SetViewportHeight(float height) override;
    void SetViewportWidth(float width) override;

    // --- the text area's own ---
    void SetExtentWidth(float width);
    void SetExtentHeight(float height);
    bool IsCaretEnabled() const { return caretEnabled_; }
    void SetCaretEnabled(bool enabled);
    // Visible only when `visible` and the caret is enabled.
    void SetCaretVisible(bool visible);
    bool GetWrap() const { return wrap_; }
    void SetWrap(bool wrap);
    float GetRememberedCaretX() const { return rememberedCaretX_; }
    void RememberCaretX() { rememberedCaretX_ = caretRect_.x; }
    const RectTemplate<float>& GetCaretRect() const { return caretRect_; }
    // Places the caret element at `rect` (its height over the text area's
    // scale); nothing when the rectangle is the stored one.
    void SetCaretRect(const RectTemplate<float>& rect);
    Caret& GetCaret() { return caret_; }
    const Caret& GetCaret() const { return caret_; }

    // --- overrides ---
    Size MeasureOverride(const Size& available) override;
    void OnRender(DrawingContext& context) override;
    void OnMouseDown(RoutedEventArgs& args) override;
    void OnMouseUp(RoutedEventArgs& args) override;
    void OnMouseMove(RoutedEventArgs& args) override;

   private:
    // The pointer of a mouse event in this element's coordinates; false
    // when the arguments carry no device.
    bool PointerPosition(const RoutedEventArgs& args, Point& out) const;
    // The viewport the offsets are clamped against: the owner's, else the
    // stored one.
    float ClampViewportWidth() const;
    float ClampViewportHeight() const;
    void InvalidateOwner();

    TextBoxBase& owner_;
    IScrollOwner* scrollOwner_;
    bool canScrollHorizontally_ = true;
    bool canScrollVertically_ = true;
    float horizontalOffset_ = 0.0f;
    float verticalOffset_ = 0.0f;
    float viewportHeight_ = 0.0f;
    float viewportWidth_ = 0.0f;
    float extentWidth_ = 0.0f;
    float extentHeight_ = 0.0f;

    Caret caret_;
    RectTemplate<float> caretRect_{};
    float rememberedCaretX_ = 0.0f;
    bool wrap_ = false;
    bool caretEnabled_ = true;
  };

  // The private viewer: the text area, attached by the owner once it is
  // built, is its scroll information.
  class TextBoxScrollViewer final : public ScrollViewer {
   public:
    explicit TextBoxScrollViewer(TextBoxBase& owner);
    ~TextBoxScrollViewer() override;
    TextBoxScrollViewer(const TextBoxScrollViewer&) = delete;
    TextBoxScrollViewer& operator=(const TextBoxScrollViewer&) = delete;

    TextBoxBase& GetOwner() const { return owner_; }

   private:
    TextBoxBase& owner_;
  };

  TextBoxBase();
  ~TextBoxBase() override;
  TextBoxBase(const TextBoxBase&) = delete;
  TextBoxBase& operator=(const TextBoxBase&) = delete;

  // --- values ---
  bool GetIsReadOnly() const { return isReadOnly_.Get(); }
  bool GetAcceptsReturn() const { return acceptsReturn_.Get(); }
  ScrollBarVisibility GetHorizontalScrollBarVisibility() const {
    return static_cast<ScrollBarVisibility>(horizontalVisibility_.Get());
  }
  ScrollBarVisibility GetVerticalScrollBarVisibility() const {
    return static_cast<ScrollBarVisibility>(verticalVisibility_.Get());
  }
  float GetExtentHeight() const { return extentHeight_.Get(); }
  float GetExtentWidth() const { return extentWidth_.Get(); }
  float GetHorizontalOffset() const { return horizontalOffset_.Get(); }
  float GetVerticalOffset() const { return verticalOffset_.Get(); }
  float GetViewportHeight() const { return viewportHeight_.Get(); }
  float GetViewportWidth() const { return viewportWidth_.Get(); }
  bool GetIsUndoEnabled() const { return isUndoEnabled_.Get(); }
  bool GetAcceptsTab() const { return acceptsTab_.Get(); }
  bool GetAutoWordSelection() const { return autoWordSelection_.Get(); }
  bool GetCanRedo() const { return canRedo_.Get(); }
  bool GetCanUndo() const { return canUndo_.Get(); }

  bool SetIsReadOnly(bool value, ValueSource source = Local, bool notify = true) {
    return isReadOnly_.Set(value, source, notify);
  }
  bool SetAcceptsReturn(bool value, ValueSource source = Local, bool notify = true) {
    return acceptsReturn_.Set(value, source, notify);
  }
  bool SetHorizontalScrollBarVisibility(ScrollBarVisibility value, ValueSource source = Local,
                                        bool notify = true) {
    return horizontalVisibility_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetVerticalScrollBarVisibility(ScrollBarVisibility value, ValueSource source = Local,
                                      bool notify = true) {
    return verticalVisibility_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  bool SetHorizontalOffset(float value, ValueSource source = Local, bool notify = true) {
    return horizontalOffset_.Set(value, source, notify);
  }
  bool SetVerticalOffset(float value, ValueSource source = Local, bool notify = true) {
    return verticalOffset_.Set(value, source, notify);
  }
  bool SetIsUndoEnabled(bool value, ValueSource source = Local, bool notify = true) {
    return isUndoEnabled_.Set(value, source, notify);
  }
  bool SetAcceptsTab(bool value, ValueSource source = Local, bool notify = true) {
    return acceptsTab_.Set(value, source, notify);
  }
  bool SetAutoWordSelection(bool value, ValueSource source = Local, bool notify = true) {
    return autoWordSelection_.Set(value, source, notify);
  }
  bool SetCanRedo(bool value, ValueSource source = Local, bool notify = true) {
    return canRedo_.Set(value, source, notify);
  }
  bool SetCanUndo(bool value, ValueSource source = Local, bool notify = true) {
    return canUndo_.Set(value, source, notify);
  }

  // --- parts ---
  TextBoxScrollViewer& GetScrollViewer() { return viewer_; }
  TextBoxScrollInfo& GetScrollInfo() { return scrollInfo_; }
  const TextBoxScrollInfo& GetScrollInfo() const { return scrollInfo_; }
  // The composition shown now: its start (-1: none) and its length in
  // characters.
  std::int32_t GetCompositionStart() const { return compositionStart_; }
  std::int32_t GetCompositionLength() const { return compositionLength_; }

  // Characters of a UTF-8 text (code points; a stray continuation byte
  // counts as one).
  static std::int32_t CountCharacters(const Yorb::Misc::Utf8String& text);
  // Whether some text box holds the keyboard focus (the last one told).
  static bool IsTextBoxFocused();

  // --- the derived control's hooks ---
  virtual void AppendText(const Yorb::Misc::Utf8String& text) { static_cast<void>(text); }
  // The composition text goes here.
  virtual void InsertAtCaret(const Yorb::Misc::Utf8String& text) { static_cast<void>(text); }
  // Typed and committed text, and Enter's line break.
  virtual void InsertTypedText(const Yorb::Misc::Utf8String& text) { InsertAtCaret(text); }
  // Selects the shown composition, so that the next insertion replaces it.
  virtual void Select(std::int32_t start, std::int32_t length) {
    static_cast<void>(start);
    static_cast<void>(length);
  }
  virtual std::int32_t GetCaretPosition() const { return 0; }
  virtual void LineDown() {}
  virtual void LineLeft() {}
  virtual void LineRight() {}
  virtual void LineUp() {}
  virtual void PageDown() {}
  virtual void PageLeft() {}
  virtual void PageRight() {}
  virtual void PageUp() {}
  virtual void ScrollToVerticalOffset(float y) { static_cast<void>(y); }
  virtual void ScrollToHorizontalOffset(float x) { static_cast<void>(x); }
  virtual DocumentModel::TextDocument* GetDocument() const { return nullptr; }
  // The TextChanged routed event reached this control.
  virtual void OnTextChanged(RoutedEventArgs& args) { static_cast<void>(args); }
  virtual void UpdateComposition(std::int32_t start, const std::vector<std::uint8_t>& attributes) {
    static_cast<void>(start);
    static_cast<void>(attributes);
  }
  virtual void RenderText(DrawingContext& context) { static_cast<void>(context); }
  virtual void MoveCaretToPoint(const Point& point) { static_cast<void>(point); }
  virtual void SelectToPoint(const Point& point) { static_cast<void>(point); }

  // --- overrides ---
  void OnInitialized() override;
  void OnIsKeyboardFocusWithinChanged(bool within) override;
  void InvokeEvent(RoutedEventArgs& args) override;
  void OnKeyDown(RoutedEventArgs& args) override;
  void OnKeyUp(RoutedEventArgs& args) override;
  void OnTextInput(RoutedEventArgs& args) override;
  void OnCursorChanged() override;

 protected:
  // Ends a composition without touching the text (focus loss).
  void EndComposition() {
    compositionStart_ = -1;
    compositionLength_ = 0;
  }

 private:
  static const DependencyProperty& RecordOf(PropertyId id);
  void OnTextBoxBasePropertyChanged(PropertyId id);
  template <class Value>
  using Slot = ClassValueSlot<TextBoxBase, PropertyId, &TextBoxBase::RecordOf,
                              &TextBoxBase::OnTextBoxBasePropertyChanged, Value>;
  static constexpr bool kReadOnly = true;

  void AddKeyBindings();
  void OnViewerScrollChanged(Object* sender, ScrollChangedEventArgs& args);
  // Whether the key event is one the shell filters: not handled yet and
  // without Alt, Control or bit 8 held.
  static bool IsFilterable(const RoutedEventArgs& args);
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  Slot<PropertyBool> isReadOnly_{*this, kIsReadOnlyId, false};
  Slot<PropertyBool> acceptsReturn_{*this, kAcceptsReturnId, false};
  Slot<PropertyEnum<kScrollBarVisibilityText>> horizontalVisibility_{
      *this, kHorizontalScrollBarVisibilityId, static_cast<std::uint8_t>(ScrollBarVisibility::Auto)};
  Slot<PropertyEnum<kScrollBarVisibilityText>> verticalVisibility_{
      *this, kVerticalScrollBarVisibilityId, static_cast<std::uint8_t>(ScrollBarVisibility::Visible)};
  Slot<PropertyFloat> extentHeight_{*this, kExtentHeightId, 0.0f, kReadOnly};
  Slot<PropertyFloat> extentWidth_{*this, kExtentWidthId, 0.0f, kReadOnly};
  Slot<PropertyFloat> horizontalOffset_{*this, kHorizontalOffsetId, 0.0f};
  Slot<PropertyFloat> verticalOffset_{*this, kVerticalOffsetId, 0.0f};
  Slot<PropertyFloat> viewportHeight_{*this, kViewportHeightId, 0.0f, kReadOnly};
  Slot<PropertyFloat> viewportWidth_{*this, kViewportWidthId, 0.0f, kReadOnly};
  Slot<PropertyBool> isUndoEnabled_{*this, kIsUndoEnabledId, true};
  Slot<PropertyBool> acceptsTab_{*this, kAcceptsTabId, false};
  Slot<PropertyBool> autoWordSelection_{*this, kAutoWordSelectionId, false};
  Slot<PropertyBool> canRedo_{*this, kCanRedoId, false, kReadOnly};
  Slot<PropertyBool> canUndo_{*this, kCanUndoId, false, kReadOnly};

  TextBoxScrollViewer viewer_;
  TextBoxScrollInfo scrollInfo_;
  std::int32_t compositionStart_ = -1;
  std::int32_t compositionLength_ = 0;
};

}  // namespace Tovi::Controls::Primitives

#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"

#include <string_view>

#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/Primitives/InputMethodOpenState.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Controls::Primitives {

using Yorb::Misc::Utf8String;

namespace {

const DependencyProperty kTextBoxBaseRecords[] = {
    {"TextBoxBase.IsReadOnly", TextBoxBase::kIsReadOnlyId, 0},
    {"TextBoxBase.AcceptsReturn", TextBoxBase::kAcceptsReturnId, 0},
    {"TextBoxBase.HorizontalScrollBarVisibility", TextBoxBase::kHorizontalScrollBarVisibilityId, 0},
    {"TextBoxBase.VerticalScrollBarVisibility", TextBoxBase::kVerticalScrollBarVisibilityId, 0},
    {"TextBoxBase.ExtentHeight", TextBoxBase::kExtentHeightId, 0},
    {"TextBoxBase.ExtentWidth", TextBoxBase::kExtentWidthId, 0},
    {"TextBoxBase.HorizontalOffset", TextBoxBase::kHorizontalOffsetId, 0},
    {"TextBoxBase.VerticalOffset", TextBoxBase::kVerticalOffsetId, 0},
    {"TextBoxBase.ViewportHeight", TextBoxBase::kViewportHeightId, 0},
    {"TextBoxBase.ViewportWidth", TextBoxBase::kViewportWidthId, 0},
    {"TextBoxBase.IsUndoEnabled", TextBoxBase::kIsUndoEnabledId, 0},
    {"TextBoxBase.AcceptsTab", TextBoxBase::kAcceptsTabId, 0},
    {"TextBoxBase.AutoWordSelection", TextBoxBase::kAutoWordSelectionId, 0},
    {"TextBoxBase.CanRedo", TextBoxBase::kCanRedoId, 0},
    {"TextBoxBase.CanUndo", TextBoxBase::kCanUndoId, 0},
};
const DependencyProperty* const kTextBoxBaseRecordList[] = {
    &kTextBoxBaseRecords[0],  &kTextBoxBaseRecords[1],  &kTextBoxBaseRecords[2],  &kTextBoxBaseRecords[3],
    &kTextBoxBaseRecords[4],  &kTextBoxBaseRecords[5],  &kTextBoxBaseRecords[6],  &kTextBoxBaseRecords[7],
    &kTextBoxBaseRecords[8],  &kTextBoxBaseRecords[9],  &kTextBoxBaseRecords[10], &kTextBoxBaseRecords[11],
    &kTextBoxBaseRecords[12], &kTextBoxBaseRecords[13], &kTextBoxBaseRecords[14]};

const DependencyPropertyInfo<TextBoxBase>& TextBoxBaseTable(
    DependencyPropertyInfo<TextBoxBase>::Getter getter, DependencyPropertyInfo<TextBoxBase>::Setter setter) {
  static const DependencyPropertyInfo<TextBoxBase> table(kTextBoxBaseRecordList, getter, setter);
  return table;
}

constexpr std::string_view kInputMethodEnabledName = "InputMethod.IsInputMethodEnabled";

// Whether the input method was open when the last text box lost the focus.
bool gInputMethodWasOpen = false;
// Whether a text box holds the keyboard focus.
bool gTextBoxFocused = false;

bool IsLetterKey(std::int32_t key) {
  return key >= 65 && key <= 90;
}

bool IsKeypadKey(std::int32_t key) {
  return key >= 96 && key <= 111;
}

}  // namespace

const DependencyProperty& TextBoxBase::RecordOf(PropertyId id) {
  return kTextBoxBaseRecords[id];
}

TextBoxBase::TextBoxBase() : viewer_(*this), scrollInfo_(*this, &viewer_) {
  BuildTypePath<TextBoxBase>("TextBoxBase");
  AddPropertyData(this, TextBoxBaseTable(&TextBoxBase::GetOwnValue, &TextBoxBase::SetOwnValue));
  viewer_.SetScrollInfo(&scrollInfo_);
  viewer_.SetContent(&scrollInfo_);
  AddVisualChild(viewer_);
  AddLogicalChild(viewer_);
  // Pointer and key input of the text area goes straight to this control.
  AddInputChild(&scrollInfo_);
  if (const RoutedEvent* changed = RoutedEvents::Get(RoutedEventId::ScrollChanged)) {
    viewer_.AddOwnedHandler(*changed, MakeHandler(*this, &TextBoxBase::OnViewerScrollChanged));
  }
  viewer_.SetName(Utf8String("PART_ContentHost"));
  // The viewer's bar modes follow this control's (one way: the viewer
  // never writes them back).
  SetHorizontalScrollBarVisibility(ScrollBarVisibility::Disabled, Local, true);
  SetVerticalScrollBarVisibility(ScrollBarVisibility::Disabled, Local, true);
  viewer_.SetHorizontalScrollBarVisibility(GetHorizontalScrollBarVisibility(), Local, true);
  viewer_.SetVerticalScrollBarVisibility(GetVerticalScrollBarVisibility(), Local, true);
  if (ThreadContext* context = ThreadContext::Get()) {
    context->SetAttachedValueFromString(*this, kInputMethodEnabledName, Utf8String("True"), Local);
  }
}

TextBoxBase::~TextBoxBase() {
  if (IsKeyboardFocusWithin()) {
    gTextBoxFocused = false;
  }
  viewer_.SetContent(nullptr);
  viewer_.SetScrollInfo(nullptr);
}

std::int32_t TextBoxBase::CountCharacters(const Utf8String& text) {
  std::int32_t count = 0;
  const char* bytes = text.GetBuffer();
  const auto length = static_cast<std::size_t>(text.GetLength());
  for (std::size_t i = 0; i < length; ++i) {
    // Every byte that is not a continuation byte starts a character.
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0u) != 0x80u) {
      ++count;
    }
  }
  return count;
}

bool TextBoxBase::IsTextBoxFocused() {
  return gTextBoxFocused;
}

void TextBoxBase::OnInitialized() {
  AddKeyBindings();
  Control::OnInitialized();
}

void TextBoxBase::AddKeyBindings() {
  struct Row {
    std::int32_t key;
    std::uint32_t modifiers;
    Input::RoutedCommand* (*command)();
  };
  using Commands = Input::RoutedCommands;
  const Row rows[] = {
      {kLeftKey, 0, &Commands::TextBoxBase_CaretLeft},
      {kUpKey, 0, &Commands::TextBoxBase_CaretUp},
      {kRightKey, 0, &Commands::TextBoxBase_CaretRight},
      {kDownKey, 0, &Commands::TextBoxBase_CaretDown},
      {kLeftKey, kShiftModifier, &Commands::TextBoxBase_CaretLeftSelect},
      {kUpKey, kShiftModifier, &Commands::TextBoxBase_CaretUpSelect},
      {kRightKey, kShiftModifier, &Commands::TextBoxBase_CaretRightSelect},
      {kDownKey, kShiftModifier, &Commands::TextBoxBase_CaretDownSelect},
      {kDeleteKey, 0, &Commands::TextBoxBase_Delete},
      {86, kControlModifier, &Commands::TextBoxBase_Paste},
      {67, kControlModifier, &Commands::TextBoxBase_Copy},
      {65, kControlModifier, &Commands::TextBoxBase_SelectAll},
  };
  Input::InputBindingCollection& bindings = Input::GetInputBindings(*this);
  for (const Row& row : rows) {
    // The built-in commands exist only while the toolkit's registration
    // lives; without them there is nothing to bind.
    if (Input::RoutedCommand* command = row.command()) {
      bindings.AddOwned(new Input::KeyBinding(
          command, new Input::KeyGesture(row.key, row.modifiers, Input::KeyEventArgs::Kind::kPress, true)));
    }
  }
}

// --- values ---

void TextBoxBase::OnTextBoxBasePropertyChanged(PropertyId id) {
  switch (id) {
    case kHorizontalScrollBarVisibilityId:
      viewer_.SetHorizontalScrollBarVisibility(GetHorizontalScrollBarVisibility(), Local, true);
      break;
    case kVerticalScrollBarVisibilityId:
      viewer_.SetVerticalScrollBarVisibility(GetVerticalScrollBarVisibility(), Local, true);
      break;
    default:
      break;
  }
}

void TextBoxBase::OnViewerScrollChanged(Object* sender, ScrollChangedEventArgs& args) {
  static_cast<void>(sender);
  extentHeight_.Set(args.extentHeight, Inherited);
  extentWidth_.Set(args.extentWidth, Inherited);
  horizontalOffset_.Set(args.horizontalOffset, Local);
  verticalOffset_.Set(args.verticalOffset, Local);
  viewportHeight_.Set(args.viewportHeight, Inherited);
  viewportWidth_.Set(args.viewportWidth, Inherited);
}

// --- events ---

void TextBoxBase::InvokeEvent(RoutedEventArgs& args) {
  Control::InvokeEvent(args);
  if (args.routedEvent != nullptr &&
      args.routedEvent->GetId() == static_cast<std::uint8_t>(RoutedEventId::TextChanged)) {
    OnTextChanged(args);
  }
}

bool TextBoxBase::IsFilterable(const RoutedEventArgs& args) {
  if (args.IsHandled()) {
    return false;
  }
  const std::uint32_t modifiers = DesktopState::Get().modifierKeys;
  return (modifiers & (kAltModifier | kControlModifier | kModifierBit8)) == 0;
}

void TextBoxBase::OnKeyDown(RoutedEventArgs& args) {
  Control::OnKeyDown(args);
  const auto* key = dynamic_cast<const Input::KeyEventArgs*>(&args);
  if (key == nullptr || !IsFilterable(args)) {
    return;
  }
  const std::int32_t code = key->key;
  if (code == kTabKey) {
    if (GetAcceptsTab()) {
      args.handled = 1;
    }
  } else if (code == kBackspaceKey || code == kSpaceKey || code == kInsertKey || IsLetterKey(code) ||
             IsKeypadKey(code)) {
    // Left for the text input that follows, instead of routing on.
    args.handled = 1;
  } else if (code == kLineFeedKey || code == kEnterKey) {
    if (!GetIsReadOnly()) {
      InsertTypedText(Utf8String("\n"));
    }
    if (GetAcceptsReturn()) {
      args.handled = 1;
    }
  }
}

void TextBoxBase::OnKeyUp(RoutedEventArgs& args) {
  Control::OnKeyUp(args);
  const auto* key = dynamic_cast<const Input::KeyEventArgs*>(&args);
  if (key == nullptr || !IsFilterable(args)) {
    return;
  }
  if (IsLetterKey(key->key) || IsKeypadKey(key->key)) {
    args.handled = 1;
  }
}

void TextBoxBase::OnTextInput(RoutedEventArgs& args) {
  Control::OnTextInput(args);
  args.handled = 1;
  const auto* input = dynamic_cast<const Input::TextInputEventArgs*>(&args);
  if (input == nullptr || GetIsReadOnly()) {
    return;
  }
  const auto* composition = dynamic_cast<const CompositionInputEventArgs*>(input);
  static const std::vector<std::uint8_t> kNoAttributes;
  const Utf8String empty;
  const Utf8String& compositionText = composition != nullptr ? composition->composition : empty;
  const std::vector<std::uint8_t>& attributes =
      composition != nullptr ? composition->attributes : kNoAttributes;

  // The shown composition is selected, so that what comes next replaces it.
  if (compositionStart_ >= 0) {
    Select(compositionStart_, compositionLength_);
  }
  // An empty result still goes in: it removes the selected composition.
  InsertTypedText(input->text);
  if (!input->text.IsEmpty()) {
    EndComposition();
  }
  compositionLength_ = CountCharacters(compositionText);
  if (compositionLength_ > 0 && compositionStart_ < 0) {
    compositionStart_ = GetCaretPosition();
  } else if (compositionLength_ == 0 && compositionStart_ >= 0) {
    compositionStart_ = -1;
  }
  if (compositionLength_ > 0) {
    InsertAtCaret(compositionText);
  }
  UpdateComposition(compositionStart_ < 0 ? 0 : compositionStart_, attributes);
}

void TextBoxBase::OnIsKeyboardFocusWithinChanged(bool within) {
  InputMethodOpenState* inputMethod = GetInputMethodOpenState();
  if (within) {
    if (inputMethod != nullptr && inputMethod->HasMainWindow()) {
      inputMethod->SetOpen(gInputMethodWasOpen);
    }
  } else {
    if (compositionLength_ > 0) {
      EndComposition();
    }
    if (inputMethod != nullptr && inputMethod->HasMainWindow()) {
      gInputMethodWasOpen = inputMethod->IsOpen();
      inputMethod->SetOpen(false);
    }
  }
  gTextBoxFocused = within;
  if (scrollInfo_.IsMouseCaptured()) {
    scrollInfo_.ReleaseMouseCapture();
  }
  scrollInfo_.SetCaretVisible(within);
  Control::OnIsKeyboardFocusWithinChanged(within);
}

void TextBoxBase::OnCursorChanged() {
  Control::OnCursorChanged();
  scrollInfo_.SetCursor(GetCursor());
}

// --- texts ---

bool TextBoxBase::GetOwnValue(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kIsReadOnlyId:
      isReadOnly_.GetText(out);
      return true;
    case kAcceptsReturnId:
      acceptsReturn_.GetText(out);
      return true;
    case kHorizontalScrollBarVisibilityId:
      horizontalVisibility_.GetText(out);
      return true;
    case kVerticalScrollBarVisibilityId:
      verticalVisibility_.GetText(out);
      return true;
    case kExtentHeightId:
      extentHeight_.GetText(out);
      return true;
    case kExtentWidthId:
      extentWidth_.GetText(out);
      return true;
    case kHorizontalOffsetId:
      horizontalOffset_.GetText(out);
      return true;
    case kVerticalOffsetId:
      verticalOffset_.GetText(out);
      return true;
    case kViewportHeightId:
      viewportHeight_.GetText(out);
      return true;
    case kViewportWidthId:
      viewportWidth_.GetText(out);
      return true;
    case kIsUndoEnabledId:
      isUndoEnabled_.GetText(out);
      return true;
    case kAcceptsTabId:
      acceptsTab_.GetText(out);
      return true;
    case kAutoWordSelectionId:
      autoWordSelection_.GetText(out);
      return true;
    case kCanRedoId:
      canRedo_.GetText(out);
      return true;
    case kCanUndoId:
      canUndo_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool TextBoxBase::SetOwnValue(std::int32_t id, const Utf8String& text, ValueSource source) {
  // The extent and viewport values are the viewer's to report: no text
  // writes them.
  switch (id) {
    case kIsReadOnlyId:
      return isReadOnly_.SetFromText(text, source);
    case kAcceptsReturnId:
      return acceptsReturn_.SetFromText(text, source);
    case kHorizontalScrollBarVisibilityId:
      return horizontalVisibility_.SetFromText(text, source);
    case kVerticalScrollBarVisibilityId:
      return verticalVisibility_.SetFromText(text, source);
    case kHorizontalOffsetId:
      return horizontalOffset_.SetFromText(text, source);
    case kVerticalOffsetId:
      return verticalOffset_.SetFromText(text, source);
    case kIsUndoEnabledId:
      return isUndoEnabled_.SetFromText(text, source);
    case kAcceptsTabId:
      return acceptsTab_.SetFromText(text, source);
    case kAutoWordSelectionId:
      return autoWordSelection_.SetFromText(text, source);
    case kCanRedoId:
      return canRedo_.SetFromText(text, source);
    case kCanUndoId:
      return canUndo_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Controls::Primitives

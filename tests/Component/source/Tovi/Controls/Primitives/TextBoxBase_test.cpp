#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/IScrollOwner.h"
#include "Component/source/Tovi/Controls/Primitives/InputMethodOpenState.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::Controls::Primitives::text_box_base_test {

using Tovi::RoutedEventId;
using Tovi::Controls::DesktopState;
using Tovi::Controls::IScrollOwner;
using Tovi::Controls::Primitives::CompositionInputEventArgs;
using Tovi::Controls::Primitives::TextBoxBase;
using Tovi::Test::EventOf;
using Yorb::Misc::Utf8String;

// A text box base over a plain string of single-byte characters: the hooks
// edit it the way a text box does (an insertion replaces the selection and
// moves the caret after it).
class EditingBox final : public TextBoxBase {
 public:
  void InsertAtCaret(const Utf8String& text) override {
    if (selectionLength != 0) {
      const std::int32_t from = selectionLength < 0 ? selectionStart + selectionLength : selectionStart;
      const std::int32_t count = selectionLength < 0 ? -selectionLength : selectionLength;
      content.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
      caret = from;
      selectionStart = -1;
      selectionLength = 0;
    }
    content.insert(static_cast<std::size_t>(caret), text.GetBuffer());
    caret += static_cast<std::int32_t>(text.GetLength());
    inserted.emplace_back(text.GetBuffer());
  }
  void Select(std::int32_t start, std::int32_t length) override {
    selectionStart = start;
    selectionLength = length;
  }
  std::int32_t GetCaretPosition() const override { return caret; }
  void UpdateComposition(std::int32_t start, const std::vector<std::uint8_t>& attributes) override {
    compositionUpdates.push_back(start);
    lastAttributes = attributes;
  }

  std::string content;
  std::int32_t caret = 0;
  std::int32_t selectionStart = -1;
  std::int32_t selectionLength = 0;
  std::vector<std::string> inserted;
  std::vector<std::int32_t> compositionUpdates;
  std::vector<std::uint8_t> lastAttributes;
};

// A scroll owner whose viewport the test sets.
class OwnerDouble final : public IScrollOwner {
 public:
  float GetViewportHeight() const override { return viewportHeight; }
  float GetViewportWidth() const override { return viewportWidth; }
  void InvalidateScrollInfo() override { ++invalidations; }

  float viewportWidth = 0.0f;
  float viewportHeight = 0.0f;
  int invalidations = 0;
};

// The input method of a main window that exists (or not).
class InputMethodDouble final : public InputMethodOpenState {
 public:
  bool HasMainWindow() override { return hasWindow; }
  bool IsOpen() override { return open; }
  void SetOpen(bool value) override {
    open = value;
    ++writes;
  }

  bool hasWindow = true;
  bool open = false;
  int writes = 0;
};

// Records the caret's drawing calls in order.
class CaretContext final : public Tovi::DrawingContext {
 public:
  void Close() override {}
  void SetVisibility(bool) override {}
  void SetTransform(const Tovi::Media::Matrix&) override {}
  void SetOffset(const Tovi::Point&) override {}
  void SetOpacity(float, float, float, float) override {}
  void SetClip(const Tovi::RectTemplate<float>&) override {}
  void SetBounds(const Tovi::RectTemplate<float>&) override {}
  void SetDrawOrder(float) override {}
  void DrawRectangle(const ColorComponents& color, const Tovi::RectTemplate<float>& rect) override {
    calls.push_back("fill " + Floats({rect.x, rect.y, rect.width, rect.height}) + " " +
                    Floats({color[0], color[1], color[2], color[3]}));
  }
  void PushColor(const ColorComponents& color) override {
    calls.push_back("push " + Floats({color[0], color[1], color[2], color[3]}));
  }
  void PopColor() override { calls.emplace_back("pop"); }
  void SetParameterBlock(const void* bytes, std::size_t count) override {
    std::vector<std::int32_t> words(count / sizeof(std::int32_t));
    std::memcpy(words.data(), bytes, words.size() * sizeof(std::int32_t));
    std::string text = "block";
    for (std::int32_t word : words) {
      text += " " + std::to_string(word);
    }
    calls.push_back(text);
  }
  void EndGroup() override { calls.emplace_back("end"); }

  std::vector<std::string> calls;

 private:
  static std::string Floats(std::initializer_list<float> values) {
    std::string text;
    for (float value : values) {
      text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(value));
    }
    return text;
  }
};

class TextBoxBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::RegisterRoutedCommands(events_);
    DesktopState::Get().modifierKeys = 0;
  }
  void TearDown() override {
    SetInputMethodOpenState(nullptr);
    DesktopState::Get().modifierKeys = 0;
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetRenderQueue().clear();
  }

  static bool Key(TextBoxBase& box, RoutedEventId event, std::int32_t key) {
    Tovi::Input::KeyEventArgs args(EventOf(event), key, Tovi::Input::KeyEventArgs::Kind::kPress, false);
    box.InvokeEvent(args);
    return args.IsHandled();
  }
  static bool Compose(TextBoxBase& box, const char* result, const char* composition,
                      std::vector<std::uint8_t> attributes = {}) {
    CompositionInputEventArgs args(EventOf(RoutedEventId::TextInput), Utf8String(result),
                                   Utf8String(composition), std::move(attributes));
    box.InvokeEvent(args);
    return args.IsHandled();
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::StartupList events_;
};

TEST_F(TextBoxBaseTest, ConstructionSetsTheDocumentedDefaultsAndParts) {
  EditingBox box;
  EXPECT_EQ(box.GetHorizontalScrollBarVisibility(), ScrollBarVisibility::Disabled);
  EXPECT_EQ(box.GetVerticalScrollBarVisibility(), ScrollBarVisibility::Disabled);
  EXPECT_EQ(box.GetScrollViewer().GetHorizontalScrollBarVisibility(), ScrollBarVisibility::Disabled);
  EXPECT_TRUE(box.GetIsUndoEnabled());
  EXPECT_EQ(box.GetCompositionStart(), -1);
  EXPECT_EQ(std::string(box.GetScrollViewer().GetName().GetBuffer()), "PART_ContentHost");
  EXPECT_EQ(std::string(box.GetScrollInfo().GetCaret().GetName().GetBuffer()), "PART_Caret");
  EXPECT_EQ(box.GetScrollInfo().GetCaret().GetVisibility(), Visibility::Hidden);
  EXPECT_FALSE(box.GetScrollViewer().GetCanContentScroll());
  Utf8String text;
  ASSERT_TRUE(context_->GetAttachedValueAsString(box, "InputMethod.IsInputMethodEnabled", text, 0));
  EXPECT_STREQ(text.GetBuffer(), "True");

  // The viewer follows the box's bar modes.
  box.SetVerticalScrollBarVisibility(ScrollBarVisibility::Auto);
  EXPECT_EQ(box.GetScrollViewer().GetVerticalScrollBarVisibility(), ScrollBarVisibility::Auto);
}

TEST_F(TextBoxBaseTest, TextFormsOfTheValues) {
  EditingBox box;
  const struct {
    const char* name;
    const char* text;
    bool accepted;
    const char* reads;
  } cases[] = {
      {"IsReadOnly", "True", true, "True"},
      {"HorizontalScrollBarVisibility", "AutoHidden", true, "AutoHidden"},
      {"HorizontalOffset", "12", true, nullptr},
      {"ExtentHeight", "40", false, nullptr},
      {"ViewportWidth", "40", false, nullptr},
      {"CanUndo", "True", false, "False"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box.SetValueFromString(c.name, Utf8String(c.text), Tovi::Local), c.accepted);
    if (c.reads != nullptr) {
      Utf8String out;
      ASSERT_TRUE(box.GetValueAsString(c.name, out));
      EXPECT_STREQ(out.GetBuffer(), c.reads);
    }
  }
  EXPECT_EQ(box.GetHorizontalOffset(), 12.0f);
  EXPECT_EQ(box.GetExtentHeight(), 0.0f);
}

TEST_F(TextBoxBaseTest, KeyFilter) {
  const struct {
    const char* name;
    std::int32_t key;
    std::uint32_t modifiers;
    bool acceptsReturn;
    bool acceptsTab;
    bool readOnly;
    bool handled;
    const char* content;
  } cases[] = {
      {"a letter waits for its text", 65, 0, false, false, false, true, ""},
      {"a keypad digit too", 97, 0, false, false, false, true, ""},
      {"backspace", 8, 0, false, false, false, true, ""},
      {"shift keeps the filter", 65, TextBoxBase::kShiftModifier, false, false, false, true, ""},
      {"control lets the letter route on", 65, TextBoxBase::kControlModifier, false, false, false, false, ""},
      {"alt too", 65, TextBoxBase::kAltModifier, false, false, false, false, ""},
      {"tab without AcceptsTab routes on", 9, 0, false, false, false, false, ""},
      {"tab with AcceptsTab", 9, 0, false, true, false, true, ""},
      {"enter without AcceptsReturn inserts and routes on", 13, 0, false, false, false, false, "\n"},
      {"enter with AcceptsReturn", 13, 0, true, false, false, true, "\n"},
      {"line feed key", 10, 0, true, false, false, true, "\n"},
      {"enter in a read-only box inserts nothing", 13, 0, true, false, true, true, ""},
      {"an arrow is none of the filter's", 37, 0, false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditingBox box;
    box.SetAcceptsReturn(c.acceptsReturn);
    box.SetAcceptsTab(c.acceptsTab);
    box.SetIsReadOnly(c.readOnly);
    DesktopState::Get().modifierKeys = c.modifiers;
    EXPECT_EQ(Key(box, RoutedEventId::KeyDown, c.key), c.handled);
    EXPECT_EQ(box.content, c.content);
  }
  DesktopState::Get().modifierKeys = 0;
  EditingBox box;
  EXPECT_TRUE(Key(box, RoutedEventId::KeyUp, 70));
  EXPECT_FALSE(Key(box, RoutedEventId::KeyUp, 13));
}

TEST_F(TextBoxBaseTest, ACompositionReplacedTwiceLeavesOnlyTheLatest) {
  EditingBox box;
  box.content = "ab";
  box.caret = 1;
  EXPECT_TRUE(Compose(box, "", "xy", {0, 0}));
  EXPECT_EQ(box.content, "axyb");
  EXPECT_EQ(box.GetCompositionStart(), 1);
  EXPECT_EQ(box.GetCompositionLength(), 2);
  EXPECT_TRUE(Compose(box, "", "XYZ", {1, 1, 0}));
  EXPECT_TRUE(Compose(box, "", "pq", {0, 1}));
  EXPECT_EQ(box.content, "apqb");
  EXPECT_EQ(box.GetCompositionStart(), 1);
  EXPECT_EQ(box.lastAttributes, (std::vector<std::uint8_t>{0, 1}));

  // The result replaces the composition and ends it.
  EXPECT_TRUE(Compose(box, "R", ""));
  EXPECT_EQ(box.content, "aRb");
  EXPECT_EQ(box.GetCompositionStart(), -1);
  EXPECT_EQ(box.GetCompositionLength(), 0);
  EXPECT_EQ(box.compositionUpdates.back(), 0);
}

TEST_F(TextBoxBaseTest, ACancelledCompositionLeavesNothing) {
  EditingBox box;
  box.content = "ab";
  box.caret = 2;
  Compose(box, "", "xy");
  Compose(box, "", "");
  EXPECT_EQ(box.content, "ab");
  EXPECT_EQ(box.GetCompositionStart(), -1);
}

TEST_F(TextBoxBaseTest, AReadOnlyBoxIgnoresTextButHandlesIt) {
  EditingBox box;
  box.SetIsReadOnly(true);
  EXPECT_TRUE(Compose(box, "typed", "comp"));
  EXPECT_EQ(box.content, "");
  EXPECT_EQ(box.GetCompositionStart(), -1);
}

TEST_F(TextBoxBaseTest, OffsetsAreClampedAgainstTheOwnersViewport) {
  const struct {
    const char* name;
    float viewport;
    float extent;
    float requested;
    float expected;
  } cases[] = {
      {"negative", 50, 200, -5, 0},
      {"inside", 50, 200, 30, 30},
      {"beyond extent - viewport", 50, 200, 190, 150},
      {"viewport holds the extent", 300, 200, 40, 0},
      {"no viewport", 0, 200, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditingBox box;
    OwnerDouble owner;
    owner.viewportWidth = c.viewport;
    owner.viewportHeight = c.viewport;
    TextBoxBase::TextBoxScrollInfo info(box, &owner);
    info.SetExtentWidth(c.extent);
    info.SetExtentHeight(c.extent);
    owner.invalidations = 0;
    info.SetHorizontalOffset(c.requested);
    info.SetVerticalOffset(c.requested);
    EXPECT_EQ(info.GetHorizontalOffset(), c.expected);
    EXPECT_EQ(info.GetVerticalOffset(), c.expected);
    // Only a change tells the owner.
    EXPECT_EQ(owner.invalidations, c.expected != 0.0f ? 2 : 0);
  }
}

TEST_F(TextBoxBaseTest, TheCaretFollowsItsRectangleAndFocus) {
  EditingBox box;
  TextBoxBase::TextBoxScrollInfo& info = box.GetScrollInfo();
  info.SetCaretRect(RectTemplate<float>{10.0f, 20.0f, 4.0f, 16.0f});
  const TextBoxBase::Caret& caret = info.GetCaret();
  EXPECT_EQ(caret.GetMargin().left, 10.0f);
  EXPECT_EQ(caret.GetMargin().top, 20.0f);
  EXPECT_EQ(caret.GetWidth(), 4.0f);
  EXPECT_EQ(caret.GetHeight(), 16.0f / info.GetLayoutScale());
  info.RememberCaretX();
  EXPECT_EQ(info.GetRememberedCaretX(), 10.0f);

  info.SetCaretVisible(true);
  EXPECT_EQ(caret.GetVisibility(), Visibility::Visible);
  info.SetCaretEnabled(false);
  info.SetCaretVisible(true);
  EXPECT_EQ(caret.GetVisibility(), Visibility::Hidden);
}

TEST_F(TextBoxBaseTest, TheDefaultCaretDrawsItsBlinkingBlock) {
  TextBoxBase::Caret caret;
  CaretContext context;
  caret.OnRender(context);
  const std::vector<std::string> expected = {
      "push 1,1,1,1",    "block 1", "fill 0,0,0,0 1,1,1,1", "pop", "block 0 500 0 0", "fill 0,0,0,0 0,0,0,0",
      "block 0 500 0 0", "end"};
  EXPECT_EQ(context.calls, expected);
}

TEST_F(TextBoxBaseTest, FocusMovingBetweenBoxesKeepsTheInputMethodOpen) {
  InputMethodDouble inputMethod;
  SetInputMethodOpenState(&inputMethod);
  EditingBox first;
  EditingBox second;
  first.OnIsKeyboardFocusWithinChanged(true);
  EXPECT_TRUE(TextBoxBase::IsTextBoxFocused());
  // The user opens the input method while typing in the first box.
  inputMethod.open = true;
  // Leaving remembers the open state and closes it.
  first.OnIsKeyboardFocusWithinChanged(false);
  EXPECT_FALSE(inputMethod.open);
  EXPECT_FALSE(TextBoxBase::IsTextBoxFocused());
  second.OnIsKeyboardFocusWithinChanged(true);
  EXPECT_TRUE(inputMethod.open);
  second.OnIsKeyboardFocusWithinChanged(false);

  // Without the main window nothing is read or changed.
  inputMethod.hasWindow = false;
  const int writes = inputMethod.writes;
  first.OnIsKeyboardFocusWithinChanged(true);
  first.OnIsKeyboardFocusWithinChanged(false);
  EXPECT_EQ(inputMethod.writes, writes);
}

TEST_F(TextBoxBaseTest, LosingTheFocusEndsTheComposition) {
  EditingBox box;
  Compose(box, "", "xy");
  ASSERT_EQ(box.GetCompositionLength(), 2);
  box.OnIsKeyboardFocusWithinChanged(false);
  EXPECT_EQ(box.GetCompositionStart(), -1);
  EXPECT_EQ(box.GetCompositionLength(), 0);
}

}  // namespace Tovi::Controls::Primitives::text_box_base_test

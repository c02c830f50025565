#include "Component/source/Tovi/Controls/TextBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/CandidateWindow.h"
#include "Component/source/Tovi/Controls/DesktopState.h"
#include "Component/source/Tovi/Controls/TextBoxClipboard.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "platform/Shell/Clipboard.h"
#include "platform/Shell/GlobalMemory.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::text_box_test {

using Tovi::RoutedEventId;
using Tovi::Controls::TextBox;
using Tovi::Controls::Primitives::CompositionInputEventArgs;
using Tovi::Test::EventOf;
using Yorb::Misc::Utf8String;

// Records the text runs and rectangles a frame of the text draws.
class TextRecordingContext final : public Tovi::DrawingContext {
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
    calls.push_back("fill " + Number(rect.x) + "," + Number(rect.y) + " " + Number(rect.width) + "x" +
                    Number(rect.height) + " alpha " + Number(color[0] * 10.0f));
  }
  void DrawText(const Tovi::Media::FormattedText& run, const Tovi::Point& position, const Tovi::Size&,
                const ColorComponents&, const ColorComponents&) override {
    calls.push_back("text \"" + std::string(run.GetText().GetBuffer()) + "\" at " + Number(position.x) + "," +
                    Number(position.y));
  }

  std::vector<std::string> calls;

 private:
  static std::string Number(float value) { return std::to_string(static_cast<int>(value)); }
};

class TextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::RegisterRoutedCommands(events_);
    Tovi::Input::InstallInputBindingTranslation();
    Tovi::Controls::DesktopState::Get().modifierKeys = 0;
    Platform::ResetClipboard();
  }
  void TearDown() override {
    // The translation stays this fixture's: other tests raise keys without it.
    context_->GetInputBindingHooks().translate = nullptr;
    Platform::ResetClipboard();
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetRenderQueue().clear();
  }

  // An initialised box holding `text`.
  static void Prepare(TextBox& box, const char* text = "") {
    Tovi::DependencyObject::RunInitializeQueue();
    Tovi::DependencyObject::RunInitializedQueue();
    box.SetText(Utf8String(text));
  }
  static void Type(TextBox& box, const char* text) {
    Tovi::Input::TextInputEventArgs args(EventOf(RoutedEventId::TextInput), Utf8String(text));
    box.InvokeEvent(args);
  }
  static bool Key(TextBox& box, std::int32_t key) {
    Tovi::Input::KeyEventArgs args(EventOf(RoutedEventId::KeyDown), key,
                                   Tovi::Input::KeyEventArgs::Kind::kPress, false);
    box.InvokeEvent(args);
    return args.IsHandled();
  }
  static bool Execute(TextBox& box, const char* name) {
    Tovi::Test::FakeCommand command(name, "");
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    args.source = &box;
    args.originalSource = &box;
    box.InvokeEvent(args);
    return args.IsHandled();
  }
  static std::string TextOf(const TextBox& box) { return box.GetText().GetBuffer(); }

  Tovi::Test::FixedAdvanceFontHost host_;
  Tovi::ThreadContext* context_ = nullptr;
  Tovi::StartupList events_;
};

// A keyboard whose modifier state the test sets (Shift 4, Control 2).
class ModifierKeyboard final : public Tovi::Input::KeyboardDevice {
 public:
  bool IsKeyDown(std::int32_t) const override { return false; }
  std::uint32_t GetModifierBit1() const override { return modifiers & 2u; }
  std::uint32_t GetModifierBit8() const override { return 0; }
  std::uint32_t GetModifierBit4() const override { return modifiers & 4u; }
  Utf8String GetText() const override { return Utf8String(); }

  std::uint32_t modifiers = 0;
};

TEST_F(TextBoxTest, TheKeyBindingsRaiseTheTextCommands) {
  ModifierKeyboard keyboard;
  TextBox box;
  Prepare(box, "abcdef");
  box.SetCaretIndex(4);
  keyboard.modifiers = 4;
  Key(box, 37);  // Shift+Left
  Key(box, 37);
  EXPECT_EQ(box.GetSelectionStart(), 4);
  EXPECT_EQ(box.GetSelectionLength(), -2);
  keyboard.modifiers = 0;
  Key(box, 39);  // Right
  EXPECT_EQ(box.GetSelectionStart(), -1);
  EXPECT_EQ(box.GetCaretIndex(), 3);
  Key(box, 46);  // Delete
  EXPECT_EQ(TextOf(box), "abcef");
  keyboard.modifiers = 2;
  Key(box, 65);  // Control+A
  EXPECT_EQ(box.GetSelectionStart(), 0);
  EXPECT_EQ(box.GetSelectionLength(), 5);
}

TEST_F(TextBoxTest, TypingWithAndWithoutAcceptsReturn) {
  TextBox multi;
  Prepare(multi);
  multi.SetAcceptsReturn(true);
  Type(multi, "x");
  EXPECT_TRUE(Key(multi, 13));
  Type(multi, "y");
  EXPECT_EQ(TextOf(multi), "x\ny");
  EXPECT_EQ(multi.GetCaretIndex(), 3);
  EXPECT_EQ(multi.GetDocument()->GetLineCount(), 2u);

  TextBox single;
  Prepare(single);
  Type(single, "x");
  EXPECT_FALSE(Key(single, 13));
  Type(single, "y");
  EXPECT_EQ(TextOf(single), "xy");
}

TEST_F(TextBoxTest, MaxLengthCountsTheSelectionOutEitherWayItRuns) {
  const struct {
    const char* name;
    std::int32_t start;
    std::int32_t length;
  } cases[] = {{"forward", 1, 1}, {"backward", 2, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBox box;
    Prepare(box, "abc");
    box.SetMaxLength(5);
    box.Select(c.start, c.length);
    for (const char* typed : {"1", "2", "3", "4"}) {
      Type(box, typed);
    }
    EXPECT_EQ(TextOf(box), "a123c");
  }
}

TEST_F(TextBoxTest, BackspaceAndDelete) {
  TextBox box;
  Prepare(box, "abc");
  box.SetCaretIndex(0);
  Type(box, "\b");
  EXPECT_EQ(TextOf(box), "abc");
  box.SetCaretIndex(3);
  Type(box, "\b");
  EXPECT_EQ(TextOf(box), "ab");
  EXPECT_EQ(box.GetCaretIndex(), 2);
  box.SetCaretIndex(0);
  EXPECT_TRUE(Execute(box, "TextBoxBase.Delete"));
  EXPECT_EQ(TextOf(box), "b");
  box.SetIsReadOnly(true);
  EXPECT_TRUE(Execute(box, "TextBoxBase.Delete"));
  EXPECT_EQ(TextOf(box), "b");
}

TEST_F(TextBoxTest, SettingTextIgnoresMaxLengthAndPutsTheCaretAfterIt) {
  TextBox box;
  Prepare(box);
  box.SetMaxLength(2);
  int changes = 0;
  box.AddOwnedHandler(*EventOf(RoutedEventId::TextChanged),
                      new Tovi::Test::FunctionDelegate([&changes](Tovi::RoutedEventArgs&) { ++changes; }));
  box.SetText(Utf8String("longer"));
  EXPECT_EQ(TextOf(box), "longer");
  EXPECT_EQ(box.GetCaretIndex(), 6);
  EXPECT_EQ(box.GetSelectionStart(), -1);
  EXPECT_EQ(changes, 1);
}

TEST_F(TextBoxTest, SelectLeftTwiceCopyThenPasteThroughTheClipboard) {
  TextBox box;
  Prepare(box, "abcdef");
  box.SetCaretIndex(5);
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretLeftSelect"));
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretLeftSelect"));
  EXPECT_EQ(box.GetSelectionStart(), 5);
  EXPECT_EQ(box.GetSelectionLength(), -2);
  EXPECT_TRUE(Execute(box, "TextBoxBase.Copy"));
  EXPECT_STREQ(Tovi::Controls::ReadClipboardText().GetBuffer(), "de");

  // A plain move ends the selection; the paste goes in at the caret.
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretRight"));
  EXPECT_EQ(box.GetSelectionStart(), -1);
  EXPECT_TRUE(Execute(box, "TextBoxBase.Paste"));
  EXPECT_EQ(TextOf(box), "abcddeef");
  EXPECT_EQ(box.GetCaretIndex(), 6);
}

TEST_F(TextBoxTest, TheClipboardHoldsUtf16) {
  const char* text = "\xc3\xa9\xe6\xbc\xa2x";  // e acute, a CJK ideograph, x
  ASSERT_TRUE(Tovi::Controls::WriteClipboardText(Utf8String(text)));
  ASSERT_TRUE(Platform::OpenClipboard(nullptr));
  const Platform::HGLOBAL block = Platform::GetClipboardData(Platform::CF_UNICODETEXT);
  ASSERT_NE(block, nullptr);
  const auto* units = static_cast<const char16_t*>(Platform::GlobalLock(block));
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(std::u16string(units), std::u16string(u"\u00e9\u6f22x"));
  Platform::GlobalUnlock(block);
  Platform::CloseClipboard();
  EXPECT_STREQ(Tovi::Controls::ReadClipboardText().GetBuffer(), text);
  EXPECT_EQ(Tovi::Controls::DumpClipboardText(Utf8String("A\n")), "0x41,0x0a,");
}

TEST_F(TextBoxTest, PasteRules) {
  const struct {
    const char* name;
    const char* before;
    std::int32_t selectionStart;
    std::int32_t selectionLength;
    std::int32_t maxLength;
    bool acceptsReturn;
    bool inputMethodEnabled;
    const char* clipboard;
    const char* after;
  } cases[] = {
      {"a tab becomes a space", "", -1, 0, 0, false, true, "a\tb", "a b"},
      {"one line of two without AcceptsReturn", "", -1, 0, 0, false, true, "one\r\ntwo", "one"},
      {"both lines with AcceptsReturn", "", -1, 0, 0, true, true, "one\r\ntwo", "one\r\ntwo"},
      {"a bare line feed also ends a single line", "", -1, 0, 0, false, true, "one\ntwo", "one"},
      {"cut to MaxLength", "ab", -1, 0, 4, false, true, "xyz", "abxy"},
      {"a full box replaces its selection", "abcde", 1, 2, 5, false, true, "XY", "aXYde"},
      {"a full box without a selection takes nothing", "abcde", -1, 0, 5, false, true, "XY", "abcde"},
      {"input method disabled", "", -1, 0, 0, false, false, "abc", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBox box;
    Prepare(box, c.before);
    box.SetAcceptsReturn(c.acceptsReturn);
    box.SetMaxLength(c.maxLength);
    if (c.selectionStart >= 0) {
      box.Select(c.selectionStart, c.selectionLength);
    }
    if (!c.inputMethodEnabled) {
      TextBox::SetIsInputMethodEnabled(box, false);
    }
    ASSERT_TRUE(Tovi::Controls::WriteClipboardText(Utf8String(c.clipboard)));
    EXPECT_TRUE(Execute(box, "TextBoxBase.Paste"));
    EXPECT_EQ(TextOf(box), c.after);
  }
}

TEST_F(TextBoxTest, CaretCommandsAtTheEndsOfASingleLineBox) {
  const struct {
    const char* name;
    const char* command;
    std::int32_t caret;
    bool acceptsReturn;
    bool handled;
    std::int32_t after;
  } cases[] = {
      {"left inside", "TextBoxBase.CaretLeft", 2, false, true, 1},
      {"left at the start routes on", "TextBoxBase.CaretLeft", 0, false, false, 0},
      {"right at the end routes on", "TextBoxBase.CaretRight", 3, false, false, 3},
      {"right at the end of a multi-line box", "TextBoxBase.CaretRight", 3, true, true, 3},
      {"up without AcceptsReturn", "TextBoxBase.CaretUp", 2, false, false, 2},
      {"down without AcceptsReturn", "TextBoxBase.CaretDownSelect", 2, false, false, 2},
      {"select all", "TextBoxBase.SelectAll", 1, false, true, 1},
      {"another command", "TextBoxBase.CarriageReturn", 1, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextBox box;
    Prepare(box, "abc");
    box.SetAcceptsReturn(c.acceptsReturn);
    box.SetCaretIndex(c.caret);
    EXPECT_EQ(Execute(box, c.command), c.handled);
    EXPECT_EQ(box.GetCaretIndex(), c.after);
  }
  // A refused select move leaves no extension behind.
  TextBox box;
  Prepare(box, "abc");
  box.SetCaretIndex(2);
  EXPECT_FALSE(Execute(box, "TextBoxBase.CaretUpSelect"));
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretLeft"));
  EXPECT_EQ(box.GetSelectionStart(), -1);
  EXPECT_EQ(box.GetSelectionLength(), 0);
}

TEST_F(TextBoxTest, CaretUpAndDownKeepTheColumn) {
  TextBox box;
  Prepare(box);
  box.SetAcceptsReturn(true);
  box.SetText(Utf8String("abcd\nef\nghij"));
  box.SetCaretIndex(2);
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretRight"));  // column 3, remembered
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretDown"));
  // "ef\n" is shorter: the caret stops before its line break.
  EXPECT_EQ(box.GetCaretIndex(), 7);
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretDown"));
  EXPECT_EQ(box.GetCaretIndex(), 11);
  EXPECT_TRUE(Execute(box, "TextBoxBase.CaretUpSelect"));
  EXPECT_EQ(box.GetSelectionStart(), 11);
  EXPECT_EQ(box.GetSelectionLength(), -4);
}

TEST_F(TextBoxTest, PointerPositionsHitCharacters) {
  TextBox box;
  Prepare(box);
  box.SetAcceptsReturn(true);
  box.SetText(Utf8String("abc\ndef"));
  const struct {
    const char* name;
    float x;
    float y;
    std::int32_t position;
  } cases[] = {
      {"inside the first character", 3, 4, 0},
      {"past two characters", 17, 4, 2},
      {"past the end of the first line: before its break", 60, 4, 3},
      {"second line", 9, 20, 5},
      {"below the last line", 9, 200, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box.HitTest(Tovi::Point{c.x, c.y}), c.position);
  }
  // A press puts the caret there, a drag selects from it.
  box.MoveCaretToPoint(Tovi::Point{17, 4});
  EXPECT_EQ(box.GetCaretIndex(), 2);
  box.SelectToPoint(Tovi::Point{9, 20});
  EXPECT_EQ(box.GetSelectionStart(), 2);
  EXPECT_EQ(box.GetSelectionLength(), 3);
}

TEST_F(TextBoxTest, ACompositionReplacedTwiceLeavesOnlyTheLatest) {
  TextBox box;
  Prepare(box, "ab");
  box.SetCaretIndex(1);
  for (const char* composition : {"xy", "XYZ", "pq"}) {
    CompositionInputEventArgs args(EventOf(RoutedEventId::TextInput), Utf8String(), Utf8String(composition),
                                   {0, 0});
    box.InvokeEvent(args);
  }
  EXPECT_EQ(TextOf(box), "apqb");
  CompositionInputEventArgs commit(EventOf(RoutedEventId::TextInput), Utf8String("Z"), Utf8String(), {});
  box.InvokeEvent(commit);
  EXPECT_EQ(TextOf(box), "aZb");
  EXPECT_EQ(box.GetCaretIndex(), 2);
}

TEST_F(TextBoxTest, AFrameDrawsTheVisibleLinesAndTheSelection) {
  TextBox box;
  Prepare(box);
  box.SetAcceptsReturn(true);
  box.SetText(Utf8String("ab\ncd\nef"));
  // The viewer reports a viewport of two lines.
  Tovi::Controls::ScrollChangedEventArgs changed(EventOf(RoutedEventId::ScrollChanged));
  changed.viewportWidth = 100.0f;
  changed.viewportWidthChange = 100.0f;
  changed.viewportHeight = 2.0f * box.GetLineHeight();
  changed.viewportHeightChange = changed.viewportHeight;
  changed.source = &box.GetScrollViewer();
  box.GetScrollViewer().InvokeEvent(changed);
  ASSERT_EQ(box.GetViewportHeight(), 32.0f);
  EXPECT_EQ(box.GetVisibleLines(), 2);
  box.Select(1, 3);  // "b\nc"

  TextRecordingContext context;
  box.RenderText(context);
  const std::vector<std::string> expected = {"fill 8,0 8x16 alpha 10", "text \"ab\n\" at 0,0",
                                             "fill 0,16 8x16 alpha 10", "text \"cd\n\" at 0,16"};
  EXPECT_EQ(context.calls, expected);
}

TEST_F(TextBoxTest, LineScrollingMovesByWholeLines) {
  TextBox box;
  Prepare(box);
  box.SetAcceptsReturn(true);
  box.SetText(Utf8String("1\n2\n3\n4\n5\n6"));
  Tovi::Controls::ScrollChangedEventArgs changed(EventOf(RoutedEventId::ScrollChanged));
  changed.viewportWidth = 100.0f;
  changed.viewportWidthChange = 100.0f;
  changed.viewportHeight = 32.0f;
  changed.viewportHeightChange = 32.0f;
  changed.source = &box.GetScrollViewer();
  box.GetScrollViewer().InvokeEvent(changed);
  auto& info = box.GetScrollInfo();
  info.SetViewportHeight(32.0f);
  info.SetViewportWidth(100.0f);
  // The viewer takes the viewport the offsets are clamped against.
  Tovi::Controls::ScrollViewer::UpdateQueuedViewers();
  ASSERT_EQ(box.GetScrollViewer().GetViewportHeight(), 32.0f);
  box.SetCaretIndex(0);
  info.SetVerticalOffset(0.0f);
  ASSERT_EQ(box.GetLineHeight(), 16.0f);
  box.PageDown();
  EXPECT_EQ(info.GetVerticalOffset(), 32.0f);
  box.LineDown();
  EXPECT_EQ(info.GetVerticalOffset(), 48.0f);
  // Six lines, two shown: a line step stops one line before the last page,
  // a page step lands on it.
  box.LineDown();
  EXPECT_EQ(info.GetVerticalOffset(), 48.0f);
  box.PageDown();
  EXPECT_EQ(info.GetVerticalOffset(), 64.0f);
  box.PageDown();
  EXPECT_EQ(info.GetVerticalOffset(), 64.0f);
  box.PageUp();
  EXPECT_EQ(info.GetVerticalOffset(), 32.0f);
  box.LineUp();
  EXPECT_EQ(info.GetVerticalOffset(), 16.0f);
  box.PageUp();
  EXPECT_EQ(info.GetVerticalOffset(), 0.0f);
}

TEST_F(TextBoxTest, TextFormsAndAlignmentFollowTheContentAlignment) {
  TextBox box;
  Prepare(box);
  EXPECT_TRUE(box.SetValueFromString("MaxLength", Utf8String("7"), Tovi::Local));
  EXPECT_EQ(box.GetMaxLength(), 7);
  EXPECT_TRUE(box.SetValueFromString("TextWrapping", Utf8String("WrapWithOverflow"), Tovi::Local));
  EXPECT_EQ(box.GetTextWrapping(), Tovi::TextWrapping::Wrap);
  Utf8String out;
  ASSERT_TRUE(box.GetValueAsString("MaxLines", out));
  EXPECT_STREQ(out.GetBuffer(), "2147483647");

  box.SetTextAlignment(Tovi::TextAlignment::Right);
  EXPECT_EQ(box.GetHorizontalContentAlignment(), Tovi::HorizontalAlignment::Right);
  box.SetHorizontalContentAlignment(Tovi::HorizontalAlignment::Center);
  EXPECT_EQ(box.GetTextAlignment(), Tovi::TextAlignment::Center);
  box.SetVerticalContentAlignment(Tovi::VerticalAlignment::Bottom);
  EXPECT_EQ(box.GetVerticalTextAlignment(), Tovi::VerticalAlignment::Bottom);
}

}  // namespace Tovi::text_box_test

namespace Tovi::text_box_layout_test {

using Tovi::RoutedEventId;
using Tovi::Controls::TextBox;
using Tovi::Controls::Primitives::CompositionInputEventArgs;
using Tovi::Test::EventOf;
using Yorb::Misc::Utf8String;

// A font host whose drawing contexts record what the text draws, one per
// element that draws.
class DrawingFontHost final : public Tovi::Test::FixedAdvanceFontHost {
 public:
  Tovi::DrawingContext* CreateDrawingContext(Tovi::InputElement* owner) override {
    contexts_.push_back(std::make_unique<Tovi::text_box_test::TextRecordingContext>());
    owners_.push_back(owner);
    return contexts_.back().get();
  }
  // The calls recorded for `owner` (empty when it has no context).
  std::vector<std::string> CallsOf(const Tovi::InputElement* owner) const {
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < owners_.size(); ++i) {
      if (owners_[i] == owner) {
        calls.insert(calls.end(), contexts_[i]->calls.begin(), contexts_[i]->calls.end());
      }
    }
    return calls;
  }

 private:
  std::vector<std::unique_ptr<Tovi::text_box_test::TextRecordingContext>> contexts_;
  std::vector<const Tovi::InputElement*> owners_;
};

// A text box laid out below a desktop, frame by frame.
class TextBoxLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
    Tovi::RegisterRoutedEvents(events_);
    Tovi::Input::RegisterRoutedCommands(events_);
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
  }
  void TearDown() override {
    TextBox::SetCandidateList(nullptr);
    Reset();
  }
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }
  void Show(TextBox& box) {
    box.SetWidth(200.0f);
    box.SetHeight(64.0f);
    box.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    box.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    Tovi::Test::Nest(desktop_, box);
    box.InvalidateMeasure();
    Frames(3);
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Tovi::UpdateFrame();
    }
  }

  DrawingFontHost host_;
  Tovi::ThreadContext* context_ = nullptr;
  Tovi::StartupList events_;
  Tovi::Test::ProbeDesktop desktop_;
};

TEST_F(TextBoxLayoutTest, AFrameDrawsTheTextThroughTheTextArea) {
  TextBox box;
  box.SetAcceptsReturn(true);
  Show(box);
  box.SetText(Utf8String("ab\ncd"));
  box.Select(0, 1);
  Frames(2);
  // The host draws the frame's queued visuals.
  Tovi::RenderQueuedVisuals();
  const std::vector<std::string> calls = host_.CallsOf(&box.GetScrollInfo());
  const std::vector<std::string> expected = {"fill 0,0 8x16 alpha 10", "text \"ab\n\" at 0,0",
                                             "text \"cd\" at 0,16"};
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(expected.size()), calls.end()),
            expected);
}

TEST_F(TextBoxLayoutTest, TheViewportFollowsTheLayoutAndTheCaretScrollsIntoView) {
  TextBox box;
  box.SetAcceptsReturn(true);
  Show(box);
  EXPECT_EQ(box.GetLineHeight(), 16.0f);
  EXPECT_GT(box.GetViewportHeight(), 0.0f);
  EXPECT_EQ(box.GetVisibleLines(), static_cast<std::int32_t>(box.GetViewportHeight() / 16.0f));

  box.SetText(Utf8String("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
  Frames(3);
  // The caret after the text: its line is in view.
  EXPECT_GT(box.GetScrollInfo().GetVerticalOffset(), 0.0f);
  EXPECT_EQ(box.GetFirstVisibleLineIndex(), static_cast<std::int32_t>(box.GetVerticalOffset() / 16.0f));
  EXPECT_EQ(box.GetExtentHeight(), 160.0f);

  box.SetCaretIndex(0);
  Frames(3);
  EXPECT_EQ(box.GetScrollInfo().GetVerticalOffset(), 0.0f);
  EXPECT_EQ(box.GetFirstVisibleLineIndex(), 0);
}

// Records where the boxes place the candidate list.
class CandidateListDouble final : public Tovi::CandidateListInterface {
 public:
  void Notify(Tovi::RoutedEventArgs&) override {}
  void Show(Tovi::Input::CandidateEventArgs&) override {}
  void Update(Tovi::Input::CandidateEventArgs&) override {}
  void Close(Tovi::Input::CandidateEventArgs&) override {}
  void SetPosition(const Tovi::RectTemplate<float>& composition) override {
    positions.push_back(composition);
  }

  std::vector<Tovi::RectTemplate<float>> positions;
};

TEST_F(TextBoxLayoutTest, FocusShowsTheCaretAndKeepsTheCompositionRecords) {
  CandidateListDouble candidates;
  TextBox::SetCandidateList(&candidates);
  Tovi::Test::ButtonDesk desk;
  TextBox box;
  Tovi::Test::ProbeElement elsewhere;
  desk.Hold(box);
  desk.Hold(elsewhere);
  elsewhere.SetFocusable(true);
  Tovi::DependencyObject::RunInitializeQueue();
  Tovi::DependencyObject::RunInitializedQueue();
  ASSERT_TRUE(box.Focus());
  EXPECT_TRUE(box.IsKeyboardFocusWithin());
  EXPECT_TRUE(TextBox::IsTextBoxFocused());
  EXPECT_EQ(box.GetScrollInfo().GetCaret().GetVisibility(), Tovi::Visibility::Visible);

  CompositionInputEventArgs args(EventOf(RoutedEventId::TextInput), Utf8String(), Utf8String("xyz"),
                                 {0, 1, 1});
  box.InvokeEvent(args);
  EXPECT_EQ(std::string(box.GetText().GetBuffer()), "xyz");
  ASSERT_EQ(box.GetCompositionRecords().size(), 3u);
  EXPECT_EQ(box.GetCompositionRecords()[1].attribute, 1);
  EXPECT_EQ(box.GetCompositionRecords()[2].position, 2);
  // The caret stands at the first target character, and the candidate
  // list opens there (the box's offset in the window included).
  EXPECT_EQ(box.GetCaretIndex(), 1);
  ASSERT_FALSE(candidates.positions.empty());
  const Tovi::RectTemplate<float> caret = box.GetScrollInfo().GetCaretRect();
  EXPECT_GE(candidates.positions.back().x, caret.x);
  EXPECT_EQ(candidates.positions.back().width, caret.width);
  TextBox::SetCandidateList(nullptr);

  ASSERT_TRUE(elsewhere.Focus());
  EXPECT_FALSE(TextBox::IsTextBoxFocused());
  EXPECT_TRUE(box.GetCompositionRecords().empty());
  EXPECT_EQ(box.GetCompositionStart(), -1);
  EXPECT_EQ(box.GetScrollInfo().GetCaret().GetVisibility(), Tovi::Visibility::Hidden);
}

}  // namespace Tovi::text_box_layout_test

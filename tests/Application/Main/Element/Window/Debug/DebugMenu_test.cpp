// The menu base with its item controls through the toolkit's routes: the
// back item's first tick, closing by Backspace, the cancel pad button and
// the back item, the stack's order, and the edit controls' copies.

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugNumberControl.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/RepeatButton.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"

namespace Application::Main::Element::Window::Debug::debug_menu_test {
namespace {

using support::Click;
using support::PressKey;
using support::PressPad;
using Yorb::Misc::Utf8String;

// A menu that records the item events it sees.
class RecordingMenu : public DebugMenu {
 public:
  RecordingMenu(DebugWindow& window, const char* name, bool hasBackItem)
      : DebugMenu(window, Utf8String(name), hasBackItem) {}
  void OnItemActivated(DebugControl& control) override {
    DebugMenu::OnItemActivated(control);
    log.push_back(std::string("activated ") + control.GetItemName().GetBuffer());
  }
  void OnItemValueChanged(DebugControl& control) override {
    log.push_back(std::string("changed ") + control.GetItemName().GetBuffer());
  }
  void OnItemRightClick(DebugControl& control) override {
    log.push_back(std::string("right ") + control.GetItemName().GetBuffer());
  }
  std::vector<std::string> log;
};

DebugLabelControl* AddLabel(DebugMenu& menu, const char* name) {
  return new DebugLabelControl(&menu, Utf8String(name), new DebugLabelBinder(Utf8String(name)));
}

std::vector<std::string> ItemNames(const DebugMenu& menu) {
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < menu.GetControlCount(); ++i) {
    names.emplace_back(menu.GetControlAt(i)->GetItemName().GetBuffer());
  }
  return names;
}

class DebugMenuTest : public ::testing::Test {
 protected:
  support::DebugDesk desk_;
  support::RecordingTargets targets_;
  // No start menu: the tests build the stacks they need.
  DebugWindow window_{targets_, DebugFolders{}, nullptr};
};

TEST_F(DebugMenuTest, BackItemComesOnTheFirstTickAfterTheConstructorsItems) {
  auto* menu = new RecordingMenu(window_, "M", true);
  AddLabel(*menu, "a");
  AddLabel(*menu, "b");
  EXPECT_EQ(ItemNames(*menu), (std::vector<std::string>{"a", "b"})) << "no back item before the first tick";
  EXPECT_EQ(menu->GetItemCount(), 2) << "the toolkit list holds the same items";
  window_.Tick();
  EXPECT_EQ(ItemNames(*menu), (std::vector<std::string>{"a", "b", DebugMenu::kBackItemName}));
  window_.Tick();
  EXPECT_EQ(menu->GetControlCount(), 3) << "made once";
  EXPECT_EQ(menu->GetItemCount(), 3);
  EXPECT_EQ(window_.GetShownMenu(), menu);
  auto* plain = new RecordingMenu(window_, "N", false);
  window_.Tick();
  window_.Tick();
  EXPECT_EQ(plain->GetControlCount(), 0) << "no back item without the flag";
  EXPECT_EQ(window_.GetShownMenu(), plain) << "the newest menu is shown";
}

TEST_F(DebugMenuTest, ClosingInputsThroughTheToolkit) {
  struct Case {
    const char* what;
    bool (*input)(DebugLabelControl&);
    bool closes;
  };
  const Case cases[] = {
      {"Backspace", [](DebugLabelControl& c) { return PressKey(c.GetButton(), DebugMenu::kBackspaceKey); },
       true},
      {"Backspace repeating", [](DebugLabelControl& c) { return PressKey(c.GetButton(), 8, true); }, true},
      {"another key", [](DebugLabelControl& c) { return PressKey(c.GetButton(), 13); }, false},
      {"cancel pressed", [](DebugLabelControl& c) { return PressPad(c.GetButton(), 0x20); }, true},
      {"cancel repeating", [](DebugLabelControl& c) { return PressPad(c.GetButton(), 0, 0x20); }, true},
      {"other pad button", [](DebugLabelControl& c) { return PressPad(c.GetButton(), 0x40); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* menu = new RecordingMenu(window_, "M", true);
    DebugLabelControl* item = AddLabel(*menu, "a");
    window_.Tick();
    const bool handled = c.input(*item);
    EXPECT_EQ(menu->IsCloseRequested(), c.closes);
    EXPECT_EQ(handled, c.closes) << "a closing input is marked handled";
    if (!c.closes) {
      menu->Close();
    }
    window_.Tick();
    EXPECT_TRUE(window_.GetMenus().empty());
  }
}

// A menu that also records the keys and pad changes its items hand on.
class InputRecordingMenu : public RecordingMenu {
 public:
  using RecordingMenu::RecordingMenu;
  void OnItemKey(DebugControl& control, ::Tovi::Input::KeyEventArgs& args) override {
    log.push_back(std::string("key ") + control.GetItemName().GetBuffer());
    DebugMenu::OnItemKey(control, args);
  }
  void OnItemPad(DebugControl& control, ::Tovi::Input::PadEventArgs& args) override {
    log.push_back(std::string("pad ") + control.GetItemName().GetBuffer());
    DebugMenu::OnItemPad(control, args);
  }
};

// The items of a menu share its handlers: an event must reach the item whose
// element it was raised on, in that menu only, and a deleted item's elements
// leave the shared handlers to the items that remain.
TEST_F(DebugMenuTest, EachInputReachesTheItemItWasRaisedOn) {
  auto* first = new InputRecordingMenu(window_, "first", false);
  DebugLabelControl* a = AddLabel(*first, "a");
  DebugLabelControl* b = AddLabel(*first, "b");
  DebugLabelControl* c = AddLabel(*first, "c");
  auto* box = new DebugTextBoxControl(first, Utf8String("t"),
                                      new DebugBinderT<Utf8String>(Utf8String("t"), Utf8String("x")), true);
  auto* second = new InputRecordingMenu(window_, "second", false);
  DebugLabelControl* other = AddLabel(*second, "a");
  window_.Tick();
  ::Tovi::DependencyObject::RunInitializeQueue();
  first->log.clear();
  second->log.clear();

  struct Case {
    const char* what;
    std::function<void()> input;
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  const Case cases[] = {
      {"click on the middle item", [&] { Click(b->GetButton()); }, {"activated b"}, {}},
      {"right click on the last label", [&] { support::RightClick(c->GetButton()); }, {"right c"}, {}},
      {"a key on the first item", [&] { PressKey(a->GetButton(), 65); }, {"key a"}, {}},
      {"a pad change on the last label", [&] { PressPad(c->GetButton(), 0x40); }, {"pad c"}, {}},
      {"an edit in the text box", [&] { box->GetTextBox().SetText(Utf8String("y")); }, {"changed t"}, {}},
      {"the text box's OK button", [&] { Click(*box->GetOkButton()); }, {"activated t"}, {}},
      {"same name, other menu", [&] { Click(other->GetButton()); }, {}, {"activated a"}},
      {"a key in the other menu", [&] { PressKey(other->GetButton(), 65); }, {}, {"key a"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    test.input();
    EXPECT_EQ(first->log, test.first);
    EXPECT_EQ(second->log, test.second);
    first->log.clear();
    second->log.clear();
  }

  delete b;
  EXPECT_EQ(ItemNames(*first), (std::vector<std::string>{"a", "c", "t"}));
  Click(a->GetButton());
  support::RightClick(c->GetButton());
  PressKey(c->GetButton(), 65);
  EXPECT_EQ(first->log, (std::vector<std::string>{"activated a", "right c", "key c"}))
      << "the items left keep their input after one is deleted";
  EXPECT_TRUE(second->log.empty());
}

TEST_F(DebugMenuTest, BackItemClosesAndTwoMenusCloseInOneTick) {
  auto* lower = new RecordingMenu(window_, "lower", true);
  auto* middle = new RecordingMenu(window_, "middle", true);
  auto* upper = new RecordingMenu(window_, "upper", true);
  window_.Tick();
  Click(upper->GetBackItem()->GetButton());
  EXPECT_EQ(upper->log, (std::vector<std::string>{std::string("activated ") + DebugMenu::kBackItemName}));
  middle->Close();
  EXPECT_EQ(window_.GetMenus().size(), 3U) << "closing waits for the tick";
  window_.Tick();
  ASSERT_EQ(window_.GetMenus().size(), 1U);
  EXPECT_EQ(window_.GetMenus()[0], lower);
  EXPECT_EQ(window_.GetShownMenu(), lower);
}

TEST_F(DebugMenuTest, TextBoxItemKeepsBackspaceAndCopiesEveryEdit) {
  auto* menu = new RecordingMenu(window_, "M", true);
  auto* text = new DebugTextBoxControl(
      menu, Utf8String("T"), new DebugBinderT<Utf8String>(Utf8String("label"), Utf8String("main")), true);
  auto* number =
      new DebugTextBoxControl(menu, Utf8String("N"), new DebugBinderT<float>(Utf8String("n"), 1.5f), false);
  window_.Tick();
  // The toolkit's frame initialises the boxes; from then on every change of
  // their text is an edit that raises "TextChanged".
  ::Tovi::DependencyObject::RunInitializeQueue();
  menu->log.clear();
  EXPECT_STREQ(text->GetTextBox().GetText().GetBuffer(), "main");
  EXPECT_STREQ(number->GetTextBox().GetText().GetBuffer(), "1.500000") << "a float prints with %f";
  PressKey(text->GetTextBox(), DebugMenu::kBackspaceKey);
  PressKey(*text->GetOkButton(), DebugMenu::kBackspaceKey);
  EXPECT_FALSE(menu->IsCloseRequested()) << "keys in a text-box item never reach the menu";

  text->GetTextBox().SetText(Utf8String("fire"));
  number->GetTextBox().SetText(Utf8String("2.25abc"));
  EXPECT_STREQ(static_cast<DebugBinderT<Utf8String>*>(text->GetBinder())->GetValue()->GetBuffer(), "fire");
  EXPECT_FLOAT_EQ(*static_cast<DebugBinderT<float>*>(number->GetBinder())->GetValue(), 2.25f);
  number->GetTextBox().SetText(Utf8String("x"));
  EXPECT_FLOAT_EQ(*static_cast<DebugBinderT<float>*>(number->GetBinder())->GetValue(), 0.0f)
      << "no number reads as 0";
  Click(*text->GetOkButton());
  EXPECT_EQ(menu->log, (std::vector<std::string>{"changed T", "changed N", "changed N", "activated T"}));
}

TEST_F(DebugMenuTest, SpinControlsStepBySlidersAndPageKeys) {
  auto* menu = new RecordingMenu(window_, "M", true);
  auto* spin = new DebugSpinControl(menu, Utf8String("S"), new DebugBinderT<float>(Utf8String("s"), 2.0f),
                                    0.0f, 10.0f, 1.0f, 5.0f, "%.1f");
  std::vector<Utf8String> labels{Utf8String("zero"), Utf8String("one"), Utf8String("two")};
  auto* choice = new DebugLabelSpinControl(menu, Utf8String("L"),
                                           new DebugLabelSpinBinder(Utf8String("l"), 1, labels), false);
  window_.Tick();
  EXPECT_FLOAT_EQ(spin->GetSlider().GetValue(), 2.0f);
  EXPECT_STREQ(spin->GetTextBox().GetText().GetBuffer(), "2.0");
  EXPECT_FLOAT_EQ(choice->GetSlider().GetMaximum(), 2.0f) << "three labels: 0 .. 2";
  EXPECT_STREQ(choice->GetValueText().GetBuffer(), "one");

  PressKey(*spin, 33);
  PressKey(*spin, 33, true);
  EXPECT_FLOAT_EQ(spin->GetSlider().GetValue(), 4.0f) << "Page Up on the press and its repeat";
  PressKey(*spin, 34);
  EXPECT_FLOAT_EQ(*static_cast<DebugBinderT<float>*>(spin->GetBinder())->GetValue(), 3.0f);
  EXPECT_STREQ(spin->GetTextBox().GetText().GetBuffer(), "3.0");

  PressKey(*choice, 33);
  EXPECT_EQ(*static_cast<DebugLabelSpinBinder*>(choice->GetBinder())->GetValue(), 2);
  EXPECT_STREQ(choice->GetValueText().GetBuffer(), "two");
  PressKey(*choice, 33);
  EXPECT_EQ(*static_cast<DebugLabelSpinBinder*>(choice->GetBinder())->GetValue(), 2) << "the range holds";
  EXPECT_EQ(menu->log, (std::vector<std::string>{"changed S", "activated S", "changed S", "activated S",
                                                 "changed S", "activated S", "changed L", "activated L"}));
}

TEST_F(DebugMenuTest, LabelSpinOverAnEmptyListStaysInRange) {
  auto* menu = new RecordingMenu(window_, "M", true);
  auto* choice = new DebugLabelSpinControl(menu, Utf8String("L"),
                                           new DebugLabelSpinBinder(Utf8String("l"), 5, {}), false);
  EXPECT_FLOAT_EQ(choice->GetSlider().GetMaximum(), 0.0f);
  EXPECT_STREQ(choice->GetValueText().GetBuffer(), "");
  PressKey(*choice, 33);
  EXPECT_STREQ(static_cast<DebugLabelSpinBinder*>(choice->GetBinder())->GetCurrentLabel().GetBuffer(), "");
}

TEST_F(DebugMenuTest, NumberControlClampsFormatsAndReportsOnlyChanges) {
  struct Case {
    const char* what;
    float start;
    float minimum;
    float maximum;
    float step;
    std::int32_t width;
    bool sign;
    std::int32_t precision;
    const char* shown;
  };
  const Case cases[] = {
      {"zero with sign", 0.0f, -1.0f, 1.0f, 0.05f, 0, true, 2, "+0.00"},
      {"negative", -0.5f, -1.0f, 1.0f, 0.05f, 0, true, 2, "-0.50"},
      {"clamped at construction", 300.0f, 10.0f, 250.0f, 1.0f, 0, false, 1, "250.0"},
      {"field width", 1.5f, 0.0f, 10.0f, 1.0f, 6, false, 2, "  1.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* menu = new RecordingMenu(window_, "M", true);
    auto* number =
        new DebugFloatNumberControl(menu, Utf8String("X"), new DebugBinderT<float>(Utf8String("x"), c.start),
                                    c.minimum, c.maximum, c.step, c.width, c.sign, c.precision);
    EXPECT_STREQ(number->GetValueText().GetBuffer(), c.shown);
    menu->Close();
    window_.Tick();
  }
  auto* menu = new RecordingMenu(window_, "M", true);
  auto* number = new DebugFloatNumberControl(
      menu, Utf8String("X"), new DebugBinderT<float>(Utf8String("x"), 0.98f), -1.0f, 1.0f, 0.05f, 0, true, 2);
  Click(number->GetValueButton());
  EXPECT_STREQ(number->GetValueText().GetBuffer(), "+1.00");
  Click(number->GetValueButton());
  support::RightClick(number->GetValueButton());
  EXPECT_FLOAT_EQ(number->GetNumber(), 0.95f);
  EXPECT_EQ(menu->log,
            (std::vector<std::string>{"activated X", "changed X", "activated X", "right X", "changed X"}));
}

TEST(DebugBinderTest, CopiesAndStableValueAddress) {
  Utf8String source("main");
  DebugBinderT<Utf8String> binder(Utf8String("label"), source);
  const Utf8String* address = binder.GetValue();
  source.AssignCString("changed");
  EXPECT_STREQ(binder.GetValue()->GetBuffer(), "main") << "the binder holds a copy";
  binder.SetValue(Utf8String("next"));
  EXPECT_EQ(binder.GetValue(), address);
  EXPECT_STREQ(binder.GetValue()->GetBuffer(), "next");

  const std::vector<Utf8String> labels{Utf8String("a"), Utf8String("b")};
  struct Case {
    int index;
    const char* label;
  };
  for (const Case c : {Case{0, "a"}, Case{1, "b"}, Case{2, "b"}, Case{-3, "a"}}) {
    DebugLabelSpinBinder spin(Utf8String("s"), c.index, labels);
    EXPECT_STREQ(spin.GetCurrentLabel().GetBuffer(), c.label) << c.index;
  }
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::debug_menu_test

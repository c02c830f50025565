// Input bindings read from markup: gestures from key names, modifiers,
// mouse actions, pad buttons and characters; the flags, command, parameter
// and command target of each binding.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "tests/Component/source/Tovi/Markup/InputMarkupTestSupport.h"

namespace Tovi::Markup::input_binding_markup_test {

using Input::CharGesture;
using Input::KeyGesture;
using Input::MouseGesture;
using Input::PadGesture;
using input_markup_support::Form;

// A form whose element "Host" has one binding element written inside its
// input bindings.
std::string HostWith(const std::string& binding) {
  return "<Panel Name=\"Host\"><Panel.InputBindings>" + binding + "</Panel.InputBindings></Panel>";
}

template <class Gesture>
Gesture* GestureOf(Form& form) {
  Input::InputBinding* binding = form.Binding("Host");
  return binding != nullptr ? dynamic_cast<Gesture*>(binding->GetGesture()) : nullptr;
}

TEST(InputBindingMarkupTest, KeyTextsGiveVirtualKeyCodes) {
  struct Case {
    const char* key;
    std::int32_t code;
  };
  const Case cases[] = {
      {"enter", 13},  {"Return", 13}, {"0x70", 0x70}, {"Q", 81},
      {"CrSel", 247}, {"a", 97},      {"F24", 135},   {"key0X1b", 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Form form(HostWith(std::string("<KeyBinding Command=\"Go\" Key=\"") + c.key + "\"/>"));
    KeyGesture* gesture = GestureOf<KeyGesture>(form);
    ASSERT_NE(gesture, nullptr);
    EXPECT_EQ(gesture->GetKey(), c.code);
  }
}

TEST(InputBindingMarkupTest, ModifiersAndFlagsReachTheGestureAndBinding) {
  struct Case {
    const char* attributes;
    std::uint32_t modifiers;
    Input::KeyEventArgs::Kind kind;
    bool repeat;
    std::uint32_t flags;
  };
  using Kind = Input::KeyEventArgs::Kind;
  const Case cases[] = {
      {"Modifiers=\"Alt\"", 1, Kind::kPress, false, 0},
      {"Modifiers=\"shift,control\"", 6, Kind::kPress, false, 0},
      {"Modifiers=\"Control+Shift\"", 6, Kind::kPress, false, 0},
      {"Modifiers=\"Ctrl\"", 0, Kind::kPress, false, 0},
      {"IsUp=\"True\" IsRepeat=\"TRUE\"", 0, Kind::kRelease, true, 0},
      {"IsUp=\"yes\" IsRepeat=\"1\"", 0, Kind::kPress, false, 0},
      {"handledeventstoo=\"true\"", 0, Kind::kPress, false, Input::InputBinding::kFlagHandledEventsToo},
      {"ToviShowAnchor=\"True\"", 0, Kind::kPress, false, Input::InputBinding::kFlagShowAnchor},
      {"ToviIsUpdate=\"True\"", 0, Kind::kPress, false, Input::InputBinding::kFlagGlobal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const std::size_t globalsBefore = Input::GetGlobalInputBindingCount();
    Form form(HostWith(std::string("<KeyBinding Key=\"S\" ") + c.attributes + "/>"));
    KeyGesture* gesture = GestureOf<KeyGesture>(form);
    ASSERT_NE(gesture, nullptr);
    EXPECT_EQ(gesture->GetModifiers(), c.modifiers);
    EXPECT_EQ(gesture->GetKind(), c.kind);
    EXPECT_EQ(gesture->AcceptsRepeat(), c.repeat);
    EXPECT_EQ(form.Binding("Host")->GetFlags(), c.flags);
    const bool global = (c.flags & Input::InputBinding::kFlagGlobal) != 0;
    EXPECT_EQ(Input::GetGlobalInputBindingCount(), globalsBefore + (global ? 1 : 0));
  }
}

TEST(InputBindingMarkupTest, MouseActionsAreWholeNamesAndWithoutOneNoBindingIsMade) {
  struct Case {
    const char* attributes;
    int action;  // -1: no binding
  };
  const Case cases[] = {
      {"MouseAction=\"LeftClick\"", 0},    {"MouseAction=\"leftdoubleclick\"", 1},
      {"MouseAction=\"WheelClick\"", 7},   {"MouseAction=\"RightClick\" mouseaction=\"Nonsense\"", 5},
      {"MouseAction=\"DoubleClick\"", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    Form form(HostWith(std::string("<MouseBinding Command=\"Point\" ") + c.attributes + "/>"));
    // The command is made whether or not a binding is.
    EXPECT_NE(Input::RoutedCommand::Find(std::string_view("Point")), nullptr);
    EXPECT_EQ(form.GetContainer().GetCommandCount(), 1U);
    if (c.action < 0) {
      EXPECT_EQ(form.Binding("Host"), nullptr);
      continue;
    }
    MouseGesture* gesture = GestureOf<MouseGesture>(form);
    ASSERT_NE(gesture, nullptr);
    EXPECT_EQ(static_cast<int>(gesture->GetAction()), c.action);
  }
}

TEST(InputBindingMarkupTest, PadButtonsAreEveryNameFoundInTheText) {
  struct Case {
    const char* padAction;
    std::uint32_t buttons;  // 0: no binding
  };
  const Case cases[] = {
      {"L1R1", 0x900}, {"LUp|L1", 0x101}, {"LUp L1", 0x101},        {"lupl1", 0x101},
      {"Up", 0},       {"", 0},           {"Start,Select", 0xC000}, {"AxisR", 0x20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.padAction);
    Form form(HostWith(std::string("<PadBinding IsUp=\"True\" PadAction=\"") + c.padAction + "\"/>"));
    PadGesture* gesture = GestureOf<PadGesture>(form);
    if (c.buttons == 0) {
      EXPECT_EQ(form.Binding("Host"), nullptr);
      continue;
    }
    ASSERT_NE(gesture, nullptr);
    EXPECT_EQ(gesture->GetActions(), c.buttons);
    EXPECT_TRUE(gesture->IsReleased());
    EXPECT_EQ(gesture->GetStickIndex(), PadGesture::kFirstStick);
  }
}

TEST(InputBindingMarkupTest, CharacterBindingsTypeTheKeysLowByte) {
  struct Case {
    const char* character;
    const char* typed;  // null: no binding
  };
  const Case cases[] = {
      {"Space", " "}, {"A", "A"}, {"0x41", "A"}, {"Enter", "\r"}, {"0x100", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    Form form(HostWith(std::string("<CharBinding Command=\"Type\" Char=\"") + c.character + "\"/>"));
    if (c.typed == nullptr) {
      EXPECT_EQ(form.Binding("Host"), nullptr);
      continue;
    }
    auto* binding = dynamic_cast<Input::InputBindingTemplate<CharGesture>*>(form.Binding("Host"));
    ASSERT_NE(binding, nullptr);
    auto* gesture = dynamic_cast<CharGesture*>(binding->GetGesture());
    ASSERT_NE(gesture, nullptr);
    Input::CommandParameter parameter;
    Input::TextInputEventArgs typed(nullptr, Yorb::Misc::Utf8String(c.typed));
    EXPECT_TRUE(gesture->MatchesText(nullptr, parameter, typed));
    Input::TextInputEventArgs other(nullptr, Yorb::Misc::Utf8String("B"));
    EXPECT_FALSE(gesture->MatchesText(nullptr, parameter, other));
  }
}

TEST(InputBindingMarkupTest, TheBindingsTagsIgnoreCaseAndOtherTagsAndNestedElementsAreNotRead) {
  Form form(
      HostWith("<keybinding Key=\"A\"><Panel Name=\"InsideBinding\"/></keybinding>"
               "<Panel Name=\"InsideBindings\"/><KeyBindings Key=\"B\"/><KEYBINDING Key=\"C\"/>"));
  Input::InputBindingCollection* bindings = form.Bindings("Host");
  ASSERT_NE(bindings, nullptr);
  ASSERT_EQ(bindings->Size(), 2U);
  EXPECT_EQ(dynamic_cast<KeyGesture*>(bindings->At(0)->GetGesture())->GetKey(), 'A');
  EXPECT_EQ(dynamic_cast<KeyGesture*>(bindings->At(1)->GetGesture())->GetKey(), 'C');
  EXPECT_EQ(form.Find("InsideBinding"), nullptr);
  EXPECT_EQ(form.Find("InsideBindings"), nullptr);
}

TEST(InputBindingMarkupTest, InputBindingsUnderARootWithoutElementAreIgnored) {
  Form form("<Root.InputBindings><KeyBinding Key=\"A\" Command=\"Orphan.Command\"/></Root.InputBindings>");
  EXPECT_EQ(form.GetContainer().GetCommandCount(), 0U);
  EXPECT_EQ(Input::RoutedCommand::Find(std::string_view("Orphan.Command")), nullptr);
}

TEST(InputBindingMarkupTest, CommandAndParameterReachTheBinding) {
  Form form(
      HostWith("<KeyBinding Key=\"A\" Command=\"Menu.Open\" CommandParameter=\"{CommandParameter Int,1,2}\"/>"
               "<KeyBinding Key=\"B\" Command=\"Menu.Open\" CommandParameter=\"Fire at will\"/>"
               "<KeyBinding Key=\"C\"/>"));
  Input::InputBindingCollection* bindings = form.Bindings("Host");
  ASSERT_NE(bindings, nullptr);
  ASSERT_EQ(bindings->Size(), 3U);
  Input::RoutedCommand* open = Input::RoutedCommand::Find(std::string_view("Menu.Open"));
  ASSERT_NE(open, nullptr);
  // Two bindings of one command share it; the nameless one gets the command
  // of the empty name.
  EXPECT_EQ(bindings->At(0)->GetCommand(), open);
  EXPECT_EQ(bindings->At(1)->GetCommand(), open);
  ASSERT_NE(bindings->At(2)->GetCommand(), nullptr);
  EXPECT_NE(bindings->At(2)->GetCommand(), open);
  EXPECT_EQ(form.GetContainer().GetCommandCount(), 2U);

  const Input::CommandParameter& two = bindings->At(0)->GetParameter();
  EXPECT_EQ(two.kind, Input::CommandParameter::kKindTwoIntegers);
  EXPECT_EQ(two.value1, 1);
  EXPECT_EQ(two.value2, 2);
  const Input::CommandParameter& words = bindings->At(1)->GetParameter();
  EXPECT_EQ(words.kind, Input::CommandParameter::kKindString);
  EXPECT_STREQ(words.text.GetBuffer(), "Fire at will");
}

TEST(InputBindingMarkupTest, CommandTargetsResolveNowOrAtTheEndOfTheForm) {
  Form form(
      "<Panel Name=\"Root\"><Panel Name=\"Earlier\"/><Panel Name=\"Host\"><Panel.InputBindings>"
      "<KeyBinding Key=\"A\" CommandTarget=\"{Binding ElementName=Earlier}\"/>"
      "<KeyBinding Key=\"B\" CommandTarget=\"{Binding elementname=Later}\"/>"
      "<KeyBinding Key=\"C\" CommandTarget=\"{Binding ElementName=Nowhere}\"/>"
      "<KeyBinding Key=\"D\" CommandTarget=\"Later\"/>"
      "<KeyBinding Key=\"E\" CommandTarget=\"{Binding Path=Text}\"/>"
      "</Panel.InputBindings></Panel><Panel Name=\"Later\"/></Panel>");
  Input::InputBindingCollection* bindings = form.Bindings("Host");
  ASSERT_NE(bindings, nullptr);
  ASSERT_EQ(bindings->Size(), 5U);
  EXPECT_EQ(bindings->At(0)->GetCommandTarget(), form.Find("Earlier"));
  EXPECT_EQ(bindings->At(1)->GetCommandTarget(), form.Find("Later"));
  EXPECT_EQ(bindings->At(2)->GetCommandTarget(), nullptr);
  EXPECT_EQ(bindings->At(3)->GetCommandTarget(), nullptr);
  EXPECT_EQ(bindings->At(4)->GetCommandTarget(), nullptr);
  EXPECT_NE(form.Find("Later"), nullptr);
}

// Value markup has no element to name, but each of its elements counts in
// the walk: the document is 0, then every element read in order.
TEST(InputBindingMarkupTest, ValueElementsAdvanceTheWalkCounter) {
  Form form(
      "<Panel Name=\"Host\"><Panel.InputBindings><KeyBinding Key=\"A\"/><Other/></Panel.InputBindings>"
      "<Binding Path=\"Title\"/><RoutedCommand Name=\"Counted\"/><Panel/></Panel>");
  // Host 1, .InputBindings 2, KeyBinding 3 (Other is not read), Binding 4,
  // RoutedCommand 5, the unnamed panel 6.
  EXPECT_NE(form.Find("       6"), nullptr);
}

// A command made by name dies with the last binding holding it; the
// container that made it must not touch it afterwards.
TEST(InputBindingMarkupTest, ElementsReleasedBeforeTheirContainerTakeTheCommandsAlong) {
  {
    Form form(HostWith("<KeyBinding Key=\"A\" Command=\"Released.First\"/>"));
    ASSERT_NE(Input::RoutedCommand::Find(std::string_view("Released.First")), nullptr);
    form.GetContainer().ReleaseAll();
    XamlControlContainer::FlushReleaseQueue();
    EXPECT_EQ(Input::RoutedCommand::Find(std::string_view("Released.First")), nullptr);
  }
  EXPECT_EQ(Input::RoutedCommand::Find(std::string_view("Released.First")), nullptr);
}

}  // namespace Tovi::Markup::input_binding_markup_test

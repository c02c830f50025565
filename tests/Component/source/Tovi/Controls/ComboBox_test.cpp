// The combo box: its default tree and bindings, opening and closing through
// the toggle, the popup, commands, the Down key and the pad, picking an
// item, a press outside, and a replacing template without a popup.

#include "Component/source/Tovi/Controls/ComboBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/Data/BindingOperations.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/GestureTexts.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueText.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/Input/PadInputTestSupport.h"
#include "tests/Component/source/Tovi/NullToviHost.h"

namespace Tovi::combo_box_test {

using Tovi::RoutedEventId;
using Tovi::Controls::ComboBox;
using Tovi::Controls::ControlTemplate;
using Tovi::Test::ButtonEventCounter;
using Tovi::Test::ButtonEventsInstalled;
using Tovi::Test::EventOf;
using Tovi::Test::FakeCommand;
using Tovi::Test::ProbeDesktop;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

std::string Read(const Tovi::DependencyObject& element, const char* name) {
  Utf8String out;
  EXPECT_TRUE(element.GetValueAsString(name, out)) << name;
  return out.GetBuffer();
}

// Answers "@greeting" with "Hello" and records every ask.
class GreetingHost final : public Tovi::Test::NullToviHost {
 public:
  Utf8String ResolveText(const Utf8String& text, const Utf8String& propertyName,
                         Tovi::DependencyObject&) override {
    asks.push_back(std::string(text.GetBuffer()) + " " + propertyName.GetBuffer());
    return std::string(text.GetBuffer()) == "@greeting" ? Utf8String("Hello") : text;
  }
  std::vector<std::string> asks;
};

class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Tovi::Input::RegisterRoutedCommands(events_.list);
    Tovi::Input::InstallInputBindingTranslation();
    Tovi::Data::InstallBindings();
    desktop_.SetHeight(600.0f);
    Tovi::InputElement::SetThreadDesktop(&desktop_);
  }
  void TearDown() override {
    Tovi::InputElement::SetThreadDesktop(nullptr);
    // Both stay this fixture's: other tests run without them.
    context_->GetInputBindingHooks().translate = nullptr;
    context_->SetBindingFactory(nullptr);
    context_->ClearLayoutQueues();
  }

  // The combo box with its default tree and `count` items "item 0" ...
  static void Build(ComboBox& combo, int count) {
    combo.CreateDefaultTemplate();
    for (int i = 0; i < count; ++i) {
      combo.AddTextItem(Utf8String(("item " + std::to_string(i)).c_str()));
    }
  }
  static bool Execute(Tovi::InputElement& target, const char* name) {
    FakeCommand command(name, "");
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    Tovi::InputElement::RaiseEvent(args, &target);
    return args.IsHandled();
  }
  // A left press whose source is `element`, as the desktop sees it first.
  void Press(Tovi::Object& element) {
    Tovi::RoutedEventArgs args(EventOf(RoutedEventId::PreviewMouseDown));
    args.source = &element;
    args.originalSource = &element;
    desktop_.InvokeEvent(args);
  }

  ButtonEventsInstalled events_;
  Tovi::ThreadContext* context_ = nullptr;
  ProbeDesktop desktop_;
};

TEST_F(ComboBoxTest, ANewComboBoxHasItsDefaultsAndNoParts) {
  ComboBox combo;
  EXPECT_EQ("ComboBox", combo.GetTypeName());
  EXPECT_STREQ("ComboBox:Background", combo.GetToviStyleControlName().GetBuffer());
  EXPECT_EQ("False", Read(combo, "IsDropDownOpen"));
  EXPECT_EQ("", Read(combo, "Text"));
  EXPECT_EQ("", Read(combo, "SelectionBoxItemTemplate"));
  EXPECT_FLOAT_EQ(200.0f, Tovi::ParseLength(Read(combo, "MaxDropDownHeight").c_str()))
      << "automatic: a third of the desktop's height";
  EXPECT_EQ(nullptr, combo.GetPopupPart());
  EXPECT_EQ(nullptr, combo.GetDefaultTree());
  EXPECT_NE(nullptr, combo.GetItemContainerGenerator());
  combo.SetValueFromString("MaxDropDownHeight", Utf8String("150"));
  EXPECT_FLOAT_EQ(150.0f, combo.GetMaxDropDownHeight());
}

TEST_F(ComboBoxTest, TheDefaultTreeNamesItsPartsAndTiesThemWithSevenBindings) {
  ComboBox combo;
  Build(combo, 0);
  Tovi::Controls::ComboBoxDefaultTree* tree = combo.GetDefaultTree();
  ASSERT_NE(nullptr, tree);
  EXPECT_EQ(tree->GetTemplate(), combo.GetTemplate());
  EXPECT_EQ(&tree->GetPopup(), combo.GetPopupPart());
  EXPECT_EQ(&tree->GetTextBox(), combo.GetEditableTextBox());
  for (const Tovi::Data::Binding& binding : tree->GetBindings()) {
    EXPECT_NE(nullptr, binding.GetAttachedElement());
  }
  const struct {
    const char* path;
    const char* style;
  } parts[] = {
      {"PART_Popup", "ComboBox:Popup"},
      {"PART_EditableTextBox", "ComboBox:TextBox"},
      {"PART_DropDownButton", "ComboBox:DownButton:UncheckedButton:Frame,DownButton:CheckedButton:Frame"},
      {"PART_ListBox", "ComboBox:ListBox:Background"},
  };
  for (const auto& part : parts) {
    auto* found = dynamic_cast<Tovi::FrameworkElement*>(combo.FindNameByPath(part.path, false, nullptr));
    ASSERT_NE(nullptr, found) << part.path;
    EXPECT_STREQ(part.style, found->GetToviStyleControlName().GetBuffer()) << part.path;
  }
  EXPECT_FALSE(tree->GetToggleButton().GetFocusable());
  EXPECT_FALSE(tree->GetListBox().GetIsTabStop());
  EXPECT_EQ(&combo, tree->GetPopup().GetPlacementTarget());
  EXPECT_FLOAT_EQ(200.0f, tree->GetPopup().GetMaxHeight()) << "a third of the desktop, moved as text";
  EXPECT_EQ(tree->GetListBox().GetItemsPanel(), combo.GetItemsPanel())
      << "the combo box's containers go into the list box's panel";
  combo.SetMaxVisibleItems(7.0f);
  EXPECT_FLOAT_EQ(7.0f, tree->GetListBox().GetMaxVisibleItems());
  combo.SetMaxDropDownHeight(80.0f);
  EXPECT_FLOAT_EQ(80.0f, tree->GetPopup().GetMaxHeight());
}

TEST_F(ComboBoxTest, TheToggleOpensAndPickingAnItemSetsTheTextAndCloses) {
  ComboBox combo;
  Build(combo, 3);
  Tovi::Controls::ComboBoxDefaultTree& tree = *combo.GetDefaultTree();
  ButtonEventCounter opened(combo, RoutedEventId::DropDownOpened);
  ButtonEventCounter closed(combo, RoutedEventId::DropDownClosed);
  ASSERT_EQ(3, combo.GetItemCount());

  tree.GetToggleButton().SetIsChecked(true);
  EXPECT_TRUE(combo.GetIsDropDownOpen());
  EXPECT_TRUE(tree.GetPopup().GetIsOpen());
  EXPECT_EQ(1, opened.Count());

  combo.SelectIndex(1);
  EXPECT_EQ("item 1", Read(combo, "Text"));
  EXPECT_EQ("item 1", std::string(tree.GetTextBox().GetText().GetBuffer())) << "shown in the text box";
  EXPECT_FALSE(combo.GetIsDropDownOpen());
  EXPECT_FALSE(tree.GetPopup().GetIsOpen());
  EXPECT_FALSE(tree.GetToggleButton().GetIsChecked());
  EXPECT_EQ(1, opened.Count());
  EXPECT_EQ(1, closed.Count());

  tree.GetPopup().SetIsOpen(true);
  EXPECT_TRUE(combo.GetIsDropDownOpen()) << "the popup drives it back";
  EXPECT_EQ(2, opened.Count());
}

TEST_F(ComboBoxTest, APressOutsideClosesAndAPressInsideDoesNot) {
  ComboBox combo;
  Build(combo, 2);
  ProbeElement outside;
  ButtonEventCounter closed(combo, RoutedEventId::DropDownClosed);
  combo.SetIsDropDownOpen(true);

  Press(combo);
  Press(combo.GetDefaultTree()->GetToggleButton());
  Press(*combo.GetItemAt(0));
  EXPECT_TRUE(combo.GetIsDropDownOpen()) << "presses inside keep it open";
  EXPECT_EQ(0, closed.Count());

  Press(outside);
  EXPECT_FALSE(combo.GetIsDropDownOpen());
  EXPECT_EQ(1, closed.Count());
  Press(outside);
  EXPECT_EQ(1, closed.Count()) << "a closed drop-down reports nothing more";
}

TEST_F(ComboBoxTest, TheDownKeyAndThePadOpenFromTheTextBox) {
  for (const bool pad : {false, true}) {
    ComboBox combo;
    Build(combo, 1);
    Tovi::Controls::TextBox& box = combo.GetDefaultTree()->GetTextBox();
    if (pad) {
      Tovi::Input::Testing::FakePadDevice device;
      device.pressed = Tovi::Input::kPadLDown;
      device.state = Tovi::Input::kPadLDown;
      Tovi::Input::PadEventArgs args(device, 0, nullptr);
      args.routedEvent = EventOf(RoutedEventId::PadChange);
      box.InvokeEvent(args);
    } else {
      Tovi::Input::KeyEventArgs args(EventOf(RoutedEventId::KeyDown), ComboBox::kDownKey,
                                     Tovi::Input::KeyEventArgs::Kind::kPress, false);
      box.InvokeEvent(args);
      EXPECT_TRUE(args.IsHandled());
    }
    EXPECT_TRUE(combo.GetIsDropDownOpen()) << (pad ? "pad" : "key");
  }
}

TEST_F(ComboBoxTest, CommandsOpenAndCloseAndOthersPassBy) {
  const struct {
    const char* name;
    bool startOpen;
    const char* command;
    bool handled;
    bool open;
  } cases[] = {
      {"open", false, "ComboBox.OpenDropDown", true, true},
      {"close", true, "ComboBox.CloseDropDown", true, false},
      {"other command", true, "ScrollViewer.PageUpCommand", false, true},
  };
  for (const auto& item : cases) {
    ComboBox combo;
    Build(combo, 1);
    combo.SetIsDropDownOpen(item.startOpen);
    EXPECT_EQ(item.handled, Execute(combo, item.command)) << item.name;
    EXPECT_EQ(item.open, combo.GetIsDropDownOpen()) << item.name;
  }
}

TEST_F(ComboBoxTest, ASelectionChangeFromAnotherElementDoesNotClose) {
  ComboBox combo;
  Build(combo, 2);
  combo.SetIsDropDownOpen(true);
  ProbeElement other;
  Tovi::Controls::SelectionChangedEventArgs args(EventOf(RoutedEventId::SelectionChanged));
  args.source = &other;
  args.addedItems.push_back(0);
  combo.OnSelectionChanged(args);
  EXPECT_TRUE(combo.GetIsDropDownOpen());
  EXPECT_EQ("", Read(combo, "Text"));
}

TEST_F(ComboBoxTest, ATemplateWithoutAPopupDropsTheDefaultTreeAndCommandsStillWork) {
  ComboBox combo;
  Build(combo, 0);
  ButtonEventCounter opened(combo, RoutedEventId::DropDownOpened);
  ButtonEventCounter closed(combo, RoutedEventId::DropDownClosed);
  combo.SetTemplate(std::make_unique<ControlTemplate>(&combo, new ProbeElement()));
  EXPECT_EQ(nullptr, combo.GetDefaultTree());
  EXPECT_EQ(nullptr, combo.GetPopupPart());
  EXPECT_EQ(nullptr, combo.GetEditableTextBox());
  EXPECT_TRUE(Execute(combo, "ComboBox.OpenDropDown"));
  EXPECT_TRUE(Execute(combo, "ComboBox.CloseDropDown"));
  EXPECT_EQ(1, opened.Count());
  EXPECT_EQ(1, closed.Count());
}

TEST_F(ComboBoxTest, LayoutInsetsTheRootByThePadding) {
  ComboBox combo;
  auto* root = new ProbeElement();
  root->content = Tovi::Size{50.0f, 20.0f};
  combo.SetTemplate(std::make_unique<ControlTemplate>(&combo, root));
  combo.SetPadding(Tovi::Thickness{2.0f, 3.0f, 4.0f, 5.0f});
  combo.Measure(Tovi::Size{200.0f, 100.0f});
  EXPECT_FLOAT_EQ(56.0f, combo.GetDesiredSize().width);
  EXPECT_FLOAT_EQ(28.0f, combo.GetDesiredSize().height);
  combo.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 120.0f, 40.0f});
  EXPECT_FLOAT_EQ(2.0f, root->GetVisualOffset().x);
  EXPECT_FLOAT_EQ(3.0f, root->GetVisualOffset().y);
  EXPECT_FLOAT_EQ(114.0f, root->lastArrangeSize.width);
  EXPECT_FLOAT_EQ(32.0f, root->lastArrangeSize.height);
}

TEST_F(ComboBoxTest, ALeftReleaseOnAnItemAndLosingTheFocusClose) {
  ComboBox combo;
  Build(combo, 2);
  ProbeElement outside;
  const struct {
    const char* name;
    bool onItem;  // else the release comes from an element outside the items
    bool closes;
  } releases[] = {{"on an item", true, true}, {"elsewhere", false, false}};
  for (const auto& item : releases) {
    combo.SetIsDropDownOpen(true);
    Tovi::RoutedEventArgs args(EventOf(RoutedEventId::MouseLeftButtonUp));
    Tovi::Object* source = item.onItem ? static_cast<Tovi::Object*>(combo.GetItemAt(1)) : &outside;
    args.source = source;
    args.originalSource = source;
    combo.OnMouseLeftButtonUp(args);
    EXPECT_EQ(!item.closes, combo.GetIsDropDownOpen()) << item.name;
  }
  combo.SetIsDropDownOpen(true);
  Tovi::RoutedEventArgs lost(EventOf(RoutedEventId::LostKeyboardFocus));
  lost.source = &combo;
  lost.originalSource = &combo;
  combo.OnLostKeyboardFocus(lost);
  EXPECT_FALSE(combo.GetIsDropDownOpen()) << "the focus is nowhere inside the combo box";
}

TEST_F(ComboBoxTest, AHostManagedTextIsAskedOnceAndShown) {
  GreetingHost host;
  ComboBox combo;
  Build(combo, 0);
  combo.SetText(Utf8String("@greeting"));
  EXPECT_EQ("Hello", Read(combo, "Text"));
  EXPECT_EQ("Hello", std::string(combo.GetDefaultTree()->GetTextBox().GetText().GetBuffer()));
  combo.SetText(Utf8String("plain"));
  EXPECT_EQ((std::vector<std::string>{"@greeting Text"}), host.asks) << "only '@' texts are asked about";
}

TEST_F(ComboBoxTest, ASelectionBoxTemplateFromTextGoesToTheContentPresenter) {
  ComboBox combo;
  Build(combo, 0);
  combo.SetValueFromString("SelectionBoxItemTemplate", Utf8String("ChoiceRow"));
  ASSERT_NE(nullptr, combo.GetSelectionBoxItemTemplate());
  EXPECT_EQ("ChoiceRow", Read(combo, "SelectionBoxItemTemplate"));
  EXPECT_EQ(combo.GetSelectionBoxItemTemplate(), combo.GetDefaultTree()->GetPresenter().GetContentTemplate());
  combo.SetValueFromString("SelectionBoxItemTemplate", Utf8String(""));
  EXPECT_EQ(nullptr, combo.GetDefaultTree()->GetPresenter().GetContentTemplate());
}

}  // namespace Tovi::combo_box_test

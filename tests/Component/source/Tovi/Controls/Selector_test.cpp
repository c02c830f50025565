// The selector's values and events on a list box: the selection's order of
// "SelectionChanged" events (with the nested one when the index is limited),
// a selection that waits for its item, removals, the input that selects,
// the item under the mouse, and selected XML elements that are destroyed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Controls/SelectionChangedEventArgs.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Controls/ButtonTestSupport.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace {

using Tovi::RoutedEventId;
using Tovi::Controls::ListBox;
using Tovi::Controls::SelectionChangedEventArgs;
using Tovi::Test::ButtonEventsInstalled;
using Tovi::Test::EventOf;
using Tovi::Test::FakeCommand;
using Tovi::Test::FunctionDelegate;
using Yorb::Misc::Utf8String;

std::string JoinIndices(const std::vector<std::int32_t>& indices) {
  std::string text;
  for (const std::int32_t index : indices) {
    text += (text.empty() ? "" : ",") + std::to_string(index);
  }
  return text;
}

// Records each "SelectionChanged" as "added[..] removed[..]".
class SelectionEventLog {
 public:
  explicit SelectionEventLog(Tovi::InputElement& element) {
    element.AddOwnedHandler(
        *EventOf(RoutedEventId::SelectionChanged),
        new FunctionDelegate([entries = entries_](Tovi::RoutedEventArgs& args) {
          auto* changed = dynamic_cast<SelectionChangedEventArgs*>(&args);
          entries->push_back(changed == nullptr ? std::string("?")
                                                : "added[" + JoinIndices(changed->addedItems) + "] removed[" +
                                                      JoinIndices(changed->removedItems) + "]");
        }));
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out = *entries_;
    entries_->clear();
    return out;
  }

 private:
  std::shared_ptr<std::vector<std::string>> entries_ = std::make_shared<std::vector<std::string>>();
};

class SelectorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }
  // Text items, each also an input child of the list box, so that an
  // event raised on an item routes up through the list box as the input
  // links of a shown tree make it.
  static void AddItems(ListBox& list, int count) {
    for (int i = 0; i < count; ++i) {
      const std::int32_t index = list.AddTextItem(Utf8String(("item" + std::to_string(i)).c_str()));
      list.AddInputChild(list.GetItemAt(index));
    }
  }
  static bool Execute(Tovi::InputElement& target, const char* name, const char* parameter) {
    FakeCommand command(name, parameter);
    Tovi::ElementExecutedEventArgs args(EventOf(RoutedEventId::Executed));
    args.command = &command;
    Tovi::InputElement::RaiseEvent(args, &target);
    return args.IsHandled();
  }
  static void Raise(RoutedEventId id, Tovi::InputElement& target) {
    Tovi::MouseButtonEventArgs args(EventOf(id));
    args.changedButton = Tovi::MouseButtonEventArgs::kLeftButton;
    Tovi::InputElement::RaiseEvent(args, &target);
  }

  ButtonEventsInstalled events_;
};

struct IndexCase {
  const char* name;
  std::int32_t before;  // -1: nothing selected first
  std::int32_t written;
  std::int32_t selectedIndex;
  std::int32_t selectedItem;  // index of the selected container, -1 for none
  std::vector<std::string> events;
};

class SelectorIndexTest : public SelectorTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(SelectorIndexTest, ThreeItems) {
  const IndexCase& c = GetParam();
  ListBox list;
  AddItems(list, 3);
  SelectionEventLog log(list);
  if (c.before >= 0) {
    list.SetSelectedIndex(c.before);
    log.Take();
  }
  list.SetSelectedIndex(c.written);
  EXPECT_EQ(list.GetSelectedIndex(), c.selectedIndex);
  EXPECT_EQ(list.GetSelectedContainer(), c.selectedItem < 0 ? nullptr : list.GetItemAt(c.selectedItem));
  EXPECT_EQ(log.Take(), c.events);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list.IsItemSelected(i), i == c.selectedItem) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectorIndexTest,
    ::testing::Values(IndexCase{"Selects", -1, 1, 1, 1, {"added[1] removed[]"}},
                      // The item written back as index 2 selects first.
                      IndexCase{"PastTheEndIsLimitedWithTheNestedEventFirst",
                                0,
                                5,
                                2,
                                2,
                                {"added[2] removed[2]", "added[2] removed[0]"}},
                      IndexCase{"BelowMinusOneClearsWithOneEvent", 1, -5, -1, -1, {"added[] removed[1]"}},
                      IndexCase{"MinusOneClears", 2, -1, -1, -1, {"added[] removed[2]"}}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

TEST_F(SelectorTest, ANewListBoxIsEmptyWithItsPartsNamed) {
  ListBox list;
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetItemCountValue(), 0);
  EXPECT_EQ(list.GetSelectedIndex(), -1);
  EXPECT_EQ(list.GetItemsPanel(), &list.GetItemsHost());
  EXPECT_STREQ(list.GetScrollViewer().GetName().GetBuffer(), "PART_ListBox_ScrollViewer");
  EXPECT_STREQ(list.GetToviStyleControlName().GetBuffer(), "ListBox:Background");
  EXPECT_STREQ(list.GetScrollViewer().GetToviStyleControlName().GetBuffer(), "");
  Tovi::Controls::ScrollBar& bar = list.GetScrollViewer().GetVerticalScrollBar();
  ASSERT_NE(bar.GetDecreaseButton(), nullptr);
  EXPECT_STREQ(bar.GetDecreaseButton()->GetName().GetBuffer(),
               "PART_ListBox_VerticalScrollBar_DecreaseButton");
  EXPECT_STREQ(bar.GetDecreaseButton()->GetToviStyleControlName().GetBuffer(),
               "ListBox:VerticalScrollBar:UpButton");
  ASSERT_NE(bar.GetTrack(), nullptr);
  EXPECT_STREQ(bar.GetTrack()->GetThumb()->GetToviStyleControlName().GetBuffer(),
               "ListBox:VerticalScrollBar:VerticalSlidingThumb");
}

TEST_F(SelectorTest, ATextItemIsAVisibleListBoxItem) {
  ListBox list;
  EXPECT_EQ(list.AddTextItem(Utf8String("one")), 0);
  EXPECT_EQ(list.AddTextItem(Utf8String("two")), 1);
  auto* item = dynamic_cast<Tovi::Controls::ListBoxItem*>(list.GetItemAt(1));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetVisibility(), Tovi::Visibility::Visible);
  EXPECT_EQ(list.GetItemCountValue(), 2);
}

TEST_F(SelectorTest, TheScrollBarModesReachTheInnerViewer) {
  struct Case {
    const char* text;
    Tovi::ScrollBarVisibility mode;
  } cases[] = {{"Hidden", Tovi::ScrollBarVisibility::Hidden},
               {"auto", Tovi::ScrollBarVisibility::Auto},
               {"Visible", Tovi::ScrollBarVisibility::Visible},
               {"sideways", Tovi::ScrollBarVisibility::Auto}};
  ListBox list;
  for (const Case& c : cases) {
    EXPECT_TRUE(list.SetValueFromString("VerticalScrollBarVisibility", Utf8String(c.text), Tovi::Local))
        << c.text;
    EXPECT_EQ(list.GetScrollViewer().GetVerticalScrollBarVisibility(), c.mode) << c.text;
  }
  list.SetHorizontalScrollBarVisibility(Tovi::ScrollBarVisibility::Disabled);
  EXPECT_EQ(list.GetScrollViewer().GetHorizontalScrollBarVisibility(), Tovi::ScrollBarVisibility::Disabled);
}

TEST_F(SelectorTest, ASelectionWrittenBeforeItsItemTakesEffectWhenItArrives) {
  ListBox list;
  SelectionEventLog log(list);
  EXPECT_TRUE(list.SetValueFromString("SelectedIndex", Utf8String("2"), Tovi::Local));
  AddItems(list, 2);
  EXPECT_EQ(list.GetCurrentIndex(), -1);
  AddItems(list, 1);
  EXPECT_EQ(list.GetSelectedIndex(), 2);
  EXPECT_EQ(list.GetSelectedContainer(), list.GetItemAt(2));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"added[2] removed[]"}));
}

TEST_F(SelectorTest, RemovalsMoveOrClearTheSelection) {
  ListBox list;
  AddItems(list, 5);
  list.SetSelectedIndex(3);
  list.RemoveItemAt(1);
  EXPECT_EQ(list.GetSelectedIndex(), 2);
  EXPECT_TRUE(list.IsItemSelected(2));
  list.RemoveItemAt(2);
  EXPECT_EQ(list.GetSelectedIndex(), -1);
  EXPECT_EQ(list.GetSelectedItem(), nullptr);
  list.RemoveItemAt(0);
  EXPECT_EQ(list.GetSelectedIndex(), -1);
}

TEST_F(SelectorTest, ReleasingTheLeftButtonOverAnItemSelectsItPressingDoesNot) {
  ListBox list;
  AddItems(list, 3);
  Raise(RoutedEventId::PreviewMouseLeftButtonDown, *list.GetItemAt(1));
  EXPECT_EQ(list.GetSelectedIndex(), -1);
  Raise(RoutedEventId::PreviewMouseLeftButtonUp, *list.GetItemAt(1));
  EXPECT_EQ(list.GetSelectedIndex(), 1);
}

TEST_F(SelectorTest, CommandsSelect) {
  struct Case {
    const char* name;
    const char* command;
    const char* parameter;
    int target;  // item index, -1: the list box
    std::int32_t selected;
  } cases[] = {
      {"OperateOnAnItem", "ApplicationCommands.Operate", "", 2, 2},
      {"OperateOnTheListItself", "ApplicationCommands.Operate", "", -1, -1},
      {"SelectIndexWithAnInteger", "Selector.SelectIndex", "1", -1, 1},
      {"SelectIndexWithAText", "Selector.SelectIndex", "first", -1, -1},
  };
  for (const Case& c : cases) {
    ListBox list;
    AddItems(list, 3);
    Tovi::InputElement& target =
        c.target < 0 ? static_cast<Tovi::InputElement&>(list) : *list.GetItemAt(c.target);
    EXPECT_FALSE(Execute(target, c.command, c.parameter)) << c.name;
    EXPECT_EQ(list.GetSelectedIndex(), c.selected) << c.name;
  }
}

TEST_F(SelectorTest, TheMouseEnteredIndexFollowsLeaveThenEnter) {
  ListBox list;
  AddItems(list, 3);
  int raised = 0;
  list.AddOwnedHandler(*EventOf(RoutedEventId::MouseEnteredItem),
                       new FunctionDelegate([&raised](Tovi::RoutedEventArgs&) { ++raised; }));
  Raise(RoutedEventId::MouseEnter, *list.GetItemAt(1));
  EXPECT_EQ(list.GetMouseEnteredIndex(), 1);
  Raise(RoutedEventId::MouseLeave, *list.GetItemAt(1));
  Raise(RoutedEventId::MouseEnter, *list.GetItemAt(2));
  EXPECT_EQ(list.GetMouseEnteredIndex(), 2);
  Raise(RoutedEventId::MouseLeave, list);
  EXPECT_EQ(list.GetMouseEnteredIndex(), -1);
  // The leave of item 1 keeps 1: three changes.
  EXPECT_EQ(raised, 3);
  EXPECT_FALSE(list.SetValueFromString("MouseEnteredIndex", Utf8String("0"), Tovi::Local));
}

// An XML source of five records with a text between the first two.
class SelectorXmlTest : public SelectorTest {
 protected:
  void SetUp() override {
    static constexpr char kText[] = "<list><r/>text<r/><r/><r/><r/></list>";
    ASSERT_GE(parser_.Parse(kText, static_cast<std::int32_t>(sizeof(kText) - 1)), 0);
    list_ = parser_.GetDocument()->GetDocumentElement();
  }
  Component::Xml::DOM_Element* Record(std::size_t node) {
    return static_cast<Component::Xml::DOM_Element*>(list_->GetChildAt(node));
  }

  Component::Xml::DOMParser parser_;
  Component::Xml::DOM_Element* list_ = nullptr;
};

TEST_F(SelectorXmlTest, TheSelectedItemIsTheXmlElement) {
  ListBox box;
  box.SetItemsSource(list_);
  EXPECT_EQ(box.GetItemCount(), 6);
  box.SetSelectedIndex(3);
  EXPECT_EQ(box.GetSelectedXmlItem(), Record(3));
  EXPECT_EQ(box.GetSelectedContainer(), nullptr);
  // The text node is no item: nothing is selected and nothing throws.
  EXPECT_NO_THROW(box.SetSelectedIndex(1));
  EXPECT_EQ(box.GetSelectedXmlItem(), nullptr);
}

TEST_F(SelectorXmlTest, DestroyingTheSelectedElementLeavesNoSelectorPointingAtIt) {
  ListBox box;
  box.SetItemsSource(list_);
  box.SetSelectedIndex(4);
  ASSERT_EQ(box.GetSelectedXmlItem(), Record(4));
  delete list_->RemoveChild(Record(4));
  EXPECT_EQ(box.GetSelectedItem(), nullptr);
  EXPECT_EQ(box.GetSelectedXmlItem(), nullptr);
  Utf8String text;
  EXPECT_TRUE(box.GetValueAsString("SelectedItem", text));
  EXPECT_STREQ(text.GetBuffer(), "");
}

TEST_F(SelectorXmlTest, DestroyingTheDocumentClearsASelectionInsideIt) {
  ListBox box;
  {
    Component::Xml::DOMParser own;
    static constexpr char kText[] = "<list><r/><r><deep/></r></list>";
    ASSERT_GE(own.Parse(kText, static_cast<std::int32_t>(sizeof(kText) - 1)), 0);
    box.SetItemsSource(own.GetDocument()->GetDocumentElement());
    box.SetSelectedIndex(1);
    ASSERT_NE(box.GetSelectedXmlItem(), nullptr);
    box.SetItemsSource(nullptr);
    // The selection is kept while the source goes; the document's end
    // takes it.
  }
  EXPECT_EQ(box.GetSelectedXmlItem(), nullptr);
}

TEST_F(SelectorXmlTest, DestroyingTheSourcesDocumentDropsTheSourceAndTheSelection) {
  ListBox box;
  {
    Component::Xml::DOMParser own;
    static constexpr char kText[] = "<list><r/><r/><r/></list>";
    ASSERT_GE(own.Parse(kText, static_cast<std::int32_t>(sizeof(kText) - 1)), 0);
    box.SetItemsSource(own.GetDocument()->GetDocumentElement());
    box.SetSelectedIndex(2);
    ASSERT_NE(box.GetSelectedXmlItem(), nullptr);
  }
  EXPECT_EQ(box.GetItemsSource(), nullptr);
  EXPECT_EQ(box.GetSelectedXmlItem(), nullptr);
  EXPECT_EQ(box.GetItemCount(), 0);
}

TEST_F(SelectorXmlTest, ASelectorOfAnotherDocumentKeepsItsSelection) {
  ListBox box;
  box.SetItemsSource(list_);
  box.SetSelectedIndex(2);
  {
    Component::Xml::DOMParser other;
    static constexpr char kText[] = "<other/>";
    ASSERT_GE(other.Parse(kText, static_cast<std::int32_t>(sizeof(kText) - 1)), 0);
  }
  EXPECT_EQ(box.GetSelectedXmlItem(), Record(2));
}

}  // namespace

#include "Component/source/Tovi/Controls/ItemsControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/ItemContainerGenerator.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Controls/ScrollViewer.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/VirtualizingStackPanel.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace Tovi::items_control_test {

using Component::Xml::DOM_Document;
using Component::Xml::DOM_Element;
using Component::Xml::DOM_Text;
using Tovi::Size;
using Tovi::UIElement;
using Tovi::Visibility;
using Tovi::Controls::ControlTemplate;
using Tovi::Controls::ItemContainerGenerator;
using Tovi::Controls::ItemsControl;
using Tovi::Controls::ListBoxItem;
using Tovi::Controls::Panel;
using Tovi::Controls::ScrollViewer;
using Tovi::Controls::StackPanel;
using Tovi::Controls::VirtualizingStackPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

constexpr float kItemHeight = 20.0f;
constexpr float kListWidth = 300.0f;
constexpr float kListHeight = 200.0f;

// Makes list box items of one fixed height and counts them.
class FixedHeightGenerator final : public ItemContainerGenerator {
 public:
  std::int32_t GenerateContainer(const Utf8String& text, bool visible) override {
    auto* item = new ListBoxItem();
    item->SetContentText(text);
    item->SetHeight(kItemHeight);
    item->SetWidth(kItemHeight);
    if (!visible) {
      item->SetVisibility(Visibility::Collapsed);
    }
    ++made;
    return AddContainer(item);
  }
  int made = 0;
};

class Row final : public ProbeElement {
 public:
  Row() { content = Size{100.0f, kItemHeight}; }
};

// An XML list "<items><item/>...</items>", with text nodes where asked.
struct XmlList {
  explicit XmlList(int count, const std::vector<int>& textNodesBefore = {}) {
    root = new DOM_Element();
    root->SetName(Utf8String("items"));
    document.AppendChild(root);
    for (int i = 0; i < count; ++i) {
      for (const int at : textNodesBefore) {
        if (at == i) {
          auto* text = new DOM_Text();
          text->SetValue(Utf8String("\n"));
          root->AppendChild(text);
        }
      }
      auto* item = new DOM_Element();
      item->SetName(Utf8String("item"));
      item->SetAttribute(Utf8String("name"), Utf8String(std::to_string(i).c_str()));
      root->AppendChild(item);
    }
  }
  DOM_Document document;
  DOM_Element* root = nullptr;
};

class ItemsControlTest : public Tovi::Test::LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    Tovi::RegisterRoutedEvents(events_);
  }

  Tovi::StartupList events_;
};

// Makes the desktop the thread's input root and links an element below it
// for the focus, as the host's tree does; undone at the end of the scope.
class InputLinks {
 public:
  explicit InputLinks(Tovi::InputElement& root) : root_(root) {
    Tovi::InputElement::SetThreadDesktop(&root_);
  }
  ~InputLinks() {
    for (auto it = links_.rbegin(); it != links_.rend(); ++it) {
      it->first->RemoveInputChild(it->second);
    }
    Tovi::InputElement::SetThreadDesktop(nullptr);
  }
  InputLinks(const InputLinks&) = delete;
  InputLinks& operator=(const InputLinks&) = delete;
  void Link(Tovi::InputElement& parent, Tovi::InputElement& child) {
    parent.AddInputChild(&child);
    links_.emplace_back(&parent, &child);
  }

 private:
  Tovi::InputElement& root_;
  std::vector<std::pair<Tovi::InputElement*, Tovi::InputElement*>> links_;
};

// An items control over a scroll viewer that shows a virtualizing stack
// panel, as a list box's default look builds it.
struct VirtualList {
  VirtualList() {
    viewer = new ScrollViewer();
    viewer->SetVerticalOffsetAnimation(nullptr);
    panel = new VirtualizingStackPanel();
    viewer->SetContentOwned(panel);
    control.SetTemplate(std::make_unique<ControlTemplate>(&control, viewer));
    control.SetItemContainerGenerator(&generator);
    control.SetItemsPanel(panel);
  }
  // The items with a container, in item order.
  std::vector<int> Realized() const {
    std::vector<int> items;
    for (int i = 0; i < control.GetRealizedCount(); ++i) {
      if (control.GetRealizedContainer(i) != nullptr) {
        items.push_back(i);
      }
    }
    return items;
  }
  void Frames(int count = 3) {
    for (int i = 0; i < count; ++i) {
      Tovi::UpdateFrame();
    }
  }

  FixedHeightGenerator generator;
  ItemsControl control;
  ScrollViewer* viewer = nullptr;
  VirtualizingStackPanel* panel = nullptr;
};

std::vector<int> Range(int first, int end, std::vector<int> more = {}) {
  for (int i = first; i < end; ++i) {
    more.push_back(i);
  }
  std::sort(more.begin(), more.end());
  more.erase(std::unique(more.begin(), more.end()), more.end());
  return more;
}

TEST_F(ItemsControlTest, AnXmlSourceRealisesOnlyTheKeptItemsAndScrollingRecyclesThem) {
  XmlList items(100);
  VirtualList list;
  Show(list.control, Size{kListWidth, kListHeight});
  list.control.SetItemsSource(items.root);
  list.Frames();
  ASSERT_TRUE(list.control.AreSizesBuilt());
  ASSERT_FLOAT_EQ(list.viewer->GetViewportHeight(), kListHeight);
  EXPECT_EQ(list.control.GetItemCountValue(), 100);
  EXPECT_FLOAT_EQ(list.panel->GetExtentHeight(), 100 * kItemHeight);

  // Offset 0 and a viewport of ten items: items 0 to 10 (the one starting
  // at the viewport's end counts) and the last.
  EXPECT_EQ(list.Realized(), Range(0, 11, {99})) << "after load";
  const int madeAfterLoad = list.generator.made;

  list.viewer->PageDown();
  list.Frames();
  EXPECT_FLOAT_EQ(list.panel->GetVerticalOffset(), kListHeight);
  EXPECT_EQ(list.control.GetFirstVisible(), 9);
  EXPECT_EQ(list.Realized(), Range(9, 21, {0, 99})) << "after a page";
  for (const int i : list.Realized()) {
    const UIElement* container = list.control.GetRealizedContainer(i);
    EXPECT_EQ(Panel::GetItemIndex(*container), i);
    EXPECT_FLOAT_EQ(Panel::GetItemOffset(*container), i * kItemHeight) << i;
    EXPECT_EQ(list.control.GetContainerXmlItem(*container), list.control.GetXmlItem(i)) << i;
    EXPECT_FLOAT_EQ(static_cast<const Tovi::FrameworkElement*>(container)->GetVisualOffset().y,
                    i * kItemHeight)
        << "arranged at its recorded offset: " << i;
  }

  // The focus moves to item 12: it and its neighbours stay realised.
  auto* focused = dynamic_cast<ListBoxItem*>(list.control.GetRealizedContainer(12));
  ASSERT_NE(focused, nullptr);
  InputLinks links(desktop_);
  links.Link(desktop_, list.control);
  links.Link(list.control, *focused);
  focused->SetFocusable(true);
  ASSERT_TRUE(focused->Focus());
  list.Frames();
  EXPECT_EQ(list.control.GetToviFocusedIndex(), 12);
  list.viewer->ScrollToVerticalOffset(50 * kItemHeight);
  list.Frames();
  EXPECT_EQ(list.control.GetFirstVisible(), 49);
  EXPECT_EQ(list.Realized(), Range(49, 61, {0, 11, 12, 13, 99})) << "after the focus moved and a scroll";
  EXPECT_EQ(list.control.GetRealizedContainer(12), focused) << "the focused container stays its item's";

  // Back to offset 0: the first visible item follows the offset.
  list.viewer->ScrollToVerticalOffset(0.0f);
  list.Frames();
  EXPECT_FLOAT_EQ(list.panel->GetVerticalOffset(), 0.0f);
  EXPECT_EQ(list.control.GetFirstVisible(), 0);
  EXPECT_EQ(list.Realized(), Range(0, 14, {99})) << "after scrolling back";
  // Containers went through the pool: at most the largest realised set
  // and the measuring container were ever made.
  EXPECT_LE(list.generator.made, 1 + 18);
  EXPECT_GE(list.generator.made, madeAfterLoad);
  for (const Tovi::FrameworkElement* pooled : list.control.GetPool()) {
    EXPECT_EQ(pooled->GetVisibility(), Visibility::Collapsed);
  }
  EXPECT_FALSE(list.control.IsNotMeasuringContainer(list.generator.ContainerFromIndex(0)));
}

TEST_F(ItemsControlTest, AHorizontalPanelCountsWidths) {
  XmlList items(100);
  VirtualList list;
  list.panel->SetOrientation(Tovi::Orientation::Horizontal);
  list.viewer->SetVerticalScrollBarVisibility(Tovi::ScrollBarVisibility::Disabled);
  list.viewer->SetHorizontalScrollBarVisibility(Tovi::ScrollBarVisibility::Hidden);
  Show(list.control, Size{kListHeight, kListWidth});
  list.control.SetItemsSource(items.root);
  list.Frames();
  ASSERT_FLOAT_EQ(list.viewer->GetViewportWidth(), kListHeight);
  EXPECT_FLOAT_EQ(list.panel->GetExtentWidth(), 100 * kItemHeight);
  EXPECT_EQ(list.Realized(), Range(0, 11, {99}));
  list.viewer->ScrollToHorizontalOffset(20 * kItemHeight);
  list.Frames();
  EXPECT_EQ(list.control.GetFirstVisible(), 19);
  EXPECT_EQ(list.Realized(), Range(19, 31, {0, 99}));
  const auto* container = static_cast<const Tovi::FrameworkElement*>(list.control.GetRealizedContainer(25));
  EXPECT_FLOAT_EQ(container->GetVisualOffset().x, 25 * kItemHeight);
}

// A viewer that reported its values in place of their changes said 0 for
// a return to offset 0; the first visible item must follow the offset
// whatever the change says.
TEST_F(ItemsControlTest, TheFirstVisibleItemFollowsTheOffsetNotTheReportedChange) {
  XmlList items(100);
  VirtualList list;
  Show(list.control, Size{kListWidth, kListHeight});
  list.control.SetItemsSource(items.root);
  list.Frames();
  list.viewer->ScrollToVerticalOffset(30 * kItemHeight);
  list.Frames();
  ASSERT_EQ(list.control.GetFirstVisible(), 29);

  const struct {
    const char* name;
    float offset;
    float change;
    int firstVisible;
  } cases[] = {
      {"back to 0, told as no change", 0.0f, 0.0f, 0},
      {"to item 40, told as the value itself", 40 * kItemHeight, 40 * kItemHeight, 39},
      {"back to 0, told as the value itself", 0.0f, 0.0f, 0},
  };
  for (const auto& item : cases) {
    Tovi::Controls::ScrollChangedEventArgs args(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::ScrollChanged));
    args.verticalOffset = item.offset;
    args.verticalChange = item.change;
    args.viewportHeight = kListHeight;
    args.extentHeight = 100 * kItemHeight;
    Tovi::InputElement::RaiseEvent(args, list.viewer);
    EXPECT_EQ(list.control.GetFirstVisible(), item.firstVisible) << item.name;
    list.Frames(1);
    EXPECT_NE(list.control.GetRealizedContainer(item.firstVisible + 1), nullptr) << item.name;
  }
}

TEST_F(ItemsControlTest, TextNodesCountAsItemsButGetNoContainerOrSize) {
  XmlList items(5, {2});
  auto* trailing = new DOM_Text();
  trailing->SetValue(Utf8String(" "));
  items.root->AppendChild(trailing);
  VirtualList list;
  Show(list.control, Size{kListWidth, kListHeight});
  list.control.SetItemsSource(items.root);
  list.Frames();
  EXPECT_EQ(list.control.GetItemCountValue(), 7);
  const std::vector<float> sizes(list.control.GetItemSizes().begin(),
                                 list.control.GetItemSizes().begin() + 7);
  EXPECT_EQ(sizes, (std::vector<float>{20, 20, 0, 20, 20, 20, 0}));
  EXPECT_EQ(list.Realized(), (std::vector<int>{0, 1, 3, 4, 5}))
      << "no container for a text node, last one included";
  const struct {
    float offset;
    int item;
  } atOffsets[] = {{-1.0f, 0}, {19.0f, 0}, {20.0f, 1}, {39.0f, 1}, {40.0f, 3}, {99.0f, 5}, {1000.0f, 5}};
  for (const auto& at : atOffsets) {
    EXPECT_EQ(list.control.ItemAtOffset(at.offset), at.item) << "item at " << at.offset;
  }
  const struct {
    int item;
    float offset;
  } offsets[] = {{-2, 0.0f}, {0, 0.0f}, {3, 40.0f}, {6, 100.0f}, {7, 100.0f}, {100, 100.0f}};
  for (const auto& of : offsets) {
    EXPECT_FLOAT_EQ(list.control.OffsetOfItem(of.item), of.offset) << "offset of " << of.item;
  }
  EXPECT_THROW(list.control.GetXmlItem(2), Tovi::InvalidOperationException);
  EXPECT_THROW(list.control.GetXmlItem(7), Tovi::InvalidOperationException);
  EXPECT_EQ(list.control.GetXmlItem(3), items.root->GetChildAt(3));
  EXPECT_EQ(list.control.IndexOfXmlElement(static_cast<DOM_Element*>(items.root->GetChildAt(4))), 4);

  // Adding while a source is set is ignored.
  Row row;
  EXPECT_EQ(list.control.AddItem(&row), -1);
  EXPECT_EQ(row.GetLogicalParent(), nullptr);

  list.control.SetItemsSource(nullptr);
  EXPECT_EQ(list.control.GetRealizedCount(), 0);
  EXPECT_EQ(list.panel->GetChildren().Count(), 0) << "the containers are deleted with the source";
}

TEST_F(ItemsControlTest, DestroyedXmlNodesAreForgotten) {
  XmlList items(30);
  VirtualList list;
  Show(list.control, Size{kListWidth, kListHeight});
  list.control.SetItemsSource(items.root);
  list.Frames();
  ASSERT_NE(list.control.GetRealizedContainer(3), nullptr);

  // A shown item goes: the list is read again without it (the sanitizer
  // build sees any read of the freed element).
  Component::Xml::DOM_Node* third = items.root->RemoveChild(items.root->GetChildAt(3));
  ItemsControl::ForgetXmlNode(*third);
  delete third;
  list.Frames();
  EXPECT_EQ(list.control.GetItemCountValue(), 29);
  int shown = 0;
  for (int i = 0; i < list.panel->GetChildren().Count(); ++i) {
    shown += list.panel->GetChildren().At(i)->GetVisibility() == Visibility::Visible ? 1 : 0;
  }
  EXPECT_EQ(static_cast<std::size_t>(shown), list.Realized().size())
      << "the container of the item past the shorter list's end is pooled, not left shown";
  for (const int i : list.Realized()) {
    EXPECT_EQ(list.control.GetContainerXmlItem(*list.control.GetRealizedContainer(i)),
              items.root->GetChildAt(static_cast<std::size_t>(i)))
        << i;
  }

  // The source itself goes: the control drops it and its containers.
  ItemsControl::ForgetXmlNode(*items.root);
  EXPECT_EQ(list.control.GetItemsSource(), nullptr);
  EXPECT_EQ(list.control.GetRealizedCount(), 0);
  list.Frames();
}

TEST_F(ItemsControlTest, ItemsSourceTextNamesOnlyElementsOfListedDocuments) {
  XmlList items(3);
  VirtualList list;
  Utf8String text;
  Tovi::XmlData::FormatXmlElement(items.root, text);
  list.control.SetValueFromString("ItemsSource", text, Tovi::Local);
  EXPECT_EQ(list.control.GetItemsSource(), nullptr) << "a document not listed with the thread";
  {
    Tovi::XmlData::LiveXmlDocument listed(items.document);
    list.control.SetValueFromString("ItemsSource", text, Tovi::Local);
    EXPECT_EQ(list.control.GetItemsSource(), items.root);
    Utf8String out;
    list.control.GetValueAsString("ItemsSource", out);
    EXPECT_STREQ(out.GetBuffer(), text.GetBuffer());
    list.control.SetValueFromString("ItemsSource", Utf8String("0x10"), Tovi::Local);
    EXPECT_EQ(list.control.GetItemsSource(), nullptr) << "a number that names no element";
  }
}

TEST_F(ItemsControlTest, AddingElementsChecksThemFirst) {
  ItemsControl control;
  StackPanel* host = new StackPanel();
  control.SetTemplate(std::make_unique<ControlTemplate>(&control, host));
  Row orphan;
  EXPECT_EQ(control.AddItem(&orphan), -1) << "no generator";
  FixedHeightGenerator generator;
  control.SetItemContainerGenerator(&generator);
  control.SetItemsPanel(host);
  StackPanel otherParent;
  Row adopted;
  otherParent.GetChildren().Add(adopted);
  EXPECT_THROW(control.AddItem(nullptr), Tovi::InvalidOperationException);
  EXPECT_THROW(control.AddItem(&adopted), Tovi::InvalidOperationException);
  EXPECT_THROW(control.AddChildUnowned(&adopted), Tovi::InvalidOperationException);
  EXPECT_EQ(control.AddItem(new Row()), 0);
  EXPECT_EQ(control.AddTextItem(Utf8String("text")), 1);
  EXPECT_EQ(control.AddItem(new Row()), 2);
  EXPECT_EQ(control.GetItemCountValue(), 3);
  EXPECT_EQ(control.IndexOf(generator.ContainerFromIndex(2)), 2);
  EXPECT_EQ(ItemsControl::ItemsControlFromItem(generator.ContainerFromIndex(1)), &control);
  control.RemoveItemAt(1);
  EXPECT_EQ(control.GetItemCountValue(), 2);
  otherParent.GetChildren().Remove(adopted);
  // The remaining owned items are removed (and deleted) with the control.
}

// Measuring an item starts the measuring container from a base content
// size of 0 by 0, whatever the item before left on it, and leaves it
// collapsed and without a data context, along either orientation.
TEST_F(ItemsControlTest, MeasuringAnItemStartsTheContainerFromNoBaseSize) {
  struct Case {
    const char* name;
    Tovi::Orientation orientation;
    Size leftOver;
  };
  const Case cases[] = {
      {"vertical", Tovi::Orientation::Vertical, Size{50.0f, 70.0f}},
      {"horizontal", Tovi::Orientation::Horizontal, Size{70.0f, 50.0f}},
      {"width only", Tovi::Orientation::Vertical, Size{40.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlList items(5);
    VirtualList list;
    list.panel->SetOrientation(c.orientation);
    Show(list.control, Size{kListWidth, kListHeight});
    list.control.SetItemsSource(items.root);
    list.Frames();
    auto* measuring = dynamic_cast<Tovi::FrameworkElement*>(list.generator.ContainerFromIndex(0));
    ASSERT_NE(measuring, nullptr);
    ASSERT_FALSE(list.control.IsNotMeasuringContainer(measuring));
    measuring->SetBaseContentSize(c.leftOver.width, c.leftOver.height);
    ASSERT_EQ(measuring->GetSkinSize(), c.leftOver);
    // A new source measures every item again with the same container.
    list.control.SetItemsSource(items.root);
    list.Frames();
    EXPECT_EQ(list.generator.ContainerFromIndex(0), measuring);
    EXPECT_EQ(measuring->GetSkinSize(), (Size{0.0f, 0.0f}));
    EXPECT_EQ(measuring->GetVisibility(), Visibility::Collapsed);
    EXPECT_EQ(measuring->GetDataContext(), nullptr);
    Reset();
  }
}

// A generator that outlives the control it was replaced in no longer names
// it, so its destructor does not reach into the freed control.
TEST_F(ItemsControlTest, AReplacedGeneratorLetsGoOfTheControl) {
  FixedHeightGenerator replaced;
  {
    ItemsControl control;
    StackPanel* host = new StackPanel();
    control.SetTemplate(std::make_unique<ControlTemplate>(&control, host));
    control.SetItemsPanel(host);
    control.SetItemContainerGenerator(&replaced);
    ASSERT_EQ(replaced.GetOwner(), &control);
    FixedHeightGenerator current;
    control.SetItemContainerGenerator(&current);
    EXPECT_EQ(replaced.GetOwner(), nullptr);
    EXPECT_EQ(current.GetOwner(), &control);
    // Items added now go through the current generator only.
    EXPECT_EQ(control.AddItem(new Row()), 0);
    EXPECT_EQ(current.ContainerFromIndex(0), host->GetChildren().At(0));
    EXPECT_EQ(replaced.ContainerFromIndex(0), nullptr);
  }
}

TEST_F(ItemsControlTest, VisibleItemLimitsCutOrStretchTheLength) {
  const struct {
    const char* name;
    int items;
    float maxItems;
    float minItems;
    float height;
  } cases[] = {
      {"no limits: five items and chrome", 5, ItemsControl::kNoItemLimit, 0.0f, 104.0f},
      {"at most three: 3 x 20 + 4", 5, 3.0f, 0.0f, 64.0f},
      {"at least five over two items: 5 x 20 + 4", 2, ItemsControl::kNoItemLimit, 5.0f, 104.0f},
      {"both, below the lower bound: the lower", 2, 3.0f, 5.0f, 104.0f},
      {"both, at the lower bound: the upper", 5, 3.0f, 5.0f, 64.0f},
  };
  for (const auto& item : cases) {
    FixedHeightGenerator generator;
    ItemsControl control;
    auto* host = new StackPanel();
    control.SetTemplate(std::make_unique<ControlTemplate>(&control, host));
    control.SetPadding(Tovi::Thickness{0.0f, 2.0f, 0.0f, 2.0f});
    control.SetItemContainerGenerator(&generator);
    control.SetItemsPanel(host);
    for (int i = 0; i < item.items; ++i) {
      control.AddItem(new Row());
    }
    control.SetMaxVisibleItems(item.maxItems);
    control.SetMinVisibleItems(item.minItems);
    control.Measure(Size{kListWidth, Tovi::kInfiniteLength});
    EXPECT_FLOAT_EQ(control.GetDesiredSize().height, item.height) << item.name;
  }
}

TEST_F(ItemsControlTest, TheFocusedIndexMovesTheFocus) {
  FixedHeightGenerator generator;
  ItemsControl control;
  auto* host = new StackPanel();
  control.SetTemplate(std::make_unique<ControlTemplate>(&control, host));
  control.SetItemContainerGenerator(&generator);
  control.SetItemsPanel(host);
  for (int i = 0; i < 3; ++i) {
    control.AddTextItem(Utf8String("item"));
  }
  Show(control, Size{kListWidth, kListHeight});
  auto* first = dynamic_cast<Tovi::FrameworkElement*>(generator.ContainerFromIndex(0));
  auto* third = dynamic_cast<Tovi::FrameworkElement*>(generator.ContainerFromIndex(2));
  InputLinks links(desktop_);
  links.Link(desktop_, control);
  for (Tovi::FrameworkElement* item : {first, third}) {
    links.Link(control, *item);
    item->SetFocusable(true);
  }
  ASSERT_TRUE(first->Focus());
  EXPECT_EQ(control.GetToviFocusedIndex(), 0);
  control.SetToviFocusedIndex(0);
  EXPECT_TRUE(first->IsKeyboardFocusWithin()) << "the focused item's own index does nothing";
  control.SetToviFocusedIndex(2);
  EXPECT_TRUE(third->IsKeyboardFocusWithin());
  EXPECT_EQ(control.GetToviFocusedIndex(), 2);
}

TEST_F(ItemsControlTest, SelectedItemsShowThePressedLook) {
  FixedHeightGenerator generator;
  ItemsControl control;
  auto* host = new StackPanel();
  control.SetTemplate(std::make_unique<ControlTemplate>(&control, host));
  control.SetItemContainerGenerator(&generator);
  control.SetItemsPanel(host);
  control.AddTextItem(Utf8String("a"));
  control.AddTextItem(Utf8String("b"));
  control.SetItemSelected(1, true);
  control.SetItemSelected(7, true);
  auto* second = dynamic_cast<Tovi::FrameworkElement*>(generator.ContainerFromIndex(1));
  EXPECT_TRUE(second->IsPressed());
  EXPECT_TRUE(control.IsItemSelected(7)) << "an index without a container is kept";
  control.SetItemSelected(1, false);
  EXPECT_FALSE(second->IsPressed());
  EXPECT_FALSE(control.IsItemSelected(1));
}

}  // namespace Tovi::items_control_test

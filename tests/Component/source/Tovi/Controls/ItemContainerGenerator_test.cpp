#include "Component/source/Tovi/Controls/ItemContainerGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/ItemsControl.h"
#include "Component/source/Tovi/Controls/ListBoxItem.h"
#include "Component/source/Tovi/Controls/ListBoxItemGenerator.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Exceptions.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::item_container_generator_test {

using Tovi::Size;
using Tovi::UIElement;
using Tovi::Controls::ComboBoxItem;
using Tovi::Controls::ComboBoxItemGenerator;
using Tovi::Controls::ItemContainerGenerator;
using Tovi::Controls::ItemsControl;
using Tovi::Controls::ListBoxItem;
using Tovi::Controls::ListBoxItemGenerator;
using Tovi::Controls::NotifyCollectionChangedEventArgs;
using Tovi::Controls::StackPanel;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

// One notification as the owner saw it: the list lives only for the call.
struct Told {
  int action;
  std::vector<UIElement*> elements;
  int index;
  int secondIndex;
  bool secondListEmpty;
};

class RecordingOwner final : public ItemsControl {
 public:
  void OnItemsChanged(const NotifyCollectionChangedEventArgs& args) override {
    ItemsControl::OnItemsChanged(args);
    told.push_back(Told{args.action,
                        {args.changedElements.begin(), args.changedElements.end()},
                        args.index,
                        args.secondIndex,
                        args.secondList != nullptr && args.secondList->empty()});
  }
  std::vector<Told> told;
};

// Counts its removals, as a derived generator's hook would see them.
class CountingGenerator final : public ItemContainerGenerator {
 public:
  void OnContainerRemoved(UIElement* element) override { removed.push_back(element); }
  std::vector<UIElement*> removed;
};

class ItemContainerGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { Tovi::InstallThreadContext(); }
};

TEST_F(ItemContainerGeneratorTest, ContainersAddedBeforeAHostJoinItInOneNotification) {
  StackPanel host;
  ProbeElement first;
  ProbeElement second;
  host.GetChildren().Add(first);
  host.GetChildren().Add(second);
  RecordingOwner owner;
  ItemContainerGenerator generator;
  generator.SetOwner(&owner);
  std::vector<UIElement*> waiting{new ProbeElement(), new ProbeElement(), new ProbeElement()};
  for (UIElement* element : waiting) {
    EXPECT_EQ(generator.AddContainer(element), -1);
  }
  EXPECT_TRUE(owner.told.empty());
  EXPECT_EQ(generator.GetPendingCount(), 3U);

  generator.SetItemsHost(&host);
  ASSERT_EQ(owner.told.size(), 1U);
  EXPECT_EQ(owner.told[0].action, NotifyCollectionChangedEventArgs::kAdded);
  EXPECT_EQ(owner.told[0].elements, waiting);
  EXPECT_EQ(owner.told[0].index, 2);
  EXPECT_EQ(owner.told[0].secondIndex, -1);
  EXPECT_TRUE(owner.told[0].secondListEmpty);
  EXPECT_EQ(generator.GetPendingCount(), 0U);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(host.GetChildren().At(2 + i), waiting[static_cast<std::size_t>(i)]);
    // Handed over as owned while no host existed: the host deletes them
    // (the leak check of the sanitizer build sees any it does not).
    EXPECT_TRUE(host.OwnsChild(*host.GetChildren().At(2 + i)));
  }
  EXPECT_EQ(ItemsControl::ItemsControlFromItem(waiting[1]), &owner);
}

TEST_F(ItemContainerGeneratorTest, AnUnownedContainerWaitingForAHostJoinsItUnowned) {
  StackPanel host;
  ProbeElement kept;
  ItemContainerGenerator generator;
  EXPECT_EQ(generator.AddContainerUnowned(&kept), -1);
  generator.SetItemsHost(&host);
  ASSERT_EQ(host.GetChildren().Count(), 1);
  EXPECT_FALSE(host.OwnsChild(kept));
  host.GetChildren().Remove(kept);
}

TEST_F(ItemContainerGeneratorTest, MovingToAnotherHostMovesEveryChildInOrderWithoutTelling) {
  StackPanel from;
  StackPanel to;
  ProbeElement plain;
  RecordingOwner owner;
  ItemContainerGenerator generator;
  generator.SetItemsHost(&from);
  generator.SetOwner(&owner);
  auto* owned = new ProbeElement();
  from.GetChildren().Add(plain);
  EXPECT_EQ(generator.AddContainer(owned), 1);
  owner.told.clear();

  generator.SetItemsHost(&to);
  EXPECT_TRUE(owner.told.empty());
  EXPECT_EQ(from.GetChildren().Count(), 0);
  ASSERT_EQ(to.GetChildren().Count(), 2);
  EXPECT_EQ(to.GetChildren().At(0), &plain);
  EXPECT_EQ(to.GetChildren().At(1), owned);
  EXPECT_FALSE(to.OwnsChild(plain));
  EXPECT_TRUE(to.OwnsChild(*owned));
  EXPECT_EQ(generator.GetItemsHost(), &to);
  to.GetChildren().Remove(plain);
}

TEST_F(ItemContainerGeneratorTest, DetachingTheHostLeavesTheContainersAndLaterAddsWait) {
  StackPanel host;
  ItemContainerGenerator generator;
  RecordingOwner owner;
  generator.SetOwner(&owner);
  generator.SetItemsHost(&host);
  EXPECT_EQ(generator.AddContainer(new ProbeElement()), 0);
  generator.SetItemsHost(nullptr);
  EXPECT_EQ(host.GetChildren().Count(), 1);
  EXPECT_EQ(generator.AddContainer(new ProbeElement()), -1);
  EXPECT_EQ(generator.GetPendingCount(), 1U);
  EXPECT_EQ(host.GetChildren().Count(), 1);
  generator.SetOwner(nullptr);
}

TEST_F(ItemContainerGeneratorTest, IndexAndContainerLookUps) {
  StackPanel host;
  ProbeElement outside;
  ItemContainerGenerator generator;
  generator.SetItemsHost(&host);
  std::vector<StackPanel*> containers;
  for (int i = 0; i < 3; ++i) {
    containers.push_back(new StackPanel());
    generator.AddContainer(containers.back());
  }
  ProbeElement nested;
  containers[2]->GetChildren().Add(nested);
  struct Case {
    const char* name;
    const UIElement* element;
    int index;
  };
  const Case cases[] = {
      {"an element nested in the third container", &nested, 2},
      {"the second container itself", containers[1], 1},
      {"an element outside the host", &outside, -1},
      {"the host itself", &host, -1},
      {"null", nullptr, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(generator.IndexFromContainer(c.element), c.index) << c.name;
  }
  struct At {
    const char* name;
    int index;
    const UIElement* container;
  };
  const At ats[] = {{"first", 0, containers[0]},
                    {"last", 2, containers[2]},
                    {"negative", -1, nullptr},
                    {"past the end", 3, nullptr}};
  for (const At& at : ats) {
    EXPECT_EQ(generator.ContainerFromIndex(at.index), at.container) << at.name;
  }
  containers[2]->GetChildren().Remove(nested);
}

TEST_F(ItemContainerGeneratorTest, RemoveAtTellsBeforeAndAfterAndDeletesAnOwnedContainer) {
  StackPanel host;
  ProbeElement kept;
  RecordingOwner owner;
  CountingGenerator generator;
  generator.SetItemsHost(&host);
  generator.SetOwner(&owner);
  auto* owned = new ProbeElement();
  generator.AddContainer(owned);
  generator.AddContainerUnowned(&kept);
  owner.told.clear();

  generator.RemoveAt(0);
  ASSERT_EQ(owner.told.size(), 2U);
  EXPECT_EQ(owner.told[0].action, NotifyCollectionChangedEventArgs::kAboutToBeRemoved);
  EXPECT_EQ(owner.told[1].action, NotifyCollectionChangedEventArgs::kRemoved);
  for (const Told& told : owner.told) {
    EXPECT_EQ(told.index, 0);
    ASSERT_EQ(told.elements.size(), 1U);
    EXPECT_EQ(told.elements[0], static_cast<UIElement*>(owned));
  }
  ASSERT_EQ(generator.removed.size(), 1U);
  EXPECT_EQ(host.GetChildren().Count(), 1);
  EXPECT_EQ(owner.GetItemCountValue(), 0) << "no generator property set: the owner counts nothing";

  // The unowned container is only detached: it stays the caller's.
  generator.RemoveAt(0);
  EXPECT_EQ(kept.GetLogicalParent(), nullptr);
  EXPECT_EQ(ItemsControl::ItemsControlFromItem(&kept), nullptr);

  const int outOfRange[] = {-1, 0, 5};
  for (const int index : outOfRange) {
    EXPECT_THROW(generator.RemoveAt(index), Tovi::ArgumentOutOfRangeException) << index;
  }
  generator.SetItemsHost(nullptr);
  EXPECT_NO_THROW(generator.RemoveAt(7)) << "nothing without a host";
}

TEST_F(ItemContainerGeneratorTest, DestroyingTheGeneratorClearsTheOwnersProperty) {
  RecordingOwner owner;
  {
    ItemContainerGenerator generator;
    owner.SetItemContainerGenerator(&generator);
    EXPECT_EQ(generator.GetOwner(), &owner);
  }
  EXPECT_EQ(owner.GetItemContainerGenerator(), nullptr);
}

TEST_F(ItemContainerGeneratorTest, ListAndComboGeneratorsMakeTheirContainers) {
  StackPanel host;
  ListBoxItemGenerator list;
  ComboBoxItemGenerator combo;
  RecordingOwner owner;
  list.SetOwner(&owner);
  list.SetItemsHost(&host);
  EXPECT_EQ(list.GenerateContainer(Utf8String("shown"), true), 0);
  EXPECT_EQ(list.GenerateContainer(Utf8String("hidden"), false), 1);
  list.SetItemsHost(nullptr);
  combo.SetOwner(&owner);
  combo.SetItemsHost(&host);
  EXPECT_EQ(combo.GenerateContainer(Utf8String("combo"), true), 2);

  struct Case {
    const char* name;
    int index;
    const char* type;
    Visibility visibility;
  };
  const Case cases[] = {{"visible list item", 0, "ListBoxItem", Visibility::Visible},
                        {"collapsed list item", 1, "ListBoxItem", Visibility::Collapsed},
                        {"combo item", 2, "ComboBoxItem", Visibility::Visible}};
  for (const Case& c : cases) {
    auto* item = dynamic_cast<ListBoxItem*>(host.GetChildren().At(c.index));
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->GetTypeName(), c.type) << c.name;
    EXPECT_EQ(item->GetVisibility(), c.visibility) << c.name;
    // The combo box item keeps the list box item's look.
    EXPECT_STREQ(item->GetToviStyleControlName().GetBuffer(), "ListBoxItem") << c.name;
    EXPECT_TRUE(host.OwnsChild(*item)) << c.name;
  }
  EXPECT_STREQ(host.GetChildren().At(0)->GetCategoryName().GetBuffer(), "shown");
  EXPECT_NE(dynamic_cast<ComboBoxItem*>(host.GetChildren().At(2)), nullptr);
  list.SetOwner(nullptr);
  combo.SetOwner(nullptr);
}

// Records the rectangles its descendants ask to see, in its own coordinates.
class ViewerDouble final : public ProbeElement {
 public:
  void BringIntoView(const Tovi::RectTemplate<float>& rect) override { requests.push_back(rect); }
  std::vector<Tovi::RectTemplate<float>> requests;
};

TEST_F(ItemContainerGeneratorTest, AListBoxItemGettingTheFocusShowsItselfWhileTheAnchorIsShown) {
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  const struct {
    const char* name;
    bool anchorShown;
    std::size_t requests;
  } cases[] = {{"anchor shown: its own bounds", true, 1U}, {"anchor hidden: nothing", false, 0U}};
  for (const auto& item : cases) {
    ViewerDouble viewer;
    ListBoxItem listItem;
    Tovi::Test::Nest(viewer, listItem);
    listItem.SetWidth(30.0f);
    listItem.SetHeight(20.0f);
    listItem.Measure(Size{30.0f, 20.0f});
    listItem.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 30.0f, 20.0f});
    const bool shown = item.anchorShown;
    Tovi::FocusAnchorHooks hooks;
    hooks.isAnchorShown = [shown] { return shown; };
    Tovi::InstallFocusAnchorHooks(context, std::move(hooks));
    listItem.SetIsKeyboardFocusWithin(true, Tovi::Internal);
    ASSERT_EQ(viewer.requests.size(), item.requests) << item.name;
    if (item.requests != 0U) {
      EXPECT_FLOAT_EQ(viewer.requests[0].x, 0.0f) << item.name;
      EXPECT_FLOAT_EQ(viewer.requests[0].y, 0.0f) << item.name;
      EXPECT_FLOAT_EQ(viewer.requests[0].width, listItem.GetActualWidth()) << item.name;
      EXPECT_FLOAT_EQ(viewer.requests[0].height, listItem.GetActualHeight()) << item.name;
    }
    Tovi::InstallFocusAnchorHooks(context, Tovi::FocusAnchorHooks{});
    viewer.RemoveVisualChild(listItem);
    viewer.RemoveLogicalChild(listItem);
  }
}

}  // namespace Tovi::item_container_generator_test

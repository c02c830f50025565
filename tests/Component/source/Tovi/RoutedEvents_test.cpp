#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
namespace {

struct ExpectedRow {
  int id;
  const char* name;
  RoutingStrategy strategy;
  bool hasClassHandler;
};

// The toolkit's event table as the markup vocabulary and the elements'
// class handlers expect it, typed out row by row.
constexpr ExpectedRow kExpected[] = {
    {1, "PreviewKeyDown", RoutingStrategy::Tunnel, true},
    {2, "KeyDown", RoutingStrategy::Bubble, true},
    {3, "PreviewKeyUp", RoutingStrategy::Tunnel, true},
    {4, "KeyUp", RoutingStrategy::Bubble, true},
    {5, "GotFocus", RoutingStrategy::Bubble, true},
    {6, "LostFocus", RoutingStrategy::Bubble, true},
    {7, "PreviewMouseDown", RoutingStrategy::Tunnel, true},
    {8, "MouseDown", RoutingStrategy::Bubble, true},
    {9, "PreviewMouseEnter", RoutingStrategy::Tunnel, true},
    {10, "MouseEnter", RoutingStrategy::Bubble, true},
    {11, "PreviewMouseLeave", RoutingStrategy::Tunnel, true},
    {12, "MouseLeave", RoutingStrategy::Bubble, true},
    {13, "PreviewMouseLeftButtonDown", RoutingStrategy::Tunnel, true},
    {14, "MouseLeftButtonDown", RoutingStrategy::Bubble, true},
    {15, "PreviewMouseLeftButtonUp", RoutingStrategy::Tunnel, true},
    {16, "MouseLeftButtonUp", RoutingStrategy::Bubble, true},
    {17, "PreviewMouseMove", RoutingStrategy::Tunnel, true},
    {18, "MouseMove", RoutingStrategy::Bubble, true},
    {19, "PreviewMouseRightButtonDown", RoutingStrategy::Tunnel, true},
    {20, "MouseRightButtonDown", RoutingStrategy::Bubble, true},
    {21, "PreviewMouseRightButtonUp", RoutingStrategy::Tunnel, true},
    {22, "MouseRightButtonUp", RoutingStrategy::Bubble, true},
    {23, "PreviewMouseUp", RoutingStrategy::Tunnel, true},
    {24, "MouseUp", RoutingStrategy::Bubble, true},
    {25, "PreviewMouseRepeat", RoutingStrategy::Tunnel, true},
    {26, "MouseRepeat", RoutingStrategy::Tunnel, true},
    {27, "PreviewMouseWheel", RoutingStrategy::Tunnel, true},
    {28, "MouseWheel", RoutingStrategy::Bubble, true},
    {29, "PreviewGotKeyboardFocus", RoutingStrategy::Tunnel, true},
    {30, "GotKeyboardFocus", RoutingStrategy::Bubble, true},
    {32, "LostKeyboardFocus", RoutingStrategy::Bubble, true},
    {33, "PreviewTextInput", RoutingStrategy::Tunnel, true},
    {34, "TextInput", RoutingStrategy::Bubble, true},
    {35, "PreviewPadChange", RoutingStrategy::Tunnel, true},
    {36, "PadChange", RoutingStrategy::Bubble, true},
    {37, "PreviewCanExecute", RoutingStrategy::Tunnel, true},
    {38, "CanExecute", RoutingStrategy::Bubble, true},
    {39, "PreviewExecuted", RoutingStrategy::Tunnel, true},
    {40, "Executed", RoutingStrategy::Bubble, true},
    {41, "PreviewMouseDoubleClick", RoutingStrategy::Bubble, false},
    {42, "MouseDoubleClick", RoutingStrategy::Bubble, false},
    {43, "IsKeyboardFocusWithinChanged", RoutingStrategy::Direct, false},
    {44, "ValueChanged", RoutingStrategy::Bubble, false},
    {45, "Checked", RoutingStrategy::Bubble, false},
    {46, "Unchecked", RoutingStrategy::Bubble, false},
    {47, "ScrollChanged", RoutingStrategy::Bubble, false},
    {48, "DragStarted", RoutingStrategy::Bubble, false},
    {49, "DragDelta", RoutingStrategy::Bubble, false},
    {50, "DragCompleted", RoutingStrategy::Bubble, false},
    {51, "Scroll", RoutingStrategy::Bubble, false},
    {52, "Click", RoutingStrategy::Bubble, false},
    {53, "Selected", RoutingStrategy::Bubble, false},
    {54, "Unselected", RoutingStrategy::Bubble, false},
    {55, "SelectionChanged", RoutingStrategy::Bubble, false},
    {56, "MouseEnteredItem", RoutingStrategy::Bubble, false},
    {57, "AnchoredItem", RoutingStrategy::Bubble, false},
    {58, "TextChanged", RoutingStrategy::Bubble, false},
    {59, "DropDownOpened", RoutingStrategy::Bubble, false},
    {60, "DropDownClosed", RoutingStrategy::Bubble, false},
    {61, "DependencyPropertyChanged", RoutingStrategy::Bubble, false},
    {62, "Activated", RoutingStrategy::Bubble, false},
    {63, "Deactivated", RoutingStrategy::Bubble, false},
    {64, "Closed", RoutingStrategy::Bubble, false},
    {65, "Closing", RoutingStrategy::Bubble, false},
    {66, "Shown", RoutingStrategy::Bubble, false},
    {67, "LocationChanged", RoutingStrategy::Bubble, false},
    {68, "Hiding", RoutingStrategy::Bubble, false},
    {69, "DesiredSizeChanged", RoutingStrategy::Bubble, false},
    {70, "RenderSizeChanged", RoutingStrategy::Bubble, false},
    {71, "AnchorVisibleChanged", RoutingStrategy::Bubble, true},
    {72, "GotAnchor", RoutingStrategy::Bubble, true},
    {73, "LostAnchor", RoutingStrategy::Bubble, true},
    {74, nullptr, RoutingStrategy::Direct, false},
    {75, nullptr, RoutingStrategy::Direct, false},
    {76, nullptr, RoutingStrategy::Direct, false},
    {77, nullptr, RoutingStrategy::Direct, false},
    {78, nullptr, RoutingStrategy::Direct, false},
};

bool SameName(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) {
    return a == b;
  }
  return std::strcmp(a, b) == 0;
}

// Registers the whole table into a list of its own and clears it at the
// end of the test.
class RegisteredEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterApplicationRoutedEvents(list_);
    RegisterRoutedEvents(list_);
  }
  StartupList list_;
};

TEST(RoutedEventTable, RowsMatchTheExpectedTable) {
  const auto rows = RoutedEvents::GetRows();
  ASSERT_EQ(rows.size(), std::size(kExpected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ExpectedRow& want = kExpected[i];
    SCOPED_TRACE(want.id);
    EXPECT_EQ(static_cast<int>(rows[i].id), want.id);
    EXPECT_TRUE(SameName(rows[i].name, want.name)) << (rows[i].name ? rows[i].name : "(none)");
    EXPECT_EQ(rows[i].strategy, want.strategy);
    EXPECT_EQ(rows[i].hasClassHandler, want.hasClassHandler);
  }
}

TEST(RoutedEventTable, IdsWithoutARow) {
  for (int id : {0, 31, 79, 255}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(RoutedEvents::FindRow(static_cast<std::uint8_t>(id)), nullptr);
    EXPECT_EQ(RoutedEvents::Get(static_cast<std::uint8_t>(id)), nullptr);
  }
}

TEST(RoutedEventTable, EnumerationFollowsTheRows) {
  EXPECT_EQ(static_cast<int>(RoutedEventId::PreviewKeyDown), 1);
  EXPECT_EQ(static_cast<int>(RoutedEventId::GotKeyboardFocus), 30);
  EXPECT_EQ(static_cast<int>(RoutedEventId::LostKeyboardFocus), 32);
  EXPECT_EQ(static_cast<int>(RoutedEventId::Click), 52);
  EXPECT_EQ(static_cast<int>(RoutedEventId::LostAnchor), 73);
  EXPECT_EQ(static_cast<int>(RoutedEventId::RawMouseInput), 74);
  EXPECT_EQ(static_cast<int>(RoutedEventId::CandidateInput), 78);
}

TEST_F(RegisteredEvents, EveryRowBuiltAndReachableById) {
  for (const ExpectedRow& want : kExpected) {
    SCOPED_TRACE(want.id);
    const RoutedEvent* event = RoutedEvents::Get(static_cast<std::uint8_t>(want.id));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetId(), want.id);
    EXPECT_EQ(event->GetStrategy(), want.strategy);
    EXPECT_TRUE(SameName(event->GetName(), want.name));
    if (want.name != nullptr) {
      EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String(want.name)), event);
    }
  }
  EXPECT_EQ(RoutedEvents::Get(RoutedEventId::MouseDown)->GetId(), 8);
}

TEST_F(RegisteredEvents, EveryEventInTheListAndEveryNameRegistered) {
  // 77 events and one slot teardown per registration call.
  ASSERT_EQ(list_.GetCount(), 77u + 2u);
  EXPECT_EQ(RoutedEvent::GetRegisteredCount(), 72u);
}

TEST_F(RegisteredEvents, FindCases) {
  const RoutedEvent* click = RoutedEvents::Get(RoutedEventId::Click);
  ASSERT_NE(click, nullptr);
  struct Case {
    const char* name;
    const char* text;
    const RoutedEvent* expected;
  };
  const Case cases[] = {
      {"plain name", "Click", click},
      {"class-qualified name", "ButtonBase.Click", click},
      {"two qualifiers", "A.B.Click", click},
      {"trailing dot looks up the empty name", "Click.", nullptr},
      {"lower case is another name", "click", nullptr},
      {"only a dot", ".", nullptr},
      {"empty text", "", nullptr},
      {"name with a suffix", "Clicks", nullptr},
      {"a prefix of a name", "Cli", nullptr},
      {"leading dot", ".Click", click},
      {"other event through a dot", "UIElement.MouseDown", RoutedEvents::Get(RoutedEventId::MouseDown)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String(c.text)), c.expected);
  }
}

TEST_F(RegisteredEvents, TextWithNulBytesIsComparedWhole) {
  const std::string text("Click\0x", 7);
  EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String(text.data(), static_cast<int>(text.size()))), nullptr);
}

TEST(RoutedEventRegistry, FullAfterRegistrationEmptyAfterClear) {
  const std::size_t before = RoutedEvent::GetRegisteredCount();
  {
    StartupList list;
    RegisterApplicationRoutedEvents(list);
    EXPECT_EQ(RoutedEvent::GetRegisteredCount(), before);
    RegisterRoutedEvents(list);
    EXPECT_EQ(RoutedEvent::GetRegisteredCount(), before + 72);
    list.Clear();
    EXPECT_EQ(RoutedEvent::GetRegisteredCount(), before);
    EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("Click")), nullptr);
    EXPECT_EQ(RoutedEvents::Get(RoutedEventId::Click), nullptr);
    EXPECT_EQ(RoutedEvents::Get(RoutedEventId::RawKeyInput), nullptr);
  }
  EXPECT_EQ(before, 0u);
}

TEST(RoutedEventRegistry, FirstEventKeepsAName) {
  struct Case {
    const char* name;
    bool destroyFirstFirst;
  };
  const Case cases[] = {
      {"second destroyed first: the first keeps its entry", false},
      {"first destroyed first: the name is free", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* first = new RoutedEvent(RoutingStrategy::Bubble, RoutedEvent::kApplicationEventId, "TestShared");
    auto* second = new RoutedEvent(RoutingStrategy::Tunnel, RoutedEvent::kApplicationEventId, "TestShared");
    EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("TestShared")), first);
    if (c.destroyFirstFirst) {
      delete first;
      EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("TestShared")), nullptr);
      delete second;
    } else {
      delete second;
      EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("TestShared")), first);
      delete first;
    }
    EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("TestShared")), nullptr);
  }
}

TEST(RoutedEventRegistry, UnnamedEventIsNeverFound) {
  const std::size_t before = RoutedEvent::GetRegisteredCount();
  const RoutedEvent local(RoutingStrategy::Direct, RoutedEvent::kApplicationEventId, nullptr);
  EXPECT_EQ(RoutedEvent::GetRegisteredCount(), before);
  EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("")), nullptr);
}

TEST(RoutedEventRegistry, TwoListsKeepTheFirstListsEvents) {
  StartupList first;
  RegisterRoutedEvents(first);
  const RoutedEvent* click = RoutedEvents::Get(RoutedEventId::Click);
  {
    StartupList second;
    RegisterRoutedEvents(second);
    EXPECT_EQ(RoutedEvents::Get(RoutedEventId::Click), click);
    EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("Click")), click);
  }
  // Clearing the second list leaves the first list's events in place.
  EXPECT_EQ(RoutedEvents::Get(RoutedEventId::Click), click);
  EXPECT_EQ(RoutedEvent::Find(Yorb::Misc::Utf8String("Click")), click);
  EXPECT_EQ(RoutedEvent::GetRegisteredCount(), 72u);
}

}  // namespace
}  // namespace Tovi

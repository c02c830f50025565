#include "Component/source/Tovi/Input/Mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/Cursor.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/MouseElement.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"

namespace {

using Tovi::FrameworkElement;
using Tovi::InputElement;
using Tovi::Point;
using Tovi::RoutedEventId;
using Tovi::Visibility;
using Tovi::Input::Cursor;
using Tovi::Input::CursorShape;
using Tovi::Input::Mouse;
using Tovi::Input::MouseElement;
using Yorb::Misc::Utf8String;
using PointerLog = std::vector<std::string>;

class PointerDevice final : public Tovi::Input::MouseDevice {
 public:
  std::uint32_t GetButtonFlags(std::uint32_t) const override { return 0; }
  std::int32_t GetClickCount(std::uint32_t) const override { return 0; }
  std::int32_t GetWheelDelta() const override { return 0; }
  Point GetDesktopPosition() const override { return position; }

  Point position{};
};

class PointerLogHandler final : public Tovi::Delegate {
 public:
  PointerLogHandler(PointerLog& log, std::string entry) : log_(log), entry_(std::move(entry)) {}
  void Invoke(Tovi::Object*, Tovi::RoutedEventArgs&) override { log_.push_back(entry_); }

 private:
  PointerLog& log_;
  std::string entry_;
};

class PointerTestElement : public FrameworkElement {
 public:
  PointerTestElement() { SetSkinSize(Tovi::Size{}); }
};

// The desktop: the search root, whose hit test finds the button inside its
// rectangle and the desktop itself anywhere else, as the root under every
// window does (the layout pass is not the subject here).
class PointerDesktop final : public PointerTestElement {
 public:
  bool IsSearchRoot() const override { return true; }
  InputElement* InputHitTest(const Point& point) override {
    const bool inside = point.x >= buttonArea.x && point.y >= buttonArea.y &&
                        point.x < buttonArea.x + buttonArea.width &&
                        point.y < buttonArea.y + buttonArea.height;
    return inside ? button : this;
  }

  InputElement* button = nullptr;
  Tovi::RectTemplate<float> buttonArea{10.0f, 10.0f, 50.0f, 20.0f};
};

void NestPointer(FrameworkElement& parent, FrameworkElement& child) {
  parent.AddLogicalChild(child);
  parent.AddVisualChild(child);
  parent.AddInputChild(&child);
}

// Every test starts without a mouse element and ends with its own gone.
class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    ASSERT_EQ(Mouse::GetMouseElement(), nullptr);
  }
  void TearDown() override {
    Mouse::UpdateMousePosition(Point{}, nullptr);
    EXPECT_EQ(Mouse::GetMouseElement(), nullptr);
  }

  Tovi::StartupList events_;
};

TEST_F(MouseTest, WithoutAnElementEveryOperationDoesNothing) {
  auto cursor = std::make_unique<Cursor>(CursorShape::kArrow);
  PointerDevice device;
  EXPECT_FALSE(Mouse::SetCursor(cursor.get()));
  Mouse::SetMouseCursorVisible(false);
  Mouse::SetMouseStyleFile(Utf8String("mouse.yorb"));
  Mouse::RegisterCursor(cursor.get());
  Mouse::UnregisterCursor(cursor.get());
  Mouse::UpdateMousePosition(Point{5.0f, 6.0f}, &device);
  EXPECT_EQ(Mouse::GetMouseElement(), nullptr);
  EXPECT_EQ(Mouse::GetMouseDevice(), &device) << "the device becomes current even without an element";
  EXPECT_EQ(cursor->GetLogicalParent(), nullptr);
}

TEST_F(MouseTest, TheElementIsMadeOnceStyledAndDrawnOnTop) {
  auto mouse = std::unique_ptr<MouseElement>(Mouse::CreateMouseElement(Utf8String("mouse.yorb")));
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(Mouse::CreateMouseElement(Utf8String("other.yorb")), mouse.get());
  EXPECT_STREQ(mouse->GetToviStyleFile().GetBuffer(), "mouse.yorb");
  Mouse::SetMouseStyleFile(Utf8String("second.yorb"));
  EXPECT_STREQ(mouse->GetToviStyleFile().GetBuffer(), "second.yorb");
  EXPECT_EQ(mouse->GetHorizontalAlignment(), Tovi::HorizontalAlignment::Left);
  EXPECT_EQ(mouse->GetVerticalAlignment(), Tovi::VerticalAlignment::Top);
  EXPECT_FLOAT_EQ(mouse->GetDrawOrder(), MouseElement::kDrawOrder);
  EXPECT_TRUE(mouse->IsKindOf("Mouse"));
  EXPECT_EQ(mouse->GetCursorElement(), nullptr);
  EXPECT_EQ(mouse->GetPosition(), Point{});
}

TEST_F(MouseTest, ThePointerIsArrangedAtTheStoredPosition) {
  PointerDesktop desktop;
  auto* mouse = Mouse::CreateMouseElement(Utf8String());
  NestPointer(desktop, *mouse);
  PointerDevice device;
  Mouse::UpdateMousePosition(Point{30.0f, 40.0f}, &device);
  EXPECT_EQ(mouse->GetPosition(), (Point{30.0f, 40.0f}));
  mouse->Arrange(Tovi::RectTemplate<float>{5.0f, 0.0f, 200.0f, 100.0f});
  EXPECT_EQ(mouse->GetVisualOffset(), (Point{35.0f, 40.0f}));
  delete mouse;
}

TEST_F(MouseTest, SetCursorCases) {
  struct Case {
    const char* name;
    bool parented;  // the new cursor already has a logical parent
    bool repeat;    // set the same cursor twice
  };
  const Case cases[] = {
      {"an orphan is adopted", false, false},
      {"a parented cursor keeps its parent", true, false},
      {"the current cursor again changes nothing", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerTestElement owner;
    auto mouse = std::unique_ptr<MouseElement>(Mouse::CreateMouseElement(Utf8String()));
    // Made while the element lives: registered and owned by it.
    auto* first = new Cursor(CursorShape::kArrow);
    auto* second = new Cursor(CursorShape::kWait);
    ASSERT_EQ(mouse->GetRegisteredCursors().size(), 2u);
    EXPECT_TRUE(Mouse::SetCursor(first));
    EXPECT_EQ(first->GetLogicalParent(), mouse.get());
    EXPECT_EQ(first->GetVisualParent(), mouse.get());
    if (c.parented) {
      owner.AddLogicalChild(*second);
    }
    Cursor* next = c.repeat ? first : second;
    EXPECT_TRUE(Mouse::SetCursor(next));
    EXPECT_EQ(mouse->GetCursorElement(), next);
    EXPECT_EQ(next->GetVisibility(), Visibility::Visible);
    if (c.repeat) {
      EXPECT_EQ(first->GetLogicalParent(), mouse.get());
    } else {
      EXPECT_EQ(first->GetVisibility(), Visibility::Collapsed);
      EXPECT_EQ(second->GetLogicalParent(),
                c.parented ? static_cast<FrameworkElement*>(&owner) : mouse.get());
    }
    EXPECT_EQ(mouse->GetRegisteredCursors().size(), 2u);
  }
}

TEST_F(MouseTest, UnregisteringTheCurrentCursorLeavesNone) {
  auto mouse = std::unique_ptr<MouseElement>(Mouse::CreateMouseElement(Utf8String()));
  auto* shown = new Cursor(CursorShape::kArrow);
  ASSERT_TRUE(Mouse::SetCursor(shown));
  Mouse::UnregisterCursor(shown);
  EXPECT_EQ(mouse->GetCursorElement(), nullptr);
  EXPECT_TRUE(mouse->GetRegisteredCursors().empty());
  EXPECT_EQ(shown->GetVisibility(), Visibility::Collapsed);
  delete shown;

  // A cursor destroyed while shown unregisters itself the same way.
  auto* doomed = new Cursor(CursorShape::kWait);
  ASSERT_TRUE(Mouse::SetCursor(doomed));
  delete doomed;
  EXPECT_EQ(mouse->GetCursorElement(), nullptr);
  EXPECT_TRUE(mouse->GetRegisteredCursors().empty());
}

TEST_F(MouseTest, APlainElementShownAsCursorIsNotOwnedAndMayGo) {
  auto mouse = std::unique_ptr<MouseElement>(Mouse::CreateMouseElement(Utf8String()));
  auto shape = std::make_unique<PointerTestElement>();
  ASSERT_TRUE(Mouse::SetCursor(shape.get()));
  EXPECT_EQ(shape->GetLogicalParent(), mouse.get());
  EXPECT_TRUE(mouse->GetRegisteredCursors().empty());
  shape.reset();
  EXPECT_EQ(mouse->GetCursorElement(), nullptr);
  // Showing another one must not touch the destroyed element.
  auto* next = new Cursor(CursorShape::kWait);
  EXPECT_TRUE(Mouse::SetCursor(next));
  EXPECT_EQ(mouse->GetCursorElement(), next);
}

TEST_F(MouseTest, CursorsMadeAfterTheElementWentStayUnregistered) {
  {
    std::unique_ptr<MouseElement> mouse(Mouse::CreateMouseElement(Utf8String()));
    new Cursor(CursorShape::kArrow);  // deleted with the element
    ASSERT_TRUE(Mouse::SetCursor(new Cursor(CursorShape::kWait)));
  }
  auto late = std::make_unique<Cursor>(CursorShape::kIBeam);
  EXPECT_FALSE(Mouse::SetCursor(late.get()));
  EXPECT_EQ(Mouse::GetMouseElement(), nullptr);
}

TEST_F(MouseTest, TheDevicePositionIsRelativeToTheElementsVisualChain) {
  PointerDevice device;
  device.position = Point{100.0f, 80.0f};
  PointerTestElement outer;
  PointerTestElement inner;
  outer.AddVisualChild(inner);
  outer.SetVisualOffset(Point{10.0f, 20.0f});
  inner.SetVisualOffset(Point{5.0f, 6.0f});
  EXPECT_EQ(device.GetPosition(nullptr), (Point{100.0f, 80.0f}));
  EXPECT_EQ(device.GetPosition(&inner), (Point{85.0f, 54.0f}));
}

// Hiding and showing the pointer over a button, with and without a device.
class MouseVisibilityTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    InputElement::SetThreadDesktop(&desktop_);
    NestPointer(desktop_, button_);
    desktop_.button = &button_;
    mouse_ = Mouse::CreateMouseElement(Utf8String());
    NestPointer(desktop_, *mouse_);
    // Nesting alone leaves the element's last computed visibility as it was
    // made (hidden); bring it up to date before the tests toggle it.
    mouse_->RefreshCachedVisibility();
    ASSERT_TRUE(mouse_->IsVisibleCached());
    for (const auto& [id, name] : {std::pair{RoutedEventId::PreviewMouseLeave, "PreviewMouseLeave"},
                                   std::pair{RoutedEventId::MouseLeave, "MouseLeave"},
                                   std::pair{RoutedEventId::PreviewMouseEnter, "PreviewMouseEnter"},
                                   std::pair{RoutedEventId::MouseEnter, "MouseEnter"},
                                   std::pair{RoutedEventId::MouseMove, "MouseMove"}}) {
      button_.AddOwnedHandler(*Tovi::RoutedEvents::Get(id), new PointerLogHandler(log_, name), true);
    }
  }
  void TearDown() override {
    delete mouse_;
    InputElement::SetThreadDesktop(nullptr);
    MouseTest::TearDown();
  }
  // Moves the real pointer onto the button, as the device adapter would.
  void EnterButton(PointerDevice& device) {
    Mouse::UpdateMousePosition(Point{20.0f, 15.0f}, &device);
    Tovi::MouseEventArgs move(Tovi::RoutedEvents::Get(RoutedEventId::PreviewMouseMove));
    // The first move finds nothing under the mouse before it, so a second
    // from the desktop makes the button entered.
    InputElement::RaiseMouseEvent(move, Point{200.0f, 200.0f}, &desktop_);
    InputElement::RaiseMouseEvent(move, mouse_->GetPosition(), nullptr);
    log_.clear();
  }

  PointerLog log_;
  PointerDesktop desktop_;
  PointerTestElement button_;
  MouseElement* mouse_ = nullptr;
};

TEST_F(MouseVisibilityTest, HidingLeavesTheButtonAndShowingEntersItAgain) {
  PointerDevice device;
  EnterButton(device);
  auto* cursor = new Cursor(CursorShape::kArrow);
  ASSERT_TRUE(Mouse::SetCursor(cursor));

  Mouse::SetMouseCursorVisible(false);
  EXPECT_EQ(mouse_->GetVisibility(), Visibility::Collapsed);
  EXPECT_EQ(log_, (PointerLog{"PreviewMouseLeave", "MouseLeave"}));
  log_.clear();

  Mouse::SetMouseCursorVisible(true);
  EXPECT_EQ(log_, (PointerLog{"PreviewMouseEnter", "MouseEnter", "MouseMove"}));
  EXPECT_EQ(cursor->GetVisibility(), Visibility::Visible);
}

TEST_F(MouseVisibilityTest, WithoutACurrentDeviceNothingMoves) {
  PointerDevice device;
  EnterButton(device);
  Mouse::UpdateMousePosition(mouse_->GetPosition(), nullptr);
  Mouse::SetMouseCursorVisible(false);
  Mouse::SetMouseCursorVisible(true);
  EXPECT_TRUE(log_.empty());
}

}  // namespace

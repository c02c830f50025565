#include "Component/source/Tovi/Controls/Thumb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/DragEventArgs.h"
#include "Component/source/Tovi/Controls/Track.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/Controls/WindowTestSupport.h"

namespace {

using Tovi::RoutedEventId;
using Tovi::Controls::DesktopWindow;
using Tovi::Controls::DragDeltaEventArgs;
using Tovi::Controls::Thumb;
using Tovi::Controls::Track;
using Tovi::Controls::Window;
using Tovi::Test::ButtonPointerDouble;
using Tovi::Test::EventOf;
using Tovi::Test::FunctionDelegate;

constexpr std::uint32_t kLeftButton = 1;

// A vertical track (30 by 200 at the window's corner, range 0..90 with a
// viewport of 10, so its thumb covers 0..20) in a window on the desktop,
// fed raw mouse ticks as the host's adapter feeds the desktop. The thumb's
// drag events are logged.
class ThumbDragTest : public ::testing::Test {
 protected:
  ThumbDragTest() {
    window_.SetTemplate(nullptr);
    window_.SetSkinPadding(Tovi::Thickness{});
    window_.SetWidth(100.0f);
    window_.SetHeight(300.0f);
    window_.AddLogicalChild(track_);
    window_.AddVisualChild(track_);
    window_.AddInputChild(&track_);
    track_.SetSkinSize(Tovi::Size{});
    track_.SetWidth(30.0f);
    track_.SetHeight(200.0f);
    track_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    track_.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    track_.SetMaximum(90.0f);
    track_.SetViewportSize(10.0f);
    Thumb& thumb = *track_.GetThumb();
    thumb.SetSkinSize(Tovi::Size{});
    Log(RoutedEventId::DragStarted, "started");
    Log(RoutedEventId::DragCompleted, "completed");
    thumb.AddOwnedHandler(
        *EventOf(RoutedEventId::DragDelta), new FunctionDelegate([this](Tovi::RoutedEventArgs& args) {
          const auto& delta = dynamic_cast<const DragDeltaEventArgs&>(args);
          log_.push_back("delta " + std::to_string(static_cast<int>(delta.horizontalChange)) + "," +
                         std::to_string(static_cast<int>(delta.verticalChange)));
        }));
    window_.Initialize();
    window_.Show(false);
    window_.Measure(Tovi::Size{1000.0f, 1000.0f});
    window_.Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 1000.0f, 1000.0f});
    Tovi::FrameworkElement::ProcessSizeQueues();
  }
  ~ThumbDragTest() override {
    window_.RemoveInputChild(&track_);
    window_.RemoveVisualChild(track_);
    window_.RemoveLogicalChild(track_);
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  void Log(RoutedEventId id, const char* text) {
    track_.GetThumb()->AddOwnedHandler(
        *EventOf(id),
        new FunctionDelegate([this, text](Tovi::RoutedEventArgs&) { log_.emplace_back(text); }));
  }
  void Tick(float x, float y, std::uint32_t press = 0, std::uint32_t release = 0) {
    pointer_.Tick(x, y, press, release);
    Tovi::Controls::RawMouseEventArgs args(EventOf(RoutedEventId::RawMouseInput), pointer_, 0);
    Tovi::InputElement::RaiseEvent(args, &desktop_);
  }
  Thumb& GetThumb() { return *track_.GetThumb(); }

  // The raw device events (and the named ones again), made before the
  // desktop, as the host's start-up makes them.
  struct DeviceEvents {
    DeviceEvents() {
      Tovi::InstallThreadContext();
      Tovi::RegisterApplicationRoutedEvents(list);
      Tovi::RegisterRoutedEvents(list);
    }
    Tovi::StartupList list;
  };

  DeviceEvents events_;
  Tovi::Test::ModalHost host_;
  DesktopWindow desktop_;
  Window window_;
  Track track_;
  ButtonPointerDouble pointer_;
  std::vector<std::string> log_;
};

TEST_F(ThumbDragTest, APressDragsWithTheMouseCapturedUntilTheRelease) {
  ASSERT_FLOAT_EQ(GetThumb().GetActualHeight(), 20.0f);
  Tick(10, 5);
  Tick(10, 5, kLeftButton);
  EXPECT_TRUE(GetThumb().GetIsDragging());
  EXPECT_TRUE(GetThumb().IsMouseCaptured());
  EXPECT_TRUE(GetThumb().IsPressed());
  // Two moves of 5 are two changes of 5, not a total.
  Tick(10, 10);
  Tick(10, 15);
  // Far outside the thumb and its track: the capture still brings the move.
  Tick(150, 250);
  Tick(150, 250, 0, kLeftButton);
  EXPECT_FALSE(GetThumb().GetIsDragging());
  EXPECT_FALSE(GetThumb().IsMouseCaptured());
  EXPECT_FALSE(GetThumb().IsPressed());
  EXPECT_EQ(log_,
            (std::vector<std::string>{"started", "delta 0,5", "delta 0,5", "delta 140,235", "completed"}));
}

TEST_F(ThumbDragTest, MovesAndReleasesWithoutAPressOnTheThumbRaiseNothing) {
  Tick(10, 5);
  Tick(12, 8);
  Tick(12, 8, 0, kLeftButton);
  EXPECT_FALSE(GetThumb().GetIsDragging());
  EXPECT_TRUE(log_.empty());
}

TEST_F(ThumbDragTest, DraggingIsReadOnlyFromText) {
  EXPECT_FALSE(GetThumb().SetValueFromString("IsDragging", Yorb::Misc::Utf8String("True"), Tovi::Local));
  EXPECT_FALSE(GetThumb().GetIsDragging());
  Yorb::Misc::Utf8String text;
  ASSERT_TRUE(GetThumb().GetValueAsString("IsDragging", text));
  EXPECT_STREQ(text.GetBuffer(), "False");
}

}  // namespace

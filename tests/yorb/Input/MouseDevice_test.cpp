#include "yorb/Input/MouseDevice.h"

#include "yorb/Input/KeyboardDevice.h"

#include <gtest/gtest.h>

#include <vector>

#include "InputWindow.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Subclass.h"

namespace Yorb::Input::mouse_device_test {

using input_window::InputWindow;

Platform::WPARAM Wheel(int delta) {
  return static_cast<Platform::WPARAM>(static_cast<std::uint16_t>(delta)) << 16;
}

class MouseDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MouseDevice::SharedState() = MouseState{};
    ASSERT_TRUE(mouse_.Initialize());
    mouse_.Clear();
    // The remainder of an earlier test.
    while (MouseDevice::GetWheelRemainder() != 0)
      MouseDevice::HandleMessage(Platform::WM_MOUSEWHEEL, Wheel(-MouseDevice::GetWheelRemainder()));
    mouse_.Clear();
  }
  void TearDown() override { mouse_.Finalize(); }

  InputWindow window_;
  MouseDevice mouse_{&window_.info};
};

TEST_F(MouseDeviceTest, WheelKeepsTheRemainderBetweenMessages) {
  struct Step {
    int delta;
    int wheel;
    int remainder;
  };
  const Step steps[] = {{60, 0, 60}, {60, 1, 0}, {120, 1, 0}, {120, 1, 0}, {-200, -1, -80}, {-40, -1, 0}};
  for (const Step& s : steps) {
    window_.Send(Platform::WM_MOUSEWHEEL, Wheel(s.delta));
    EXPECT_EQ(s.wheel, mouse_.GetState()->wheel) << s.delta;
    EXPECT_EQ(s.remainder, MouseDevice::GetWheelRemainder()) << s.delta;
  }
  mouse_.Clear();
  EXPECT_EQ(0, mouse_.GetState()->wheel);
}

TEST_F(MouseDeviceTest, ButtonsAndDoubleClicks) {
  window_.Send(Platform::WM_LBUTTONDOWN, 0);
  window_.Send(Platform::WM_RBUTTONDBLCLK, 0);
  window_.Send(Platform::WM_LBUTTONUP, 0);
  const MouseState& state = *mouse_.GetState();
  EXPECT_EQ(kMouseRight, state.held);
  EXPECT_EQ(kMouseLeft, state.pressed);
  EXPECT_EQ(kMouseRight, state.doubleClicked);
  EXPECT_EQ(kMouseLeft, state.released);
  mouse_.Clear();
  EXPECT_EQ(kMouseRight, state.held);
  EXPECT_EQ(0, state.pressed | state.released | state.doubleClicked);
}

TEST_F(MouseDeviceTest, UpdateReadsTheCursorInClientPixelsAndRepeatsHeldButtons) {
  Platform::RECT client{0, 0, 0, 0};
  Platform::POINT origin{0, 0};
  Platform::ClientToScreen(window_.info.window, &origin);
  Platform::SetCursorPos(origin.x + 30, origin.y + 40);
  window_.Send(Platform::WM_MBUTTONDOWN, 0);
  std::vector<int> fired;
  for (int poll = 1; poll <= 11; ++poll) {
    mouse_.Update();
    if (mouse_.GetState()->repeat == kMouseMiddle) fired.push_back(poll);
  }
  EXPECT_EQ((std::vector<int>{9, 11}), fired);
  EXPECT_EQ(30, mouse_.GetState()->x);
  EXPECT_EQ(40, mouse_.GetState()->y);
  (void)client;
}

TEST_F(MouseDeviceTest, AnotherActiveWindowLeavesTheStateAlone) {
  Platform::SetActiveWindow(nullptr);
  window_.Send(Platform::WM_LBUTTONDOWN, 0);
  mouse_.Update();
  EXPECT_EQ(0, mouse_.GetState()->held);
  EXPECT_EQ(0, mouse_.GetState()->pressed);
}

TEST_F(MouseDeviceTest, FinalizeRestoresTheWindowProcedureItReplaced) {
  mouse_.Finalize();
  EXPECT_EQ(reinterpret_cast<Platform::LONG_PTR>(&input_window::PlainProcedure),
            Platform::GetWindowLongPtrA(window_.info.window, Platform::GWLP_WNDPROC));
  window_.Send(Platform::WM_LBUTTONDOWN, 0);
  EXPECT_EQ(0, mouse_.GetState()->pressed);
}

// The keyboard's subclass and the mouse's procedure stack in either order.
Platform::LRESULT CountingSubclass(Platform::HWND window, Platform::UINT message, Platform::WPARAM wParam,
                                   Platform::LPARAM lParam, Platform::UINT_PTR, std::uintptr_t data) {
  ++*reinterpret_cast<int*>(data);
  return Platform::DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(MouseDeviceTest, SubclassInFrontOfTheMouseProcedurePassesMessagesThrough) {
  int seen = 0;
  ASSERT_TRUE(Platform::SetWindowSubclass(window_.info.window, &CountingSubclass, 0,
                                          reinterpret_cast<std::uintptr_t>(&seen)));
  window_.Send(Platform::WM_LBUTTONDOWN, 0);
  EXPECT_EQ(1, seen);
  EXPECT_EQ(kMouseLeft, mouse_.GetState()->pressed);
  ASSERT_TRUE(Platform::RemoveWindowSubclass(window_.info.window, &CountingSubclass, 0));
  EXPECT_FALSE(Platform::RemoveWindowSubclass(window_.info.window, &CountingSubclass, 0));
  window_.Send(Platform::WM_LBUTTONDOWN, 0);
  EXPECT_EQ(1, seen);
}

}  // namespace Yorb::Input::mouse_device_test

namespace Yorb::Input::mouse_device_test {

// Hooks taken off in the other order than they went on, then put on again:
// each message still reaches every hook once and then the window.
TEST(HookOrderTest, KeyboardHookGoesOffUnderTheMouseProcedureAndComesBack) {
  InputWindow window;
  KeyboardDevice::SharedState() = KeyboardState{};
  for (int round = 0; round < 3; ++round) {
    KeyboardDevice keyboard(&window.info);
    MouseDevice mouse(&window.info);
    ASSERT_TRUE(keyboard.Initialize());
    ASSERT_TRUE(mouse.Initialize());
    window.Send(Platform::WM_KEYDOWN, 'K');
    EXPECT_EQ(1u, keyboard.GetState()->events.size()) << round;
    keyboard.Finalize();
    mouse.Finalize();
    keyboard.Clear();
  }
  window.Send(Platform::WM_KEYDOWN, 'K');
  EXPECT_TRUE(KeyboardDevice::SharedState().events.empty());
}

}  // namespace Yorb::Input::mouse_device_test

// The key configuration's axis bindings read from a configuration document:
// the vectors of four keys, of a mouse drag and of a polled axis over pad,
// mouse and keys.

#include "Application/Main/ToviInterface/AxisBindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Application/Main/ToviInterface/TalmereKeyConfig.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/KeyNames.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/PadDevice.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::ToviInterface::axis_bindings_test {

using Tovi::Input::CommandParameter;
using Tovi::Input::KeyEventArgs;

constexpr std::int32_t kW = 'W';
constexpr std::int32_t kA = 'A';
constexpr std::int32_t kS = 'S';
constexpr std::int32_t kD = 'D';
constexpr std::uint32_t kShift = 4;

class HeldKeys final : public Tovi::Input::KeyboardDevice {
 public:
  bool IsKeyDown(std::int32_t key) const override { return held.count(key) != 0; }
  std::uint32_t GetModifierBit1() const override { return 0; }
  std::uint32_t GetModifierBit8() const override { return 0; }
  std::uint32_t GetModifierBit4() const override { return modifiers & kShift; }
  Yorb::Misc::Utf8String GetText() const override { return {}; }

  std::set<std::int32_t> held;
  std::uint32_t modifiers = 0;
};

class HeldMouse final : public Tovi::Input::MouseDevice {
 public:
  std::uint32_t GetButtonFlags(std::uint32_t mask) const override { return buttons & mask; }
  std::int32_t GetClickCount(std::uint32_t) const override { return 0; }
  std::int32_t GetWheelDelta() const override { return 0; }
  Tovi::Point GetDesktopPosition() const override { return position; }

  std::uint32_t buttons = 0;
  Tovi::Point position{};
};

class HeldPad final : public Tovi::Input::PadDevice {
 public:
  void RaisePadEvent(std::int32_t, bool) override {}
  std::int32_t GetAxisLX() const override { return lx; }
  std::int32_t GetAxisLY() const override { return ly; }
  std::int32_t GetAxisRX() const override { return 0; }
  std::int32_t GetAxisRY() const override { return 0; }
  std::uint32_t GetButtonState() const override { return buttons; }
  std::uint32_t GetButtonPressed() const override { return 0; }
  std::uint32_t GetButtonRepeat() const override { return 0; }
  std::uint32_t GetButtonReleased() const override { return 0; }

  std::int32_t lx = 0;
  std::int32_t ly = 0;
  std::uint32_t buttons = 0;
};

class AxisBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ::Tovi::InstallThreadContext(); }
  void TearDown() override { ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  // Reads a configuration document whose bindings element holds `bindings`.
  Tovi::Input::InputBindingCollection& Read(const std::string& bindings) {
    const std::string text = "<TalmereKeyConfig Revision=\"3\"><Other/><TalmereKeyConfig.InputBindings>" +
                             bindings + "</TalmereKeyConfig.InputBindings></TalmereKeyConfig>";
    config_.LoadMarkup(0, text.data(), static_cast<std::uint32_t>(text.size()));
    return *config_.GetBindings(0);
  }

  TalmereKeyConfig config_{nullptr};
};

struct KeyCase {
  const char* name;
  std::set<std::int32_t> held;
  std::uint32_t modifiers;
  std::int32_t key;
  KeyEventArgs::Kind kind;
  bool repeat;
  bool matches;
  std::int32_t x;
  std::int32_t y;
};

TEST_F(AxisBindingsTest, WasdGivesDirectionVectorsWithRepeatsAndModifiersRefused) {
  Tovi::Input::InputBindingCollection& bindings = Read(
      "<KeyAxisBinding UpKey=\"W\" DownKey=\"S\" LeftKey=\"A\" RightKey=\"D\" Command=\"Axis.Move\"/>"
      "<KeyBinding Key=\"F1\" Command=\"Axis.Help\"/>");
  ASSERT_EQ(bindings.Size(), 2U);
  auto* binding = dynamic_cast<TalmereKeyAxisBinding*>(bindings.At(0));
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->IsGlobal());
  auto* gesture = dynamic_cast<TalmereKeyAxisGesture*>(binding->GetGesture());
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(gesture->GetKeys(), (std::array<std::int32_t, 4>{kW, kS, kA, kD}));

  constexpr auto kPress = KeyEventArgs::Kind::kPress;
  constexpr auto kRelease = KeyEventArgs::Kind::kRelease;
  const KeyCase cases[] = {
      {"W and D held", {kW, kD}, 0, kD, kPress, false, true, 100, -100},
      {"W and S cancel", {kW, kS}, 0, kS, kPress, false, true, 0, 0},
      {"A alone", {kA}, 0, kA, kPress, false, true, -100, 0},
      {"last key released", {}, 0, kD, kRelease, false, true, 0, 0},
      {"repeat never matches", {kW}, 0, kW, kPress, true, false, 0, 0},
      {"another key", {kW}, 0, 'Q', kPress, false, false, 0, 0},
      {"shift blocks a vector", {kW}, kShift, kW, kPress, false, false, 0, -100},
      {"shift lets the release through", {}, kShift, kW, kRelease, false, true, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeldKeys keyboard;
    keyboard.held = c.held;
    keyboard.modifiers = c.modifiers;
    KeyEventArgs args(nullptr, c.key, c.kind, c.repeat);
    CommandParameter parameter;
    EXPECT_EQ(gesture->MatchesKey(nullptr, parameter, args), c.matches);
    if (c.matches) {
      EXPECT_EQ(parameter.kind, CommandParameter::kKindTwoIntegers);
      EXPECT_EQ(parameter.value1, c.x);
      EXPECT_EQ(parameter.value2, c.y);
    }
  }
}

TEST_F(AxisBindingsTest, AnIsUpKeyAxisAnswersOnlyReleasesWithZero) {
  Tovi::Input::InputBindingCollection& bindings =
      Read("<KeyAxisBinding UpKey=\"W\" IsUp=\"True\" Command=\"Axis.Stop\"/>");
  ASSERT_EQ(bindings.Size(), 1U);
  auto* gesture = dynamic_cast<TalmereKeyAxisGesture*>(bindings.At(0)->GetGesture());
  ASSERT_NE(gesture, nullptr);
  HeldKeys keyboard;
  keyboard.held = {kW};
  CommandParameter parameter;
  KeyEventArgs press(nullptr, kW, KeyEventArgs::Kind::kPress, false);
  EXPECT_FALSE(gesture->MatchesKey(nullptr, parameter, press));
  KeyEventArgs release(nullptr, kW, KeyEventArgs::Kind::kRelease, false);
  EXPECT_TRUE(gesture->MatchesKey(nullptr, parameter, release));
  EXPECT_EQ(parameter.value2, 0);
}

TEST_F(AxisBindingsTest, ElementsWithoutCommandKeysOrActionMakeNoBinding) {
  Tovi::Input::InputBindingCollection& bindings = Read(
      "<KeyAxisBinding Command=\"Axis.NoKeys\"/>"
      "<KeyAxisBinding UpKey=\"W\"/>"
      "<MouseAxisBinding Command=\"Axis.NoAction\"/>"
      "<MouseAxisBinding MouseAction=\"Sideways\" Command=\"Axis.Unknown\"/>"
      "<AxisBinding UpKey1=\"W\"/>"
      "<MouseAxisBinding MouseAction=\"rightclick\" Command=\"Axis.Drag\"/>");
  ASSERT_EQ(bindings.Size(), 1U);
  EXPECT_NE(dynamic_cast<TalmereMouseAxisBinding*>(bindings.At(0)), nullptr);
  EXPECT_FALSE(bindings.At(0)->IsGlobal());
}

TEST_F(AxisBindingsTest, ARightDragIsClampedAndItsReleaseDeliversZeroOnce) {
  Tovi::Input::InputBindingCollection& bindings =
      Read("<MouseAxisBinding MouseAction=\"RightClick\" Command=\"Axis.Drag\"/>");
  ASSERT_EQ(bindings.Size(), 1U);
  auto* gesture = dynamic_cast<TalmereMouseAxisGesture*>(bindings.At(0)->GetGesture());
  ASSERT_NE(gesture, nullptr);
  HeldKeys keyboard;
  HeldMouse mouse;
  CommandParameter parameter;
  Tovi::Input::MouseInputEventArgs press(nullptr, mouse, Tovi::Input::kMouseButtonRight, 100.0F, 50.0F);
  EXPECT_FALSE(gesture->MatchesMouse(nullptr, parameter, press));
  EXPECT_TRUE(gesture->IsDragging());
  Tovi::Input::MouseInputEventArgs small(nullptr, mouse, Tovi::Input::kMouseButtonRight, 130.9F, 20.0F);
  ASSERT_TRUE(gesture->MatchesMouse(nullptr, parameter, small));
  EXPECT_EQ(parameter.value1, 30);
  EXPECT_EQ(parameter.value2, -30);
  Tovi::Input::MouseInputEventArgs far(nullptr, mouse, Tovi::Input::kMouseButtonRight, 350.0F, 50.0F);
  ASSERT_TRUE(gesture->MatchesMouse(nullptr, parameter, far));
  EXPECT_EQ(parameter.value1, 100);
  EXPECT_EQ(parameter.value2, 0);
  Tovi::Input::MouseInputEventArgs release(nullptr, mouse, 0, 350.0F, 50.0F);
  ASSERT_TRUE(gesture->MatchesMouse(nullptr, parameter, release));
  EXPECT_EQ(parameter.value1, 0);
  EXPECT_FALSE(gesture->MatchesMouse(nullptr, parameter, release));
  // The left button is not this gesture's.
  Tovi::Input::MouseInputEventArgs left(nullptr, mouse, Tovi::Input::kMouseButtonLeft, 0.0F, 0.0F);
  EXPECT_FALSE(gesture->MatchesMouse(nullptr, parameter, left));
  EXPECT_FALSE(gesture->IsDragging());
}

TEST_F(AxisBindingsTest, APolledAxisReadsPadThenMouseThenKeysAndRunsEveryPoll) {
  Tovi::Input::InputBindingCollection& bindings = Read(
      "<AxisBinding PadAxis=\"AxisL\" PadShift=\"L1R1\" MouseButton=\"Right\" UpKey1=\"W\" DownKey1=\"S\" "
      "LeftKey1=\"A\" RightKey1=\"D\" UpKey2=\"Up\" Command=\"Axis.Poll\" "
      "CommandParameter=\"{CommandParameter "
      "Int,7,8,9}\"/>");
  ASSERT_EQ(bindings.Size(), 1U);
  auto* binding = dynamic_cast<TalmereAxisBinding*>(bindings.At(0));
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->IsGlobal());
  auto* gesture = dynamic_cast<TalmereAxisGesture*>(binding->GetGesture());
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(gesture->GetPadAxis(), Tovi::Input::kPadAxisL);
  EXPECT_EQ(gesture->GetPadShift(), Tovi::Input::kPadL1 | Tovi::Input::kPadR1);
  EXPECT_EQ(gesture->GetMouseButton(), 4U);

  HeldKeys keyboard;
  HeldMouse mouse;
  HeldPad pad;
  const auto poll = [&]() {
    EXPECT_FALSE(binding->Poll(&mouse, keyboard, &pad));
    return std::pair{binding->GetParameter().value1, binding->GetParameter().value2};
  };
  // At rest every source gives (0, 0): the command still runs with it.
  EXPECT_EQ(poll(), (std::pair{0, 0}));
  EXPECT_EQ(binding->GetParameter().value3, 9);
  // The stick counts only while L1 (or R1) is held.
  pad.lx = 40;
  pad.ly = -60;
  keyboard.held = {kD};
  EXPECT_EQ(poll(), (std::pair{100, 0}));
  pad.buttons = Tovi::Input::kPadL1;
  EXPECT_EQ(poll(), (std::pair{40, -60}));
  // A stick at rest falls back to the mouse drag from where the button went
  // down, then to the keys.
  pad.lx = 0;
  pad.ly = 0;
  mouse.position = {10.0F, 10.0F};
  EXPECT_EQ(poll(), (std::pair{100, 0}));
  mouse.buttons = 4;
  mouse.position = {260.0F, 5.0F};
  EXPECT_EQ(poll(), (std::pair{100, -5}));
  mouse.buttons = 0;
  keyboard.held = {kW, kA};
  EXPECT_EQ(poll(), (std::pair{-100, -100}));
  // Keys need the gesture's modifiers exactly and stay off while a text box
  // types.
  keyboard.modifiers = kShift;
  EXPECT_EQ(poll(), (std::pair{0, 0}));
  keyboard.modifiers = 0;
  Tovi::Input::Keyboard::SetTextEntryActive(true);
  EXPECT_EQ(poll(), (std::pair{0, 0}));
  Tovi::Input::Keyboard::SetTextEntryActive(false);
  keyboard.held = {Tovi::Input::KeyCodeFromName("Up")};
  EXPECT_EQ(poll(), (std::pair{0, -100}));
}

TEST(ClampAxisTest, TruncatesThenHolds) {
  EXPECT_EQ(ClampAxis(250.0F), 100);
  EXPECT_EQ(ClampAxis(-250.0F), -100);
  EXPECT_EQ(ClampAxis(99.9F), 99);
  EXPECT_EQ(ClampAxis(-0.9F), 0);
}

}  // namespace Application::Main::ToviInterface::axis_bindings_test

// The markup texts of mouse and pad actions, and the gesture and pad event
// descriptions.

#include "Component/source/Tovi/Input/GestureTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Component/source/Tovi/Input/Gestures.h"

namespace {

using Tovi::Input::MouseAction;

struct MouseActionCase {
  MouseAction action;
  const char* text;  // null: the action has no text
  std::uint32_t buttons;
};

TEST(GestureTextsTest, MouseActionsReadAndWriteTheirTextsAndButtons) {
  const MouseActionCase cases[] = {
      {MouseAction::kLeftClick, "LeftClick", 1},
      {MouseAction::kLeftDoubleClick, "LeftDoubleClick", 1},
      {MouseAction::kMiddleClick, "MiddleClick", 2},
      {MouseAction::kMiddleDoubleClick, "MiddleDoubleClick", 2},
      {MouseAction::kNoButton, nullptr, 0},
      {MouseAction::kRightClick, "RightClick", 4},
      {MouseAction::kRightDoubleClick, "RightDoubleClick", 4},
      {MouseAction::kWheelClick, "WheelClick", 0},
  };
  for (const MouseActionCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    EXPECT_EQ(Tovi::Input::GetMouseActionButtons(c.action), c.buttons);
    if (c.text == nullptr) {
      EXPECT_EQ(Tovi::Input::GetMouseActionText(c.action), nullptr);
      continue;
    }
    EXPECT_STREQ(Tovi::Input::GetMouseActionText(c.action), c.text);
    EXPECT_EQ(Tovi::Input::ParseMouseAction(c.text), c.action);
  }
}

TEST(GestureTextsTest, MouseActionTextsIgnoreCaseAndRefuseOthers) {
  EXPECT_EQ(Tovi::Input::ParseMouseAction("leftclick"), MouseAction::kLeftClick);
  EXPECT_EQ(Tovi::Input::ParseMouseAction("WHEELCLICK"), MouseAction::kWheelClick);
  for (const char* text : {"", "Left", "LeftClick ", "4", "None", "LeftClickX"}) {
    EXPECT_EQ(Tovi::Input::ParseMouseAction(text), std::nullopt) << '"' << text << '"';
  }
  EXPECT_EQ(Tovi::Input::GetMouseActionText(static_cast<MouseAction>(8)), nullptr);
  EXPECT_EQ(Tovi::Input::GetMouseActionButtons(static_cast<MouseAction>(-1)), 0u);
}

TEST(GestureTextsTest, EveryPadActionNameIsItsBit) {
  const char* const names[] = {"LUp",   "LDown",  "LLeft",  "LRight", "RUp",   "RDown",
                               "RLeft", "RRight", "L1",     "L2",     "L3",    "R1",
                               "R2",    "R3",     "Select", "Start",  "AxisL", "AxisR"};
  std::uint32_t bit = 1;
  for (const char* name : names) {
    EXPECT_EQ(Tovi::Input::ParsePadAction(name), bit) << name;
    EXPECT_STREQ(Tovi::Input::GetPadActionText(bit), name);
    bit <<= 1;
  }
  EXPECT_EQ(bit, 0x40000u) << "18 names up to AxisR (0x20000)";
  EXPECT_EQ(Tovi::Input::GetPadActionText(0x40000), nullptr);
  EXPECT_EQ(Tovi::Input::GetPadActionText(0x3), nullptr) << "two bits have no single name";
}

struct PadTextCase {
  const char* name;
  const char* text;
  std::optional<std::uint32_t> bits;
};

TEST(GestureTextsTest, PadActionListsAndRefusals) {
  const PadTextCase cases[] = {
      {"case is ignored", "l1", 0x100},
      {"a list", "L1,R1", 0x900},
      {"blanks around names", " LUp , Start ", 0x8001},
      {"a name twice", "L1,L1", 0x100},
      {"empty", "", std::nullopt},
      {"unknown", "Triangle", std::nullopt},
      {"an empty name in a list", "L1,,R1", std::nullopt},
      {"a trailing comma", "L1,", std::nullopt},
      {"a number", "256", std::nullopt},
      {"another separator", "L1|R1", std::nullopt},
  };
  for (const PadTextCase& c : cases) {
    EXPECT_EQ(Tovi::Input::ParsePadAction(c.text), c.bits) << c.name;
  }
}

TEST(GestureTextsTest, PadActionFormatReadsBack) {
  EXPECT_STREQ(Tovi::Input::FormatPadAction(0x8901).GetBuffer(), "LUp,L1,R1,Start");
  EXPECT_EQ(Tovi::Input::ParsePadAction(Tovi::Input::FormatPadAction(0x3ffff).GetBuffer()), 0x3ffffu);
  EXPECT_STREQ(Tovi::Input::FormatPadAction(0x40000).GetBuffer(), "") << "bits without a name are left out";
}

TEST(GestureTextsTest, PadGestureDescribesItself) {
  EXPECT_STREQ(Tovi::Input::PadGesture(0x100, 0, true, false).ToString().GetBuffer(),
               "PadGesture:PadAction=100, IsReleased=true, IsRepeat=false");
  EXPECT_STREQ(Tovi::Input::PadGesture(0x10001, 1, false, true).ToString().GetBuffer(),
               "PadGesture:PadAction=10001, IsReleased=false, IsRepeat=true");
  EXPECT_STREQ(Tovi::Input::KeyGesture(65, 0).ToString().GetBuffer(), "")
      << "other gestures describe nothing";
}

}  // namespace

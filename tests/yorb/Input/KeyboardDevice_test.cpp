#include "yorb/Input/KeyboardDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "InputWindow.h"
#include "platform/Shell/Message.h"

namespace Yorb::Input::keyboard_device_test {

using input_window::InputWindow;
constexpr Platform::WPARAM kVkA = 0x41;

class KeyboardDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardDevice::SharedState() = KeyboardState{};
    ASSERT_TRUE(keyboard_.Initialize());
  }
  void TearDown() override { KeyboardDevice::SharedState() = KeyboardState{}; }

  InputWindow window_;
  KeyboardDevice keyboard_{&window_.info};
};

TEST_F(KeyboardDeviceTest, HeldKeyRepeatsOnPollNineThenEverySecondPoll) {
  window_.Send(Platform::WM_KEYDOWN, kVkA);
  std::vector<int> fired;
  for (int poll = 1; poll <= 15; ++poll) {
    keyboard_.Update();
    if ((keyboard_.GetState()->keys[0x41] & kKeyRepeat) != 0) fired.push_back(poll);
    keyboard_.Clear();
  }
  EXPECT_EQ((std::vector<int>{9, 11, 13, 15}), fired);
  // Without Clear the bit, once set, stays.
  keyboard_.Update();
  keyboard_.Update();
  EXPECT_NE(0u, keyboard_.GetState()->keys[0x41] & kKeyRepeat);
}

TEST_F(KeyboardDeviceTest, ReleaseAndPressBeforeClearKeepsAllBitsAndThreeEvents) {
  window_.Send(Platform::WM_KEYDOWN, kVkA);
  window_.Send(Platform::WM_KEYUP, kVkA);
  window_.Send(Platform::WM_KEYDOWN, kVkA);
  const KeyboardState& state = *keyboard_.GetState();
  EXPECT_EQ(kKeyHeld | kKeyPressed | kKeyReleased, state.keys[0x41]);
  ASSERT_EQ(3u, state.events.size());
  EXPECT_EQ((KeyEvent{KeyEvent::kDown, 0x41, 0}), state.events[0]);
  EXPECT_EQ((KeyEvent{KeyEvent::kUp, 0x41, 0}), state.events[1]);
  EXPECT_TRUE(state.changed);
  keyboard_.Clear();
  EXPECT_EQ(kKeyHeld, state.keys[0x41]);
  EXPECT_TRUE(state.events.empty());
  EXPECT_FALSE(state.changed);
}

TEST_F(KeyboardDeviceTest, CharactersArriveAsUtf8Bytes) {
  struct Case {
    char16_t unit;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {{u'a', {0x61, 0, 0, 0}},
                        {0x00E9, {0xC3, 0xA9, 0, 0}},
                        {0x20AC, {0xE2, 0x82, 0xAC, 0}},
                        {0x3042, {0xE3, 0x81, 0x82, 0}}};
  for (const Case& c : cases) {
    window_.Send(Platform::WM_CHAR, c.unit);
    const KeyEvent event = keyboard_.GetState()->NextEvent(true);
    EXPECT_EQ(KeyEvent::kCharacter, event.kind);
    unsigned char bytes[4];
    std::memcpy(bytes, &event.character, sizeof bytes);
    EXPECT_EQ(c.bytes, std::vector<unsigned char>(bytes, bytes + 4)) << static_cast<int>(c.unit);
  }
  EXPECT_EQ(KeyEvent{}, keyboard_.GetState()->NextEvent(true));
}

TEST_F(KeyboardDeviceTest, UnknownKeysAndDeadCharactersLeaveNoTrace) {
  for (Platform::WPARAM key : {Platform::WPARAM{0xBA}, Platform::WPARAM{0xBC}, Platform::WPARAM{176},
                               Platform::WPARAM{255}, Platform::WPARAM{0x5F}, Platform::WPARAM{0x6C}})
    window_.Send(Platform::WM_KEYDOWN, key);
  window_.Send(Platform::WM_DEADCHAR, u'^');
  EXPECT_TRUE(keyboard_.GetState()->events.empty());
  EXPECT_FALSE(keyboard_.GetState()->changed);
}

TEST_F(KeyboardDeviceTest, FinalizeTakesTheHookOffAndTheWindowStillWorks) {
  keyboard_.Finalize();
  window_.Send(Platform::WM_KEYDOWN, kVkA);
  EXPECT_TRUE(keyboard_.GetState()->events.empty());
  // The window's own procedure is back.
  EXPECT_EQ(reinterpret_cast<Platform::LONG_PTR>(&input_window::PlainProcedure),
            Platform::GetWindowLongPtrA(window_.info.window, Platform::GWLP_WNDPROC));
}

// The key map against an independent list of the virtual-key names.
TEST(KeyTableTest, NamedVirtualKeysMapAsDocumented) {
  std::ifstream header(WINUSER_REFERENCE);
  if (!header) GTEST_SKIP() << "no reference header at " << WINUSER_REFERENCE;
  std::map<std::string, unsigned> values;
  const std::regex define(R"(^#define\s+(VK_[A-Z0-9_]+)\s+(0x[0-9A-Fa-f]+|[0-9]+)\s*$)");
  std::string line;
  while (std::getline(header, line)) {
    std::smatch match;
    if (std::regex_match(line, match, define))
      values[match[1]] = static_cast<unsigned>(std::stoul(match[2], nullptr, 0));
  }
  struct Case {
    const char* name;
    std::int32_t key;
  };
  const Case cases[] = {
      {"VK_BACK", 8},
      {"VK_TAB", 9},
      {"VK_RETURN", 13},
      {"VK_SHIFT", 16},
      {"VK_PAUSE", 19},
      {"VK_CAPITAL", 20},
      {"VK_KANA", 21},
      {"VK_KANJI", 25},
      {"VK_ESCAPE", 27},
      {"VK_NONCONVERT", 29},
      {"VK_ACCEPT", kNoKeyCode},
      {"VK_SPACE", 32},
      {"VK_DOWN", 40},
      {"VK_SELECT", kNoKeyCode},
      {"VK_SNAPSHOT", 44},
      {"VK_DELETE", 46},
      {"VK_HELP", kNoKeyCode},
      {"VK_LWIN", 91},
      {"VK_APPS", 93},
      {"VK_SLEEP", kNoKeyCode},
      {"VK_NUMPAD0", 96},
      {"VK_ADD", 107},
      {"VK_SEPARATOR", kNoKeyCode},
      {"VK_SUBTRACT", 109},
      {"VK_DIVIDE", 111},
      {"VK_F1", 112},
      {"VK_F12", 123},
      {"VK_F13", kNoKeyCode},
      {"VK_NUMLOCK", 128},
      {"VK_SCROLL", 129},
      {"VK_LSHIFT", 138},
      {"VK_RSHIFT", 139},
      {"VK_LCONTROL", 140},
      {"VK_RMENU", 143},
      {"VK_BROWSER_BACK", kNoKeyCode},
      {"VK_OEM_1", kNoKeyCode},
      {"VK_OEM_PLUS", kNoKeyCode},
      {"VK_OEM_102", kNoKeyCode},
      {"VK_PROCESSKEY", kNoKeyCode},
      {"VK_PACKET", kNoKeyCode},
  };
  for (const Case& c : cases) {
    auto it = values.find(c.name);
    ASSERT_NE(values.end(), it) << c.name;
    EXPECT_EQ(c.key, KeyCodeOf(it->second)) << c.name;
  }
  // Letters and digits keep their numbers; nothing at or above 176 maps.
  for (unsigned v = 'A'; v <= 'Z'; ++v) EXPECT_EQ(static_cast<std::int32_t>(v), KeyCodeOf(v));
  for (unsigned v = '0'; v <= '9'; ++v) EXPECT_EQ(static_cast<std::int32_t>(v), KeyCodeOf(v));
  for (unsigned v = 176; v < 0x1000; ++v) EXPECT_EQ(kNoKeyCode, KeyCodeOf(v)) << v;
}

}  // namespace Yorb::Input::keyboard_device_test

// Key names, modifier names and pad button names as markup writes them.
// The key codes are compared with the VK_ codes of mingw-w64's winuser.h,
// extracted when the test is built.

#include "Component/source/Tovi/Input/KeyNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Input/GestureTexts.h"

// Generated in the build folder from winuser.h (see CMakeLists.txt), so
// not a file of the checkout.
#include <WinuserVirtualKeys.inc>

namespace Tovi::Input::key_names_test {

// The Windows name of each markup key name's key.
const std::map<std::string, std::string>& WindowsNames() {
  static const std::map<std::string, std::string> names = [] {
    std::map<std::string, std::string> made{
        {"Back", "VK_BACK"},
        {"Tab", "VK_TAB"},
        {"Clear", "VK_CLEAR"},
        {"Return", "VK_RETURN"},
        {"Enter", "VK_RETURN"},
        {"Pause", "VK_PAUSE"},
        {"Capital", "VK_CAPITAL"},
        {"CapsLock", "VK_CAPITAL"},
        {"KanaMode", "VK_KANA"},
        {"HangulMode", "VK_HANGUL"},
        {"JunjaMode", "VK_JUNJA"},
        {"FinalMode", "VK_FINAL"},
        {"HanjaMode", "VK_HANJA"},
        {"KanjiMode", "VK_KANJI"},
        {"Escape", "VK_ESCAPE"},
        {"ImeConvert", "VK_CONVERT"},
        {"ImeNonConvert", "VK_NONCONVERT"},
        {"ImeAccept", "VK_ACCEPT"},
        {"ImeModeChange", "VK_MODECHANGE"},
        {"Space", "VK_SPACE"},
        {"PageUp", "VK_PRIOR"},
        {"PageDown", "VK_NEXT"},
        {"End", "VK_END"},
        {"Home", "VK_HOME"},
        {"Left", "VK_LEFT"},
        {"Up", "VK_UP"},
        {"Right", "VK_RIGHT"},
        {"Down", "VK_DOWN"},
        {"Select", "VK_SELECT"},
        {"Print", "VK_PRINT"},
        {"Execute", "VK_EXECUTE"},
        {"Snapshot", "VK_SNAPSHOT"},
        {"PrintScreen", "VK_SNAPSHOT"},
        {"Insert", "VK_INSERT"},
        {"Delete", "VK_DELETE"},
        {"Help", "VK_HELP"},
        {"LWin", "VK_LWIN"},
        {"RWin", "VK_RWIN"},
        {"Apps", "VK_APPS"},
        {"Multiply", "VK_MULTIPLY"},
        {"Add", "VK_ADD"},
        {"Separator", "VK_SEPARATOR"},
        {"Subtract", "VK_SUBTRACT"},
        {"Decimal", "VK_DECIMAL"},
        {"Divide", "VK_DIVIDE"},
        {"NumLock", "VK_NUMLOCK"},
        {"Scroll", "VK_SCROLL"},
        {"Attn", "VK_ATTN"},
        {"CrSel", "VK_CRSEL"},
        {"ExSel", "VK_EXSEL"},
        {"Play", "VK_PLAY"},
        {"Zoom", "VK_ZOOM"},
        {"NoName", "VK_NONAME"},
        {"PA1", "VK_PA1"},
        {"OemClear", "VK_OEM_CLEAR"},
    };
    for (int i = 0; i <= 9; ++i) {
      made["NumPad" + std::to_string(i)] = "VK_NUMPAD" + std::to_string(i);
    }
    for (int i = 1; i <= 24; ++i) {
      made["F" + std::to_string(i)] = "VK_F" + std::to_string(i);
    }
    return made;
  }();
  return names;
}

TEST(KeyNamesTest, EveryKeyNameHasTheWindowsVirtualKeyCode) {
  ASSERT_TRUE(kWinuserHeaderFound) << "no VK_ codes were extracted from " << kWinuserHeaderPath
                                   << ": install mingw-w64-common (scripts/install-deps.sh) and rebuild";
  std::map<std::string, int> windows;
  for (const WinuserVirtualKey* key = kWinuserVirtualKeys; key->name != nullptr; ++key) {
    windows.emplace(key->name, key->code);
  }
  ASSERT_EQ(GetKeyNames().size(), 89U);
  ASSERT_EQ(WindowsNames().size(), 89U);
  std::set<std::string> seen;
  for (const KeyNameRow& row : GetKeyNames()) {
    SCOPED_TRACE(row.name);
    std::string folded(row.name);
    for (char& c : folded) {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_TRUE(seen.insert(folded).second) << "named twice";
    const auto windowsName = WindowsNames().find(row.name);
    ASSERT_NE(windowsName, WindowsNames().end());
    const auto code = windows.find(windowsName->second);
    ASSERT_NE(code, windows.end()) << windowsName->second << " is not in " << kWinuserHeaderPath;
    EXPECT_EQ(row.code, code->second) << windowsName->second;
    EXPECT_EQ(KeyCodeFromName(row.name), code->second);
  }
}

TEST(KeyNamesTest, KeyTextsAreNamesHexadecimalNumbersOrCharacters) {
  struct Case {
    const char* text;
    std::int32_t code;
  };
  const Case cases[] = {
      {"enter", 13},       {"Return", 13}, {"RETURN", 13},      {"0x70", 0x70},    {"0X1b", 0x1B},
      {"key 0x2Fz", 0x2F}, {"0x", 0},      {"0xFFFFFFFFF", -1}, {"Q", 81},         {"q", 113},
      {"a", 97},           {"CrSel", 247}, {"Enter ", 'E'},     {"\xC3\xA9", -61}, {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KeyCodeFromName(c.text), c.code);
  }
  EXPECT_EQ(KeyCodeFromName(nullptr), 0);
}

TEST(KeyNamesTest, ModifiersAreEveryNameFoundInTheText) {
  struct Case {
    const char* text;
    std::uint32_t flags;
  };
  const Case cases[] = {
      {"Alt", 1}, {"shift,control", 6}, {"Control+Shift", 6},     {"ALTSHIFT", 5}, {"Ctrl", 0},
      {"", 0},    {"Alt Alt", 1},       {"control|alt|shift", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseModifiers(c.text), c.flags);
  }
  EXPECT_EQ(ParseModifiers(nullptr), 0U);
}

TEST(KeyNamesTest, PadButtonsAreEveryNameFoundInTheText) {
  struct Case {
    const char* text;
    std::uint32_t buttons;
  };
  const Case cases[] = {
      {"L1R1", 0x900}, {"LUp|L1", 0x101}, {"LUp L1", 0x101},       {"lupl1", 0x101},        {"Up", 0},
      {"", 0},         {"rright", 0x80},  {"AxisLAxisR", 0x30000}, {"L2,R3,Start", 0xA200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindPadActionNames(c.text), c.buttons);
  }
  EXPECT_EQ(FindPadActionNames(nullptr), 0U);
}

}  // namespace Tovi::Input::key_names_test

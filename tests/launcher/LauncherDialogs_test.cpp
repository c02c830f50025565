// The launcher's dialogs run in this process: a driver or a stand-in screen
// plays the user, and the settings file is a temporary one.

#include <gtest/gtest.h>

#include <functional>

#include "LauncherTestSupport.h"
#include "launcher/LauncherDialogs.h"
#include "launcher/LauncherIds.h"
#include "launcher/LauncherSettings.h"
#include "launcher/LauncherTemplates.h"
#include "launcher/LauncherTexts.h"
#include "platform/Shell/DialogPresenter.h"
#include "platform/Shell/EmbeddedResource.h"
#include "platform/Shell/Gdi.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/Profile.h"
#include "platform/Shell/Window.h"
#include "tools/LauncherArt/CharacterArt.h"

namespace LauncherTest = Launcher::LauncherTest;

namespace Launcher {
namespace {

using namespace Platform;
using LauncherTest::ReadLines;
using LauncherTest::TestFolder;
using LauncherTest::WriteText;

std::string Utf8(const char16_t* text) {
  std::string out;
  for (const char16_t* p = text; *p != 0; ++p) {
    char32_t c = *p;
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ItemText(HWND dialog, int id) {
  char16_t buffer[512] = {};
  GetDlgItemTextW(dialog, id, buffer, 512);
  return Utf8(buffer);
}

std::string Caption(HWND dialog) {
  return GetWindowTitle(dialog);
}

class LauncherDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settingsFile_ = folder_.Path() / "data" / "config.ini";
    std::filesystem::create_directories(settingsFile_.parent_path());
    LauncherState& state = State();
    state = LauncherState{};
    state.instance = GetModuleHandleW(nullptr);
    state.settingsPath = LauncherTest::WindowsShape(settingsFile_);
    state.settings.language = kLanguageEnglish;
    UseLauncherStringTables(state.instance);
    ASSERT_TRUE(LoadLanguageTexts(kLanguageEnglish));
    RegisterLauncherDialogTemplates();
    english_ = LauncherTest::ReadTableTexts("english.txt");
    german_ = LauncherTest::ReadTableTexts("german.txt");
    french_ = LauncherTest::ReadTableTexts("french.txt");
  }
  void TearDown() override {
    SetDialogDriver(nullptr);
    SetDialogPresenter(nullptr);
  }

  void Store(const std::string& lines) { WriteText(settingsFile_, "[GORVA_BENCHMARK]\r\n" + lines); }
  int Stored(const char* key) {
    return static_cast<int>(GetPrivateProfileIntA("GORVA_BENCHMARK", key, -99, settingsFile_.c_str()));
  }
  std::vector<std::string> StoredKeys() {
    std::vector<std::string> keys;
    for (const std::string& line : ReadLines(settingsFile_)) {
      if (line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
  }

  TestFolder folder_;
  std::filesystem::path settingsFile_;
  std::map<int, std::string> english_, german_, french_;
};

TEST_F(LauncherDialogsTest, SettingsDialogShowsStoredValuesInRangeAndWritesAllFourKeysOnQuit) {
  const struct {
    const char* name;
    std::string stored;
    int checkedPreset;  // radio id
    int checkedResolution;
    bool loopTicked;
    int character, resolution, loop;  // written back
  } cases[] = {
      {"out of range", "CHARACTER=9\r\nRESOLUTION=5\r\nLOOP=5\r\n", 1004, kLowRadio, true, 0, 1, 5},
      {"negative", "CHARACTER=-1\r\nRESOLUTION=-1\r\nLOOP=0\r\n", 1004, kLowRadio, false, 0, 1, 0},
      {"random, high", "CHARACTER=8\r\nRESOLUTION=0\r\nLOOP=1\r\n", 1015, kHighRadio, true, 8, 0, 1},
      {"preset 3, defaults", "CHARACTER=3\r\n", 1007, kLowRadio, false, 3, 1, 0},
      {"nothing stored", "", 1004, kLowRadio, false, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.stored);
    std::map<int, UINT> checks;
    SetDialogDriver([&](HWND dialog, unsigned) {
      for (int id : kPresetRadios) checks[id] = IsDlgButtonChecked(dialog, id);
      for (int id : kResolutionRadios) checks[id] = IsDlgButtonChecked(dialog, id);
      checks[kLoopCheckBox] = IsDlgButtonChecked(dialog, kLoopCheckBox);
      ClickDlgItem(dialog, kQuitButton);
    });
    EXPECT_EQ(ShowSettingsDialog(), kSettingsQuit);
    for (int id : kPresetRadios)
      EXPECT_EQ(checks[id], id == c.checkedPreset ? BST_CHECKED : BST_UNCHECKED) << id;
    for (int id : kResolutionRadios)
      EXPECT_EQ(checks[id], id == c.checkedResolution ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(checks[kLoopCheckBox], c.loopTicked ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(Stored("CHARACTER"), c.character);
    EXPECT_EQ(Stored("RESOLUTION"), c.resolution);
    EXPECT_EQ(Stored("LOOP"), c.loop);
    EXPECT_EQ(Stored("LANGUAGE"), kLanguageEnglish);
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"CHARACTER", "RESOLUTION", "LOOP", "LANGUAGE"}));
    std::filesystem::remove(settingsFile_);
  }
}

TEST_F(LauncherDialogsTest, SettingsDialogTakesTheUsersChoicesOnStart) {
  Store("LOOP=5\r\n");
  SetDialogDriver([&](HWND dialog, unsigned) {
    ClickDlgItem(dialog, 1010);           // preset 6
    ClickDlgItem(dialog, kHighRadio);     // 1920 x 1080
    ClickDlgItem(dialog, kLoopCheckBox);  // ticked 5 -> off
    ClickDlgItem(dialog, kStartButton);
  });
  EXPECT_EQ(ShowSettingsDialog(), kSettingsStart);
  EXPECT_EQ(Stored("CHARACTER"), 6);
  EXPECT_EQ(Stored("RESOLUTION"), 0);
  EXPECT_EQ(Stored("LOOP"), 0);
}

TEST_F(LauncherDialogsTest, SettingsDialogCloseBoxQuitsAndStores) {
  SetDialogDriver([&](HWND dialog, unsigned) {
    ClickDlgItem(dialog, 1005);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(ShowSettingsDialog(), kSettingsQuit);
  EXPECT_EQ(Stored("CHARACTER"), 1);
}

TEST_F(LauncherDialogsTest, SettingsDialogLabelsFollowTheLanguageList) {
  std::map<std::string, std::string> before, after;
  int selectionAfter = -1;
  SetDialogDriver([&](HWND dialog, unsigned) {
    before = {{"caption", Caption(dialog)},
              {"quit", ItemText(dialog, kQuitButton)},
              {"random", ItemText(dialog, 1015)},
              {"group", ItemText(dialog, kCharacterGroup)}};
    SelectDlgItemEntry(dialog, kSettingsLanguageList, kLanguageGerman);
    after = {{"caption", Caption(dialog)},
             {"quit", ItemText(dialog, kQuitButton)},
             {"random", ItemText(dialog, 1015)},
             {"group", ItemText(dialog, kCharacterGroup)}};
    selectionAfter = static_cast<int>(SendDlgItemMessageW(dialog, kSettingsLanguageList, CB_GETCURSEL, 0, 0));
    ClickDlgItem(dialog, kQuitButton);
  });
  ShowSettingsDialog();
  EXPECT_EQ(before["quit"], english_[119]);
  EXPECT_EQ(before["random"], english_[113]);
  EXPECT_EQ(before["group"], english_[104]);
  EXPECT_EQ(before["caption"], english_[100]);
  EXPECT_EQ(after["quit"], german_[119]);
  EXPECT_EQ(after["random"], german_[113]);
  EXPECT_EQ(after["group"], german_[104]);
  EXPECT_EQ(selectionAfter, kLanguageGerman);
  EXPECT_EQ(Stored("LANGUAGE"), kLanguageGerman);
}

TEST_F(LauncherDialogsTest, LanguageDialogRelabelsOnChoiceAndStoresOnlyTheLanguage) {
  State().settings.language = kLanguageEnglish;
  std::string captionBefore, captionAfter, okAfter;
  std::vector<std::string> entries;
  SetDialogDriver([&](HWND dialog, unsigned) {
    captionBefore = Caption(dialog);
    SelectDlgItemEntry(dialog, kLanguageDialogList, kLanguageFrench);
    captionAfter = Caption(dialog);
    okAfter = ItemText(dialog, kLanguageOkButton);
    HWND list = GetDlgItem(dialog, kLanguageDialogList);
    for (int i = 0; i < 4; ++i) {
      char16_t item[64] = {};
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
      entries.push_back(Utf8(item));
    }
    ClickDlgItem(dialog, kLanguageOkButton);
  });
  EXPECT_EQ(ShowLanguageDialog(), kLanguageOkButton);
  EXPECT_EQ(captionBefore, english_[120]);
  EXPECT_EQ(captionAfter, french_[120]);
  EXPECT_EQ(okAfter, french_[130]);
  EXPECT_EQ(entries, (std::vector<std::string>{french_[121], french_[122], french_[123], french_[124]}));
  EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"LANGUAGE"}));
  EXPECT_EQ(Stored("LANGUAGE"), kLanguageFrench);
}

TEST_F(LauncherDialogsTest, LanguageDialogCannotBeClosedWithoutOk) {
  SetDialogDriver([&](HWND dialog, unsigned) { SendMessageW(dialog, WM_CLOSE, 0, 0); });
  EXPECT_EQ(ShowLanguageDialog(), -1);  // the headless loop gives up on it
  EXPECT_FALSE(std::filesystem::exists(settingsFile_));
}

TEST_F(LauncherDialogsTest, AgreementShowsItsTextsAndAnswersTheButtons) {
  const struct {
    const char* name;
    int button;
    INT_PTR result;
  } cases[] = {{"accept", kAcceptButton, kAgreementAccepted},
               {"decline", kDeclineButton, kAgreementDeclined}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, std::string> texts;
    SetDialogDriver([&](HWND dialog, unsigned) {
      texts[0] = Caption(dialog);
      for (int id : {kAcceptButton, kDeclineButton}) texts[id] = ItemText(dialog, id);
      char16_t agreement[8192] = {};
      GetDlgItemTextW(dialog, kAgreementEdit, agreement, 8192);
      texts[kAgreementEdit] = Utf8(agreement);
      ClickDlgItem(dialog, c.button);
    });
    EXPECT_EQ(ShowAgreementDialog(), c.result);
    EXPECT_EQ(texts[0], english_[101]);
    EXPECT_EQ(texts[kAcceptButton], english_[102]);
    EXPECT_EQ(texts[kDeclineButton], english_[103]);
    EXPECT_NE(texts[kAgreementEdit].find("\r\n"), std::string::npos);  // lines separated by CR LF
    EXPECT_EQ(texts[kAgreementEdit].substr(0, 10), english_[129].substr(0, 10));
    EXPECT_FALSE(std::filesystem::exists(settingsFile_));
  }
}

TEST_F(LauncherDialogsTest, EveryDialogIsCentredOnTheDesktop) {
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  for (unsigned id : {kAgreementDialog, kSettingsDialog, kLanguageDialog}) {
    SCOPED_TRACE(id);
    RECT window{};
    bool visible = false;
    SetDialogDriver([&](HWND dialog, unsigned) {
      GetWindowRect(dialog, &window);
      visible = IsWindowVisible(dialog) != 0;
      ClickDlgItem(dialog, id == kAgreementDialog  ? kDeclineButton
                           : id == kSettingsDialog ? kQuitButton
                                                   : kLanguageOkButton);
    });
    if (id == kAgreementDialog) ShowAgreementDialog();
    if (id == kSettingsDialog) ShowSettingsDialog();
    if (id == kLanguageDialog) ShowLanguageDialog();
    EXPECT_TRUE(visible);
    EXPECT_LE(std::abs((window.left - desktop.left) - (desktop.right - window.right)), 1);
    EXPECT_LE(std::abs((window.top - desktop.top) - (desktop.bottom - window.bottom)), 1);
  }
}

// A stand-in screen: shows nothing, runs one step of the user per wait, and
// notes which picture the dialog painted each time it refreshes.
class StepPresenter : public DialogPresenter {
 public:
  using Step = std::function<void(HWND)>;
  explicit StepPresenter(std::vector<Step> steps) : steps_(std::move(steps)) {}

  std::vector<std::vector<unsigned char>> painted;
  int presented = 0;

  std::unique_ptr<DialogView> Present(HWND dialog, unsigned, const DialogTemplate&) override {
    ++presented;
    InvalidateRect(GetDlgItem(dialog, kPictureControl), nullptr, TRUE);  // the first look
    return std::make_unique<View>(this, dialog);
  }

 private:
  class View : public DialogView {
   public:
    View(StepPresenter* owner, HWND dialog) : owner_(owner), dialog_(dialog) {}
    void Refresh() override {
      std::vector<BlitRecord> blits = GetRecordedBlits(GetDlgItem(dialog_, kPictureControl));
      std::vector<unsigned char> bytes =
          blits.empty() ? std::vector<unsigned char>{} : GetBitmapBytes(blits.back().bitmap);
      if (owner_->painted.empty() || owner_->painted.back() != bytes) owner_->painted.push_back(bytes);
      if (!blits.empty()) {
        EXPECT_EQ(blits.back().width, kPictureWidth);
        EXPECT_EQ(blits.back().height, kPictureHeight);
        EXPECT_EQ(blits.back().operation, SRCCOPY);
      }
    }
    void Pump(int) override {
      if (next_ < owner_->steps_.size()) {
        owner_->steps_[next_++](dialog_);
      } else {
        SendMessageW(dialog_, WM_CLOSE, 0, 0);
      }
    }

   private:
    StepPresenter* owner_;
    HWND dialog_;
    std::size_t next_ = 0;
  };
  std::vector<Step> steps_;
};

std::vector<unsigned char> DrawnPicture(int preset) {
  std::vector<std::uint8_t> bytes = LauncherArt::EncodeBmp32(LauncherArt::DrawCharacterPicture(preset));
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

TEST_F(LauncherDialogsTest, PicturePainterShowsTheChosenPresetsPicture) {
  ClearRecordedBlits();
  auto presenter = std::make_shared<StepPresenter>(std::vector<StepPresenter::Step>{
      [](HWND) {},  // the first look
      [](HWND dialog) { ClickDlgItem(dialog, 1006); },
      [](HWND) {},
      [](HWND dialog) { ClickDlgItem(dialog, 1015); },
      [](HWND) {},
      [](HWND dialog) { ClickDlgItem(dialog, kStartButton); },
  });
  SetDialogPresenter(presenter);
  EXPECT_EQ(ShowSettingsDialog(), kSettingsStart);
  EXPECT_EQ(presenter->presented, 1);
  // The program's messages (the paint) are handled before each refresh.
  std::vector<std::vector<unsigned char>> expected{DrawnPicture(0), DrawnPicture(2), DrawnPicture(8)};
  ASSERT_EQ(presenter->painted.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(presenter->painted[i] == expected[i]) << i;
  EXPECT_EQ(Stored("CHARACTER"), 8);
}

TEST_F(LauncherDialogsTest, EmbeddedPicturesAreTheDrawnOnesUnderTheirIds) {
  for (int preset = 0; preset < kPresetCount; ++preset) {
    SCOPED_TRACE(preset);
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kPresetBitmaps[preset]), RT_BITMAPW);
    ASSERT_NE(found, nullptr);
    auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
    std::vector<unsigned char> bytes(data, data + SizeofResource(nullptr, found));
    EXPECT_TRUE(bytes == DrawnPicture(preset));
  }
}

}  // namespace
}  // namespace Launcher

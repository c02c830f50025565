#include "platform/Shell/Dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Platform {
namespace {

constexpr unsigned kSettings = 105;

DialogTemplate SettingsTemplate() {
  DialogTemplate t;
  t.caption = "settings";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.width = 311;
  t.height = 322;
  t.controls = {
      {1013, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "START", 105, 256, 100, 27},
      {1004, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "", 29, 34, 102, 13},
      {1005, "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, "", 29, 49, 102, 13},
      {1015, "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, "", 29, 154, 102, 13},
      {1017, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, "", 29, 201, 86, 10},
      {1018, "BUTTON", BS_AUTORADIOBUTTON, "", 29, 220, 86, 10},
      {1012, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, "", 217, 273, 53, 10},
      {1024, "COMBOBOX", WS_TABSTOP, "", 193, 208, 95, 56},
      {1021, "EDIT", WS_TABSTOP, "", 21, 18, 280, 212},
  };
  return t;
}

struct Seen {
  bool initialised = false;
  std::vector<int> commands;
  std::vector<LRESULT> selections;
  int character = -1;
} gSeen;

bool gEndOnCancel = true;

INT_PTR SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      gSeen.initialised = true;
      SetDlgItemTextW(dialog, 1013, u"START");
      SendDlgItemMessageW(dialog, 1024, CB_RESETCONTENT, 0, 0);
      for (const char16_t* name : {u"Japanese", u"English", u"German", u"French"}) {
        SendDlgItemMessageW(dialog, 1024, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      }
      SendDlgItemMessageW(dialog, 1024, CB_SETCURSEL, 1, 0);
      CheckRadioButton(dialog, 1004, 1015, 1004);
      CheckRadioButton(dialog, 1017, 1018, 1018);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      gSeen.commands.push_back(id);
      if (id == 1024 && HIWORD(wParam) == CBN_SELCHANGE) {
        gSeen.selections.push_back(SendDlgItemMessageW(dialog, 1024, CB_GETCURSEL, 0, 0));
      }
      if ((id == 1004 || id == 1005 || id == 1015) && IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
        gSeen.character = id;
      }
      if (id == 1013) EndDialog(dialog, 1);
      if (id == IDCANCEL_BUTTON && gEndOnCancel) EndDialog(dialog, 0);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    RegisterDialogTemplate(kSettings, SettingsTemplate());
    gSeen = Seen{};
    gEndOnCancel = true;
  }
  void TearDown() override {
    SetDialogDriver(nullptr);
    ResetWindowSystem();
  }
};

TEST_F(DialogTest, DriverPlaysTheUserAndTheButtonEndsTheDialog) {
  std::vector<UINT> states;
  SetDialogDriver([&](HWND dialog, unsigned id) {
    EXPECT_EQ(id, kSettings);
    char16_t text[16];
    GetDlgItemTextW(dialog, 1013, text, 16);
    EXPECT_EQ(std::u16string(text), u"START");
    char16_t entry[16];
    EXPECT_EQ(SendDlgItemMessageW(dialog, 1024, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry)), 6);
    EXPECT_EQ(std::u16string(entry), u"German");

    ClickDlgItem(dialog, 1005);  // the other radio of the group is cleared
    states = {IsDlgButtonChecked(dialog, 1004), IsDlgButtonChecked(dialog, 1005),
              IsDlgButtonChecked(dialog, 1018)};
    ClickDlgItem(dialog, 1012);
    states.push_back(IsDlgButtonChecked(dialog, 1012));
    ClickDlgItem(dialog, 1012);
    states.push_back(IsDlgButtonChecked(dialog, 1012));
    SelectDlgItemEntry(dialog, 1024, 3);
    PostMessageW(GetDlgItem(dialog, 1013), BM_CLICK, 0, 0);  // a click through the queue
  });
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kSettings), nullptr, SettingsProc, 0), 1);
  EXPECT_TRUE(gSeen.initialised);
  // Group 1004-1015 moved to 1005; group 1017-1018 kept its 1018.
  EXPECT_EQ(states, (std::vector<UINT>{BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED}));
  EXPECT_EQ(gSeen.character, 1005);
  EXPECT_EQ(gSeen.selections, std::vector<LRESULT>{3});
  EXPECT_EQ(gSeen.commands.back(), 1013);
}

TEST_F(DialogTest, WithoutADriverTheDialogIsClosedAsCancel) {
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kSettings), nullptr, SettingsProc, 0), 0);
  EXPECT_EQ(gSeen.commands, std::vector<int>{IDCANCEL_BUTTON});

  // A dialog that ignores the close request cannot hang the program.
  gSeen = Seen{};
  gEndOnCancel = false;
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kSettings), nullptr, SettingsProc, 0), -1);
}

TEST_F(DialogTest, UnknownTemplateFails) {
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, SettingsProc, 0), -1);
  EXPECT_FALSE(gSeen.initialised);
}

}  // namespace
}  // namespace Platform

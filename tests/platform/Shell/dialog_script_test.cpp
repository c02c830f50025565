#include "platform/Shell/DialogScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Shell/DialogPresenter.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Platform {
namespace {

using Kind = DialogScriptAction::Kind;

TEST(DialogScriptTest, ParsesEntriesAndActions) {
  std::vector<DialogScriptEntry> entries;
  std::string error;
  ASSERT_TRUE(
      ParseDialogScript(" 145:select=1023/2, click=1022 ;103:click=1002;;105:close;9:", &entries, &error))
      << error;
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].templateId, 145u);
  ASSERT_EQ(entries[0].actions.size(), 2u);
  EXPECT_EQ(entries[0].actions[0].kind, Kind::Select);
  EXPECT_EQ(entries[0].actions[0].control, 1023);
  EXPECT_EQ(entries[0].actions[0].index, 2);
  EXPECT_EQ(entries[0].actions[1].kind, Kind::Click);
  EXPECT_EQ(entries[0].actions[1].control, 1022);
  EXPECT_EQ(entries[1].templateId, 103u);
  EXPECT_EQ(entries[2].actions[0].kind, Kind::Close);
  EXPECT_EQ(entries[3].templateId, 9u);
  EXPECT_TRUE(entries[3].actions.empty());
  ASSERT_TRUE(ParseDialogScript("", &entries, &error));
  EXPECT_TRUE(entries.empty());
}

TEST(DialogScriptTest, RefusesWhatItDoesNotKnow) {
  for (const char* script : {"click=5", "x:click=5", "-3:click=5", "5:press=1", "5:click=", "5:click=1x",
                             "5:select=1", "5:select=1/", "5:select=/2", "5:click=99999999999", "5:closed"}) {
    SCOPED_TRACE(script);
    std::vector<DialogScriptEntry> entries;
    std::string error;
    EXPECT_FALSE(ParseDialogScript(script, &entries, &error));
    EXPECT_FALSE(error.empty());
  }
}

constexpr unsigned kScriptTemplate = 4200;

struct Seen {
  std::vector<int> commands;
  int selection = -1;
} gScriptSeen;

INT_PTR ScriptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetWindowTextW(dialog, u"Line one\r\nback\\slash");
    SetDlgItemTextW(dialog, 1, u"Go");
    for (const char16_t* item : {u"a", u"b", u"c"}) {
      SendDlgItemMessageW(dialog, 3, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendDlgItemMessageW(dialog, 3, CB_SETCURSEL, 1, 0);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam);
    gScriptSeen.commands.push_back(id);
    if (id == 3) gScriptSeen.selection = static_cast<int>(SendDlgItemMessageW(dialog, 3, CB_GETCURSEL, 0, 0));
    if (id == 1) EndDialog(dialog, 40 + static_cast<int>(IsDlgButtonChecked(dialog, 2)));
    if (id == IDCANCEL_BUTTON) EndDialog(dialog, 30);
    return TRUE;
  }
  return FALSE;
}

class ScriptedDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTemplate t;
    t.width = 100;
    t.height = 60;
    t.controls = {
        {1, "BUTTON", BS_PUSHBUTTON, "", 5, 40, 40, 14},
        {2, "BUTTON", BS_AUTOCHECKBOX, "Tick", 5, 5, 40, 10},
        {3, "COMBOBOX", CBS_DROPDOWN, "", 50, 5, 40, 40},
        {-1, "BUTTON", BS_GROUPBOX, "frame", 0, 0, 100, 60},
    };
    RegisterDialogTemplate(kScriptTemplate, t);
    gScriptSeen = Seen{};
    report_ =
        std::filesystem::temp_directory_path() / ("dialog_script_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(report_);
  }
  void TearDown() override {
    SetDialogDriver(nullptr);
    std::filesystem::remove(report_);
  }
  INT_PTR Run() {
    return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kScriptTemplate), nullptr, &ScriptProc, 0);
  }
  void Use(const std::string& script) {
    std::vector<DialogScriptEntry> entries;
    ASSERT_TRUE(ParseDialogScript(script, &entries, nullptr));
    SetDialogDriver(MakeScriptedDialogDriver(std::move(entries), report_.string()));
  }
  std::string Report() {
    std::ifstream in(report_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::path report_;
};

TEST_F(ScriptedDialogTest, EachShowingTakesTheNextEntryOfItsTemplate) {
  Use("4200:click=2,select=3/2,click=1;4200:close;4999:click=1");
  EXPECT_EQ(Run(), 41);
  EXPECT_EQ(gScriptSeen.selection, 2);
  EXPECT_EQ(Run(), 30);  // the close box
  EXPECT_EQ(Run(), 30);  // no entry left: the loop closes it as a user would
}

TEST_F(ScriptedDialogTest, ReportsWhatEachDialogShowedBeforeActing) {
  Use("4200:click=2,click=1");
  Run();
  EXPECT_EQ(Report(),
            "dialog 4200\n"
            "text 0=Line one\\r\\nback\\\\slash\n"
            "text 1=Go\n"
            "text 2=Tick\n"
            "check 2=0\n"
            "list 3=a|b|c\n"
            "selection 3=1\n");
}

class CountingPresenter : public DialogPresenter {
 public:
  int presented = 0;
  std::unique_ptr<DialogView> Present(HWND, unsigned, const DialogTemplate&) override {
    ++presented;
    return nullptr;  // cannot show: the dialog runs as without a screen
  }
};

TEST_F(ScriptedDialogTest, PresenterIsNotAskedWhileADriverPlaysTheUser) {
  auto presenter = std::make_shared<CountingPresenter>();
  SetDialogPresenter(presenter);
  Use("4200:click=1");
  EXPECT_EQ(Run(), 40);
  EXPECT_EQ(presenter->presented, 0);
  SetDialogDriver(nullptr);
  EXPECT_EQ(Run(), 30);  // a presenter without a view: closed as headless
  EXPECT_EQ(presenter->presented, 1);
  SetDialogPresenter(nullptr);
}

}  // namespace
}  // namespace Platform

// The GTK back end on a virtual screen. A person is played through GTK
// itself: the test finds the widgets the presenter made and clicks or picks
// them as the toolkit would on a mouse click, so the path from the screen
// back to the dialog is the one a person's input takes.

#include "platform/Shell/Gtk/GtkDialogPresenter.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/Shell/Dialog.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "support/VirtualScreen.h"

namespace Platform {
namespace {

// One Xvfb server for the whole program (GTK opens its display once).
class ScreenEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string xvfb = TestSupport::FindProgram("Xvfb");
    if (xvfb.empty()) return;
    screen_ = std::make_unique<TestSupport::VirtualScreen>(xvfb, "1024x768x24");
    if (screen_->Display().empty()) return;
    ::setenv("DISPLAY", screen_->Display().c_str(), 1);
    // No accessibility bus and no settings store on a test screen.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    presenter = CreateGtkDialogPresenter("");
  }
  void TearDown() override {
    presenter.reset();
    screen_.reset();
  }
  static inline std::shared_ptr<DialogPresenter> presenter;

 private:
  std::unique_ptr<TestSupport::VirtualScreen> screen_;
};

const auto* const kScreen = ::testing::AddGlobalTestEnvironment(new ScreenEnvironment);

GtkWidget* FindWidget(GtkWidget* root, const std::function<bool(GtkWidget*)>& match) {
  if (match(root)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
    found = FindWidget(GTK_WIDGET(child->data), match);
  }
  g_list_free(children);
  return found;
}

GtkWidget* FindToplevel(const std::function<bool(GtkWidget*)>& match) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* window = windows; window != nullptr && found == nullptr; window = window->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(window->data))) found = FindWidget(GTK_WIDGET(window->data), match);
  }
  g_list_free(windows);
  return found;
}

GtkWidget* ButtonLabelled(const std::string& label) {
  return FindToplevel([&](GtkWidget* widget) {
    return GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) != nullptr &&
           label == gtk_button_get_label(GTK_BUTTON(widget));
  });
}

// Steps played by the toolkit's own loop while the dialog runs, one each
// 100 ms; a step answers false to be tried again on the next tick.
class Player {
 public:
  explicit Player(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
    timer_ = g_timeout_add(100, &Player::Tick, this);
  }
  ~Player() {
    if (timer_ != 0) g_source_remove(timer_);
  }
  bool Finished() const { return next_ == steps_.size(); }

 private:
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<Player*>(data);
    if (self->next_ < self->steps_.size() && self->steps_[self->next_]()) ++self->next_;
    if (self->next_ < self->steps_.size()) return G_SOURCE_CONTINUE;
    self->timer_ = 0;
    return G_SOURCE_REMOVE;
  }
  std::vector<std::function<bool()>> steps_;
  std::size_t next_ = 0;
  guint timer_ = 0;
};

constexpr unsigned kTemplateId = 4100;
constexpr int kOkId = 10, kFirstRadio = 20, kSecondRadio = 21, kCheckId = 30, kListId = 40, kLabelId = 50;

struct Seen {
  std::vector<int> commands;
  int listSelection = -1;
};
Seen* gSeen = nullptr;

INT_PTR TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetWindowTextW(dialog, u"Screen test");
    SetDlgItemTextW(dialog, kOkId, u"Done");
    for (const char16_t* item : {u"alpha", u"beta", u"gamma"}) {
      SendDlgItemMessageW(dialog, kListId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendDlgItemMessageW(dialog, kListId, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, kFirstRadio, BST_CHECKED);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam);
    gSeen->commands.push_back(id);
    if (id == kListId && HIWORD(wParam) == CBN_SELCHANGE) {
      gSeen->listSelection = static_cast<int>(SendDlgItemMessageW(dialog, kListId, CB_GETCURSEL, 0, 0));
      SetDlgItemTextW(dialog, kLabelId, u"picked");  // the screen must follow
    }
    if (id == kOkId)
      EndDialog(dialog, 7 + static_cast<int>(IsDlgButtonChecked(dialog, kSecondRadio)) * 10 +
                            static_cast<int>(IsDlgButtonChecked(dialog, kCheckId)) * 100);
    if (id == IDCANCEL_BUTTON) EndDialog(dialog, 2);
    return TRUE;
  }
  return FALSE;
}

class GtkDialogPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ScreenEnvironment::presenter) GTEST_SKIP() << "no Xvfb screen";
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU;
    dialog.width = 200;
    dialog.height = 120;
    auto control = [](int id, const char* cls, DWORD style, const char* text, int x, int y, int w, int h) {
      DialogControlTemplate c;
      c.id = id;
      c.className = cls;
      c.style = style | WS_CHILD | WS_VISIBLE;
      c.text = text;
      c.x = x;
      c.y = y;
      c.width = w;
      c.height = h;
      return c;
    };
    dialog.controls = {
        control(kOkId, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "OK", 130, 95, 60, 14),
        control(kFirstRadio, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, "First", 10, 10, 80, 10),
        control(kSecondRadio, "BUTTON", BS_AUTORADIOBUTTON, "Second", 10, 25, 80, 10),
        control(kCheckId, "BUTTON", BS_AUTOCHECKBOX | WS_GROUP, "Tick", 10, 45, 80, 10),
        control(kListId, "COMBOBOX", CBS_DROPDOWN, "", 100, 10, 80, 50),
        control(kLabelId, "STATIC", 0, "waiting", 100, 45, 80, 10),
    };
    RegisterDialogTemplate(kTemplateId, dialog);
    SetDialogDriver(nullptr);
    SetDialogPresenter(ScreenEnvironment::presenter);
    seen_ = Seen{};
    gSeen = &seen_;
  }
  void TearDown() override { SetDialogPresenter(nullptr); }

  INT_PTR Run() {
    return DialogBoxParamW(nullptr, MAKEINTRESOURCEW(kTemplateId), nullptr, &TestDialogProc, 0);
  }

  Seen seen_;
};

TEST_F(GtkDialogPresenterTest, ClicksAndChoicesOnTheScreenReachTheDialog) {
  std::string labelAfterPick;
  Player player({
      [] { return ButtonLabelled("Done") != nullptr; },  // shown with the program's texts
      [] {
        gtk_button_clicked(GTK_BUTTON(ButtonLabelled("Second")));
        return true;
      },
      [] {
        gtk_button_clicked(GTK_BUTTON(ButtonLabelled("Tick")));
        return true;
      },
      [] {
        GtkWidget* list = FindToplevel([](GtkWidget* w) { return GTK_IS_COMBO_BOX(w); });
        gtk_combo_box_set_active(GTK_COMBO_BOX(list), 2);
        return true;
      },
      [&] {
        GtkWidget* label = FindToplevel([](GtkWidget* w) {
          return GTK_IS_LABEL(w) && std::string(gtk_label_get_text(GTK_LABEL(w))) == "picked";
        });
        if (label == nullptr) return false;  // refreshed on a later round
        labelAfterPick = "picked";
        return true;
      },
      [] {
        gtk_button_clicked(GTK_BUTTON(ButtonLabelled("Done")));
        return true;
      },
  });
  EXPECT_EQ(Run(), 7 + 10 + 100);
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(seen_.listSelection, 2);
  EXPECT_EQ(labelAfterPick, "picked");
  // The radio that went off on the screen did not click.
  EXPECT_EQ(std::count(seen_.commands.begin(), seen_.commands.end(), kFirstRadio), 0);
  EXPECT_EQ(std::count(seen_.commands.begin(), seen_.commands.end(), kSecondRadio), 1);
}

TEST_F(GtkDialogPresenterTest, WindowCloseGoesToTheDialogAsItsCloseBox) {
  Player player({[] {
    GtkWidget* done = ButtonLabelled("Done");
    if (done == nullptr) return false;
    gtk_window_close(GTK_WINDOW(gtk_widget_get_toplevel(done)));
    return true;
  }});
  EXPECT_EQ(Run(), 2);
}

TEST_F(GtkDialogPresenterTest, MessageBoxShowsTheTextAndAnswersThePressedButton) {
  MessageBoxPresenter show = CreateGtkMessageBoxPresenter("");
  std::string shownText;
  Player player({[&] {
    GtkWidget* box = FindToplevel([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); });
    if (box == nullptr) return false;
    gchar* text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    shownText = text != nullptr ? text : "";
    g_free(text);
    gtk_dialog_response(GTK_DIALOG(box), IDNO);
    return true;
  }});
  MessageBoxRecord box{"Data corrupted.\r\nUnable to run application.", "", MB_YESNO, IDYES};
  EXPECT_EQ(show(box), IDNO);
  EXPECT_EQ(shownText, box.text);
}

}  // namespace
}  // namespace Platform

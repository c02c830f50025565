#include "platform/Shell/Gtk/GtkDialogPresenter.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/Shell/BitmapPixels.h"
#include "platform/Shell/Gdi.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

// The dialog font: 8 points, as the templates' dialog units assume; buttons
// and drop-down lists as slim as the templates' 12 to 14 units allow.
constexpr char kDialogCss[] =
    "* { font-size: 8pt; }"
    "button, combobox button { min-height: 0; padding-top: 1px; padding-bottom: 1px; }";

enum class ControlKind { PushButton, GroupBox, Radio, CheckBox, Edit, ComboBox, Picture, Label };

ControlKind KindOf(const DialogControlTemplate& control) {
  const DWORD style = control.style;
  if (ShellDetail::EqualsNoCase(control.className, "BUTTON")) {
    switch (style & 0xF) {
      case BS_GROUPBOX:
        return ControlKind::GroupBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return ControlKind::Radio;
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
        return ControlKind::CheckBox;
      default:
        return ControlKind::PushButton;
    }
  }
  if (ShellDetail::EqualsNoCase(control.className, "EDIT")) return ControlKind::Edit;
  if (ShellDetail::EqualsNoCase(control.className, "COMBOBOX")) return ControlKind::ComboBox;
  if (ShellDetail::EqualsNoCase(control.className, "STATIC") && (style & 0x1F) == SS_BITMAP) {
    return ControlKind::Picture;
  }
  return ControlKind::Label;
}

int PixelsX(int units) {
  return units * kDialogBaseUnitX / 4;
}
int PixelsY(int units) {
  return units * kDialogBaseUnitY / 8;
}

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
  GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return ShellDetail::Narrow(text.c_str());
}

std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0) continue;
    std::u16string item(static_cast<std::size_t>(length) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    items.push_back(ShellDetail::Narrow(item.c_str()));
  }
  return items;
}

class GtkDialogView;

struct ControlView {
  GtkDialogView* owner = nullptr;
  DialogControlTemplate control;
  ControlKind kind = ControlKind::Label;
  HWND window = nullptr;
  GtkWidget* widget = nullptr;  // the widget that carries the text or state
  std::string shownText;
  int shownCheck = -1;
  std::vector<std::string> shownItems;
  int shownSelection = -2;
  HBITMAP shownBitmap = nullptr;
  cairo_surface_t* picture = nullptr;
};

class GtkDialogView : public DialogView {
 public:
  GtkDialogView(HWND dialog, unsigned templateId, const DialogTemplate& dialogTemplate,
                std::string reportPath)
      : dialog_(dialog), templateId_(templateId), reportPath_(std::move(reportPath)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    gtk_window_set_deletable(GTK_WINDOW(window_), (dialogTemplate.style & WS_SYSMENU) ? TRUE : FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window_), PixelsX(dialogTemplate.width),
                                PixelsY(dialogTemplate.height));
    g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkDialogView::OnDelete), this);
    g_signal_connect_after(window_, "draw", G_CALLBACK(&GtkDialogView::OnWindowDrawn), this);

    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kDialogCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window_), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    fixed_ = gtk_fixed_new();
    gtk_widget_set_size_request(fixed_, PixelsX(dialogTemplate.width), PixelsY(dialogTemplate.height));
    gtk_container_add(GTK_CONTAINER(window_), fixed_);

    // Group boxes first, so the controls inside are drawn over them.
    for (int pass = 0; pass < 2; ++pass) {
      for (const DialogControlTemplate& control : dialogTemplate.controls) {
        bool group = KindOf(control) == ControlKind::GroupBox;
        if ((pass == 0) == group) AddControl(control);
      }
    }
    Refresh();
    // The program paints its pictures when asked to; ask once for the first look.
    for (auto& view : controls_) {
      if (view->kind == ControlKind::Picture && view->window != nullptr)
        InvalidateRect(view->window, nullptr, TRUE);
    }
    gtk_widget_show_all(window_);
  }

  ~GtkDialogView() override {
    for (auto& view : controls_) {
      if (view->picture != nullptr) cairo_surface_destroy(view->picture);
    }
    gtk_widget_destroy(window_);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

  void Refresh() override {
    syncing_ = true;
    std::string title = WindowText(dialog_);
    if (title != shownTitle_) {
      gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
      shownTitle_ = title;
    }
    for (auto& view : controls_) Sync(*view);
    syncing_ = false;
  }

  void Pump(int waitMilliseconds) override {
    bool fired = false;
    guint timer = g_timeout_add(static_cast<guint>(waitMilliseconds > 0 ? waitMilliseconds : 1),
                                &GtkDialogView::OnWaitOver, &fired);
    gtk_main_iteration_do(TRUE);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    if (!fired) g_source_remove(timer);
    if (drawn_ && !reported_) {
      reported_ = true;
      gdk_display_sync(gtk_widget_get_display(window_));
      WriteReport();
    }
  }

 private:
  void AddControl(const DialogControlTemplate& control) {
    auto view = std::make_unique<ControlView>();
    view->owner = this;
    view->control = control;
    view->kind = KindOf(control);
    view->window = control.id == -1 ? nullptr : GetDlgItem(dialog_, control.id);
    GtkWidget* outer = nullptr;
    if (control.style & WS_GROUP) radioGroupLeader_ = nullptr;  // a group starts here
    switch (view->kind) {
      case ControlKind::PushButton:
        view->widget = outer = gtk_button_new_with_label(control.text.c_str());
        g_signal_connect(outer, "clicked", G_CALLBACK(&GtkDialogView::OnClicked), view.get());
        if ((control.style & 0xF) == BS_DEFPUSHBUTTON) {
          gtk_widget_set_can_default(outer, TRUE);
          gtk_window_set_default(GTK_WINDOW(window_), outer);
        }
        break;
      case ControlKind::GroupBox:
        view->widget = outer = gtk_frame_new(control.text.empty() ? nullptr : control.text.c_str());
        break;
      case ControlKind::Radio:
        // A radio group runs from a WS_GROUP control to the next one.
        view->widget = outer = radioGroupLeader_ == nullptr
                                   ? gtk_radio_button_new_with_label(nullptr, control.text.c_str())
                                   : gtk_radio_button_new_with_label_from_widget(
                                         GTK_RADIO_BUTTON(radioGroupLeader_), control.text.c_str());
        if (radioGroupLeader_ == nullptr) radioGroupLeader_ = outer;
        g_signal_connect(outer, "toggled", G_CALLBACK(&GtkDialogView::OnToggled), view.get());
        break;
      case ControlKind::CheckBox:
        view->widget = outer = gtk_check_button_new_with_label(control.text.c_str());
        g_signal_connect(outer, "toggled", G_CALLBACK(&GtkDialogView::OnToggled), view.get());
        break;
      case ControlKind::Edit: {
        view->widget = gtk_text_view_new();
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view->widget), GTK_WRAP_WORD_CHAR);
        bool readOnly = (control.style & ES_READONLY) != 0;
        gtk_text_view_set_editable(GTK_TEXT_VIEW(view->widget), readOnly ? FALSE : TRUE);
        gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view->widget), readOnly ? FALSE : TRUE);
        outer = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(
            GTK_SCROLLED_WINDOW(outer), GTK_POLICY_NEVER,
            (control.style & WS_VSCROLL) ? GTK_POLICY_ALWAYS : GTK_POLICY_AUTOMATIC);
        if (control.style & WS_BORDER)
          gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(outer), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(outer), view->widget);
        break;
      }
      case ControlKind::ComboBox:
        view->widget = outer = gtk_combo_box_text_new();
        g_signal_connect(outer, "changed", G_CALLBACK(&GtkDialogView::OnComboChanged), view.get());
        break;
      case ControlKind::Picture:
        view->widget = outer = gtk_drawing_area_new();
        g_signal_connect(outer, "draw", G_CALLBACK(&GtkDialogView::OnDrawPicture), view.get());
        break;
      case ControlKind::Label:
        view->widget = outer = gtk_label_new(control.text.c_str());
        gtk_label_set_xalign(GTK_LABEL(outer), 0.0f);
        break;
    }
    int height = view->kind == ControlKind::ComboBox ? PixelsY(14) : PixelsY(control.height);
    gtk_widget_set_size_request(outer, PixelsX(control.width), height);
    gtk_fixed_put(GTK_FIXED(fixed_), outer, PixelsX(control.x), PixelsY(control.y));
    controls_.push_back(std::move(view));
  }

  void Sync(ControlView& view) {
    if (view.window == nullptr || !IsWindow(view.window)) return;
    switch (view.kind) {
      case ControlKind::PushButton:
      case ControlKind::Radio:
      case ControlKind::CheckBox:
      case ControlKind::GroupBox:
      case ControlKind::Label:
      case ControlKind::Edit: {
        std::string text = WindowText(view.window);
        if (text != view.shownText) {
          view.shownText = text;
          SetWidgetText(view, text);
        }
        if (view.kind == ControlKind::Radio || view.kind == ControlKind::CheckBox) {
          int check = static_cast<int>(SendMessageW(view.window, BM_GETCHECK, 0, 0));
          if (check != view.shownCheck) {
            view.shownCheck = check;
            if (check == BST_CHECKED || view.kind == ControlKind::CheckBox) {
              gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.widget), check == BST_CHECKED);
            }
          }
        }
        break;
      }
      case ControlKind::ComboBox: {
        std::vector<std::string> items = ComboItems(view.window);
        if (items != view.shownItems) {
          view.shownItems = items;
          gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(view.widget));
          for (const std::string& item : items)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(view.widget), item.c_str());
          view.shownSelection = -2;
        }
        auto selection = static_cast<int>(SendMessageW(view.window, CB_GETCURSEL, 0, 0));
        if (selection != view.shownSelection) {
          view.shownSelection = selection;
          gtk_combo_box_set_active(GTK_COMBO_BOX(view.widget), selection);
        }
        break;
      }
      case ControlKind::Picture: {
        HBITMAP bitmap = nullptr;
        std::vector<BlitRecord> blits = GetRecordedBlits(view.window);
        if (!blits.empty()) bitmap = blits.back().bitmap;
        if (bitmap == nullptr)
          bitmap = reinterpret_cast<HBITMAP>(SendMessageW(view.window, STM_GETIMAGE, 0, 0));
        if (bitmap != view.shownBitmap) {
          view.shownBitmap = bitmap;
          SetPicture(view, bitmap);
        }
        break;
      }
    }
  }

  static void SetWidgetText(ControlView& view, const std::string& text) {
    switch (view.kind) {
      case ControlKind::PushButton:
      case ControlKind::Radio:
      case ControlKind::CheckBox:
        gtk_button_set_label(GTK_BUTTON(view.widget), text.c_str());
        break;
      case ControlKind::GroupBox:
        gtk_frame_set_label(GTK_FRAME(view.widget), text.empty() ? nullptr : text.c_str());
        break;
      case ControlKind::Label:
        gtk_label_set_text(GTK_LABEL(view.widget), text.c_str());
        break;
      case ControlKind::Edit: {
        // The dialog's texts break lines with CR LF; GTK wants LF.
        std::string plain;
        for (char c : text) {
          if (c != '\r') plain += c;
        }
        gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view.widget)), plain.c_str(), -1);
        break;
      }
      default:
        break;
    }
  }

  static void SetPicture(ControlView& view, HBITMAP bitmap) {
    if (view.picture != nullptr) cairo_surface_destroy(view.picture);
    view.picture = nullptr;
    std::vector<unsigned char> bytes = GetBitmapBytes(bitmap);
    BitmapPixels pixels;
    if (!bytes.empty() && DecodeBitmapPixels(bytes.data(), bytes.size(), &pixels)) {
      view.picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
      cairo_surface_flush(view.picture);
      unsigned char* data = cairo_image_surface_get_data(view.picture);
      int stride = cairo_image_surface_get_stride(view.picture);
      for (int y = 0; y < pixels.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(stride) * y);
        for (int x = 0; x < pixels.width; ++x)
          row[x] = pixels.pixels[static_cast<std::size_t>(y) * pixels.width + x];
      }
      cairo_surface_mark_dirty(view.picture);
    }
    gtk_widget_queue_draw(view.widget);
  }

  void WriteReport() {
    if (reportPath_.empty()) return;
    std::FILE* report = std::fopen(reportPath_.c_str(), "a");
    if (report == nullptr) return;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    std::fprintf(report, "shown %u %dx%d\n", templateId_, width, height);
    const char* title = gtk_window_get_title(GTK_WINDOW(window_));
    std::fprintf(report, "text 0=%s\n", title != nullptr ? title : "");
    for (auto& view : controls_) {
      if (view->control.id == -1) continue;
      std::string text;
      switch (view->kind) {
        case ControlKind::PushButton:
        case ControlKind::Radio:
        case ControlKind::CheckBox: {
          const char* label = gtk_button_get_label(GTK_BUTTON(view->widget));
          text = label != nullptr ? label : "";
          break;
        }
        case ControlKind::GroupBox: {
          const char* label = gtk_frame_get_label(GTK_FRAME(view->widget));
          text = label != nullptr ? label : "";
          break;
        }
        case ControlKind::Label:
          text = gtk_label_get_text(GTK_LABEL(view->widget));
          break;
        case ControlKind::Edit: {
          GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view->widget));
          GtkTextIter start, end;
          gtk_text_buffer_get_bounds(buffer, &start, &end);
          gchar* all = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
          std::string first = all != nullptr ? all : "";
          g_free(all);
          text = first.substr(0, first.find('\n'));  // the first line is enough to recognise it
          break;
        }
        case ControlKind::ComboBox: {
          std::string entries;
          GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(view->widget));
          GtkTreeIter iter;
          bool first = true;
          for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
               more = gtk_tree_model_iter_next(model, &iter)) {
            gchar* entry = nullptr;
            gtk_tree_model_get(model, &iter, 0, &entry, -1);
            if (!first) entries += '|';
            first = false;
            entries += entry != nullptr ? entry : "";
            g_free(entry);
          }
          std::fprintf(report, "list %d=%s\n", view->control.id, entries.c_str());
          continue;
        }
        case ControlKind::Picture:
          std::fprintf(report, "picture %d=%s\n", view->control.id,
                       view->picture != nullptr ? "shown" : "none");
          continue;
      }
      std::fprintf(report, "text %d=%s\n", view->control.id, text.c_str());
    }
    std::fclose(report);
  }

  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* view = static_cast<GtkDialogView*>(self);
    SendMessageW(view->dialog_, WM_CLOSE, 0, 0);
    return TRUE;  // the dialog decides whether it goes away
  }

  static gboolean OnWindowDrawn(GtkWidget*, cairo_t*, gpointer self) {
    static_cast<GtkDialogView*>(self)->drawn_ = true;
    return FALSE;
  }

  static gboolean OnWaitOver(gpointer fired) {
    *static_cast<bool*>(fired) = true;
    return G_SOURCE_REMOVE;
  }

  static void OnClicked(GtkButton*, gpointer data) {
    auto* view = static_cast<ControlView*>(data);
    if (view->owner->syncing_) return;
    ClickDlgItem(view->owner->dialog_, view->control.id);
  }

  static void OnToggled(GtkToggleButton* button, gpointer data) {
    auto* view = static_cast<ControlView*>(data);
    if (view->owner->syncing_) return;
    // A radio group reports the one that went off too; only the chosen one clicks.
    if (view->kind == ControlKind::Radio && !gtk_toggle_button_get_active(button)) return;
    ClickDlgItem(view->owner->dialog_, view->control.id);
  }

  static void OnComboChanged(GtkComboBox* combo, gpointer data) {
    auto* view = static_cast<ControlView*>(data);
    if (view->owner->syncing_) return;
    int active = gtk_combo_box_get_active(combo);
    if (active >= 0) SelectDlgItemEntry(view->owner->dialog_, view->control.id, active);
  }

  static gboolean OnDrawPicture(GtkWidget*, cairo_t* cr, gpointer data) {
    auto* view = static_cast<ControlView*>(data);
    if (view->picture != nullptr) {
      cairo_set_source_surface(cr, view->picture, 0, 0);
      cairo_paint(cr);
    }
    return FALSE;
  }

  HWND dialog_;
  unsigned templateId_;
  std::string reportPath_;
  GtkWidget* window_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GtkWidget* radioGroupLeader_ = nullptr;
  std::vector<std::unique_ptr<ControlView>> controls_;
  std::string shownTitle_;
  bool syncing_ = false;
  bool drawn_ = false;
  bool reported_ = false;
};

class GtkDialogPresenter : public DialogPresenter {
 public:
  explicit GtkDialogPresenter(std::string reportPath) : reportPath_(std::move(reportPath)) {}

  std::unique_ptr<DialogView> Present(HWND dialog, unsigned templateId,
                                      const DialogTemplate& dialogTemplate) override {
    return std::make_unique<GtkDialogView>(dialog, templateId, dialogTemplate, reportPath_);
  }

 private:
  std::string reportPath_;
};

std::string EscapeLines(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

struct MessageReport {
  std::string path;
  std::string text;
  bool written = false;
};

gboolean OnMessageDrawn(GtkWidget*, cairo_t*, gpointer data) {
  auto* report = static_cast<MessageReport*>(data);
  if (report->written || report->path.empty()) return FALSE;
  report->written = true;
  if (std::FILE* file = std::fopen(report->path.c_str(), "a")) {
    std::fprintf(file, "shown message\nmessage=%s\n", EscapeLines(report->text).c_str());
    std::fclose(file);
  }
  return FALSE;
}

int ShowGtkMessageBox(const MessageBoxRecord& box, const std::string& reportPath) {
  constexpr std::uint32_t kButtonsMask = 0xF;
  constexpr std::uint32_t kIconMask = 0xF0;
  GtkMessageType icon = GTK_MESSAGE_OTHER;
  switch (box.type & kIconMask) {
    case MB_ICONERROR:
      icon = GTK_MESSAGE_ERROR;
      break;
    case MB_ICONWARNING:
      icon = GTK_MESSAGE_WARNING;
      break;
    case MB_ICONINFORMATION:
      icon = GTK_MESSAGE_INFO;
      break;
    default:
      break;
  }
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, icon, GTK_BUTTONS_NONE, "%s", box.text.c_str());
  // An empty caption is the system's default one.
  gtk_window_set_title(GTK_WINDOW(dialog), box.caption.empty() ? "Error" : box.caption.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  struct Button {
    const char* label;
    int answer;
  };
  std::vector<Button> buttons;
  switch (box.type & kButtonsMask) {
    case MB_OKCANCEL:
      buttons = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
      break;
    case MB_YESNO:
      buttons = {{"Yes", IDYES}, {"No", IDNO}};
      break;
    case MB_RETRYCANCEL:
      buttons = {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}};
      break;
    default:
      buttons = {{"OK", IDOK}};
      break;
  }
  for (const Button& button : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, button.answer);
  MessageReport report{reportPath, box.text, false};
  g_signal_connect_after(dialog, "draw", G_CALLBACK(&OnMessageDrawn), &report);
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  for (const Button& button : buttons) {
    if (button.answer == response) return response;
  }
  // Closed without a button: Cancel where there is one, else the first button.
  for (const Button& button : buttons) {
    if (button.answer == IDCANCEL) return IDCANCEL;
  }
  return buttons.front().answer;
}

}  // namespace

MessageBoxPresenter CreateGtkMessageBoxPresenter(const std::string& reportPath) {
  return [reportPath](const MessageBoxRecord& box) { return ShowGtkMessageBox(box, reportPath); };
}

std::shared_ptr<DialogPresenter> CreateGtkDialogPresenter(const std::string& reportPath) {
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  return std::make_shared<GtkDialogPresenter>(reportPath);
}

}  // namespace Platform

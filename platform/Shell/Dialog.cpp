#include "platform/Shell/Dialog.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Shell/DialogPresenter.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/ShellInternal.h"
#include "platform/Shell/ShellWindowSystem.h"
#include "platform/Shell/Window.h"

namespace Platform {

namespace {

constexpr char16_t kDialogClass[] = u"#32770";

struct ControlState {
  UINT check = BST_UNCHECKED;
  std::vector<std::u16string> items;
  int selection = -1;
  LPARAM image = 0;
};

struct DialogState {
  DLGPROC procedure = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  unsigned templateId = 0;
  DialogTemplate dialogTemplate;
};

struct DialogSystem {
  std::mutex mutex;
  std::map<unsigned, DialogTemplate> templates;
  std::map<HWND, DialogState> dialogs;
  std::map<HWND, ControlState> controls;
  DialogDriver driver;
  std::shared_ptr<DialogPresenter> presenter;
};

DialogSystem& Dialogs() {
  static DialogSystem* system = new DialogSystem;
  return *system;
}

WPARAM MakeCommand(int id, UINT code) {
  return static_cast<WPARAM>((static_cast<std::uint32_t>(code) << 16) |
                             (static_cast<std::uint32_t>(id) & 0xFFFF));
}

// The children of a window in creation order (handles grow with creation).
std::vector<std::shared_ptr<ShellDetail::WindowRecord>> Children(HWND parent) {
  std::vector<std::shared_ptr<ShellDetail::WindowRecord>> children;
  auto& system = ShellDetail::GetWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  for (const auto& [key, record] : system.windows) {
    if (record->parent == parent) children.push_back(record);
  }
  return children;
}

bool IsRadio(DWORD style) {
  DWORD kind = style & 0xF;
  return kind == BS_AUTORADIOBUTTON || kind == BS_RADIOBUTTON;
}

void SetCheck(HWND control, UINT check) {
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  dialogs.controls[control].check = check;
}

// Clears the other radio buttons of the control's group.
void ClearRadioGroup(HWND control) {
  HWND parent = GetParent(control);
  auto children = Children(parent);
  auto self =
      std::find_if(children.begin(), children.end(), [&](const auto& c) { return c->handle == control; });
  if (self == children.end()) return;
  auto first = self;
  while (first != children.begin() && !((*first)->style & WS_GROUP)) --first;
  for (auto it = first; it != children.end(); ++it) {
    if (it != first && ((*it)->style & WS_GROUP)) break;
    if ((*it)->handle != control && ShellDetail::EqualsNoCase((*it)->className, "BUTTON") &&
        IsRadio((*it)->style)) {
      SetCheck((*it)->handle, BST_UNCHECKED);
    }
  }
}

LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogSystem& dialogs = Dialogs();
  switch (message) {
    case BM_GETCHECK: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      return dialogs.controls[window].check;
    }
    case BM_SETCHECK:
      SetCheck(window, static_cast<UINT>(wParam));
      return 0;
    case BM_CLICK: {
      DWORD kind = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & 0xF;
      if (kind == BS_AUTORADIOBUTTON) {
        ClearRadioGroup(window);
        SetCheck(window, BST_CHECKED);
      } else if (kind == BS_AUTOCHECKBOX) {
        UINT check = static_cast<UINT>(SendMessageW(window, BM_GETCHECK, 0, 0));
        SetCheck(window, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      }
      HWND parent = GetParent(window);
      if (parent != nullptr) {
        SendMessageW(parent, WM_COMMAND, MakeCommand(GetDlgCtrlID(window), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
      }
      return 0;
    }
    case STM_SETIMAGE: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      return std::exchange(dialogs.controls[window].image, lParam);
    }
    case STM_GETIMAGE: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      return dialogs.controls[window].image;
    }
    case CB_ADDSTRING: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      auto& items = dialogs.controls[window].items;
      items.emplace_back(lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
      return static_cast<LRESULT>(items.size() - 1);
    }
    case CB_RESETCONTENT: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      dialogs.controls[window].items.clear();
      dialogs.controls[window].selection = -1;
      return 0;
    }
    case CB_GETCOUNT: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      return static_cast<LRESULT>(dialogs.controls[window].items.size());
    }
    case CB_SETCURSEL: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      ControlState& state = dialogs.controls[window];
      auto index = static_cast<long>(static_cast<int>(wParam));
      if (index < 0 || index >= static_cast<long>(state.items.size())) {
        state.selection = -1;
        return CB_ERR;
      }
      state.selection = static_cast<int>(index);
      return index;
    }
    case CB_GETCURSEL: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      return dialogs.controls[window].selection;
    }
    case CB_GETLBTEXTLEN:
    case CB_GETLBTEXT: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      const auto& items = dialogs.controls[window].items;
      if (wParam >= items.size()) return CB_ERR;
      const std::u16string& item = items[wParam];
      if (message == CB_GETLBTEXT && lParam != 0) {
        auto* out = reinterpret_cast<char16_t*>(lParam);
        std::copy(item.begin(), item.end(), out);
        out[item.size()] = u'\0';
      }
      return static_cast<LRESULT>(item.size());
    }
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> lock(dialogs.mutex);
      dialogs.controls.erase(window);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC procedure = nullptr;
  {
    DialogSystem& dialogs = Dialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    auto it = dialogs.dialogs.find(window);
    if (it != dialogs.dialogs.end()) procedure = it->second.procedure;
  }
  if (procedure != nullptr && procedure(window, message, wParam, lParam) != 0) return TRUE;
  switch (message) {
    case WM_CLOSE:
      // A dialog is closed by its procedure; the close box means "cancel".
      SendMessageW(window, WM_COMMAND, MakeCommand(IDCANCEL_BUTTON, BN_CLICKED), 0);
      return 0;
    case WM_INITDIALOG:
      return TRUE;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void EnsureClasses() {
  WNDCLASSEXA existing;
  const struct {
    const char16_t* name;
    WNDPROC procedure;
  } classes[] = {{kDialogClass, DialogWindowProc},
                 {u"BUTTON", ControlProc},
                 {u"EDIT", ControlProc},
                 {u"STATIC", ControlProc},
                 {u"COMBOBOX", ControlProc}};
  for (const auto& entry : classes) {
    if (GetClassInfoExA(nullptr, ShellDetail::Narrow(entry.name).c_str(), &existing)) continue;
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = entry.procedure;
    windowClass.lpszClassName = entry.name;
    RegisterClassExW(&windowClass);
  }
}

int ToPixelsX(int units) {
  return units * kDialogBaseUnitX / 4;
}
int ToPixelsY(int units) {
  return units * kDialogBaseUnitY / 8;
}

bool HasPendingTimers() {
  return !ShellDetail::CurrentQueue()->timers.empty();
}

INT_PTR RunDialog(HINSTANCE instance, unsigned id, HWND owner, DLGPROC procedure, LPARAM initParam) {
  DialogTemplate dialogTemplate;
  DialogDriver driver;
  std::shared_ptr<DialogPresenter> presenter;
  {
    DialogSystem& dialogs = Dialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    auto it = dialogs.templates.find(id);
    if (it == dialogs.templates.end()) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return -1;
    }
    dialogTemplate = it->second;
    driver = dialogs.driver;
    if (!driver) presenter = dialogs.presenter;
  }
  EnsureClasses();
  const DWORD style = dialogTemplate.style & ~WS_VISIBLE;
  RECT rect{0, 0, ToPixelsX(dialogTemplate.width), ToPixelsY(dialogTemplate.height)};
  AdjustWindowRectEx(&rect, style, FALSE, (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  std::u16string caption = ShellDetail::Widen(dialogTemplate.caption);
  HWND dialog = CreateWindowExW(0, kDialogClass, caption.c_str(), style, ToPixelsX(dialogTemplate.x),
                                ToPixelsY(dialogTemplate.y), rect.right - rect.left, rect.bottom - rect.top,
                                owner, nullptr, instance, nullptr);
  if (dialog == nullptr) return -1;
  {
    DialogSystem& dialogs = Dialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    dialogs.dialogs[dialog] = DialogState{procedure, false, 0, id, dialogTemplate};
  }
  HWND firstTabStop = nullptr;
  for (const DialogControlTemplate& control : dialogTemplate.controls) {
    std::u16string className = ShellDetail::Widen(control.className);
    std::u16string text = ShellDetail::Widen(control.text);
    HWND created = CreateWindowExW(
        0, className.c_str(), text.c_str(), control.style | WS_CHILD | WS_VISIBLE, ToPixelsX(control.x),
        ToPixelsY(control.y), ToPixelsX(control.width), ToPixelsY(control.height), dialog,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(control.id)), instance, nullptr);
    if (firstTabStop == nullptr && created != nullptr && (control.style & WS_TABSTOP)) firstTabStop = created;
  }
  SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), initParam);
  if (dialogTemplate.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);

  auto ended = [&](INT_PTR* result) {
    DialogSystem& dialogs = Dialogs();
    std::lock_guard<std::mutex> lock(dialogs.mutex);
    const DialogState& state = dialogs.dialogs[dialog];
    if (result) *result = state.result;
    return state.ended;
  };
  if (driver) driver(dialog, id);
  std::unique_ptr<DialogView> view;
  if (presenter && !ended(nullptr)) view = presenter->Present(dialog, id, dialogTemplate);

  INT_PTR result = -1;
  bool closeSent = false;
  while (IsWindow(dialog) && !ended(&result)) {
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the program's own loop
        result = -1;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    if (view) {
      // A person answers: show the state, then wait for input (briefly when
      // timers are due, so they are not held up).
      view->Refresh();
      view->Pump(HasPendingTimers() ? 10 : 50);
      continue;
    }
    if (HasPendingTimers()) {
      WaitMessage();
      continue;
    }
    // Nothing left to happen: the user closes the dialog.
    if (!closeSent) {
      closeSent = true;
      SendMessageW(dialog, WM_CLOSE, 0, 0);
      continue;
    }
    result = -1;
    break;
  }
  view.reset();
  if (IsWindow(dialog)) DestroyWindow(dialog);
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  dialogs.dialogs.erase(dialog);
  return result;
}

unsigned TemplateId(const char16_t* name) {
  if (IS_INTRESOURCE(name)) return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
  std::string text = ShellDetail::Narrow(name);
  if (!text.empty() && text[0] == '#') return static_cast<unsigned>(std::stoul(text.substr(1)));
  return 0;
}

}  // namespace

void RegisterDialogTemplate(unsigned id, const DialogTemplate& dialogTemplate) {
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  dialogs.templates[id] = dialogTemplate;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, const char16_t* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  return RunDialog(instance, TemplateId(templateName), owner, procedure, initParam);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam) {
  if (IS_INTRESOURCE(templateName)) {
    return RunDialog(instance, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(templateName)), owner,
                     procedure, initParam);
  }
  std::u16string name = ShellDetail::Widen(templateName);
  return DialogBoxParamW(instance, name.c_str(), owner, procedure, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  auto it = dialogs.dialogs.find(dialog);
  if (it == dialogs.dialogs.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  it->second.ended = true;
  it->second.result = result;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  for (const auto& child : Children(dialog)) {
    if (static_cast<int>(child->id) == id) return child->handle;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
}

BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, char16_t* buffer, int size) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) {
    if (buffer != nullptr && size > 0) buffer[0] = u'\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(control, buffer, size));
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) {
    if (HWND control = GetDlgItem(dialog, id)) {
      SendMessageW(control, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  return TRUE;
}

void SetDialogPresenter(std::shared_ptr<DialogPresenter> presenter) {
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  dialogs.presenter = std::move(presenter);
}

std::shared_ptr<DialogPresenter> GetDialogPresenter() {
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  return dialogs.presenter;
}

bool GetRunningDialogTemplate(HWND dialog, DialogTemplate* out) {
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  auto it = dialogs.dialogs.find(dialog);
  if (it == dialogs.dialogs.end()) return false;
  if (out != nullptr) *out = it->second.dialogTemplate;
  return true;
}

void SetDialogDriver(DialogDriver driver) {
  DialogSystem& dialogs = Dialogs();
  std::lock_guard<std::mutex> lock(dialogs.mutex);
  dialogs.driver = std::move(driver);
}

void ClickDlgItem(HWND dialog, int id) {
  if (HWND control = GetDlgItem(dialog, id)) SendMessageW(control, BM_CLICK, 0, 0);
}

void SelectDlgItemEntry(HWND dialog, int id, int index) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return;
  SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dialog, WM_COMMAND, MakeCommand(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
}

}  // namespace Platform

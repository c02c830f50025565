#pragma once

// Modal dialogs and their standard controls, headless. A dialog comes from a
// template that the program registers under its resource id (there is no
// resource compiler); DialogBoxParamW builds the dialog window and its
// controls, sends WM_INITDIALOG and runs the modal loop until EndDialog.
//
// Nobody sits in front of the screen, so a dialog driver (set by a test or a
// headless run) plays the user: it is called once the dialog is initialised
// and may click buttons, pick list entries or end the dialog. When the loop
// runs out of messages and the dialog is still open, the stand-in closes it
// as a user would (WM_CLOSE, which the default handling turns into
// WM_COMMAND IDCANCEL); a dialog that still stays open ends with -1.
//
// The controls ("BUTTON", "EDIT", "STATIC", "COMBOBOX") are Unicode windows:
// their text messages carry UTF-16.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Shell/ShellTypes.h"
#include "platform/Shell/Window.h"

namespace Platform {

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Button styles (low 4 bits) and notifications.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr UINT BN_CLICKED = 0;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr UINT WM_SETICON = 0x0080;

// Static, edit and combo-box styles.
constexpr DWORD SS_BITMAP = 0x0E;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD DS_SETFONT = 0x40;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Combo boxes.
constexpr LRESULT CB_ERR = -1;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CBN_SELCHANGE = 1;

constexpr int IDOK_BUTTON = 1;
constexpr int IDCANCEL_BUTTON = 2;

struct DialogControlTemplate {
  int id = -1;
  std::string className;                    // "BUTTON", "EDIT", "STATIC" or "COMBOBOX"
  DWORD style = 0;                          // WS_* | the class's own style bits
  std::string text;                         // UTF-8
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogTemplate {
  std::string caption;  // UTF-8
  DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::vector<DialogControlTemplate> controls;
};

// Dialog units to pixels for the 8-point dialog font: x * 6 / 4, y * 13 / 8.
constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

void RegisterDialogTemplate(unsigned id, const DialogTemplate& dialogTemplate);

// The dialog's result (EndDialog's value), or -1 when there is no such template.
INT_PTR DialogBoxParamW(HINSTANCE instance, const char16_t* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC procedure,
                        LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text);
UINT GetDlgItemTextW(HWND dialog, int id, char16_t* buffer, int size);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other buttons from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// The user's side. The driver runs after WM_INITDIALOG, inside DialogBoxParam.
// Without a driver, a presenter (DialogPresenter.h) may show the dialog on a
// real screen and let a person answer it.
using DialogDriver = std::function<void(HWND dialog, unsigned templateId)>;
void SetDialogDriver(DialogDriver driver);
// Clicks a control as a user would: an automatic radio button is checked and
// the others of its group cleared, an automatic check box toggles, and the
// parent gets WM_COMMAND with BN_CLICKED.
void ClickDlgItem(HWND dialog, int id);
// Picks a combo-box entry and notifies the parent with CBN_SELCHANGE.
void SelectDlgItemEntry(HWND dialog, int id, int index);

}  // namespace Platform

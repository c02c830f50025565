#include "launcher/LauncherDialogs.h"

#include <array>

#include "launcher/LauncherIds.h"
#include "launcher/LauncherSettings.h"
#include "launcher/LauncherTexts.h"
#include "platform/Shell/Gdi.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Launcher {

namespace {

using namespace Platform;

// What the settings dialog keeps while it is open: the nine pictures and the
// picture control's own window procedure, which the painter passes on to.
struct SettingsDialogResources {
  std::array<HBITMAP, kPresetCount> pictures{};
  WNDPROC pictureProcedure = nullptr;

  void Release() {
    for (HBITMAP& picture : pictures) {
      if (picture != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(picture));
      picture = nullptr;
    }
    pictureProcedure = nullptr;
  }
};

SettingsDialogResources& SettingsResources() {
  static SettingsDialogResources resources;
  return resources;
}

WORD CommandId(WPARAM wParam) {
  return LOWORD(wParam);
}
WORD CommandCode(WPARAM wParam) {
  return HIWORD(wParam);
}

// The list position of the current language (position 1 when none is chosen).
int LanguageListPosition(int language) {
  if (language < 0 || language >= kLanguageCount) return kLanguageListPositions[kLanguageEnglish];
  return kLanguageListPositions[language];
}

void FillLanguageList(HWND dialog, int listId, int language) {
  SendDlgItemMessageW(dialog, listId, CB_RESETCONTENT, 0, 0);
  for (int text : kLanguageNameTexts) {
    SendDlgItemMessageW(dialog, listId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(text)));
  }
  SendDlgItemMessageW(dialog, listId, CB_SETCURSEL, static_cast<WPARAM>(LanguageListPosition(language)), 0);
}

// A new selection in a language list: takes it as the language and loads its
// texts. False when nothing changed.
bool TakeListLanguage(HWND dialog, int listId) {
  auto position = static_cast<int>(SendDlgItemMessageW(dialog, listId, CB_GETCURSEL, 0, 0));
  LauncherState& state = State();
  if (position < 0 || position >= kLanguageCount || position == state.settings.language) return false;
  state.settings.language = position;
  LoadLanguageTexts(position);
  return true;
}

void SetIcon(HWND dialog) {
  HICON icon = LoadIconW(State().instance, MAKEINTRESOURCEW(kProgramIcon));
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

// Language dialog.

void SetLanguageDialogLabels(HWND dialog) {
  SetWindowTextW(dialog, Text(kTextLanguage));
  SetDlgItemTextW(dialog, kLanguageOkButton, Text(kTextOk));
  FillLanguageList(dialog, kLanguageDialogList, State().settings.language);
}

// Settings dialog.

void SetSettingsDialogLabels(HWND dialog) {
  const LauncherSettings& settings = State().settings;
  SetWindowTextW(dialog, Text(kTextSettingsCaption));
  SetDlgItemTextW(dialog, kStartButton, Text(kTextStart));
  SetDlgItemTextW(dialog, kQuitButton, Text(kTextQuit));
  SetDlgItemTextW(dialog, kLoopCheckBox, Text(kTextLoop));
  SetDlgItemTextW(dialog, kCharacterGroup, Text(kTextSelectCharacter));
  SetDlgItemTextW(dialog, kResolutionGroup, Text(kTextResolution));
  for (int preset = 0; preset < kPresetCount; ++preset) {
    SetDlgItemTextW(dialog, kPresetRadios[preset], Text(kPresetTexts[preset]));
  }
  for (std::size_t i = 0; i < kResolutionRadios.size(); ++i) {
    SetDlgItemTextW(dialog, kResolutionRadios[i], Text(kResolutionTexts[i]));
  }
  SetDlgItemTextW(dialog, kLanguageGroup, Text(kTextLanguage));
  FillLanguageList(dialog, kSettingsLanguageList, settings.language);
  CheckRadioButton(dialog, kPresetRadios.front(), kPresetRadios.back(), kPresetRadios[settings.character]);
  CheckRadioButton(dialog, kHighRadio, kLowRadio, kResolutionRadios[settings.resolution]);
  CheckDlgButton(dialog, kLoopCheckBox, settings.loop != 0 ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT PicturePainter(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SettingsDialogResources& resources = SettingsResources();
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    int character = State().settings.character;
    HBITMAP picture = character >= 0 && character < kPresetCount ? resources.pictures[character] : nullptr;
    if (dc != nullptr && picture != nullptr) {
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ previous = SelectObject(memory, reinterpret_cast<HGDIOBJ>(picture));
      BitBlt(dc, 0, 0, kPictureWidth, kPictureHeight, memory, 0, 0, SRCCOPY);
      SelectObject(memory, previous);
      DeleteDC(memory);
    }
    EndPaint(window, &paint);
  }
  WNDPROC previous = resources.pictureProcedure;
  return previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                             : DefWindowProcW(window, message, wParam, lParam);
}

bool InitialiseSettingsDialog(HWND dialog) {
  LauncherState& state = State();
  SettingsDialogResources& resources = SettingsResources();
  resources.Release();
  for (int preset = 0; preset < kPresetCount; ++preset) {
    resources.pictures[preset] = LoadBitmapW(state.instance, MAKEINTRESOURCEW(kPresetBitmaps[preset]));
    if (resources.pictures[preset] == nullptr) return false;
  }
  ReadDialogSettings(state.settingsPath, &state.settings);
  SetIcon(dialog);
  HWND picture = GetDlgItem(dialog, kPictureControl);
  if (picture != nullptr) {
    resources.pictureProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PicturePainter)));
  }
  SetSettingsDialogLabels(dialog);
  return true;
}

void EndSettingsDialog(HWND dialog, INT_PTR result) {
  SaveSettings(State().settingsPath, State().settings);
  EndDialog(dialog, result);
}

void OnSettingsCommand(HWND dialog, int id, WORD code) {
  LauncherState& state = State();
  for (int preset = 0; preset < kPresetCount; ++preset) {
    if (id == kPresetRadios[preset]) {
      if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
        state.settings.character = preset;
        InvalidateRect(GetDlgItem(dialog, kPictureControl), nullptr, TRUE);
      }
      return;
    }
  }
  switch (id) {
    case kLoopCheckBox:
      state.settings.loop = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
      break;
    case kHighRadio:
      if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) state.settings.resolution = kResolutionHigh;
      break;
    case kLowRadio:
      if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) state.settings.resolution = kResolutionLow;
      break;
    case kSettingsLanguageList:
      if (code == CBN_SELCHANGE && TakeListLanguage(dialog, id)) SetSettingsDialogLabels(dialog);
      break;
    case kStartButton:
      EndSettingsDialog(dialog, kSettingsStart);
      break;
    case kQuitButton:
    case IDCANCEL_BUTTON:  // the close box
      EndSettingsDialog(dialog, kSettingsQuit);
      break;
    default:
      break;
  }
}

}  // namespace

void CentreOnDesktop(HWND dialog) {
  RECT desktop;
  RECT window;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(dialog, &window);
  SetWindowPos(dialog, nullptr, (window.left + desktop.right - window.right) / 2,
               (window.top + desktop.bottom - window.bottom) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOW);
}

INT_PTR LanguageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CentreOnDesktop(dialog);
      SetLanguageDialogLabels(dialog);
      return TRUE;
    case WM_COMMAND:
      if (CommandId(wParam) == kLanguageDialogList && CommandCode(wParam) == CBN_SELCHANGE) {
        if (TakeListLanguage(dialog, kLanguageDialogList)) SetLanguageDialogLabels(dialog);
        return TRUE;
      }
      if (CommandId(wParam) == kLanguageOkButton) {
        SaveLanguage(State().settingsPath, State().settings.language);
        EndDialog(dialog, kLanguageOkButton);
        return TRUE;
      }
      return TRUE;  // no other way out, the close box included
    default:
      return FALSE;
  }
}

INT_PTR AgreementDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CentreOnDesktop(dialog);
      SetIcon(dialog);
      SetDlgItemTextW(dialog, kAgreementEdit, Text(kTextAgreement));
      SetWindowTextW(dialog, Text(kTextAgreementCaption));
      SetDlgItemTextW(dialog, kAcceptButton, Text(kTextAccept));
      SetDlgItemTextW(dialog, kDeclineButton, Text(kTextDecline));
      return TRUE;
    case WM_COMMAND:
      if (CommandId(wParam) == kDeclineButton) EndDialog(dialog, kAgreementDeclined);
      if (CommandId(wParam) == kAcceptButton) EndDialog(dialog, kAgreementAccepted);
      return TRUE;  // no close box: nothing else ends it
    default:
      return FALSE;
  }
}

INT_PTR SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CentreOnDesktop(dialog);
      if (!InitialiseSettingsDialog(dialog)) {
        // A picture is missing: leave without writing anything.
        EndDialog(dialog, kSettingsQuit);
      }
      return TRUE;
    case WM_COMMAND:
      OnSettingsCommand(dialog, CommandId(wParam), CommandCode(wParam));
      return TRUE;
    case WM_CLOSE:
      EndSettingsDialog(dialog, kSettingsQuit);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR ShowLanguageDialog() {
  return DialogBoxParamW(State().instance, MAKEINTRESOURCEW(kLanguageDialog), nullptr, &LanguageDialogProc,
                         0);
}

INT_PTR ShowAgreementDialog() {
  return DialogBoxParamW(State().instance, MAKEINTRESOURCEW(kAgreementDialog), nullptr, &AgreementDialogProc,
                         0);
}

INT_PTR ShowSettingsDialog() {
  INT_PTR result =
      DialogBoxParamW(State().instance, MAKEINTRESOURCEW(kSettingsDialog), nullptr, &SettingsDialogProc, 0);
  SettingsResources().Release();
  return result;
}

}  // namespace Launcher

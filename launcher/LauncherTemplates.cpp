#include "launcher/LauncherTemplates.h"

#include "launcher/LauncherIds.h"
#include "platform/Shell/Window.h"

namespace Launcher {

namespace {

using Platform::DialogControlTemplate;
using Platform::DialogTemplate;
using Platform::DWORD;

constexpr DWORD kFrameStyle =
    Platform::WS_POPUP | Platform::WS_CAPTION | Platform::DS_MODALFRAME | Platform::DS_SETFONT;
constexpr DWORD kChild = Platform::WS_CHILD | Platform::WS_VISIBLE;
constexpr DWORD kPushButton = kChild | Platform::BS_PUSHBUTTON | Platform::WS_TABSTOP;
constexpr DWORD kGroupBox = kChild | Platform::BS_GROUPBOX;
constexpr DWORD kAutoRadio = kChild | Platform::BS_AUTORADIOBUTTON;
constexpr DWORD kDropDownList = kChild | Platform::CBS_DROPDOWN | Platform::WS_VSCROLL | Platform::WS_TABSTOP;

DialogControlTemplate Control(int id, const char* className, DWORD style, int x, int y, int width,
                              int height) {
  DialogControlTemplate control;
  control.id = id;
  control.className = className;
  control.style = style;
  control.x = x;
  control.y = y;
  control.width = width;
  control.height = height;
  return control;
}

DialogTemplate Frame(DWORD style, int width, int height) {
  DialogTemplate dialog;
  dialog.style = style;
  dialog.width = width;
  dialog.height = height;
  return dialog;
}

}  // namespace

DialogTemplate AgreementDialogTemplate() {
  DialogTemplate dialog = Frame(kFrameStyle, 322, 266);
  dialog.controls = {
      Control(kNoControlId, "BUTTON", kGroupBox, 7, 7, 308, 232),
      Control(kDeclineButton, "BUTTON", kPushButton, 83, 246, 60, 12),
      Control(kAcceptButton, "BUTTON", kPushButton, 178, 246, 60, 12),
      Control(kAgreementEdit, "EDIT",
              kChild | Platform::ES_MULTILINE | Platform::ES_READONLY | Platform::WS_BORDER |
                  Platform::WS_VSCROLL | Platform::WS_TABSTOP,
              21, 18, 280, 212),
  };
  return dialog;
}

DialogTemplate SettingsDialogTemplate() {
  DialogTemplate dialog = Frame(kFrameStyle | Platform::WS_SYSMENU, 311, 322);
  dialog.controls.push_back(Control(kStartButton, "BUTTON", kPushButton, 105, 256, 100, 27));
  for (int preset = 0; preset + 1 < kPresetCount; ++preset) {
    DWORD style = kAutoRadio | Platform::WS_TABSTOP | (preset == 0 ? Platform::WS_GROUP : 0);
    dialog.controls.push_back(Control(kPresetRadios[preset], "BUTTON", style, 29, 34 + 15 * preset, 102, 13));
  }
  dialog.controls.push_back(Control(kPresetRadios[kPresetCount - 1], "BUTTON",
                                    kAutoRadio | Platform::WS_TABSTOP, 29, 154, 102, 13));
  dialog.controls.push_back(Control(kHighRadio, "BUTTON", kAutoRadio | Platform::WS_GROUP, 29, 201, 86, 10));
  dialog.controls.push_back(Control(kLowRadio, "BUTTON", kAutoRadio, 29, 220, 86, 10));
  dialog.controls.push_back(Control(
      kLoopCheckBox, "BUTTON", kChild | Platform::BS_AUTOCHECKBOX | Platform::WS_TABSTOP, 217, 273, 53, 10));
  dialog.controls.push_back(Control(kQuitButton, "BUTTON", kPushButton, 226, 301, 66, 14));
  // The group boxes start groups of their own, so the radio groups above end
  // where the boxes begin.
  dialog.controls.push_back(Control(kNoControlId, "BUTTON", kGroupBox | Platform::WS_GROUP, 6, 7, 299, 289));
  dialog.controls.push_back(
      Control(kCharacterGroup, "BUTTON", kGroupBox | Platform::WS_GROUP, 20, 21, 272, 160));
  dialog.controls.push_back(Control(
      kPictureControl, "STATIC",
      kChild | Platform::SS_BITMAP | Platform::SS_CENTERIMAGE | Platform::WS_BORDER, 171, 34, 110, 136));
  dialog.controls.push_back(
      Control(kResolutionGroup, "BUTTON", kGroupBox | Platform::WS_GROUP, 20, 187, 105, 54));
  dialog.controls.push_back(
      Control(kLanguageGroup, "BUTTON", kGroupBox | Platform::WS_GROUP, 187, 187, 105, 54));
  dialog.controls.push_back(Control(kSettingsLanguageList, "COMBOBOX", kDropDownList, 193, 208, 95, 56));
  return dialog;
}

DialogTemplate LanguageDialogTemplate() {
  DialogTemplate dialog = Frame(kFrameStyle, 140, 44);
  dialog.controls = {
      Control(kLanguageOkButton, "BUTTON", kChild | Platform::BS_DEFPUSHBUTTON | Platform::WS_TABSTOP, 45, 25,
              50, 14),
      Control(kLanguageDialogList, "COMBOBOX", kDropDownList, 7, 7, 126, 58),
  };
  return dialog;
}

void RegisterLauncherDialogTemplates() {
  Platform::RegisterDialogTemplate(kAgreementDialog, AgreementDialogTemplate());
  Platform::RegisterDialogTemplate(kSettingsDialog, SettingsDialogTemplate());
  Platform::RegisterDialogTemplate(kLanguageDialog, LanguageDialogTemplate());
}

}  // namespace Launcher

#include "platform/Shell/Imm.h"

#include "platform/Shell/ShellInternal.h"

namespace Platform {

namespace {

void ReportNoInputMethod() {
  ShellDetail::ReportNotBuilt("input method (IMM32): no input context");
}

}  // namespace

HIMC ImmGetContext(HWND window) {
  static_cast<void>(window);
  ReportNoInputMethod();
  return nullptr;
}

BOOL ImmReleaseContext(HWND window, HIMC context) {
  static_cast<void>(window);
  static_cast<void>(context);
  ReportNoInputMethod();
  return FALSE;
}

BOOL ImmGetOpenStatus(HIMC context) {
  static_cast<void>(context);
  ReportNoInputMethod();
  return FALSE;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  static_cast<void>(context);
  static_cast<void>(open);
  ReportNoInputMethod();
  return FALSE;
}

}  // namespace Platform

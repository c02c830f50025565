#pragma once

// The input-method calls (IMM32). Every live window has an input context;
// no input method draws anything here: there is no composition window and
// never a candidate list, and committed text (what SDL's text input hands the
// window host) arrives whole as a result string, framed by
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION with GCS_RESULTSTR and
// WM_IME_ENDCOMPOSITION, while the window's context is attached and open. The
// keyboard layout and the locale answer a fixed English layout. Calls without
// a context answer nothing and say once through the debugger output that
// there is none. (ImmGetVirtualKey is in Window.h, with the key seam tests use.)

#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

struct HIMC__;
using HIMC = HIMC__*;
struct HKL__;
using HKL = HKL__*;

constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_IME_NOTIFY = 0x0282;
constexpr UINT WM_INPUTLANGCHANGE = 0x0051;

constexpr DWORD GCS_COMPSTR = 0x0008;
constexpr DWORD GCS_COMPATTR = 0x0010;
constexpr DWORD GCS_CURSORPOS = 0x0080;
constexpr DWORD GCS_RESULTSTR = 0x0800;

constexpr DWORD NI_COMPOSITIONSTR = 0x0015;
constexpr DWORD NI_CLOSECANDIDATE = 0x0011;
constexpr DWORD NI_SELECTCANDIDATESTR = 0x0012;
constexpr DWORD CPS_COMPLETE = 0x0001;
constexpr DWORD CPS_CONVERT = 0x0002;
constexpr DWORD CPS_REVERT = 0x0003;
constexpr DWORD CPS_CANCEL = 0x0004;

constexpr WPARAM IMN_CLOSECANDIDATE = 0x0004;
constexpr WPARAM IMN_CHANGECANDIDATE = 0x0003;
constexpr WPARAM IMN_OPENCANDIDATE = 0x0005;
constexpr WPARAM IMN_SETCONVERSIONMODE = 0x0006;
constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
constexpr WPARAM IMN_PRIVATE = 0x000E;

constexpr DWORD LOCALE_IDEFAULTANSICODEPAGE = 0x00001004;
// The fixed layout: US English.
constexpr std::uintptr_t kEnglishKeyboardLayout = 0x04090409;

// The window's context; null for a window that does not exist or whose
// context was taken off (ImmAssociateContext with null).
HIMC ImmGetContext(HWND window);
BOOL ImmReleaseContext(HWND window, HIMC context);
// Attaches `context` (null: none) to the window; answers the previous one.
HIMC ImmAssociateContext(HWND window, HIMC context);
BOOL ImmGetOpenStatus(HIMC context);
BOOL ImmSetOpenStatus(HIMC context, BOOL open);
BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence);
BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
// NI_COMPOSITIONSTR with CPS_CANCEL drops a result not yet read; the others
// have nothing to act on. TRUE for a known context.
BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value);
// Bytes of the string (or attribute bytes, or the cursor for GCS_CURSORPOS);
// with a null buffer or size 0 the size needed. A buffer too small gets as
// much as fits. Only GCS_RESULTSTR ever holds anything.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD bufferBytes);
// Always 0: there is never a candidate list.
DWORD ImmGetCandidateListW(HIMC context, DWORD index, void* list, DWORD bufferBytes);

// Hands committed text to the window as an input method would: when its
// context is attached and open, the text becomes the context's result string
// and the three composition messages are posted; answers false (the caller
// then posts WM_CHAR itself) otherwise.
bool ImmCommitText(HWND window, const std::u16string& text);

HKL GetKeyboardLayout(DWORD threadId);
// LOCALE_IDEFAULTANSICODEPAGE: "1252"; other items: 0 (not known).
int GetLocaleInfoA(LCID locale, DWORD item, char* buffer, int size);

}  // namespace Platform

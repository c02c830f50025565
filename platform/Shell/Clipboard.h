#pragma once

// The clipboard. One thread at a time has it open (OpenClipboard from another
// thread fails with ERROR_ACCESS_DENIED until the first closes it, or ends);
// EmptyClipboard, SetClipboardData and GetClipboardData need it open on the
// calling thread (else ERROR_CLIPBOARD_NOT_OPEN). Data are global memory
// blocks (GlobalMemory.h): SetClipboardData takes the block, which then
// belongs to the clipboard until the clipboard is emptied or the format is
// set again; GetClipboardData lends the clipboard's block, which the caller
// locks and reads but never frees.
//
// While SDL's video subsystem is up, CF_UNICODETEXT is the desktop's
// clipboard: setting it hands the text to SDL as UTF-8, and the first
// GetClipboardData of the format after each OpenClipboard takes SDL's text
// (another program's copy) into a block of UTF-16. Without video (tests,
// headless runs) the clipboard is this process's own, in memory. Other
// formats always stay in memory.

#include "platform/Shell/GlobalMemory.h"
#include "platform/Shell/ShellTypes.h"

namespace Platform {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

// `window` may be null; a window that does not exist fails with
// ERROR_INVALID_WINDOW_HANDLE. Opening again on the thread that has it open
// succeeds (one CloseClipboard still closes it).
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
// Frees every format's block and makes the opening window the owner.
BOOL EmptyClipboard();
// Answers `data` when the clipboard took it; null with ERROR_INVALID_HANDLE
// when `data` is no live block of the caller's (the caller still owns it
// then), with ERROR_INVALID_PARAMETER for null (delayed rendering is not
// offered).
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// The clipboard's block of the format; null when it holds none.
HGLOBAL GetClipboardData(UINT format);
// Needs no open clipboard.
BOOL IsClipboardFormatAvailable(UINT format);
// The window that last emptied the clipboard (null after another program's
// copy, or after an empty through a null window).
HWND GetClipboardOwner();
// The window the clipboard is open with (null when closed or opened with null).
HWND GetOpenClipboardWindow();

// For tests: closes the clipboard whoever holds it and frees its blocks;
// SDL's clipboard is left alone.
void ResetClipboard();

}  // namespace Platform

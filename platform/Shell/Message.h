#pragma once

// Per-thread message queues. Every thread that creates a window or asks for
// messages gets a queue. Posted messages wait in the owner thread's queue;
// messages sent from another thread are delivered on the owner thread while
// it is inside GetMessage, PeekMessage, WaitMessage or its own SendMessage
// (so two threads sending to each other do not deadlock). Timers produce
// WM_TIMER when due; a timer with a procedure runs it inside DispatchMessage,
// and the procedure may pump messages itself.

#include "platform/Shell/ShellTypes.h"

namespace Platform {

// Message numbers.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE states.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND commands (compare wParam & 0xFFF0).
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_SCREENSAVE = 0xF140;
constexpr UINT SC_MONITORPOWER = 0xF170;

// Hit-test codes (wParam of WM_NC*BUTTON*).
constexpr UINT HTCLIENT = 1;
constexpr UINT HTCAPTION = 2;
constexpr UINT HTMINBUTTON = 8;
constexpr UINT HTMAXBUTTON = 9;
constexpr UINT HTCLOSE = 20;

// Virtual keys the code looks at.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PROCESSKEY = 0xE5;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Shortest and longest timer periods; shorter requests are raised to the minimum.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// lParam of WM_COPYDATA.
struct COPYDATASTRUCT {
  UINT_PTR dwData = 0;
  DWORD cbData = 0;
  void* lpData = nullptr;
};

// Posting. A null window posts a thread message to the calling thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Sending. On the owner thread the procedure is called directly; from another
// thread the call waits until the owner thread has handled the message and
// handles messages sent to the caller meanwhile. A window that is destroyed or
// whose thread ends before it handles the message answers 0.
//
// WM_COPYDATA: the bytes are copied for the receiver, and while the receiver
// handles the message GetCopyDataSender tells it which window (wParam as
// given) and which process and thread really sent it, so it can refuse
// senders it does not trust.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct CopyDataSender {
  HWND window = nullptr;  // the window the sender named in wParam
  DWORD processId = 0;    // the process that sent the message
  DWORD threadId = 0;     // the thread that sent the message
};
// True only inside the handling of a WM_COPYDATA; fills `sender`.
bool GetCopyDataSender(CopyDataSender* sender);

// Retrieval. Order: messages sent from other threads are handled first (they
// never come out of the call); then posted messages in posting order; then
// WM_QUIT once PostQuitMessage was called and nothing else matches; then
// WM_PAINT for a window marked by InvalidateRect (it stays until the window
// is validated, see Gdi.h); then WM_TIMER for a due timer. A filter window of null takes every message of the
// thread, (HWND)-1 only thread messages; a range of 0, 0 takes every number.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits until a message matches. Returns 0 for WM_QUIT, -1 for an invalid
// filter window, otherwise non-zero.
BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// Waits until the queue holds a message (or a timer is due).
BOOL WaitMessage();
// Posts WM_CHAR (WM_SYSCHAR) directly after a key-down of a character key.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure; a WM_TIMER whose lParam is the procedure of a
// live timer of this thread calls that procedure instead. A WM_TIMER naming
// any other procedure is not called.
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
// The default handling: WM_CLOSE destroys the window; WM_SYSCOMMAND SC_CLOSE
// sends WM_CLOSE, SC_MINIMIZE/SC_MAXIMIZE/SC_RESTORE show the window that way;
// a non-client click on the close or minimise box sends the system command;
// WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH work on the title; WM_NCCREATE
// answers TRUE; everything else answers 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Timers. With a window, the id names the timer (an existing one is reset);
// without, a new id is made unless `id` names an existing thread timer. The
// timer belongs to the calling thread, which must own the window. Returns the
// id, or 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// The thread's message time (the time of the last retrieved message).
LONG GetMessageTime();

}  // namespace Platform

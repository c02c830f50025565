#include "platform/Shell/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Shell/Message.h"

namespace Platform {
namespace {

std::vector<UINT> gMessages;
std::vector<WPARAM> gActivateParams;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gMessages.push_back(message);
  if (message == WM_ACTIVATE) gActivateParams.push_back(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT RefusingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return -1;
  return DefWindowProcA(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    ResetSystemMetrics();
    gMessages.clear();
    gActivateParams.clear();
    WNDCLASSEXW windowClass;
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = MAKEINTRESOURCEW(109);
    windowClass.lpszClassName = u"TALMERE";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
  }
  void TearDown() override {
    ResetWindowSystem();
    ResetSystemMetrics();
  }
};

TEST_F(WindowTest, CreationSendsCreateMessagesAndKeepsClassAndStyle) {
  constexpr DWORD kStyle = WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX;
  HWND window =
      CreateWindowExA(0, "talmere", "Title", kStyle, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_GE(gMessages.size(), 2u);
  EXPECT_EQ(gMessages[0], WM_NCCREATE);
  EXPECT_EQ(gMessages[1], WM_CREATE);
  char className[32];
  EXPECT_EQ(GetClassNameA(window, className, sizeof className), 7);
  EXPECT_STREQ(className, "TALMERE");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), kStyle);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(GetWindowTitle(window), "Title");
  RECT rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 310);
  EXPECT_EQ(rect.bottom, 220);
  EXPECT_EQ(GetMenu(window), nullptr);
}

TEST_F(WindowTest, OverlappedWindowsGetACaptionAndDefaultPlacement) {
  HWND window = CreateWindowExA(0, "TALMERE", "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CAPTION, WS_CAPTION);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 1920 * 3 / 4);

  HWND popup = CreateWindowExA(0, "TALMERE", "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  GetWindowRect(popup, &rect);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
}

TEST_F(WindowTest, CreationFailsForUnknownClassOrRefusedCreate) {
  EXPECT_EQ(CreateWindowExA(0, "NOSUCHCLASS", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);

  WNDCLASSEXA refusing;
  refusing.lpfnWndProc = RefusingProc;
  refusing.lpszClassName = "Refusing";
  ASSERT_NE(RegisterClassExA(&refusing), 0);
  EXPECT_EQ(RegisterClassExA(&refusing), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(CreateWindowExA(0, "Refusing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

struct AdjustCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  bool menu;
  int captionHeight;  // 0 keeps the default
  RECT expected;      // of the client rectangle (0, 0, 100, 100)
};

TEST_F(WindowTest, AdjustWindowRectAddsCaptionMenuAndFrames) {
  const AdjustCase cases[] = {
      {"popup without frame", WS_POPUP, 0, false, 0, {0, 0, 100, 100}},
      {"popup with border", WS_POPUP | WS_BORDER, 0, false, 0, {-1, -1, 101, 101}},
      {"main window style", 0x90CA0000, 0, false, 0, {-3, -25, 103, 103}},
      {"main window style, taller caption", 0x90CA0000, 0, false, 30, {-3, -33, 103, 103}},
      {"overlapped window", WS_OVERLAPPEDWINDOW, 0, false, 0, {-8, -30, 108, 108}},
      {"overlapped window with menu", WS_OVERLAPPEDWINDOW, 0, true, 0, {-8, -50, 108, 108}},
      {"modal frame", WS_POPUP, WS_EX_DLGMODALFRAME, false, 0, {-3, -3, 103, 103}},
      {"caption and client edge", WS_CAPTION, WS_EX_CLIENTEDGE, false, 0, {-5, -27, 105, 105}},
      {"tool window caption", WS_CAPTION, WS_EX_TOOLWINDOW, false, 0, {-3, -25, 103, 103}},
  };
  for (const AdjustCase& c : cases) {
    ResetSystemMetrics();
    if (c.captionHeight != 0) SetSystemMetric(SM_CYCAPTION, c.captionHeight);
    RECT rect{0, 0, 100, 100};
    ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle)) << c.name;
    EXPECT_EQ(rect.left, c.expected.left) << c.name;
    EXPECT_EQ(rect.top, c.expected.top) << c.name;
    EXPECT_EQ(rect.right, c.expected.right) << c.name;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << c.name;
  }
}

// The main window's placement: the window rectangle of the client size,
// centred on the screen with truncating halves, never at negative positions.
struct PlacementCase {
  int screenWidth, screenHeight, clientWidth, clientHeight;
  int x, y, width, height;
};

TEST_F(WindowTest, CentredPlacementFromMetricsAndAdjustedRectangle) {
  constexpr DWORD kStyle = 0x90CA0000;
  const PlacementCase cases[] = {
      {1920, 1080, 1280, 720, 317, 166, 1286, 748}, {1920, 1080, 1920, 1080, 0, 0, 1926, 1108},
      {1280, 1024, 1920, 1080, 0, 0, 1926, 1108},    // larger than the screen: pinned at (0, 0)
      {1920, 1080, 1279, 719, 318, 167, 1285, 747},  // each half truncates: 960 - 642, not 635 / 2
      {2560, 1440, 1280, 720, 637, 346, 1286, 748},
  };
  for (const PlacementCase& c : cases) {
    ResetWindowSystem();
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "TALMERE";
    RegisterClassExA(&windowClass);
    SetSystemMetric(SM_CXSCREEN, c.screenWidth);
    SetSystemMetric(SM_CYSCREEN, c.screenHeight);
    HWND window = CreateWindowExA(0, "TALMERE", "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    RECT rect{0, 0, c.clientWidth, c.clientHeight};
    AdjustWindowRect(&rect, kStyle, GetMenu(window) != nullptr);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int x = std::max(0, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2);
    int y = std::max(0, GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2);
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(kStyle));
    ASSERT_TRUE(SetWindowPos(window, HWND_TOP, x, y, width, height, 0));

    RECT placed, client;
    GetWindowRect(window, &placed);
    GetClientRect(window, &client);
    EXPECT_EQ(placed.left, c.x);
    EXPECT_EQ(placed.top, c.y);
    EXPECT_EQ(placed.right - placed.left, c.width);
    EXPECT_EQ(placed.bottom - placed.top, c.height);
    EXPECT_EQ(client.right, c.clientWidth);
    EXPECT_EQ(client.bottom, c.clientHeight);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, c.x + 3);
    EXPECT_EQ(origin.y, c.y + 25);
  }
}

TEST_F(WindowTest, ShowingAndForegroundActivateWithMessages) {
  HWND first = CreateWindowExA(0, "TALMERE", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExA(0, "TALMERE", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  gMessages.clear();
  EXPECT_FALSE(ShowWindow(first, SW_SHOWNORMAL));  // answers the earlier visibility
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetForegroundWindow(), first);
  EXPECT_NE(std::find(gMessages.begin(), gMessages.end(), WM_SHOWWINDOW), gMessages.end());

  gActivateParams.clear();
  ASSERT_TRUE(SetForegroundWindow(second));
  EXPECT_EQ(GetForegroundWindow(), second);
  EXPECT_EQ(GetActiveWindow(), second);
  ASSERT_EQ(gActivateParams.size(), 2u);
  EXPECT_EQ(LOWORD(gActivateParams[0]), WA_INACTIVE);  // to the first window
  EXPECT_EQ(LOWORD(gActivateParams[1]), WA_ACTIVE);    // to the second

  // A minimised window is activated with the minimised flag in the high word.
  ShowWindow(first, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(first));
  gActivateParams.clear();
  SetActiveWindow(first);
  ASSERT_FALSE(gActivateParams.empty());
  EXPECT_EQ(HIWORD(gActivateParams.back()), 1);
  RECT client;
  GetClientRect(first, &client);
  EXPECT_EQ(client.right, 0);

  // Showing without activation leaves the active window alone.
  SetActiveWindow(second);
  ShowWindow(first, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_FALSE(AttachThreadInput(GetWindowThreadProcessId(first, nullptr),
                                 GetWindowThreadProcessId(second, nullptr), TRUE));
}

TEST_F(WindowTest, TitleGoesThroughSetTextMessage) {
  HWND window =
      CreateWindowExA(0, "TALMERE", "old", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  gMessages.clear();
  ASSERT_TRUE(SetWindowTextW(window, u"日本語 title"));
  EXPECT_EQ(gMessages, std::vector<UINT>{WM_SETTEXT});
  EXPECT_EQ(GetWindowTitle(window), "日本語 title");
  char16_t wide[8];
  EXPECT_EQ(GetWindowTextW(window, wide, 8), 7);
  EXPECT_EQ(std::u16string(wide), u"日本語 tit");
  char narrow[4];
  EXPECT_EQ(GetWindowTextA(window, narrow, 4), 3);
}

TEST_F(WindowTest, DestroyWindowSendsDestroyMessagesAndForgetsTheWindow) {
  HWND parent = CreateWindowExA(0, "TALMERE", "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
  HWND child = CreateWindowExA(0, "TALMERE", "", WS_CHILD, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetForegroundWindow(), parent);
  gMessages.clear();
  ASSERT_TRUE(DestroyWindow(parent));
  // Parent's WM_DESTROY, then the child's pair, then the parent's WM_NCDESTROY.
  EXPECT_EQ(gMessages, (std::vector<UINT>{WM_DESTROY, WM_DESTROY, WM_NCDESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, WindowLongsAndSubclassing) {
  HWND window = CreateWindowExA(0, "TALMERE", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1234);
  static WNDPROC previous = nullptr;
  static int calls = 0;
  calls = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        ++calls;
        return CallWindowProcA(previous, w, m, wp, lp);
      })));
  EXPECT_EQ(previous, &RecordingProc);
  gMessages.clear();
  SendMessageA(window, WM_USER, 0, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(gMessages, std::vector<UINT>{WM_USER});
  EXPECT_EQ(SetWindowLongA(window, GWL_WNDPROC, 0), 0);  // a procedure does not fit in 32 bits
}

TEST_F(WindowTest, EnumerationFindAndInputMethodKey) {
  HWND first = CreateWindowExA(0, "TALMERE", "one", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "TALMERE", "", WS_CHILD, 0, 0, 1, 1, first, nullptr, nullptr, nullptr);
  HWND second =
      CreateWindowExA(0, "TALMERE", "two", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  std::vector<HWND> seen;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{first, second}));  // top-level windows only
  EXPECT_EQ(FindWindowA("talmere", "two"), second);
  EXPECT_EQ(FindWindowA(nullptr, "one"), first);
  EXPECT_EQ(FindWindowA("TALMERE", "three"), nullptr);
  EXPECT_NE(child, nullptr);

  EXPECT_EQ(ImmGetVirtualKey(first), VK_PROCESSKEY);
  SetImmVirtualKey(first, VK_TAB);
  EXPECT_EQ(ImmGetVirtualKey(first), VK_TAB);
  EXPECT_EQ(ImmGetVirtualKey(first), VK_PROCESSKEY);
}

TEST_F(WindowTest, MetricsCanBeSetAndReset) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  SetSystemMetric(SM_CXSCREEN, 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1280);  // follows the screen unless set itself
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(desktop.right, 1280);
  ResetSystemMetrics();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(-1), 0);
}

}  // namespace
}  // namespace Platform

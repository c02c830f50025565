#include "platform/Shell/WindowHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Platform {
namespace {

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Records what the shell tells its host, and hands back queued events.
class FakeHost final : public WindowHost {
 public:
  void Created(HWND window, const std::string& title, const RECT& rect, bool) override {
    calls.push_back("created " + title + " " + std::to_string(rect.right - rect.left) + "x" +
                    std::to_string(rect.bottom - rect.top));
    last = window;
  }
  void Destroyed(HWND) override { calls.push_back("destroyed"); }
  void Shown(HWND, bool visible) override { calls.push_back(visible ? "shown" : "hidden"); }
  void Placed(HWND, const RECT& rect) override {
    calls.push_back("placed " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                    std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top));
  }
  void Titled(HWND, const std::string& title) override { calls.push_back("titled " + title); }
  void PumpEvents() override {
    ++pumps;
    for (UINT message : pending) PostMessageA(last, message, 0, 0);
    pending.clear();
  }
  void ShowFrame(HWND, std::uint32_t, std::uint32_t, const std::uint32_t*) override {}
  std::uint64_t GetShownFrameCount() const override { return 0; }

  std::vector<std::string> calls;
  std::vector<UINT> pending;
  HWND last = nullptr;
  int pumps = 0;
};

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    WNDCLASSEXA windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = "HOSTED";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    host_ = std::make_shared<FakeHost>();
    SetWindowHost(host_);
  }
  void TearDown() override {
    SetWindowHost(nullptr);
    ResetWindowSystem();
  }
  std::shared_ptr<FakeHost> host_;
};

TEST_F(WindowHostTest, TopLevelWindowsFollowTheirRecordsInTheHost) {
  // The host window stands for the client area; its frame is the host's own.
  RECT frame{0, 0, 0, 0};
  ASSERT_TRUE(AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0));
  const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  HWND window = CreateWindowExA(0, "HOSTED", "Corvane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20,
                                640 + frameWidth, 480 + frameHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HWND child = CreateWindowExA(0, "HOSTED", "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  SetWindowPos(window, nullptr, 30, 40, 800 + frameWidth, 600 + frameHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextA(window, "Renamed");
  ShowWindow(window, SW_HIDE);
  DestroyWindow(window);
  // The child has no window of its own in the host.
  const std::string placed =
      "placed " + std::to_string(30 - frame.left) + "," + std::to_string(40 - frame.top) + " 800x600";
  const std::vector<std::string> expected = {"created Corvane 640x480", "shown",  placed,
                                             "titled Renamed",          "hidden", "destroyed"};
  EXPECT_EQ(host_->calls, expected);
}

// The program's main window is made visible by its style (SetWindowLong with
// WS_VISIBLE), then placed with SWP_SHOWWINDOW and ShowWindow: the host
// window must appear at the style change, once, and go with it.
TEST_F(WindowHostTest, VisibleStyleBitShowsAndHidesTheHostWindow) {
  HWND window =
      CreateWindowExA(0, "HOSTED", "Corvane", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const LONG style = static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
  SetWindowLongA(window, GWL_STYLE, style);
  SetWindowLongA(window, GWL_STYLE, style);  // no change: nothing to tell
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindowVisible(window));
  SetWindowLongA(window, GWL_STYLE, style & ~static_cast<LONG>(WS_VISIBLE));
  EXPECT_FALSE(IsWindowVisible(window));
  // A child's style has nothing to tell: it has no host window.
  HWND child =
      CreateWindowExA(0, "HOSTED", "child", WS_CHILD, 0, 0, 10, 10, window, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  SetWindowLongA(child, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_VISIBLE));
  DestroyWindow(window);
  const std::vector<std::string> expected = {"created Corvane 64x48", "shown", "hidden", "destroyed"};
  EXPECT_EQ(host_->calls, expected);
}

TEST_F(WindowHostTest, PeekMessagePumpsTheHostAndDeliversItsEvents) {
  HWND window = CreateWindowExA(0, "HOSTED", "Corvane", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  host_->pending = {WM_KEYDOWN, WM_CLOSE};
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_GE(host_->pumps, 1);
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_CLOSE);
  DestroyWindow(window);
}

TEST(SdlKeys, VirtualKeysOfTheKeysTheProgramReads) {
  struct Case {
    std::int32_t sdl;
    UINT vk;
  };
  // SDL key codes: letters and digits are their ASCII codes; F1 is 0x4000003A,
  // Escape 27, Return 13, Left 0x40000050, Up 0x40000052.
  const Case cases[] = {{'a', 'A'},         {'z', 'Z'},         {'0', '0'},         {'9', '9'},
                        {27, 0x1B},         {13, 0x0D},         {' ', 0x20},        {0x4000003A, 0x70},
                        {0x40000045, 0x7B}, {0x40000050, 0x25}, {0x40000052, 0x26}, {0x40000039, 0}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.vk) << c.sdl;
}

TEST(SdlHost, RealWindowUnderADisplayOrHeadlessWithoutOne) {
  std::string reason;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    EXPECT_EQ(CreateSdlWindowHost(&reason), nullptr);
    EXPECT_FALSE(reason.empty());
    GTEST_SKIP() << "no display: the shell stays headless (" << reason << ")";
  }
  std::shared_ptr<WindowHost> host = CreateSdlWindowHost(&reason);
  if (!host) GTEST_SKIP() << "display not usable: " << reason;
  ResetWindowSystem();
  WNDCLASSEXA windowClass{};
  windowClass.lpfnWndProc = PlainProc;
  windowClass.lpszClassName = "SDLHOSTED";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  SetWindowHost(host);
  HWND window = CreateWindowExA(0, "SDLHOSTED", "Corvane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 64, 48,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const std::vector<std::uint32_t> frame(64 * 48, 0xFF204080u);
  host->ShowFrame(window, 64, 48, frame.data());
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // A screenshot of the display shows the frame's colour inside the window.
  if (std::system("command -v import >/dev/null 2>&1") == 0) {
    std::string pixel;
    for (int attempt = 0; attempt < 20 && pixel.find("#204080") == std::string::npos; ++attempt) {
      host->ShowFrame(window, 64, 48, frame.data());
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      pixel.clear();
      RECT client{};
      GetClientRect(window, &client);
      POINT centre{client.right / 2, client.bottom / 2};
      ClientToScreen(window, &centre);
      const std::string command = "import -window root -crop 1x1+" + std::to_string(centre.x) + "+" +
                                  std::to_string(centre.y) + " -depth 8 txt:- 2>/dev/null";
      if (FILE* shot = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, shot)) pixel += line;
        pclose(shot);
      }
    }
    EXPECT_NE(pixel.find("#204080"), std::string::npos) << pixel;
  }
  DestroyWindow(window);
  SetWindowHost(nullptr);
  ResetWindowSystem();
}

}  // namespace
}  // namespace Platform

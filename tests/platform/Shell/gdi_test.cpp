#include "platform/Shell/Gdi.h"

#include <gtest/gtest.h>

#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"

namespace Platform {
namespace {

HBITMAP gPicture = nullptr;
int gPaints = 0;

// Paints the current picture at (0, 0), as the launcher's picture control does.
LRESULT PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    ++gPaints;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(gPicture));
    BitBlt(dc, 0, 0, 160, 216, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(GdiTest, InvalidatedWindowGetsOnePaintThatRecordsTheBlit) {
  ResetWindowSystem();
  ClearRecordedBlits();
  gPaints = 0;
  gPicture = LoadBitmapW(nullptr, MAKEINTRESOURCEW(156));
  ASSERT_NE(gPicture, nullptr);
  EXPECT_EQ(GetBitmapBytes(gPicture).size(), 26u);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(157)), nullptr);

  WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = PictureProc;
  windowClass.lpszClassName = "Picture";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "Picture", "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 216, nullptr, nullptr,
                                nullptr, nullptr);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(InvalidateRect(window, nullptr, TRUE));
  PostMessageA(window, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);  // posted messages first
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  DispatchMessageA(&msg);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // validated by BeginPaint
  EXPECT_EQ(gPaints, 1);

  auto blits = GetRecordedBlits(window);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].bitmap, gPicture);
  EXPECT_EQ(blits[0].width, 160);
  EXPECT_EQ(blits[0].height, 216);
  EXPECT_EQ(blits[0].operation, SRCCOPY);
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(gPicture)));
  ResetWindowSystem();
}

}  // namespace
}  // namespace Platform

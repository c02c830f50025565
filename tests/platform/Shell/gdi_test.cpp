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

TEST(GdiTest, PensFontsAndShapesAreRecordedWithWhatWasSelected) {
  HDC dc = CreateCompatibleDC(nullptr);
  const SelectedObjects start = GetSelectedObjects(dc);
  EXPECT_NE(start.pen, nullptr) << "a new context holds the stock pen, brush and font";
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(128, 0, 0));
  LOGFONTA logFont{};
  logFont.lfHeight = 13;
  logFont.lfCharSet = SHIFTJIS_CHARSET;
  HFONT font = CreateFontIndirectA(&logFont);
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_EQ(oldPen, start.pen);
  EXPECT_EQ(oldFont, start.font);
  EXPECT_EQ(oldBrush, start.brush);

  MoveToEx(dc, 10, 20, nullptr);
  LineTo(dc, 30, 40);
  LineTo(dc, 50, 60);
  Ellipse(dc, 1, 2, 3, 4);
  SIZE extent;
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "0.50", 4, &extent));
  EXPECT_EQ(extent.cx, 4 * 6);
  EXPECT_EQ(extent.cy, 13);
  TextOutA(dc, 5, 6, "0.50", 4);
  const std::vector<DrawRecord> drawing = GetRecordedDrawing(dc);
  ASSERT_EQ(drawing.size(), 4u);
  EXPECT_EQ(drawing[1].x0, 30);
  EXPECT_EQ(drawing[1].y1, 60) << "a line starts where the last ended";
  EXPECT_EQ(drawing[2].kind, DrawRecord::Kind::kEllipse);
  EXPECT_EQ(drawing[3].text, "0.50");
  EXPECT_EQ(drawing[3].font, reinterpret_cast<HGDIOBJ>(font));
  PenInfo info;
  ASSERT_TRUE(GetPenInfo(drawing[0].pen, &info));
  EXPECT_EQ(info.width, 2);
  EXPECT_EQ(info.color, RGB(128, 0, 0));

  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  const int live = GetLiveDrawingObjectCount();
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(pen)));
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(font)));
  EXPECT_EQ(GetLiveDrawingObjectCount(), live - 2);
  EXPECT_FALSE(GetPenInfo(reinterpret_cast<HGDIOBJ>(pen), &info));
  DeleteDC(dc);
  EXPECT_TRUE(GetRecordedDrawing(dc).empty()) << "a deleted context's drawing goes with it";
}

}  // namespace
}  // namespace Platform

#pragma once

// Painting, headless. Bitmaps come from embedded resources of type RT_BITMAP
// (the file bytes as they were embedded); device contexts and blits draw
// nothing but are recorded per window, so code that paints can be checked.
// InvalidateRect marks a window for painting: the thread's queue then hands
// out WM_PAINT (after posted messages, before timers) until BeginPaint or the
// default handling validates the window.

#include <string>
#include <vector>

#include "platform/Shell/ShellTypes.h"

namespace Platform {

struct HDC__;
struct HBITMAP__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;

inline const char* const RT_BITMAPA = MAKEINTRESOURCEA(2);
inline const char16_t* const RT_BITMAPW = MAKEINTRESOURCEW(2);
constexpr DWORD SRCCOPY = 0x00CC0020;

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32] = {};
};

// Null when the program has no such RT_BITMAP resource.
HBITMAP LoadBitmapW(HINSTANCE instance, const char16_t* name);
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);
BOOL DeleteObject(HGDIOBJ object);
// The bytes of a loaded bitmap's resource (empty for another object).
std::vector<unsigned char> GetBitmapBytes(HBITMAP bitmap);

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Answers the object selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
            DWORD operation);

// What BitBlt drew into a window's device contexts.
struct BlitRecord {
  HBITMAP bitmap = nullptr;  // selected into the source context, or null
  int x = 0, y = 0, width = 0, height = 0;
  DWORD operation = 0;
};
std::vector<BlitRecord> GetRecordedBlits(HWND window);
void ClearRecordedBlits();

// Pens, fonts, lines, ellipses and texts. Nothing is drawn: every drawing
// call is recorded per device context with the pen and font selected then.
struct HPEN__;
struct HFONT__;
using HPEN = HPEN__*;
using HFONT = HFONT__*;
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
}
constexpr int PS_SOLID = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr int LF_FACESIZE = 32;

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

struct LOGFONTA {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

HPEN CreatePen(int style, int width, COLORREF color);
HFONT CreateFontIndirectA(const LOGFONTA* font);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);
// Headless metrics: each byte is half the font height wide, a line the
// font height tall (16 without a font).
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);

struct PenInfo {
  int style = 0;
  int width = 0;
  COLORREF color = 0;
};
// False for a handle that is no live pen (or font).
bool GetPenInfo(HGDIOBJ pen, PenInfo* info);
bool GetFontInfo(HGDIOBJ font, LOGFONTA* info);
// Pens and fonts created and not yet deleted.
int GetLiveDrawingObjectCount();

struct DrawRecord {
  enum class Kind { kLine, kEllipse, kText };
  Kind kind = Kind::kLine;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // line from-to, ellipse box, text at (x0, y0)
  std::string text;                    // the bytes given to TextOutA
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  PenInfo penInfo;  // the pen's style, width and colour when drawn (zero for a stock pen)
};
std::vector<DrawRecord> GetRecordedDrawing(HDC dc);
// The pen, brush and font selected in a context now.
struct SelectedObjects {
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
};
SelectedObjects GetSelectedObjects(HDC dc);
void ClearRecordedDrawing();

}  // namespace Platform

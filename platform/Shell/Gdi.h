#pragma once

// Painting, headless. Bitmaps come from embedded resources of type RT_BITMAP
// (the file bytes as they were embedded); device contexts and blits draw
// nothing but are recorded per window, so code that paints can be checked.
// InvalidateRect marks a window for painting: the thread's queue then hands
// out WM_PAINT (after posted messages, before timers) until BeginPaint or the
// default handling validates the window.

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

}  // namespace Platform

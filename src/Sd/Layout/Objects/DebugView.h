#pragma once

#include <cstdint>

#include "platform/Shell/Gdi.h"
#include "src/Sd/Layout/LayoutVector.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// A top-down map around the listener drawn into a window: 5 pixels per
// unit, x to the right, z downward, the listener at the client centre.
// Every object it selects is selected back and every pen and font it makes
// is deleted when the canvas goes, whichever way the drawer returns.
class DebugCanvas {
 public:
  static constexpr float kPixelsPerUnit = 5.0f;
  static constexpr Platform::COLORREF kObstructionColour = Platform::RGB(0, 128, 0);
  static constexpr Platform::COLORREF kVoicedColour = Platform::RGB(128, 0, 0);
  static constexpr Platform::COLORREF kQuietColour = Platform::RGB(0, 0, 144);
  static constexpr Platform::COLORREF kDirectionColour = Platform::RGB(0, 144, 0);
  static constexpr const char* kStopped = "\xE5\x81\x9C\xE6\xAD\xA2";  // "stopped"

  DebugCanvas(Platform::HWND window, Platform::HDC dc);
  ~DebugCanvas();
  DebugCanvas(const DebugCanvas&) = delete;
  DebugCanvas& operator=(const DebugCanvas&) = delete;

  void UseNullBrush();
  void UsePen(int width, Platform::COLORREF colour);
  // The sound pen: thick dark red when voiced, thin dark blue otherwise.
  void UseSoundPen(bool voiced) { UsePen(voiced ? 2 : 1, voiced ? kVoicedColour : kQuietColour); }
  void UseLabelFont();

  Platform::POINT ToScreen(const Vec4& listenerSpace) const;
  void MoveTo(const Vec4& p);
  void LineTo(const Vec4& p);
  void Segment(const Vec4& a, const Vec4& b);
  // The closed outline of count points.
  void Outline(const Vec4* points, std::int32_t count);
  void Circle(const Vec4& centre, float radius);
  void CirclePixels(const Vec4& centre, int radius);
  // A line from p to the listener.
  void LineToCentre(const Vec4& p);
  void LabelCentred(const Vec4& p, const char* text);
  void LabelAt(const Vec4& p, const char* text);
  // "%.1f" of value x 100 centred at p.
  void PercentLabel(const Vec4& p, float value);

 private:
  static constexpr int kMaxSelections = 8;
  void Select(Platform::HGDIOBJ object, bool created);

  Platform::HDC dc_;
  int cx_ = 0;
  int cy_ = 0;
  Platform::HGDIOBJ previous_[kMaxSelections] = {};
  Platform::HGDIOBJ created_[kMaxSelections] = {};
  int selections_ = 0;
  int createdCount_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout

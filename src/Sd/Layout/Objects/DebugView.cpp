#include "src/Sd/Layout/Objects/DebugView.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Shell/Window.h"
#include "src/Sd/Layout/Objects/Obstructions.h"
#include "src/Sd/Layout/Objects/ShapeSounds.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr int kLabelBytes = 32;
constexpr int kFontHeight = 13;
constexpr int kDirectionCircle = 50;
// The label face in Shift-JIS.
constexpr const char kFaceName[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
}  // namespace

DebugCanvas::DebugCanvas(Platform::HWND window, Platform::HDC dc) : dc_(dc) {
  Platform::RECT client{};
  if (Platform::GetClientRect(window, &client)) {
    cx_ = client.right / 2;
    cy_ = client.bottom / 2;
  }
}

DebugCanvas::~DebugCanvas() {
  for (int i = selections_ - 1; i >= 0; --i) Platform::SelectObject(dc_, previous_[i]);
  for (int i = 0; i < createdCount_; ++i) Platform::DeleteObject(created_[i]);
}

void DebugCanvas::Select(Platform::HGDIOBJ object, bool created) {
  if (object == nullptr) return;
  if (created && createdCount_ < kMaxSelections) created_[createdCount_++] = object;
  if (selections_ < kMaxSelections) {
    previous_[selections_++] = Platform::SelectObject(dc_, object);
  } else {
    Platform::SelectObject(dc_, object);
  }
}

void DebugCanvas::UseNullBrush() {
  Select(Platform::GetStockObject(Platform::NULL_BRUSH), false);
}

void DebugCanvas::UsePen(int width, Platform::COLORREF colour) {
  Select(reinterpret_cast<Platform::HGDIOBJ>(Platform::CreatePen(Platform::PS_SOLID, width, colour)), true);
}

void DebugCanvas::UseLabelFont() {
  Platform::LOGFONTA font{};
  font.lfHeight = kFontHeight;
  font.lfCharSet = Platform::SHIFTJIS_CHARSET;
  font.lfPitchAndFamily = Platform::FIXED_PITCH;
  std::memcpy(font.lfFaceName, kFaceName, sizeof kFaceName);
  Select(reinterpret_cast<Platform::HGDIOBJ>(Platform::CreateFontIndirectA(&font)), true);
}

namespace {
// Pixels as integers; far-away (or not finite) values are held at the
// edge of what a window could show.
int ToPixels(float value) {
  constexpr float kLimit = 1.0e6f;
  if (!(value > -kLimit)) return static_cast<int>(-kLimit);
  if (!(value < kLimit)) return static_cast<int>(kLimit);
  return static_cast<int>(value);
}
}  // namespace

Platform::POINT DebugCanvas::ToScreen(const Vec4& p) const {
  return {cx_ - ToPixels(p.x * -kPixelsPerUnit), cy_ - ToPixels(p.z * -kPixelsPerUnit)};
}

void DebugCanvas::MoveTo(const Vec4& p) {
  const Platform::POINT s = ToScreen(p);
  Platform::MoveToEx(dc_, s.x, s.y, nullptr);
}

void DebugCanvas::LineTo(const Vec4& p) {
  const Platform::POINT s = ToScreen(p);
  Platform::LineTo(dc_, s.x, s.y);
}

void DebugCanvas::Segment(const Vec4& a, const Vec4& b) {
  MoveTo(a);
  LineTo(b);
}

void DebugCanvas::Outline(const Vec4* points, std::int32_t count) {
  if (count <= 0) return;
  MoveTo(points[0]);
  for (std::int32_t i = 1; i < count; ++i) LineTo(points[i]);
  LineTo(points[0]);
}

void DebugCanvas::Circle(const Vec4& centre, float radius) {
  CirclePixels(centre, ToPixels(radius * kPixelsPerUnit));
}

void DebugCanvas::CirclePixels(const Vec4& centre, int radius) {
  const Platform::POINT s = ToScreen(centre);
  Platform::Ellipse(dc_, s.x - radius, s.y - radius, s.x + radius, s.y + radius);
}

void DebugCanvas::LineToCentre(const Vec4& p) {
  MoveTo(p);
  Platform::LineTo(dc_, cx_, cy_);
}

void DebugCanvas::LabelCentred(const Vec4& p, const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  Platform::SIZE extent;
  Platform::GetTextExtentPoint32A(dc_, text, length, &extent);
  const Platform::POINT s = ToScreen(p);
  Platform::TextOutA(dc_, s.x - extent.cx / 2, s.y - extent.cy / 2, text, length);
}

void DebugCanvas::LabelAt(const Vec4& p, const char* text) {
  const Platform::POINT s = ToScreen(p);
  Platform::TextOutA(dc_, s.x, s.y, text, static_cast<int>(std::strlen(text)));
}

void DebugCanvas::PercentLabel(const Vec4& p, float value) {
  char label[kLabelBytes];
  std::snprintf(label, sizeof label, "%.1f", static_cast<double>(value * 100.0f));
  LabelCentred(p, label);
}

namespace {
void ObstructionLabel(DebugCanvas& canvas, const Vec4& at, float attenuation) {
  char label[kLabelBytes];
  std::snprintf(label, sizeof label, "%.2f", static_cast<double>(1.0f - attenuation));
  canvas.UseLabelFont();
  canvas.LabelAt(at, label);
}

// The label of the line and point kinds: the gain when voiced, else
// "stopped".
void SoundLabel(DebugCanvas& canvas, const Vec4& at, bool voiced, float value) {
  canvas.UseLabelFont();
  if (voiced) {
    canvas.PercentLabel(at, value);
  } else {
    char label[kLabelBytes];
    std::snprintf(label, sizeof label, "%s", DebugCanvas::kStopped);
    canvas.LabelCentred(at, label);
  }
}
}  // namespace

void PolyLineObstruction::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseNullBrush();
  canvas.UsePen(2, DebugCanvas::kObstructionColour);
  Vec4 points[kMaxPolyVertices];
  const std::int32_t count = GetPointCount();
  Vec4 listener;
  if (!TransformedPoints(points, count) || !Manager()->GetListenerPosition(listener)) return;
  if (count == 0) return;
  const float width = F(kWidth);
  canvas.MoveTo(points[0]);
  canvas.Circle(points[0], width);
  for (std::int32_t i = 1; i < count; ++i) {
    canvas.LineTo(points[i]);
    canvas.Circle(points[i], width);
  }
  ObstructionLabel(canvas, points[0], GetAttenuation(PerpendicularDistance(listener), false));
}

void BoxObstruction::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseNullBrush();
  canvas.UsePen(2, DebugCanvas::kObstructionColour);
  Vec4 corners[4];
  Vec4 listener;
  if (!TransformedPoints(corners, 4) || !Manager()->GetListenerPosition(listener)) return;
  canvas.Outline(corners, 4);
  ObstructionLabel(canvas, corners[0], GetAttenuation(GetWallDistance(listener), false));
}

void BoardObstruction::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseNullBrush();
  canvas.UsePen(2, DebugCanvas::kObstructionColour);
  Vec4 corners[4];
  if (!TransformedPoints(corners, 4)) return;
  canvas.Outline(corners, 4);
}

void SurfaceSound::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseLabelFont();
  canvas.UseNullBrush();
  canvas.UseSoundPen(IsVoiced());
  canvas.Outline(listenerPoints_, 4);
  if (!IsVoiced()) return;
  canvas.Circle(emission_, Outer());
  canvas.Circle(emission_, Inner());
  canvas.PercentLabel(emission_, gain_);
  canvas.UsePen(1, DebugCanvas::kQuietColour);
  canvas.LineToCentre(pan_);
}

void PolyLineSound::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseLabelFont();
  canvas.UseNullBrush();
  canvas.UseSoundPen(IsVoiced());
  const std::int32_t count = GetVertexCount();
  for (std::int32_t i = 0; i + 1 < count; ++i) canvas.Segment(listenerPoints_[i], listenerPoints_[i + 1]);
  for (std::int32_t i = 0; i < candidateCount_; ++i) {
    canvas.Circle(candidates_[i].point, Outer());
    canvas.Circle(candidates_[i].point, Inner());
    canvas.PercentLabel(candidates_[i].point, candidates_[i].gain);
  }
  if (!IsVoiced()) return;
  canvas.UsePen(1, DebugCanvas::kQuietColour);
  canvas.LineToCentre(pan_);
}

void LineSound::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseNullBrush();
  canvas.UseSoundPen(IsVoiced());
  canvas.Segment(listenerPoints_[0], listenerPoints_[1]);
  canvas.Circle(emission_, Outer());
  canvas.Circle(emission_, Inner());
  if (IsVoiced()) {
    canvas.UsePen(1, DebugCanvas::kQuietColour);
    canvas.LineToCentre(pan_);
  }
  SoundLabel(canvas, emission_, IsVoiced(), gain_);
}

void PointSound::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseNullBrush();
  canvas.UseSoundPen(IsVoiced());
  canvas.Circle(emission_, Outer());
  canvas.Circle(emission_, Inner());
  if (IsVoiced()) {
    canvas.UsePen(1, DebugCanvas::kQuietColour);
    canvas.LineToCentre(pan_);
  }
  SoundLabel(canvas, emission_, IsVoiced(), gain_);
}

void PointDirSound::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseNullBrush();
  canvas.UseSoundPen(IsVoiced());
  canvas.Circle(emission_, Outer());
  canvas.Circle(emission_, Inner());
  Math::Matrix matrix;
  if (!HasListenerMatrix(matrix)) return;
  const Vec4 position = P(kPosition);
  const float yaw = P(kDirection).y;
  const float halfWidth = F(kRangeY) / 2.0f;
  for (const float phi : {yaw, yaw + halfWidth, yaw - halfWidth}) {
    Vec4 end = position + Vec4{std::cos(phi) * Outer(), 0.0f, std::sin(phi) * Outer(), 0.0f};
    end.w = 1.0f;
    canvas.Segment(emission_, Transform(matrix, end));
  }
  if (IsVoiced()) {
    canvas.UsePen(1, DebugCanvas::kQuietColour);
    canvas.LineToCentre(pan_);
  }
  SoundLabel(canvas, emission_, IsVoiced(), gain_);
}

void DirectionSound::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  DebugCanvas canvas(window, dc);
  canvas.UseNullBrush();
  canvas.UseSoundPen(IsVoiced());
  canvas.CirclePixels(emission_, kDirectionCircle);
  if (IsVoiced()) {
    canvas.UsePen(1, DebugCanvas::kDirectionColour);
    canvas.LineToCentre(pan_);
  }
  SoundLabel(canvas, emission_, IsVoiced(), filter_);
}

}  // namespace YORB::Ulka::Engine::Sd::Layout

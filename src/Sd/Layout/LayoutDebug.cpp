// The layout's debug window: the pages' drawings and the debug lines.
#include <cmath>

#include "platform/Shell/Gdi.h"
#include "platform/Shell/Window.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundPage.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr Platform::COLORREF kDebugLineColour = Platform::RGB(255, 0, 0);
constexpr int kDebugLineWidth = 1;
constexpr float kPixelLimit = 1.0e6f;

// Pixels as integers, held within what a window could show.
int ToPixels(float value) {
  if (!(value > -kPixelLimit)) return static_cast<int>(-kPixelLimit);
  if (!(value < kPixelLimit)) return static_cast<int>(kPixelLimit);
  return static_cast<int>(value);
}
}  // namespace

void LayoutManager::SetDebugTarget(Platform::HWND__* window, Platform::HDC__* dc, float scale) {
  debugWindow_ = window;
  debugDc_ = dc;
  debugScale_ = scale;
}

bool LayoutManager::MapDebugLine(Platform::HWND__* window, const Vec4& from, const Vec4& to,
                                 int* points) const {
  Math::Matrix matrix;
  if (!GetListenerMatrix(matrix)) return false;
  Platform::RECT client{};
  Platform::GetClientRect(window, &client);
  const float cx = static_cast<float>(client.right - client.left) / 2.0f;
  const float cy = static_cast<float>(client.bottom - client.top) / 2.0f;
  const Vec4 ends[2] = {Transform(matrix, Point(from.x, from.y, from.z)),
                        Transform(matrix, Point(to.x, to.y, to.z))};
  for (int i = 0; i < 2; ++i) {
    points[2 * i] = ToPixels(cx + ends[i].x * debugScale_);
    points[2 * i + 1] = ToPixels(cy + ends[i].z * debugScale_);
  }
  return true;
}

void LayoutManager::DrawDebugLine(const Vec4& from, const Vec4& to) {
  int points[4];
  if (debugDc_ == nullptr || !MapDebugLine(debugWindow_, from, to, points)) return;
  Platform::MoveToEx(debugDc_, points[0], points[1], nullptr);
  Platform::LineTo(debugDc_, points[2], points[3]);
}

void LayoutManager::AddDebugLine(const Vec4& from, const Vec4& to) {
  DebugLine line{};
  if (!MapDebugLine(debugWindow_, from, to, line.points)) return;
  debugLines_.push_back(line);
}

void LayoutManager::DrawDebug(Platform::HWND__* window, Platform::HDC__* dc) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (std::int32_t i = 0; i < pageCount_; ++i) pages_[i]->DrawDebug(window, dc);
  if (debugLines_.empty()) return;
  Platform::HPEN pen = Platform::CreatePen(Platform::PS_SOLID, kDebugLineWidth, kDebugLineColour);
  Platform::HGDIOBJ previous = Platform::SelectObject(dc, reinterpret_cast<Platform::HGDIOBJ>(pen));
  for (const DebugLine& line : debugLines_) {
    Platform::MoveToEx(dc, line.points[0], line.points[1], nullptr);
    Platform::LineTo(dc, line.points[2], line.points[3]);
  }
  Platform::SelectObject(dc, previous);
  Platform::DeleteObject(reinterpret_cast<Platform::HGDIOBJ>(pen));
  std::vector<DebugLine>().swap(debugLines_);
}

}  // namespace YORB::Ulka::Engine::Sd::Layout

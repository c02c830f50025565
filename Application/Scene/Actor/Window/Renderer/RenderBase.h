#pragma once

// The base of a window's renderers (background, frame and icon slots) and
// what they share: the render parameter of one call and the environment
// every renderer of the process draws through.

#include <cstdint>
#include <functional>

#include "Application/Scene/Command/Window/WindowDrawTarget.h"
#include "Application/Scene/Command/Window/WindowStacks.h"
#include "Application/Scene/Command/Window/WindowTextures.h"

namespace Application::Scene::World {
class DrawnTextures;
}

namespace Application::Scene::Actor::Window::Renderer {

using Command::Window::Matrix4;
using Command::Window::Rect;
using Command::Window::SColor;

class NameRegistry;
class SkinToolkit;
class SparkleFileCache;

// A 64-bit millisecond clock that never wraps.
using MillisecondClock = std::function<std::uint64_t()>;
std::uint64_t SteadyMilliseconds();

struct RenderParameter {
  Rect rect{};
  // The colour stack's top (not meaningful in Layout).
  SColor colour = Command::Window::kWhite;
  // The matrix stack's top.
  Matrix4 matrix;
  SColor tint = Command::Window::kWhite;
  bool in3D = false;
};

// What renderers draw through; shared by every window of the process.
struct RenderEnvironment {
  Command::Window::WindowDrawTarget* target = nullptr;
  Command::Window::WindowTextures* textures = nullptr;
  Command::Window::WindowStacks* stacks = nullptr;
  // The process-wide UI scale (x, y); renderers read x.
  const float* uiScale = nullptr;
  // Interned animation names live with the style keys.
  NameRegistry* styleKeys = nullptr;
  SkinToolkit* skins = nullptr;
  SparkleFileCache* sparkleFiles = nullptr;
  // The sparkle player's clock.
  MillisecondClock sparkleClock = &SteadyMilliseconds;
  // Where named textures and plain fills are logged as drawn (null: nowhere).
  Scene::World::DrawnTextures* drawn = nullptr;

  float UiScale() const { return uiScale != nullptr ? uiScale[0] : 1.0f; }
};

class RenderBase {
 public:
  explicit RenderBase(const RenderEnvironment& environment) : env_(environment) {}
  virtual ~RenderBase() = default;
  RenderBase(const RenderBase&) = delete;
  RenderBase& operator=(const RenderBase&) = delete;

  virtual void Render(const RenderParameter& parameter) { (void)parameter; }
  // Enlarges the rectangle to what the renderer draws outside it.
  virtual void GetExtent(Rect& rect) { (void)rect; }
  virtual void Layout(const RenderParameter& parameter) { (void)parameter; }

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

 protected:
  const RenderEnvironment& env_;

 private:
  bool enabled_ = false;
};

// The rectangle's area on the screen under the matrix's 2D scale.
inline float ScreenArea(const Rect& rect, const Matrix4& matrix) {
  const float scale = matrix.m[0] * matrix.m[5] - matrix.m[1] * matrix.m[4];
  const float area = rect.width * rect.height * scale;
  return area < 0.0f ? -area : area;
}

// A filled, untextured rectangle.
inline void FillRect(Command::Window::WindowDrawTarget& target, const Rect& rect, const SColor& colour) {
  target.DrawRect(rect, Rect{0, 0, 0, 0}, colour, nullptr);
}

}  // namespace Application::Scene::Actor::Window::Renderer

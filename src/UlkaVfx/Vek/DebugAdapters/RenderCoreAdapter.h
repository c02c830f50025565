#pragma once

#include <cstdint>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/Vek/Debug/DebugDraw.h"
#include "src/Vfx/Vek/Debug/DebugScene.h"
#include "src/Vfx/Vek/Debug/DebugText.h"

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {
class Core;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

// The effects render-interface core as the debug drawing kit and the overlay's
// camera see it. The core has no indexed user draws, no quads, no strip
// restart, no line width and no light setting of its own: indexed draws are
// expanded into vertex runs (a run ends at each strip cut while restart is
// on), quads become triangle pairs, and the line width and light are kept
// here for whoever draws with them. Scene thread only.
class DebugRenderCoreAdapter final : public Vfx::Vek::Debug::IDebugRenderCore,
                                     public Vfx::Vek::Debug::IDebugRenderCamera {
 public:
  static constexpr int kTriangleList = 4;

  explicit DebugRenderCoreAdapter(RenderInterface::Core& core) : core_(core) {}

  // IDebugRenderCore
  void GetViewport(std::int32_t& width, std::int32_t& height) const override;
  bool GetDepthTest() const override;
  void SetDepthTest(bool enabled) override;
  Math::Matrix GetTransform(int slot) const override;
  void SetTransform(int slot, const Math::Matrix& matrix) override;
  void SetLighting(bool enabled) override;
  void SetLight(const Math::Vector& direction, const Math::Vector& colour,
                const Math::Vector& ambient) override;
  void SetLineWidth(float width) override { lineWidth_ = width; }
  void SetStripRestart(bool enabled) override { stripRestart_ = enabled; }
  void DrawUserPrimitive(int primitive, int vertexFormat, int stride, const void* vertices,
                         int vertexCount) override;
  void DrawUserIndexed(int primitive, int vertexFormat, int stride, const void* vertices, int vertexCount,
                       const std::uint16_t* indices, int indexCount) override;

  // IDebugRenderCamera: the core's view and projection slots. Setting one
  // also updates the effect renderer's camera record (the matrices the
  // unit draws and billboards read, marked changed), so the effects drawn
  // next see the camera the overlay set.
  Math::Matrix GetView() const override { return GetTransform(kView); }
  Math::Matrix GetProjection() const override { return GetTransform(kProjection); }
  void SetView(const Math::Matrix& view) override;
  void SetProjection(const Math::Matrix& projection) override;

  float lineWidth() const { return lineWidth_; }
  const Math::Vector& lightDirection() const { return lightDirection_; }
  const Math::Vector& lightColour() const { return lightColour_; }
  const Math::Vector& ambientColour() const { return ambientColour_; }

 private:
  // One run of vertices (already expanded from indices) drawn as `primitive`.
  void DrawRun(int primitive, int vertexFormat, int stride, const std::uint8_t* vertices, int vertexCount);

  RenderInterface::Core& core_;
  float lineWidth_ = 1.0f;
  bool stripRestart_ = false;
  Math::Vector lightDirection_{0.0f, 0.0f, 1.0f, 0.0f};
  Math::Vector lightColour_{1.0f, 1.0f, 1.0f, 1.0f};
  Math::Vector ambientColour_{0.0f, 0.0f, 0.0f, 1.0f};
  std::vector<std::uint8_t> expanded_;
};

// The renderer's debug text routine: text in a packed colour, the font size
// as its scale.
class DebugTextOutput final : public Vfx::Vek::Debug::ITextOutput {
 public:
  void DrawText(std::int32_t x, std::int32_t y, const char* text, const Vfx::Vek::Debug::TextColour& colour,
                std::int32_t fontSize) override;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
